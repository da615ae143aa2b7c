// Alerts from the bank: the notices the inbox shows beside received mail. Each alert is its
// record image (the fields at the offsets of its record layout, little-endian) and is kept as
// one record of type 39 of the company file; the online manager lists them by priority.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/payees.h"
#include "host/olengine/values.h"
#include "host/toollib/dates.h"

// One entry of an alert's field table: kind (21 flag group start, 23 a flag, 22 flag group
// end, 3 16-bit integer, 4 32-bit integer, 1 text of the length, 24 a text of the length kept
// enciphered, 10 a host date), length and offset of the field in the record image. A table
// ends with an all-zero entry.
struct AlertFieldEntry {
  int16_t kind;
  int16_t length;
  int16_t offset;
};

struct AlertRecordLayout {
  const AlertFieldEntry* entries;
  uint32_t imageSize;
};

class OLBAlert {
 public:
  enum Kind : int32_t {
    kAlertBase = 0,
    kAlertMigration = 1,
    kAlertGoodFund = 2,
    kAlertPmt = 4,
    kAlertPmtMod = 5,
    kAlertPayee = 6,
  };
  // The record number of an alert not stored yet.
  static constexpr int32_t kNotStored = -9999;
  static constexpr short kAlertRecordKind = 1;
  static constexpr int64_t kAlertRecordType = 39;

  OLBAlert();
  virtual ~OLBAlert();
  OLBAlert(const OLBAlert&) = delete;
  OLBAlert& operator=(const OLBAlert&) = delete;

  // Shows the alert (the inbox passes its window data) and lets the user act on it; an
  // alert acted on is then resolved. A plain or payment alert shows its text and stays.
  virtual void Display(int64_t context);
  // False: the alert must be viewed and acted on before the user may delete it.
  virtual unsigned char CanDelete();
  // 1 when the alert's record is gone (at once for an alert never stored).
  virtual short DeleteFromDB();
  // 1 when the record was read; an unstored alert adopts the number.
  virtual short ReadFromDB(int32_t recordNumber);
  // 1 when written; an unstored alert adopts the number.
  virtual short WriteToDB(int32_t recordNumber);
  virtual const AlertRecordLayout& GetRecordLayout() const;

  int32_t GetKind() const;
  // 1 marks a blocking alert: nothing is sent while one is listed.
  uint32_t GetState() const;
  void SetState(uint32_t state);
  // Set once the user acted on the alert; the inbox then removes it.
  bool IsResolved() const;
  void SetResolved(bool resolved);
  uint32_t GetBankId() const;
  void SetBankId(uint32_t bid);
  std::string GetUserId() const;
  std::string GetTitle() const;
  std::string GetText() const;
  // Texts are cut to their fields: user id 10, title 198, text 1022 characters.
  void SetUserId(OEString userId);
  void SetTitle(OEString title);
  void SetText(OEString text);
  DateType32 GetDate() const;
  int32_t GetRecordNumber() const { return m_recordNumber; }

  // The record image, as the record layout describes it.
  const std::vector<uint8_t>& Image() const { return m_image; }
  std::vector<uint8_t>& Image() { return m_image; }

 protected:
  OLBAlert(int32_t kind, uint32_t imageSize);
  uint32_t GetU32(uint32_t offset) const;
  void SetU32(uint32_t offset, uint32_t value);
  uint16_t GetU16(uint32_t offset) const;
  void SetU16(uint32_t offset, uint16_t value);
  std::string GetText(uint32_t offset, uint32_t size) const;
  // Copies the text cut to limit - 1 characters when it is not shorter than the limit.
  void SetCutText(uint32_t offset, uint32_t size, const OEString& text, size_t limit);

  std::vector<uint8_t> m_image;
  int32_t m_recordNumber = kNotStored;
};

// A change of the bank's online service provider. The migration wizard keeps its progress in
// the alert's record, so that leaving it resumes from the inbox.
class OLBMigrationAlert : public OLBAlert {
 public:
  OLBMigrationAlert();
  // The alert of the bank's announced change: its migration type from the engine's
  // provider-change information, the user id from its sign-on list, the standard title and
  // text, and the new branding's name, wizard texts, web address and telephone (each cut to
  // its field). Clears the cancelled-PIN mark of migration sessions.
  OLBMigrationAlert(uint32_t bid, OEString fiName, OEString finishText, OEString introText,
                    OEString fiUrl, OEString fiPhone);
  // Marks the alert viewed, stores it and runs the migration wizard.
  void Display(int64_t context) override;
  // Set when a PIN request ended without PINs while a bank's service provider changed (the
  // online manager marks it); cleared by a new alert and by the wizard.
  static uint8_t GetMigrationSeen() { return s_migrationSeen; }
  static void SetMigrationSeen(uint8_t seen) { s_migrationSeen = seen; }
  unsigned char CanDelete() override;
  // Reads the record, then takes the migration type (0, 1 or 2) and the user id again from
  // the engine, which may know more by now.
  short ReadFromDB(int32_t recordNumber) override;
  const AlertRecordLayout& GetRecordLayout() const override;
  bool IsProcessed() const;
  void SetProcessed(bool processed);
  // 0 none, 1 provider change that keeps the accounts, 2 one that may need a new user id.
  uint32_t GetMigrationType() const;
  void SetMigrationType(uint32_t type);
  static bool IsProcessed(const OLBMigrationAlert* alert) { return alert && alert->IsProcessed(); }
  static bool HasMigrationType2(const OLBMigrationAlert* alert) {
    return alert && alert->GetMigrationType() == 2;
  }
  // Cancelling the old provider's payments failed; an error recovery waits.
  bool IsCancelFailed() const;
  void SetCancelFailed(bool failed);
  bool IsViewed() const;
  void SetViewed(bool viewed);
  // Fetching the bank's updated information failed.
  bool IsRefreshFailed() const;
  void SetRefreshFailed(bool failed);
  std::string GetIntroText() const;
  std::string GetFinishText() const;
  std::string GetFIUrl() const;
  std::string GetFIPhone() const;
  std::string GetFIName() const;
  // The wizard pane to resume at (0 none), and the new user id the user typed there.
  uint16_t GetWizardPane() const;
  void SetWizardPane(uint16_t pane);
  bool IsUserIdEntered() const;
  void SetUserIdEntered(bool entered);
  std::string GetNewUserId() const;
  // Cut to 31 characters.
  void SetNewUserId(OEString userId);

  // ---- the migration (payments/migration_wizard.cpp) ----
  // The pane and the typed user id; setting writes the alert back when it is stored.
  void SetWizardState(uint16_t pane, const OEString& userId);
  // The typed user id, marked entered.
  void EnterNewUserId(const OEString& userId);
  // At most 30 characters.
  bool IsNewUserIdValid() const;
  // The sent bill payments of the bank that are no inquiries become stop payments, sent with
  // the bank's next Send; true when there was nothing to stop or all were marked.
  bool CancelOutstandingPayments();
  // The bank's error recovery run again: true when it settled (status below 2).
  bool RecoverCancel();
  // Gives up a failed cancellation: the bank's error recovery is forgotten.
  void ClearCancelError();
  // The new provider becomes current, the bank's information is fetched with the next
  // Send/Receive, the accounts get their user id; the alert is processed and resolved.
  void FinishMigration();
  // The user id written into the bank's online accounts: for type 2 the typed one (only when
  // typed), for type 1 the bank's current one without dashes and blanks; other types leave
  // the accounts alone.
  void UpdateAccountsForMigration();

 private:
  static uint8_t s_migrationSeen;
};

// A change of the bank's payment-date model.
class OLBGoodFundAlert : public OLBAlert {
 public:
  OLBGoodFundAlert();
  // Explains the bank's new way of dating payments, by the change code; a bank the engine no
  // longer lists shows nothing. The alert is marked shown either way.
  void Display(int64_t context) override;
  const AlertRecordLayout& GetRecordLayout() const override;
  // 1 to 6: the change of models (WarnUserOfPaymentModelChange), which chooses the texts.
  uint16_t GetChangeCode() const;
  void SetChangeCode(uint16_t code);
  // Set once the notice was shown.
  bool IsShown() const;
  void SetShown(bool shown);
};

// A payment the bank reports that the company file does not hold.
class OLBPmtAlert : public OLBAlert {
 public:
  OLBPmtAlert();
  OLBPmtAlert(uint32_t bid, OEString userId, OEString title, OEString text);

 protected:
  OLBPmtAlert(int32_t kind, uint32_t imageSize);
};

// A status change of a payment the company file holds.
class OLBPmtModAlert : public OLBPmtAlert {
 public:
  OLBPmtModAlert();
  OLBPmtModAlert(uint32_t bid, OEString userId, uint32_t targetNumber, OEString title,
                 OEString text);
  const AlertRecordLayout& GetRecordLayout() const override;
  // Asks whether to record the status change; on Yes the payment is voided, and the alert
  // resolved once it was.
  void Display(int64_t context) override;
  // Voids the register payment of a cancelled or stopped bill payment: 1 only when the voided
  // payment was saved.
  int32_t RecordStatusChange();
  // The register transaction of the payment (by its transaction number).
  uint32_t GetTargetNumber() const;
  void SetTargetNumber(uint32_t number);
};

// A payee the bank added or changed.
class OLBPayeeAlert : public OLBAlert {
 public:
  OLBPayeeAlert();
  unsigned char CanDelete() override;
  short DeleteFromDB() override;
  const AlertRecordLayout& GetRecordLayout() const override;
  // 1: the bank changed a payee the company file knows; 0: the payee needs to be added.
  uint16_t GetIsModification() const;
  void SetIsModification(uint16_t modification);
  int32_t GetPayeeId() const;
  void SetPayeeId(int32_t id);
  bool IsRecorded() const;
  void SetRecorded(bool recorded);
  std::string GetPayeeName() const;
  // Cut to 99 characters.
  void SetPayeeName(OEString name);
  // The engine-string copy of the payee name, refreshed from the name text.
  const OEString& RefreshPayeeNameString();
  // Whether the engine's payee store holds the alert's payee (copied into payee).
  bool IsPayeeInCache(BpPayee& payee) const;
  bool GetPayeeRecord(BpPayee* payee) const;
  // A changed payee is recorded into its name; for a new one the user first picks the name
  // (form 980). The alert is resolved once the change was recorded.
  void Display(int64_t context) override;
  // Records the bank's payee data into the name, after the user agreed; 1 when recorded.
  uint16_t RecordPayeeChange(CName& name);

 private:
  OEString m_payeeNameString;
};

// The priority of alert kinds: -1 when the first alert comes first, 0 when both rank alike,
// 1 when the second comes first.
int CompareOLBAlerts(const OLBAlert* first, const OLBAlert* second);
// A new empty alert of the kind; null for kinds that have no class (3, 7 and any other).
OLBAlert* NewAlertOfKind(int32_t kind);

// The first service-provider change alert of the bank in the online manager's list.
OLBMigrationAlert* FindMigrationAlert(uint32_t bid);
// Whether the online manager lists a payment-modification alert of that transaction.
bool OLBHasPmtModAlert(uint32_t targetNumber);
// Whether the account's online part may change: not while its bank's service-provider change
// is pending.
extern "C" LX_EXPORT bool LXBCanModifyOnlineAcct(const CAccnt& account);
// The file check's step of the payee alerts: with fix set, removes (with their records) the
// payee alerts whose payee the engine's e-payee cache does not hold.
LX_EXPORT void VerifyPayeeAlert(unsigned char fix);

// The record of an alert through its layout: packed from (into) the record image. The flag
// group travels with its count, so any table reads the common part of every record.
bool PackAlertRecord(const AlertRecordLayout& layout, const std::vector<uint8_t>& image,
                     std::vector<uint8_t>& record);
bool UnpackAlertRecord(const AlertRecordLayout& layout, const uint8_t* record, size_t size,
                       std::vector<uint8_t>& image);

// The re-encryption pass of the alerts (records of type 39) to a new data access key, through
// their own readers and writers: the caller holds both keys in force (KeyChangeScope).
unsigned char ReEncryptAlerts(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey);
