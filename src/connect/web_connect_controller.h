// Web Connect: going online by the bank's download page in the user's browser, importing the
// statement file the bank's site gave (or the front end wrote), saving a downloaded file for a
// later import, and keeping this program as the desktop's program for Web Connect files.
#pragma once

#include <cstdint>
#include <string>

#include "host/appbase.h"
#include "host/olengine/values.h"
#include "host/win.h"

class OLBItemList;

class LX_EXPORT WebConnectController {
 public:
  // Tags of the pages: the banking site, the credit-card site, the investment site, and the
  // page for the kind of the bank's first online account.
  static constexpr OETagID kTagBankingSite = 667;
  static constexpr OETagID kTagCardSite = 255;
  static constexpr OETagID kTagInvestmentSite = 453;
  static constexpr OETagID kTagSiteByAccount = 1450;

  // Opens the bank's Web Connect page; true when it was opened. The outbox's items are not
  // sent: the bank's page serves the download.
  static bool GoOnline(const OLBItemList& outbox, const char* bankName);
  // The bank's Web Connect address for the tag's page into url (possibly empty; the tag of
  // the first account's kind leaves url unchanged when that kind is none of the three).
  // Answers 0.
  static short GetBrowserCentricURL(const char* bankName, StretchyString& url, OETagID tag);
  // Imports the file (null: the user picks one) in Web Connect mode, holding exclusive use 15;
  // the engine's status, or -1 when the checks or the user stopped it before the import.
  static int32_t LXImportWebConnectFile(const char* path, short flag);
  static long LXImportCustomerCentertransactions(int a, const char* path, int b, const char* c,
                                                 const char* d);
  // The question before a downloaded file is imported: false when the user chose to import
  // now; true when the file was saved for later (saveFailed set when it could not be) or the
  // user cancelled.
  static bool LXSaveWebConnectToFile(const char* tempPath, short& saveFailed);

  // The settings "SaveWebConnectData" and "LXDefaultApp" (one byte each, application
  // parameters 3/2 "Online").
  static unsigned char GetOnlineBooleanFlag(const char* name, unsigned char defaultValue);
  static void SetOnlineBooleanFlag(const char* name, unsigned char value);
  static unsigned char LXAskIfSaving();
  static void LXAskIfSaving(unsigned char value);
  static unsigned char LXVerifyAssociations();
  static void LXVerifyAssociations(unsigned char value);
  // Writes the association of Web Connect files (the user asked for it); 1 when written.
  static int LXCheckAssociations();
  static int CreateAssociation();
  // Whether this program is the desktop's program of Web Connect files.
  static bool IsAssociated();
  static unsigned char LXDontCloseLorvanix();

  // The module-wide record of the save question, reset before each showing.
  struct SaveDialogRecord {
    int32_t choice = 0;    // 0 import now, 1 save to a file
    int32_t askAgain = 1;  // the check box
  };
  static SaveDialogRecord& SaveRecord();
};

// Posted by the host with the path of a downloaded file: the save question, then the import.
class LX_EXPORT LXImportWebConnectFileMsg : public SequencedAppMsg {
 public:
  explicit LXImportWebConnectFileMsg(const char* path);
  ~LXImportWebConnectFileMsg() override = default;
  void ProcessMsg() override;
  const std::string& GetPath() const { return m_path; }

 private:
  std::string m_path;  // the message's own copy
};

// Posted by the host at start-up: says in the log when Web Connect files are not this
// program's. The association is written only when the user asks for it.
class LX_EXPORT VerifyAssociationsMsg : public SequencedAppMsg {
 public:
  VerifyAssociationsMsg() = default;
  ~VerifyAssociationsMsg() override = default;
  void ProcessMsg() override;
};

// Closes the bank-feeds Transactions List, which a room above this one owns, before a file the
// user chose is imported, so that the list does not stay open on the account as it was. The
// shell hands it in at module start and takes it back at stop; while unset, nothing is closed.
using TransactionListCloser = void (*)();
void SetTransactionListCloser(TransactionListCloser close);
