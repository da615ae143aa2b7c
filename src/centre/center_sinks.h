// The centre's eleven notification sinks: changes made elsewhere in the host (list elements,
// online payments, mail, the company file, downloads, a Web Connect import, balances,
// transactions) reach the open centre's front end through the controller's refresh operations,
// which act only while a centre window is shown. The holder makes them (each registers itself)
// and deletes them.
#pragma once

#include <cstdint>
#include <memory>

#include "host/appbase.h"
#include "host/listlib.h"
#include "host/trancore.h"

#include "base/download_notifications.h"
#include "payments/mail_records.h"

class CNotifyEdListChanged : public CNotify<CNotifyDataEdListElementForUI> {
 public:
  void OnNotify(const CNotifyDataEdListElementForUI* data) override;
};

class CNotifyChangeEPmt : public CNotify<CNotifyDataEPmt> {
 public:
  void OnNotify(const CNotifyDataEPmt* data) override;
};

class CNotifyChangeMail : public CNotify<CNotifyDataOLEMail> {
 public:
  void OnNotify(const CNotifyDataOLEMail* data) override;
};

class CNotifyChangeSystem : public CNotify<CNotifyDataOpenSystem> {
 public:
  void OnNotify(const CNotifyDataOpenSystem* data) override;
};

class COlbCenterTranxDownloadedHandler : public CNotify<CNotifyDataTranxDownloaded> {
 public:
  void OnNotify(const CNotifyDataTranxDownloaded* data) override;
};

class COlbCenterWebConnectImportCompletedHandler
    : public CNotify<CNotifyDataWebConnectImportCompleted> {
 public:
  void OnNotify(const CNotifyDataWebConnectImportCompleted* data) override;
};

class COlbCenterAccountBalanceChanged : public CNotify<CNotifyDataAccntBalChanged> {
 public:
  void OnNotify(const CNotifyDataAccntBalChanged* data) override;
};

class COlbCenterTransChanged : public CNotify<CNotifyDataTransChanged> {
 public:
  void OnNotify(const CNotifyDataTransChanged* data) override;
};

class CAdvancedBankFeedsTranxDownloadedHandler : public CNotify<CNotifyDataTranxDownloaded> {
 public:
  void OnNotify(const CNotifyDataTranxDownloaded* data) override;
};

class CAdvancedBankFeedsNotifyEdListChanged : public CNotify<CNotifyDataEdListElementForUI> {
 public:
  void OnNotify(const CNotifyDataEdListElementForUI* data) override;
};

class CAdvancedBankFeedsAccountBalanceChanged : public CNotify<CNotifyDataAccntBalChanged> {
 public:
  void OnNotify(const CNotifyDataAccntBalChanged* data) override;
};

// The sinks of a centre, in their slot order; registered while they live.
class COLBCenterNotifySinks {
 public:
  COLBCenterNotifySinks();
  ~COLBCenterNotifySinks() { DeleteAll(); }
  COLBCenterNotifySinks(const COLBCenterNotifySinks&) = delete;
  COLBCenterNotifySinks& operator=(const COLBCenterNotifySinks&) = delete;
  // Deletes every sink in slot order; a second call does nothing.
  void DeleteAll();
  // How many sinks are held (11 after making, 0 after DeleteAll).
  int32_t Count() const;

 private:
  std::unique_ptr<CNotifyEdListChanged> m_edList;
  std::unique_ptr<CNotifyChangeEPmt> m_ePmt;
  std::unique_ptr<CNotifyChangeMail> m_mail;
  std::unique_ptr<CNotifyChangeSystem> m_system;
  std::unique_ptr<COlbCenterTranxDownloadedHandler> m_downloaded;
  std::unique_ptr<COlbCenterWebConnectImportCompletedHandler> m_imported;
  std::unique_ptr<COlbCenterAccountBalanceChanged> m_balance;
  std::unique_ptr<COlbCenterTransChanged> m_trans;
  std::unique_ptr<CAdvancedBankFeedsTranxDownloadedHandler> m_advancedDownloaded;
  std::unique_ptr<CAdvancedBankFeedsNotifyEdListChanged> m_advancedEdList;
  std::unique_ptr<CAdvancedBankFeedsAccountBalanceChanged> m_advancedBalance;
};
