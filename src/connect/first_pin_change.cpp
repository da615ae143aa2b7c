// The PIN change some banks demand on the first sign-on: whether it is still pending, the
// change form, and the sign-on that carries both PINs to the next session. All three pick
// the bank's sign-on realm the same way.
#include <memory>
#include <new>
#include <string>

#include "host/olengine/caches.h"
#include "host/olengine/pins.h"
#include "host/olengine/profiles.h"
#include "host/olengine/queues.h"
#include "host/olengine/sessions.h"
#include "host/olengine/store.h"
#include "host/utilcore/dce.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/record_store.h"
#include "connect/online_manager.h"
#include "connect/pin_dialogs.h"

namespace {

// The realm of the sign-up message set, unless the configuration turns that choice off
// (the value "1" alone does) and the bank message set's realm is taken.
std::string ChangeRealm(const OlFIInfo& info, const Util::SourceContext& context) {
  bool fix = !(FileSystem::DCE::GetConfigEngineStatus() == 2 &&
               FileSystem::DCE::GetValue("DisablePinChangeFix") == "1");
  if (!fix) return info.GetRealmForMsgSet(kOETagBankMsgSet, kOETagBankMsgSetV1);
  std::string realm = info.GetRealmForMsgSet(kOETagSignupMsgSet, kOETagSignupMsgSetV1);
  if (realm.empty()) LogError(context, "BankFeeds:OFXPINCHANGE: RealmIsNull");
  return realm;
}

}  // namespace

bool LXBOnlineManager::DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI(
    uint32_t bid, const Util::TString& userId) {
  return Guarded(
      LX_HERE,
      "OLB::LXBOnlineManager::DidUserChangePINOnFirstConnectForAnotherAccountSetupForThisFI", true,
      [&] {
        VEBBank bank(nullptr);
        OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid, userId.c_str());
        if (!info) return true;
        std::string realm = ChangeRealm(*info, LX_HERE);
        return bank.GetPinStatus(bid, userId.c_str(), 1, realm.c_str()) == 0;
      });
}

short LXBOnlineManager::DisplayChangePinDlg(uint32_t bid, const Util::TString& userId,
                                            const Util::TString& currentPin,
                                            Util::TString& newPin) {
  return Guarded(
      LX_HERE, "OLB::LXBOnlineManager::DisplayChangePinDlg", static_cast<short>(0), [&]() -> short {
        m_bid = bid;
        m_bankName = EBCache::MapBIDToBankName(bid);
        OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid, nullptr);
        if (!info) return 0;
        std::string realm = ChangeRealm(*info, LX_HERE);
        PinListItem entry(bid, userId.c_str(), realm.c_str(), 1);
        entry.SetChangePinRequired(1);
        return ShowChangePinDialog(m_bankName.c_str(), &entry, currentPin, newPin) ? 1 : 0;
      });
}

bool LXBOnlineManager::PrepareDataForFirstTimeChangePin(uint32_t bid, const Util::TString& userId,
                                                        const Util::TString& currentPin,
                                                        const Util::TString& newPin) {
  return Guarded(LX_HERE, "OLB::LXBOnlineManager::PrepareDataForFirstTimeChangePin", false, [&] {
    m_bid = bid;
    m_bankName = EBCache::MapBIDToBankName(bid);
    OlFIInfo* info = OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid, nullptr);
    if (!info) return false;
    std::string realm = ChangeRealm(*info, LX_HERE);
    auto entry = std::make_unique<PinListItem>(bid, userId.c_str(), realm.c_str(), 1);
    info->ApplySignOnRules(*entry);
    entry->SetPin(currentPin.c_str());
    entry->SetNewPin(newPin.c_str());
    m_sendQ.reset(new (std::nothrow) SendQ(m_bankName.c_str()));
    m_pinList.reset(new (std::nothrow) PinList(3));
    if (!m_sendQ || !m_pinList) return false;
    m_pinList->AddItem(entry.release());  // the list owns it and wipes both PINs
    EBCache::ResetAcctInfoList();
    EBCache::InitAcctInfoList();
    LXBStore::PreSession();
    return AppSession::BuildPinList(m_session.get(), bid, m_sendQ.get(), m_pinList.get()) != 0;
  });
}
