// Questions about online banks and accounts, answered from the engine's bank cache and the
// account map. Banks are named by the bank name the cache knows; a null name is answered no.
#include "accounts/account_queries.h"

#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/olengine/profiles.h"
#include "host/olengine/store.h"
#include "host/olengine/values.h"
#include "host/preflib.h"
#include "host/winuser.h"

#include "accounts/enumeration.h"
#include "accounts/profiles.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"

namespace {

constexpr short kSampleFileWarning = 250;
constexpr int32_t kFeatureOnlineBanking = 68;
constexpr int32_t kFunctionOfService = 500;
// The same size as the name buffers that Link, LXBSetAccountOnline and BuildBankPickList declare:
// 64 characters and the terminator.
constexpr size_t kBankNameSize = 65;

// Asked first by the account questions below, which answer no without going to the engine's cache
// when it is false.
bool OnlineEver() { return GetPDynPrefs()->GetOnlineEver(); }

unsigned char Answer(bool yes) { return yes ? 1 : 0; }

// Cuts to size - 1 characters and always terminates: with size 5, "Checking" becomes "Chec". A
// null text gives an empty string.
void CopyCut(char* out, size_t size, const char* text) {
  if (!out || size == 0) return;
  size_t n = strnlen(text ? text : "", size - 1);
  // Skipped for nothing to copy, which also keeps a null text away from memcpy.
  if (n) std::memcpy(out, text, n);
  out[n] = '\0';
}

// The register transaction kinds that never carry online work of their own.
bool IsKindWithoutOnlineWork(int16_t kind) {
  switch (kind) {
    case 20:
    case 21:
    case 22:
    case 23:
    case 28:
    case 30:
    case 31:
    case 32:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool FilterPendingOnlineTarg(const PendingOnlineTarg& t) {
  // The kind decides before the state, so even a pending stop does not count for these kinds.
  if (IsKindWithoutOnlineWork(t.kind)) return false;
  // State 1 always counts as pending. State 2 counts only with an inquiry or a stop pending, and
  // states 0 and 3 only with a stop: an inquiry in state 3 is not pending work, while the same
  // inquiry in state 2 is. An unknown state never counts.
  switch (t.onlineState) {
    case 1:
      return true;
    case 2:
      return t.paymentInquiry || t.stopPending;
    case 0:
    case 3:
      return t.stopPending;
    default:
      return false;
  }
}

bool SupportOverrideRequested(const char* what) {
  // The high bit says the key is down at this moment. It is tested first, so nothing is logged
  // unless Ctrl is held; after that both outcomes leave a line in the log.
  if ((GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0) return false;
  if (!FeaturePermissionAvailable(kFeatureOnlineBanking, 0, 0)) {
    LogProgress(LX_HERE, "OLB::%s: support override refused without the online banking right",
                what);
    return false;
  }
  LogProgress(LX_HERE, "OLB::%s: support override taken", what);
  return true;
}

// ---- bank questions -------------------------------------------------------------------------

unsigned char BankDoesService(const char* bank, LXBServiceType type) {
  return Guarded(LX_HERE, "OLB::BankDoesService", static_cast<unsigned char>(0), [&] {
    uint32_t bid = EBCache::MapBankNameToBID(bank);
    // A BID of 0 means that the cache does not know the name, so even kLXBServiceAlways is refused
    // for an unknown bank.
    if (bid == 0 || type < kLXBServiceBanking || type > kLXBServiceAlways) return Answer(false);
    switch (type) {
      case kLXBServiceBanking:
        return Answer(EBCache::IsServiceSupported(bank, kEBServiceBanking));
      case kLXBServiceBillPay:
        return Answer(EBCache::IsServiceSupported(bank, kEBServiceBillPay));
      case kLXBServiceAnyEmail:
        return Answer(EBCache::IsBankEnabledForAnyEmail(bid));
      case kLXBServiceHomeBankingEmail:
        return Answer(EBCache::IsBankEnabledForHBEmail(bid));
      case kLXBServiceBillPayEmail:
        return Answer(EBCache::IsBankEnabledForBPEmail(bid));
      case kLXBServiceFunction500:
        // Support under either service, banking or bill pay, is enough.
        return Answer(EBCache::IsFunctionSupported(bank, kEBServiceBanking, kFunctionOfService) ||
                      EBCache::IsFunctionSupported(bank, kEBServiceBillPay, kFunctionOfService));
      default:
        // Within the range checked above this is meant for kLXBServiceAlways; a new type added
        // inside the range without its own case would be answered yes.
        return Answer(true);
    }
  });
}

unsigned char BankHandlesAccountType(const char* bank, LXBAccountType type,
                                     LXBServiceType service) {
  return Guarded(LX_HERE, "OLB::BankHandlesAccountType", static_cast<unsigned char>(0), [&] {
    // A line of credit never has bill pay, whatever the cache says; the pick lists and Link rely
    // on that answer.
    if (!bank || (type == kLXBLineOfCredit && service == kLXBServiceBillPay)) return Answer(false);
    // Every service except banking is asked as bill pay, the e-mail types included.
    short engineService = service != kLXBServiceBanking ? kEBServiceBillPay : kEBServiceBanking;
    // The type is passed on as its number, so LXBAccountType has to keep the numbering the engine
    // uses.
    return Answer(EBCache::IsAcctTypeSupportedForService(
        EBCache::MapBankNameToHandle(bank), static_cast<int32_t>(type), engineService));
  });
}

unsigned char BankEmailNeedsDisclaimer(const char* bank) {
  return Guarded(LX_HERE, "OLB::BankEmailNeedsDisclaimer", static_cast<unsigned char>(0),
                 [&] { return Answer(bank && EBCache::GetEmailDisclaimer(bank)); });
}

unsigned char EnrollRoutingNumRequired(const char* bank) {
  return Guarded(LX_HERE, "OLB::EnrollRoutingNumRequired", static_cast<unsigned char>(0),
                 [&] { return Answer(bank && EBCache::EnrollRoutingNumRequired(bank)); });
}

EnrollNumAccts GetEnrollNumAccts(const char* bank) {
  return Guarded(LX_HERE, "OLB::GetEnrollNumAccts", kEnrollChosenAccounts, [&] {
    // Only 0 from the cache means all accounts. Any other value, or a failure caught by Guarded,
    // means that the accounts are chosen.
    return EBCache::GetEnrollNumAccts(bank) == 0 ? kEnrollAllAccounts : kEnrollChosenAccounts;
  });
}

// 0 stands for no such bank, and a caught failure gives it as well; Link refuses the bank on it.
ULONG GetPersistantID(const char* bank) {
  return Guarded(LX_HERE, "OLB::GetPersistantID", ULONG{0},
                 [&] { return EBCache::MapBankNameToBID(bank); });
}

unsigned char PersistantIDToBankName(ULONG bid, char* buffer) {
  // No size is passed on, so the buffer must be as large as the cache's bank names need; Link
  // gives 65 bytes.
  return Guarded(LX_HERE, "OLB::PersistantIDToBankName", static_cast<unsigned char>(0),
                 [&] { return Answer(buffer && EBCache::MapBIDToBankName(buffer, bid)); });
}

// This is the cache's handle for the bank, not the BID that GetPersistantID answers; the two must
// not be mixed up, though both are ULONG. A caught failure gives kUnknownBankHandle, not 0.
ULONG LXBGetBankID(const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBGetBankID", static_cast<ULONG>(kUnknownBankHandle),
                 [&] { return static_cast<ULONG>(EBCache::MapBankNameToHandle(bank)); });
}

bool LXBIsBankOFX(const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBIsBankOFX", false,
                 [&] { return bank && EBCache::IsBankOFX(bank); });
}

unsigned char LXBGetCurrentSSN(const char* bank, char* buffer) {
  return Guarded(LX_HERE, "OLB::LXBGetCurrentSSN", static_cast<unsigned char>(0), [&] {
    // The caller's buffer must hold at least 33 bytes, since that size is assumed and not passed
    // in.
    return Answer(bank && buffer && EBCache::GetSSNForBank(bank, buffer, 33));
  });
}

unsigned char LXBGetRoutingNum(const char* bank, char* buffer) {
  return Guarded(LX_HERE, "OLB::LXBGetRoutingNum", static_cast<unsigned char>(0), [&] {
    // The buffer must hold at least 10 bytes: the nine digits of a routing number and the
    // terminator.
    return Answer(bank && buffer && EBCache::GetRoutingNumForBank(bank, buffer, 10));
  });
}

unsigned char LXBGetLastBankName(char* buffer) {
  // The buffer must hold kBankNameSize bytes.
  return Guarded(LX_HERE, "OLB::LXBGetLastBankName", static_cast<unsigned char>(0),
                 [&] { return Answer(buffer && EBCache::GetLastBankName(buffer, kBankNameSize)); });
}

unsigned char LXBBankHasProfile(ULONG bid) {
  return Guarded(LX_HERE, "OLB::LXBBankHasProfile", static_cast<unsigned char>(0), [&] {
    // A bank without a profile still passes if Web Connect or its express form is preferred by one
    // of its accounts, or Web Connect by its branding. BuildBankPickList leaves out every bank
    // refused here.
    return Answer(OlFIInfoList::TheOlFIInfoList()->GetFIInfo(bid, nullptr) != nullptr ||
                  EBCache::IsAnyAcctWebConnectPreferred(bid) ||
                  EBCache::IsBrandingWebConnectPreferredB(bid) ||
                  EBCache::IsAnyAcctExpWebConnectPreferred(bid));
  });
}

// The service is ignored. Banks that IsBankFDR picks out, and names that cannot be read, are not
// counted; LXBGetNthBankName must skip exactly the same ones, or the last indexes would find
// nothing.
short LXBGetNumBanks(OnlineServiceType /*svc*/) {
  return Guarded(LX_HERE, "OLB::LXBGetNumBanks", short{0}, [] {
    short count = 0;
    char name[kBankNameSize];
    for (int32_t i = 0, n = EBCache::GetNumBanks(); i < n; ++i)
      if (EBCache::GetNthBankName(i, name, sizeof name) && !EBCache::IsBankFDR(name)) ++count;
    return count;
  });
}

unsigned char LXBGetNthBankName(OnlineServiceType /*svc*/, short n, char* buffer, short size) {
  return Guarded(LX_HERE, "OLB::LXBGetNthBankName", static_cast<unsigned char>(0), [&] {
    // Emptied before the other checks, so a refused index or one past the end leaves "" and not an
    // old name.
    if (buffer && size > 0) buffer[0] = '\0';
    if (!buffer || size <= 0 || n < 0) return Answer(false);
    short seen = 0;
    char name[kBankNameSize];
    for (int32_t i = 0, count = EBCache::GetNumBanks(); i < count; ++i) {
      if (!EBCache::GetNthBankName(i, name, sizeof name) || EBCache::IsBankFDR(name)) continue;
      // n counts only the banks not skipped. With A, B and C in the cache and B skipped, n = 1
      // passes A as 0 and answers C. Each call scans from the start.
      if (seen++ == n) {
        CopyCut(buffer, static_cast<size_t>(size), name);
        return Answer(true);
      }
    }
    return Answer(false);
  });
}

short LXBGetNumAllAccntsForBank(const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBGetNumAllAccntsForBank", short{0},
                 [&] { return static_cast<short>(AccountMapGetNumAccntsForBank(bank)); });
}

CAccnt* LXBGetNthAccntForBank(CAccnt* out, short n, const char* bank) {
  return Guarded(LX_HERE, "OLB::LXBGetNthAccntForBank", out, [&] {
    if (!out) return out;
    // Refused before the cast below, which would turn -1 into index 65535. The answer is then an
    // empty account, and out itself is returned in every case.
    if (n < 0) {
      *out = CAccnt();
      return out;
    }
    return AccountMapGetNthAccntForBank(out, static_cast<unsigned short>(n), bank);
  });
}

void UpdateBankList() {
  GuardedVoid(LX_HERE, "OLB::UpdateBankList", [] {
    // The bank list is not built for a sample company file; the user gets a warning instead.
    if (PrefGetPrefHandle()->GetCurrentFileIsSample())
      WarnMsgO(GetOnlineInstance(), StringList::kOnlineTexts, kSampleFileWarning);
    else
      EBCache::InitBankFileList();
  });
}

// ---- account questions ----------------------------------------------------------------------

unsigned char IsAccntAtBank(const char* bank, const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::IsAccntAtBank", static_cast<unsigned char>(0), [&] {
    // The OnlineEver test comes before the cache lookup, so a company that was never online gets a
    // plain no.
    if (!bank || !OnlineEver()) return Answer(false);
    char name[kBankNameSize] = {};
    // The account's bank is looked up by record number and its name compared with the one given;
    // an account the cache has no bank for is at none.
    return Answer(EBCache::AcctRefToBank(account.GetRecNum(), name, sizeof name) &&
                  Util::CompareStrings(name, bank, 0) == Util::kEqual);
  });
}

unsigned char IsAccntBOL(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::IsAccntBOL", static_cast<unsigned char>(0), [&] {
    // While branding is still necessary the answer is no, even for an account the cache has as
    // online; IsAccntPOL holds to the same rule.
    return Answer(OnlineEver() && !IsBrandingNecessary() &&
                  EBCache::IsAcctBankOnline(account.GetRecNum()));
  });
}

unsigned char IsAccntPOL(const CAccnt& account) {
  return Guarded(LX_HERE, "OLB::IsAccntPOL", static_cast<unsigned char>(0), [&] {
    return Answer(OnlineEver() && !IsBrandingNecessary() &&
                  EBCache::IsAcctNPCBillPay(account.GetRecNum(), 0));
  });
}

void LXBCAccntToBankName(const CAccnt& account, char* buffer) {
  GuardedVoid(LX_HERE, "OLB::LXBCAccntToBankName", [&] {
    if (buffer) AccountMapAccntToBankName(account, buffer);
  });
}

// Out is reset to an empty account before the search and stays so when the bank is null or no
// reference string can be made, so a caller must test the account and not the pointer, which is
// simply out again.
CAccnt* LXBIsAccountSignatureUsed(CAccnt* out, const char* bank, const char* routing,
                                  LXBAccountType type, const char* number) {
  return Guarded(LX_HERE, "OLB::LXBIsAccountSignatureUsed", out, [&] {
    if (!out) return out;
    *out = CAccnt();
    StretchyString reference;
    if (!bank || !EBCache::MakeAcctRefString(reference, EBCache::MapBankNameToFID(bank), routing,
                                             static_cast<EBAccountType>(type), number))
      return out;
    // A copy that can be written to, for the lookup that takes it and for the wipe after it: the
    // string is made from the routing and account numbers.
    std::string descriptor = reference.c_str();
    AccountMapDescToAccntRef(out, descriptor.data(), kFindEnabled);
    WipeSensitiveBuffer(descriptor.data(), descriptor.size());
    return out;
  });
}

namespace {

// Null until SetPendingOnlineWorkQuestion is called; PendingOnlineWork answers false until then.
PendingOnlineWorkQuestion g_pendingOnlineWork = nullptr;

}  // namespace

void SetPendingOnlineWorkQuestion(PendingOnlineWorkQuestion question) {
  // One question is held at a time: a later call replaces the earlier one, and null takes it away.
  g_pendingOnlineWork = question;
}

bool PendingOnlineWork(const CAccnt& account) {
  return g_pendingOnlineWork && g_pendingOnlineWork(account);
}
