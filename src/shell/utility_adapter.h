// The engine's utility adapter: money texts, message texts and account set-up.
#pragma once

#include <cstdint>

#include "host/olengine/accounts.h"
#include "host/olengine/adapters.h"
#include "host/olengine/statements.h"
#include "host/olengine/values.h"
#include "host/toollib/money.h"

#include "base/money.h"

class LXBUtil : public AppUtil {
 public:
  LXBUtil() = default;
  ~LXBUtil() override = default;

  // ---- the engine's slots ------------------------------------------------------------------
  // The amount in cents as the host writes money ("1234.56"); style non-zero drops the sign.
  void FormatAmount(OEString& text, const OEPrecisionInteger& amount, short style) override;
  // The same of cents, at most 20 characters, into *text or a new 21-byte block of the host's
  // memory manager when *text is null (the caller frees it there).
  char* FormatCents(char** text, int cents, short style) override;
  // Entry id of string list 100; id 22104 is entry 101 of string list 330 instead. An id the
  // lists do not hold gives "".
  const char* GetMessageText(StretchyString& text, unsigned short id) override;
  // Files by name in the program folder or the company file's folder.
  short DeleteAppFile(const char* name, short inProgramFolder) override;
  short RenameAppFile(const char* name, const char* newName, short inProgramFolder) override;
  // The size of a file beside the company file; 0 (size 0) when it does not open.
  short GetAppFileSize(const char* name, uint32_t* size) override;
  void GetDataFolder(OEString& path) override;
  // File names ignoring case, with '\\' and '/' alike.
  int CompareFileNames(const char* a, const char* b) override;
  // The payee's standard name when the engine's payee file has it for the bank, else the
  // processing centre's form of the name; at most 32 characters into text.
  char* GetPayeeForDisplay(char* text, const char* payee, uint32_t bid, short flags) override;
  short ShowSummaryOnUpdate() override { return 1; }
  // A new host account for the online account (its record number, -1 when none was made);
  // 1 when it was made, linked and registered with the engine, else 0 and nothing is kept.
  short AutoSetupNewAccount(AccountData* data, int* recordNumber) override;
  // Links the existing host account to the online account; 1 when linked and registered, 0
  // when the account list or the account is locked by another user, or nothing was kept.
  short AutoSetupExistingAccount(int recordNumber, AccountData* data) override;
  // The Select Bank Account dialog.
  short ChooseAccountForDownload(int* recordNumber, AccountData* data) override;
  int GetAcctNameList(AcctNameListItem** list) override;
  // 1 when no account of the host has that name (ignoring case).
  short IsUniqueAcctName(const char* name) override;
  // 1 for a stored, not deleted, online-enabled account.
  short IsValidAccount(int recordNumber) override;
  // Sets the account's customer id at its bank (at most 32 characters); 1 when written.
  short UpdateAcctSSN(int recordNumber, const char* customerId) override;
  short IsCountry2() override;
  // 1 when the company preference "olbLoggingEnabled" is "1".
  short IsOLBLoggingEnabled() override;
  virtual void Reserved36() {}

  // ---- money conversions, as the engine's callers name them (base/money.h) ---------------
  static int64_t BalTypeToCents(BalType amount) { return ::BalTypeToCents(amount); }
  static BalType& CentsToBalType(BalType& amount, int64_t cents) {
    return ::CentsToBalType(amount, cents);
  }
  static BalType& OEPrecisionIntegerToBalType(BalType& amount, const OEPrecisionInteger& number) {
    return ::OEPrecisionIntegerToBalType(amount, number);
  }
};
