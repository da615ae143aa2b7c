// olengine: the engine's payees, its payee file and payee store, and the dates a bank takes
// for a payment to a payee.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/olengine/values.h"

#pragma GCC visibility push(default)

class BpPayee;

// The payee store of the engine: one record per payee in the company file (engine type 949,
// under the payee's id), read from the company file at each use, so another user's changes
// are seen at once.
class VEBEPay {
 public:
  static void CleanupOnFileClose();
  // The payee cache is read again on next use; LoadPayeeCache refills it now.
  static void SetCacheDirty();
  static void LoadPayeeCache(int32_t flags);

  // The payee of that id into payee; 1 when the store holds it.
  short GetCache(int32_t payeeId, BpPayee* payee);
  // Stores the payee under its id, replacing the one of that id; 1 when stored. A payee
  // without a standard name gets its name as the standard name.
  short Add(const BpPayee& payee);
  // 1 when the payee of that id was deleted.
  short Delete(int32_t payeeId);
};

// The lead days of a payee at one bank.
struct BpPayeeBankInfo {
  uint32_t bid = 0;
  int16_t daysWith = 0;   // business days from withdrawing the funds to delivery
  int16_t daysToPay = 0;  // business days the payee needs to receive a payment
};

// Where a payee takes payments, as a bill payment's request names it, and the customer's
// account number with the payee (kept enciphered in the payee's record).
struct BpPayeeAddress {
  OEString addr1;
  OEString addr2;
  OEString city;
  OEString state;
  OEString postalCode;
  OEString phone;
  OEString account;
};

// A payee as the engine's payee file keeps it: its id (for a payee of the host's names, the
// name's record number), the name text heading its record, and its lead days at each bank.
class BpPayee {
 public:
  // A payee has lead days at this many banks at most.
  static constexpr size_t kMaxBanks = 64;
  // The longest name text of a record.
  static constexpr size_t kMaxNameLength = 32;

  int32_t GetPayeeId() const { return m_payeeId; }
  void SetPayeeId(int32_t id) { m_payeeId = id; }
  const OEString& GetName() const { return m_name; }
  // Cut to kMaxNameLength characters.
  void SetName(const OEString& name);
  const OEString& GetStandardName() const { return m_standardName; }
  void SetStandardName(const OEString& name) { m_standardName = name; }
  // The name as the processing centre takes it (epSetNameNPC).
  const OEString& GetNameNPC() const { return m_nameNPC; }
  void SetNameNPC(const OEString& name) { m_nameNPC = name; }

  // The lead days at a bank (one user's payees are not told apart from another's); 0 when
  // the payee has none there.
  int16_t GetDaysWith(uint32_t bid, const OEString& user) const;
  int16_t GetDaysToPay(uint32_t bid, const OEString& user) const;
  bool HasBankInfo(uint32_t bid) const;
  // Sets (adds) the lead days at the bank; false when the payee has kMaxBanks banks already.
  bool SetBankInfo(uint32_t bid, int16_t daysWith, int16_t daysToPay);
  const std::vector<BpPayeeBankInfo>& GetBankInfo() const { return m_banks; }
  const BpPayeeAddress& GetAddress() const { return m_address; }
  void SetAddress(const BpPayeeAddress& address) { m_address = address; }
  // What the bank answered of the payee: its own id of the payee (PAYEEID) and of the entry
  // of its payee list (PAYEELSTID); empty until it gave them.
  const OEString& GetBankPayeeID() const { return m_bankPayeeId; }
  void SetBankPayeeID(const OEString& id) { m_bankPayeeId = id; }
  const OEString& GetPayeeListID() const { return m_payeeListId; }
  void SetPayeeListID(const OEString& id) { m_payeeListId = id; }
  // Empties the payee.
  void CleanData() { *this = BpPayee(); }

  // The stored form, a tagged buffer; reading answers 0 for data that is not a payee.
  short WriteToTagBuff(TagBuff& buffer) const;
  short LoadFromTagBuff(TagBuff& buffer);

 private:
  int32_t m_payeeId = 0;
  OEString m_name;
  OEString m_standardName;
  OEString m_nameNPC;
  std::vector<BpPayeeBankInfo> m_banks;
  BpPayeeAddress m_address;
  OEString m_bankPayeeId;
  OEString m_payeeListId;
};

// The payee file: opened and closed around each question; 1 when it could be opened (a
// company file is open with the engine's record store).
short epOpenPayeeFile();
void epClosePayeeFile();
// The payee of that id; 1 when found (payee filled).
short FindPayeeById(int32_t payeeId, BpPayee* payee);
// The payee of that name text (ignoring case) that has lead days at the bank; 1 when there is
// one (payee filled).
short GetPayeeInfo(const char* name, uint32_t bid, void* reserved, BpPayee* payee);
// The processing centre's form of a payee name into out (size bytes): letters in upper case,
// digits, blanks and the marks & ' - . , / # kept, any other character a blank, blanks not
// doubled nor at either end, at most 32 characters. Answers out.
char* epSetNameNPC(char* out, const char* name, size_t size);

// The dates the bank of an account (by record number) takes for a payment to the payee: from
// its first processing day (today when it is a business day before the bank's cut-off time,
// else the next business day) to the last business day before the same day next year. 1 when
// filled.
short epGetPayeeDateRange(const char* name, OEDateTime& earliest, OEDateTime& latest,
                          int32_t accountRef, void* reserved);
// Non-zero when the processing cut-off time of the account's bill-pay bank has passed today,
// by the host's clock; 0 when the bank names no cut-off time.
short OlIsPastProcEndTime(int32_t accountRef);

#pragma GCC visibility pop
