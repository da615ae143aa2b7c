// Changes made elsewhere in the host while the bank-feeds centre is open: accounts, names and
// classes saved, deleted or added, preferences changed and transactions downloaded reach the
// workflow controller as data-change notices, which are collections its writer can send on.
#pragma once

#include <cstdint>
#include <memory>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/preflib.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/data_collection.h"
#include "base/download_notifications.h"

class COLBWorkflowDataChangeInfo : public IOLBDataCollection {
 public:
  int32_t GetRows(OLBRows& /*rows*/) override { return 0; }
  void LoadSchema() override {}

  const Util::TString& GetKind() const { return m_kind; }
  void SetKind(const char* kind) { m_kind = kind; }
  uint8_t GetCurrentAccountFlag() const { return m_currentAccount; }
  void SetCurrentAccountFlag(uint8_t flag) { m_currentAccount = flag; }
  uint8_t GetNameTypeFlag() const { return m_nameType; }
  void SetNameTypeFlag(uint8_t flag) { m_nameType = flag; }
  const Util::TString& GetOldLongName() const { return m_oldLongName; }
  const Util::TString& GetNewLongName() const { return m_newLongName; }
  void SetNewLongName(const Util::TString& name) { m_newLongName = name; }
  const Util::TString& GetChangeType() const { return m_changeType; }
  void SetChangeType(const char* type) { m_changeType = type; }

 private:
  Util::TString m_kind;
  uint8_t m_currentAccount = 0;
  uint8_t m_nameType = 0;
  Util::TString m_oldLongName;
  Util::TString m_newLongName;
  Util::TString m_changeType;
};

// A list change: rows of the old and new long name and the change type.
class COLBWorkflowDataChangeInfoEdList : public COLBWorkflowDataChangeInfo {
 public:
  COLBWorkflowDataChangeInfoEdList() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
};

// Changed preferences: a row "TRUE" or "FALSE" per entry option the front end obeys.
class COLBWorkflowDataChangeInfoPreferences : public COLBWorkflowDataChangeInfo {
 public:
  COLBWorkflowDataChangeInfoPreferences() { LoadSchema(); }
  int32_t GetRows(OLBRows& rows) override;
  void LoadSchema() override;
  // RequiredAccounts, UseClassTracking, WarnUsingRetainEarnings,
  // UseAutofillAccountNumberInCheckMemo, UseAutoNumberGJE, ShowAccountNumber,
  // ShowLowestSubAccountName, AutoPlaceDecimal, in this order.
  uint8_t flags[8] = {};
};

class CNotifyChangeEdList : public CNotify<CNotifyDataEdListElementForUI> {
 public:
  void OnNotify(const CNotifyDataEdListElementForUI* data) override;

 private:
  void OnElementSaved(const CNotifyDataEdListElementForUI& data);
  void OnElementDeleted(const CNotifyDataEdListElementForUI& data);
  void OnElementAdded(const CNotifyDataEdListElementForUI& data);
};

class CNotifyChangePreferences : public CNotify<CNotifyDataPrefsChanged> {
 public:
  void OnNotify(const CNotifyDataPrefsChanged* data) override;
};

class CNotifyChangeDownloadedTransactions : public CNotify<CNotifyDataTranxDownloaded> {
 public:
  void OnNotify(const CNotifyDataTranxDownloaded* data) override;
};

// The advanced bank-feeds centre, which hears of changed preferences while it runs: whether it
// runs, and the notice that its transaction list changed. The centre is a room above; the shell
// hands these in at module start and takes them back at stop. While unset, nobody hears.
struct AdvancedCentreListener {
  bool (*running)() = nullptr;
  void (*transactionListChanged)() = nullptr;
};
void SetAdvancedCentreListener(const AdvancedCentreListener& listener);
const AdvancedCentreListener& GetAdvancedCentreListener();

// The three sinks of a workflow, registered while they live.
class COLBWorkflowNotifySinks {
 public:
  COLBWorkflowNotifySinks();
  ~COLBWorkflowNotifySinks() { DeleteAll(); }
  COLBWorkflowNotifySinks(const COLBWorkflowNotifySinks&) = delete;
  COLBWorkflowNotifySinks& operator=(const COLBWorkflowNotifySinks&) = delete;
  void DeleteAll();

 private:
  std::unique_ptr<CNotifyChangeEdList> m_edList;
  std::unique_ptr<CNotifyChangePreferences> m_preferences;
  std::unique_ptr<CNotifyChangeDownloadedTransactions> m_downloaded;
};
