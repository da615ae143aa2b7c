// The provider's online requests: the institution's accounts for the user's sign-in (the
// account-information request), the first statement of the account being set up, and the PIN
// change a bank demands at the first connection, known before connecting from its PIN
// parameters or during a session from sign-on error 15000.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/formlib.h"
#include "host/olengine/acct_info.h"
#include "host/olengine/caches.h"

#include "base/module_instance.h"
#include "base/string_lists.h"
#include "connect/online_manager.h"
#include "connect/session_adapter.h"
#include "setup/engine/setup_controller.h"
#include "setup/engine/setup_data_provider.h"

namespace {

constexpr short kPinChangeMessage = 6;
constexpr size_t kMaxMessage = 255;
constexpr char kBankPinKind = 'B';

LXBOnlineManager* Manager() { return ModuleOnlineManager().get(); }

// The session data of the setup run, as against a request for another caller (the console's
// account list), which holds no host account to link.
bool IsRunData(const COLBSetupData& data) {
  COLBSetupMasterController& master = COLBSetupMasterController::GetInstance();
  return master.HasData() && &master.GetData() == &data;
}

// Forgets what the engine's last session ended with, before a request of the setup.
void ForgetLastSession() {
  LXBOnlineManager* manager = Manager();
  if (LXBSession* session = manager ? manager->GetSession() : nullptr) session->ClearLastRun();
}

// The words of the engine's last session when it failed ("" when it succeeded or said none).
Util::TString LastSessionWords() {
  LXBOnlineManager* manager = Manager();
  LXBSession* session = manager ? manager->GetSession() : nullptr;
  if (!session || session->GetLastRun().status == 0) return Util::TString();
  return Util::TString(session->GetLastRun().errorText.c_str());
}

// A failed request of the run undoes the link the PIN change wrote for it.
void UndoRunLink(const COLBSetupData& data) {
  if (IsRunData(data)) COLBSetupMasterController::GetInstance().RemoveLXOnlineAccntInfo();
}

// The dialog of a demanded PIN change; true with the new PIN stored in the session.
bool AskNewPin(COLBSetupData& data) {
  LXBOnlineManager* manager = Manager();
  if (!manager) return false;
  Util::TString newPin;
  bool confirmed = manager->DisplayChangePinDlg(data.GetOLBTargetBID(), data.m_strUserID,
                                                data.m_strPIN, newPin) != 0;
  if (confirmed) data.SetNewPIN(newPin);
  WipeTString(newPin);
  return confirmed;
}

}  // namespace

Util::TString COLBSetupDataProvider::PinChangeWarnMsg(const Util::TString& fiName) {
  Util::TString format;
  format.LoadStringA(GetOnlineInstance(), StringList::kPinTexts, kPinChangeMessage);
  constexpr const char* kWhat = "PIN/ Password";
  // The institution's name is cut so that the whole message fits its 255 characters.
  size_t fixed = std::strlen(format.c_str()) + std::strlen(kWhat);
  size_t room = fixed < kMaxMessage ? kMaxMessage - fixed : 0;
  std::string name(fiName.c_str(), std::min(room, fiName.GetLength()));
  char text[kMaxMessage + 1] = {};
  std::snprintf(text, sizeof text, format.c_str(), name.c_str(), kWhat);
  return Util::TString(text);
}

bool COLBSetupDataProvider::IsPasswordChangeRequiredOnFirstConnect(COLBSetupData* data) {
  if (!data) return false;
  uint32_t bid = data->GetOLBTargetBID();
  Util::TString user = data->m_strUserID;
  BANK_PIN_PARAMS params{};
  if (!EBCache::GetPinParamsByHandle(EBCache::MapBIDToHandle(bid), &params, kBankPinKind))
    return false;
  if (params.changePinFirst != 1) return false;
  LXBOnlineManager* manager = Manager();
  return manager &&
         !manager->DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(bid, user);
}

enumOLBSetup_Error COLBSetupDataProvider::PrepareFirstTimePinChange(COLBSetupData& data) {
  // The change travels with the link's session: the run's host account is linked first.
  if (IsRunData(data)) {
    enumOLBSetup_Error written = COLBSetupMasterController::GetInstance().WriteLXAccntInfo();
    if (written != kOLBSetupSuccess) return written;
  }
  EBCache::ResetAcctInfoList();
  LXBOnlineManager* manager = Manager();
  bool prepared =
      manager && manager->PrepareDataForFirstTimeChangePin(data.GetOLBTargetBID(), data.m_strUserID,
                                                           data.m_strPIN, data.m_strNewPIN);
  if (prepared) return kOLBSetupSuccess;
  UndoRunLink(data);
  return kOLBSetupErrorFirstTimeChangePin;
}

enumOLBSetup_Error COLBSetupDataProvider::ChangePinOnFirstConnect(COLBSetupData& data) {
  enumOLBSetup_Error status = kOLBSetupSuccess;
  if (data.m_bNewPinEntered && data.m_bPinChangePending) {
    status = PrepareFirstTimePinChange(data);
  } else if (IsPasswordChangeRequiredOnFirstConnect(&data)) {
    if (!data.m_strFIName.IsEmpty())
      LXInfoMsgO(nullptr, LX_HERE, PinChangeWarnMsg(data.m_strFIName).c_str(), false);
    if (!AskNewPin(data)) {
      status = kOLBSetupErrorUnexpected;
    } else {
      LXBOnlineManager* manager = Manager();
      bool prepared =
          manager && manager->PrepareDataForFirstTimeChangePin(
                         data.GetOLBTargetBID(), data.m_strUserID, data.m_strPIN, data.m_strNewPIN);
      status = prepared ? kOLBSetupSuccess : kOLBSetupErrorFirstTimeChangePin;
    }
  }
  return Keep(status);
}

enumOLBSetup_Error COLBSetupDataProvider::ReadFIAccountsFromEngine(COLBSetupData& data) {
  const OlAccountInfo* list =
      EBCache::GetOlAccountInfo(data.GetOLBTargetBID(), OEString(data.m_strUserID.c_str()));
  if (!list) return kOLBSetupErrorFIInfo;
  std::vector<COLBFIAccountInfo> accounts;
  enumOLBSetup_Error status = COLBFIAccountInfo::BuildFIAccountsFromAccountInfo(accounts, *list);
  if (status == kOLBSetupSuccess) data.SetFIAccounts(accounts);
  return status;
}

enumOLBSetup_Error COLBSetupDataProvider::GetFIAccountsInfo(COLBSetupData* data) {
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  data->m_strFIErrorText.Clear();
  enumOLBSetup_Error status = ChangePinOnFirstConnect(*data);
  if (status != kOLBSetupSuccess) return Keep(status);
  LXBOnlineManager* manager = Manager();
  if (!manager) return Keep(kOLBSetupErrorFIInfo);
  uint32_t bid = data->GetOLBTargetBID();
  COLBSetupMasterController::SetSetupRunning(true);
  ForgetLastSession();
  if (!manager->GetAccountInfoFromBank(bid, data->m_strUserID.c_str(), data->m_strPIN.c_str())) {
    status = kOLBSetupErrorFIInfo;
    data->m_strFIErrorText = LastSessionWords();
  } else if (!COLBSetupMasterController::GetError15000()) {
    status = ReadFIAccountsFromEngine(*data);
  } else {
    // The bank demanded the change at sign-on: the change travels with the request again.
    data->SetPinChangePending(true);
    if (AskNewPin(*data)) {
      status = PrepareFirstTimePinChange(*data);
      if (status == kOLBSetupSuccess) {
        ForgetLastSession();
        if (manager->GetAccountInfoFromBank(bid, data->m_strUserID.c_str(),
                                            data->m_strPIN.c_str())) {
          status = ReadFIAccountsFromEngine(*data);
        } else {
          status = kOLBSetupErrorFIInfo;
          data->m_strFIErrorText = LastSessionWords();
        }
      }
    }
    COLBSetupMasterController::SetError15000(false);
  }
  COLBSetupMasterController::SetSetupRunning(false);
  if (status != kOLBSetupSuccess) UndoRunLink(*data);
  return Keep(status);
}

enumOLBSetup_Error COLBSetupDataProvider::DoDownloadAcctTransactions(COLBSetupData* data) {
  if (!data) return Keep(kOLBSetupErrorUnexpected);
  data->m_strFIErrorText.Clear();
  enumOLBSetup_Error status = kOLBSetupSuccess;
  if (!data->m_bAccountInfoSupported && !data->m_bPinChangeConfirmed && data->m_bNewPinEntered &&
      data->m_bPinChangePending)
    status = PrepareFirstTimePinChange(*data);
  if (status != kOLBSetupSuccess) return Keep(status);
  uint32_t bid = data->GetOLBTargetBID();
  CAccnt* account = data->GetSelectedLXAccount();
  if (!account) return Keep(kOLBSetupErrorInvalidAccount);
  LXBOnlineManager* manager = Manager();
  if (!manager) return Keep(kOLBSetupErrorDownloadFailed);
  COLBSetupMasterController::SetSetupRunning(true);
  ForgetLastSession();
  short sent =
      manager->DownloadAccountStatement(bid, CAccnt(account->GetRecNum()), data->m_strPIN.c_str());
  if (sent && COLBSetupMasterController::GetError15000()) {
    data->SetPinChangePending(true);
    if (AskNewPin(*data)) {
      status = PrepareFirstTimePinChange(*data);
      if (status == kOLBSetupSuccess) {
        ForgetLastSession();
        sent = manager->DownloadAccountStatement(bid, CAccnt(account->GetRecNum()),
                                                 data->m_strPIN.c_str());
      }
    }
    COLBSetupMasterController::SetError15000(false);
  }
  COLBSetupMasterController::SetSetupRunning(false);
  if (sent) return status;
  data->m_strFIErrorText = LastSessionWords();
  return Keep(kOLBSetupErrorDownloadFailed);
}
