// The online manager's life (made at module start, destroyed at module stop) and the sessions
// it starts: the bank being worked on, its queues, the sign-ons and how each session runs.
#include "connect/online_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/netclient.h"
#include "host/olengine/adapters.h"
#include "host/olengine/caches.h"
#include "host/olengine/pins.h"
#include "host/olengine/profiles.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/values.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/ini.h"
#include "host/win.h"

#include "accounts/lock_manager.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/record_store.h"
#include "connect/centre_notices.h"
#include "connect/pin_dialogs.h"
#include "connect/recovery.h"
#include "lxonline/entry_points.h"
#include "payments/alert_list.h"
#include "payments/bank_internals.h"
#include "payments/item_list.h"
#include "payments/outbox_items.h"

LXBOnlineManager::LXBOnlineManager() = default;

LXBOnlineManager::~LXBOnlineManager() { FreeAlertList(); }

bool LXBOnlineManager::Init() {
  m_bid = 0;
  m_pinList.reset();
  m_recoveryPin = nullptr;
  m_session = OnlineManagerMakers().session();
  m_profBrand = OnlineManagerMakers().profBrand();
  m_reserved = 0;
  return m_session && m_profBrand;
}

void LXBOnlineManager::ReleaseSendingItemLocks() {
  if (m_sendingBank) m_sendingBank->ReleaseItemLocks();
}

// ---- sessions -------------------------------------------------------------------------------

namespace {

constexpr size_t kFileSpecSize = 262;
constexpr int32_t kWarnFileNameTooLong = 930;
constexpr int32_t kWarnInternetSetup = 939;
constexpr DWORD kOpenFileFlags = 0x1804;  // file and path must exist, read-only box hidden
constexpr char kOnlineDataFilter[] = "Web Connect Files (*.lxo)\0*.lxo\0";

// The rule of long file names: shorter than 255 characters, or ending in a dot and a
// three-character extension.
bool ValidLongFileName(const char* name) {
  size_t length = std::strlen(name);
  if (length < 255) return true;
  const char* tail = name + length - 4;
  return tail[0] == '.' && tail[1] != '.' && tail[2] != '.' && tail[3] != '.';
}

// Whether sessions run on a file the user chooses: [Online] SessionType of the data INI.
bool LocalSessionsChosen() {
  char type[100] = {};
  _UtilGetPrivateProfileString("Online", "SessionType", "Normal", type, sizeof type,
                               GetLXDataIniFileName());
  return OEString(type) == OEString("Local");
}

// The open-file dialog of online data files; false when the user chose none.
bool AskForOnlineDataFile(HWND owner, char* buffer, uint32_t size) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kOnlineDataFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = size;
  ofn.lpstrTitle = "Open Online Data File";
  ofn.Flags = kOpenFileFlags;
  ofn.lpstrDefExt = "*";
  return GetOpenFileNameA(&ofn) != 0;
}

}  // namespace

SendQ* LXBOnlineManager::SetBank(const char* bankName) {
  return Guarded(LX_HERE, "OLB::LXBOnlineManager::SetBank", static_cast<SendQ*>(nullptr),
                 [&]() -> SendQ* {
                   m_bankName = bankName;
                   m_bid = EBCache::MapBankNameToBID(bankName);
                   m_sendQ.reset();
                   m_recvQ.reset();
                   m_sendQ.reset(new (std::nothrow) SendQ(bankName));
                   m_recvQ.reset(new (std::nothrow) RecvQ());
                   return m_sendQ.get();
                 });
}

void LXBOnlineManager::DeleteSendQ() { m_sendQ.reset(); }

short LXBOnlineManager::CollectPins(unsigned char handlePinChange, unsigned char askForPins,
                                    const char* pin) {
  return Guarded(
      LX_HERE, "OLB::LXBOnlineManager::CollectPins", static_cast<short>(0), [&]() -> short {
        LXBStore::PreSession();
        if (!m_pinList) m_pinList.reset(new (std::nothrow) PinList(3));
        if (!m_pinList) return 0;
        short n = AppSession::BuildPinList(m_session.get(), m_bid, m_sendQ.get(), m_pinList.get());
        short result = n;
        if (n != 0) {
          short count = m_pinList->GetCount();
          if ((handlePinChange || askForPins) && count > 0) {
            if (count == 1) {
              result =
                  GetPinFromUser(m_bankName, m_pinList->GetItem(0), handlePinChange, askForPins)
                      ? 1
                      : 0;
            } else if (count == 2) {
              result =
                  CollectTwoPins(m_bankName, m_pinList->GetItem(0), m_pinList->GetItem(1)) ? 1 : 0;
            } else if (n == 1) {
              for (short i = 0; i < count; ++i) {
                result = GetPinFromUser(m_bankName, m_pinList->GetItem(i), 1, 1) ? 1 : 0;
                if (!result) break;
              }
            }
          }
          if (pin && *pin && count > 0) m_pinList->GetItem(0)->SetPin(pin);
          if (result) return result;
        }
        if (EBCache::MigrationInSession()) SetMigrationSeen(1);
        return 0;
      });
}

short LXBOnlineManager::ReusePin(uint32_t bid, const std::string& userId, const char* pin) {
  return Guarded(LX_HERE, "OLB::LXBOnlineManager::ReusePin", static_cast<short>(0), [&]() -> short {
    LXBStore::PreSession();
    if (!m_pinList) m_pinList.reset(new (std::nothrow) PinList(3));
    if (m_pinList &&
        AppSession::BuildPinList(m_session.get(), m_bid, m_sendQ.get(), m_pinList.get()) != 0 &&
        m_pinList->GetCount() == 1) {
      PinListItem* entry = m_pinList->GetItem(0);
      if (entry && entry->GetBID() == bid && entry->GetUserID() == userId &&
          !entry->IsChangePinRequired() && pin && *pin) {
        entry->SetPin(pin);
        return static_cast<short>(1);
      }
    }
    FreePinList();
    return static_cast<short>(0);
  });
}

void LXBOnlineManager::FreePinList() {
  m_pinList.reset();  // the list deletes its entries, which wipe their PINs
  LXBStore::PostSession();
}

short LXBOnlineManager::CheckICConnection(unsigned char quiet) {
  if (ICNeedsInternetSetup() == 0) return 1;
  if (quiet) return 0;
  DWORD answer = ICRunInternetSetup(WMFrontWindow(), 0, 0);
  if (answer == 0) return 1;
  if (answer != kICUserCancelled) LXWarnMsgO(kWarnInternetSetup);
  return 0;
}

short LXBOnlineManager::RunSession() {
  return Guarded(LX_HERE, "OLB::LXBOnlineManager::RunSession", static_cast<short>(0),
                 [&]() -> short {
                   if (LocalSessionsChosen() || m_localSessionRequest)
                     return StartPrivateLocalSession();
                   uint32_t bid = m_bid;
                   short connected = CheckICConnection(0);
                   if (m_kind == kLXSessionSend &&
                       (!m_sendQ || m_sendQ->IsEmpty() || m_sendQ->Validate(0, 0) != 0)) {
                     m_session->SetSessionType(m_kind);
                     return 0;
                   }
                   m_session->SetSessionType(m_kind);
                   if (!connected) return 0;
                   return m_session->StartSessions(bid, m_sendQ.get(), m_pinList.get());
                 });
}

short LXBOnlineManager::StartSendSession() {
  m_kind = kLXSessionSend;
  return RunSession();
}

short LXBOnlineManager::StartBrandingSession(uint32_t bid) {
  m_bid = bid;
  if (!CheckICConnection(0)) return 0;
  m_kind = kLXSessionBrandProfile;
  if (!IsWebConnectMode()) return RunSession();
  BrandProfSessType kind = m_session->GetBrandProfSessionType();
  m_session->SetBrandProfSessionType(kBrandProfInitial);
  short result = RunSession();
  m_session->SetBrandProfSessionType(kind);
  return result;
}

short LXBOnlineManager::StartRecoverySession() {
  CheckICConnection(0);  // its answer is not used: recovery runs regardless
  m_kind = kLXSessionRecovery;
  m_session->SetSessionType(kLXSessionRecovery);
  return m_session->StartRecoverySession(m_bid, m_sendQ.get(), m_recoveryPin);
}

short LXBOnlineManager::DownloadFIList(EBVoidPtrArray* institutions) {
  if (!CheckICConnection(0)) return 0;
  if (!SetBank(nullptr)) return 0;
  OnlineQ::AddOneFIListItem(m_sendQ.get(), institutions);
  m_kind = kLXSessionFIList;
  return RunSession();
}

short LXBOnlineManager::GetAccountInfoFromBank(uint32_t bid, const char* userId, const char* pin) {
  return Guarded(
      LX_HERE, "OLB::LXBOnlineManager::GetAccountInfoFromBank", static_cast<short>(0),
      [&]() -> short {
        if (!CheckICConnection(0)) return 0;
        m_kind = kLXSessionAccountInfo;
        if (!m_pinList) m_pinList.reset(new (std::nothrow) PinList(3));
        if (!m_pinList) return 0;
        PinListItem* entry = m_pinList->GetItem(0);
        if (!entry) {
          OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid, userId);
          if (!info) return 0;
          std::string realm = info->GetRealmForMsgSet(kOETagSignupMsgSet, kOETagSignupMsgSetV1);
          entry = new PinListItem(bid, userId, realm.c_str(), 1);
          info->ApplySignOnRules(*entry);
          m_pinList->AddItem(entry);  // the list owns it
        }
        entry->SetPin(pin);
        OEString user(userId);
        // The PIN travels in the list's entry, which wipes it; no other copy is made.
        short result = m_session->StartAccountInfoSession(bid, user, OEString(), m_pinList.get());
        m_newPin = entry->GetNewPin();
        FreePinList();
        return result;
      });
}

namespace {

void DeleteOutboxItem(void* item) { delete static_cast<OutboxListItem*>(item); }

}  // namespace

short LXBOnlineManager::DownloadAccountStatement(uint32_t bid, CAccnt account, const char* pin) {
  return Guarded(LX_HERE, "OLB::LXBOnlineManager::DownloadAccountStatement", static_cast<short>(0),
                 [&]() -> short {
                   m_bid = bid;
                   if (!CheckICConnection(0)) return 0;
                   short result = 0;
                   // The outbox of a single download owns the statement request; the bank context
                   // sends it.
                   auto outbox = std::make_unique<OLBItemList>();
                   auto bank = std::make_unique<BankInternals>();
                   StmtOutboxListItem* item = new (std::nothrow) StmtOutboxListItem(account);
                   if (item) {
                     TellCentreBankChosen(bid);
                     const char* name = EBCache::MapBIDToBankName(bid);
                     bank->SetBankName(name ? name : "");
                     outbox->Add(item, DeleteOutboxItem);
                     bank->AddItem(item);
                     m_session->SetShowSummary(0);
                     if (SetBank(bank->GetBankName()) && bank->CreateSendQ(m_sendQ.get())) {
                       if (CollectPins(0, 0, pin)) result = bank->SendItems() ? 1 : 0;
                       FreePinList();
                     }
                     bank->ClearItems();
                   }
                   bank.reset();
                   outbox.reset();
                   if (OLBLockMgr::IsLockedForContext(LxEnumerations::kOLBContextDirectConnect))
                     OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextDirectConnect);
                   return result;
                 });
}

short LXBOnlineManager::StartPrivateLocalSession() {
  std::unique_ptr<char[]> fileSpec(new (std::nothrow) char[kFileSpecSize]);
  short result = 0;
  if (!fileSpec) {
    LogError(LX_HERE, "Allocation for file spec failed.");
  } else {
    fileSpec[0] = '\0';
    if (AskForOnlineDataFile(nullptr, fileSpec.get(), kFileSpecSize)) {
      if (!ValidLongFileName(fileSpec.get())) {
        LXWarnMsgO(kWarnFileNameTooLong);
      } else {
        EBObjPtrArray files(32);
        files.AddObject(new OEString(fileSpec.get()));  // the array deletes its elements
        m_session->SetSessionType(m_kind);
        result = m_session->StartLocalSession(0, &files, m_sendQ.get());
      }
    }
  }
  m_localSessionRequest = 0;
  return result;
}

short LXBOnlineManager::ChooseOnlineDataFile(HWND owner, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  if (!AskForOnlineDataFile(owner, buffer, size)) return 0;
  if (!ValidLongFileName(buffer)) {
    LXWarnMsgO(kWarnFileNameTooLong);
    return 0;
  }
  return 1;
}

// ---- the console host's statement download ----------------------------------------------

namespace {}  // namespace

extern "C" LX_EXPORT short LXBSendStatementRequest(int32_t recordNumber, char* result,
                                                   uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBSendStatementRequest", static_cast<short>(0), [&]() -> short {
    CopyOutText(result, size, "");
    LXBOnlineManager* manager = ModuleOnlineManager().get();
    if (!manager || !manager->GetSession()) return 0;
    CAccnt account(recordNumber, 1);
    char bankName[65] = {};
    if (!account.IsValid() || !account.GetOnlineEnabled() ||
        !EBCache::MapBIDToBankName(bankName, account.GetOnlineBankID()))
      return -1;
    // Taking exclusive use completes an interrupted connection first; its sign-on signs this
    // request on too, when it serves it.
    KeepRecoverySignOn(true);
    bool locked = OLBLockMgr::LockForContext(LxEnumerations::kOLBContextDirectConnect, 0);
    RecoverySignOn signOn;
    bool carried = TakeRecoverySignOn(signOn);
    KeepRecoverySignOn(false);
    if (!locked) return -2;
    std::string recovered = TakeRecoveryReport();
    manager->GetSession()->ClearLastRun();
    BankInternals bank;
    bank.SetBankName(bankName);
    StmtOutboxListItem item(account);
    bank.AddItem(&item);
    short sent = 0;
    bool asked = false;
    if (manager->SetBank(bankName) && bank.CreateSendQ(manager->GetSendQ())) {
      // A session on a file needs no sign-on: the PIN is not asked for.
      asked = LocalSessionsChosen() ||
              (carried && manager->ReusePin(signOn.bid, signOn.userId, signOn.pin.c_str())) ||
              manager->CollectPins(1, 1, nullptr) != 0;
      if (asked) sent = bank.SendItems() ? 1 : 0;
      manager->FreePinList();
    }
    bank.ClearItems();
    manager->DeleteSendQ();
    OLBLockMgr::UnlockContext(LxEnumerations::kOLBContextDirectConnect);
    OLBLockMgr::ReleaseExclusiveUse(0, CAccnt());  // kept while another activity needs it
    const LXBSession::LastRun& run = manager->GetSession()->GetLastRun();
    std::string text = sent || run.errorText.empty() ? run.summaryText : run.errorText;
    if (!asked) text = "No PIN was given; nothing was sent.";
    if (text.empty() && !sent) text = "The statement request was not sent.";
    if (!recovered.empty())
      text = "The interrupted connection was completed first:\r\n" + recovered + "\r\n" + text;
    CopyOutText(result, size, text);
    return sent;
  });
}

OnlineSummary* LXBOnlineManager::RunningSummary() {
  return m_session ? m_session->GetOnlineSummary() : nullptr;
}

int32_t LXBOnlineManager::RecoverBank(const char* bankName) { return RecoverIfNeeded(bankName); }

std::unique_ptr<LXBOnlineManager>& ModuleOnlineManager() {
  static std::unique_ptr<LXBOnlineManager> manager;
  return manager;
}

namespace {

SessionMakers DefaultSessionMakers() {
  return SessionMakers{
      [] { return std::unique_ptr<LXBSession>(new (std::nothrow) LXBSession()); },
      [] { return std::unique_ptr<LXBProfBrand>(new (std::nothrow) LXBProfBrand()); }};
}

}  // namespace

SessionMakers& OnlineManagerMakers() {
  static SessionMakers makers = DefaultSessionMakers();
  return makers;
}

void ResetSessionMakers() { OnlineManagerMakers() = DefaultSessionMakers(); }
