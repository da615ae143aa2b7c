// Profile synchronisation: each online account of the account map is checked against its
// bank's FI profile; banks without a profile are requested from the next online session,
// and after repeated tries their accounts lose their online part. Branding asks whether to
// fetch the profiles the engine was asked for and has not yet.
#include "accounts/profiles.h"

#include <cstring>
#include <memory>

#include "host/formlib.h"
#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"

#include "accounts/account_deactivation.h"
#include "accounts/lock_manager.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/record_store.h"
#include "base/string_lists.h"

namespace {

// Brings the accounts in the account map into line with their banks' profiles and asks the user
// before doing so on request. AskBranding takes an exclusive context lock and runs
// SyncProfilesToAccounts, which checks each used map entry and calls DeleteOnlineAccntInfo when a
// profile is still lacking after repeated tries. The try count kept in LXBStore carries the
// progress from one run to the next, and the engine's BID request list holds the banks still to be
// fetched.
constexpr short kServiceInformationLost = 112;  // list 102, with the account's name
constexpr short kWarnServiceInformation = 48;   // list 107

bool IsUsed(const AccountMapEntry& entry) { return entry.bid != 0 || entry.reserved != 0; }

struct LoadedMap {
  short count = 0;
  std::unique_ptr<AccountMapEntry[]> entries;
};

bool LoadMap(LoadedMap& map) {
  AccountMapEntry* raw = nullptr;
  // On failure the map keeps its count and empty pointer, and the callers stop before using them.
  // On success the unique pointer takes over the raw array.
  if (!AccountMapLoad(&map.count, &raw)) return false;
  map.entries.reset(raw);
  return true;
}

// The flag stays set only when the bank offers the service for the account's type.
void KeepIfServed(int16_t& flag, const char* bankName, int32_t accountType, short service) {
  // A flag that is already off stays off: this function can take a service away but not add one.
  if (!flag) return;
  bool served = EBCache::IsServiceSupported(bankName, service) &&
                EBCache::IsAcctTypeSupportedForService(EBCache::MapBankNameToHandle(bankName),
                                                       accountType, service);
  if (!served) flag = 0;
}

}  // namespace

unsigned char DeleteOnlineAccntInfo(ULONG bid) {
  return Guarded(LX_HERE, "OLB::DeleteOnlineAccntInfo", static_cast<unsigned char>(0), [bid] {
    LoadedMap map;
    // Without a map there is no account to switch off, so this counts as success.
    if (!LoadMap(map)) return static_cast<unsigned char>(1);
    unsigned char result = 1;
    for (short i = 0; i < map.count; ++i) {
      const AccountMapEntry& entry = map.entries[i];
      if (!IsUsed(entry) || entry.bid != bid) continue;
      CAccnt account(entry.account.recNum, 1);
      if (!account.IsValid()) continue;
      // One refused lock makes the whole answer 0, but the loop goes on, so the bank's other
      // accounts are still handled.
      if (!account.AcquireWriteLock()) {
        result = 0;
        continue;
      }
      WarnMsgO(GetOnlineInstance(), StringList::kOnlineTexts, kServiceInformationLost,
               account.GetName().c_str());
      // The account is changed and saved while its write lock is held; the engine's account is
      // deleted only after the lock is given back.
      account.SetOnlineEnabled(false);
      account.SetShowOnlineTab(true);
      account.Save();
      account.ReleaseWriteLock();
      LXBDeleteAccount(account);
    }
    return result;
  });
}

void SyncProfilesToAccounts() {
  GuardedVoid(LX_HERE, "OLB::SyncProfilesToAccounts", [] {
    OlBIDRequestList* requests = OlBIDRequestList::TheOlBIDRequestList();
    bool warned = false;
    bool pending = false;
    bool mapChanged = false;
    LoadedMap map;
    if (!LoadMap(map)) return;
    if (map.count == 0) {
      LXBStore::SetVConvTries(0);
    } else {
      for (short i = 0; i < map.count; ++i) {
        AccountMapEntry& entry = map.entries[i];
        if (!IsUsed(entry)) continue;
        CAccnt account(entry.account.recNum, 1);
        if (!account.IsValid()) continue;
        int32_t recNum = account.GetRecNum();
        uint32_t bid = entry.bid;
        if (!OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid, nullptr)) {
          // The count is written only after the loop, so all accounts of a run see the same value.
          // With 1, missing profiles are requested and the count becomes 2; with 2 or more, a run
          // that still misses them removes the accounts' online part.
          uint32_t tries = LXBStore::GetVConvTries();
          if (tries == 1) {
            requests->AddBID(bid);
            requests->Save();
            // Several accounts may lack a profile, but the user is warned once in a run.
            if (!warned)
              WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnServiceInformation);
            warned = true;
            continue;
          }
          if (tries >= 2) {
            if (!DeleteOnlineAccntInfo(bid)) {
              requests->AddBID(bid);
              requests->Save();
              // Some account was locked, so the bank is requested again and the count is left as
              // it is, which makes the next run try the removal once more.
              pending = true;
            }
            continue;
          }
          // With a count of 0 a temporary profile is made and the account goes on to the normal
          // set-up below.
          OlFIInfoList::TheOlFIInfoList()->CreateTempProfInfo(bid, nullptr,
                                                              EBCache::GetOldBankInfoList());
        }
        OLACCT_INFO info;
        // Cleared first, so that no field holds a chance value if the engine does not fill it.
        std::memset(&info, 0, sizeof info);
        if (!EtSetup::EbRetrieveAccount(recNum, &info)) continue;
        const char* bankName = EBCache::MapBIDToBankName(bid);
        if (!bankName || entry.disabled) continue;
        KeepIfServed(info.bankingEnabled, bankName, info.accountType, kEBServiceBanking);
        KeepIfServed(info.billPayEnabled, bankName, info.accountType, kEBServiceBillPay);
        // No service is left for this account. The set-up below gets both flags switched on, and
        // the entry is marked disabled, which makes later runs skip the account before these
        // checks.
        if (!info.bankingEnabled && !info.billPayEnabled) {
          info.bankingEnabled = 1;
          info.billPayEnabled = 1;
          entry.disabled = 1;
          mapChanged = true;
        }
        EtSetup::EbSetupAccount(recNum, 1, 0, &info);
      }
      // A warning means that requests were made at count 1, so the next run has to see 2. With
      // neither a warning nor a refused lock the matter is settled and the count starts again.
      if (warned) {
        LXBStore::SetVConvTries(2);
      } else if (!pending) {
        LXBStore::SetVConvTries(0);
      }
      if (mapChanged) AccountMapSave(map.count, map.entries.get());
    }
    OlEtCacheAcctSetupInfo();
  });
}

// ---- branding ------------------------------------------------------------------------------

namespace {

constexpr int32_t kFeatureOnlineBanking = 68;
constexpr int32_t kContextUpdateFIInfo = 14;

bool AskBranding(bool mandatory) {
  // A reference to the shared flag, so that clearing it here uses it up: the call after this one
  // asks as usual.
  uint8_t& skip = SkipNextBrandingFlag();
  if (skip) {
    skip = 0;
    return false;
  }
  if (!FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 0)) return false;
  bool done = true;
  if (OlBIDRequestList::TheOlBIDRequestList()->GetNumBIDs() >= 1) {
    done = false;
    short text = mandatory ? 19 : 18;
    // The lock is tried only after a Yes, so a refusal leaves nothing to unlock.
    if (MessageContextContainer::YesNoMsgO(GetOnlineInstance(), StringList::kQuestions, 17, text, 1,
                                           false) == 1 &&
        OLBLockMgr::LockForContext(kContextUpdateFIInfo, false)) {
      SyncProfilesToAccounts();
      OLBLockMgr::UnlockContext(kContextUpdateFIInfo);
      done = true;
    }
  }
  // An optional request answers true even when the user declines; a mandatory one answers true
  // only if the list was empty or the synchronisation ran.
  return mandatory ? done : true;
}

}  // namespace

uint8_t& SkipNextBrandingFlag() {
  static uint8_t skip = 0;
  return skip;
}

void SkipNextBranding() { SkipNextBrandingFlag() = 1; }

extern "C" LX_EXPORT unsigned char DoBrandingIfNecessary(unsigned char mandatory) {
  return Guarded(LX_HERE, "OLB::DoBrandingIfNecessary", false,
                 [mandatory] { return AskBranding(mandatory != 0); })
             ? 1
             : 0;
}

extern "C" LX_EXPORT unsigned char IsBrandingNecessary() {
  return OlBIDRequestList::TheOlBIDRequestList()->GetNumBIDs() > 0 ? 1 : 0;
}
