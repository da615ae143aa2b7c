// The engine's caches of banks and online accounts. They fill themselves on first use after
// a company file opens, from the record store the class factory makes, and are dropped when
// the company file closes (or another one is open at the next use).
#include "host/olengine/caches.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/olengine/instructions.h"
#include "host/olengine/payees.h"
#include "host/olengine/profiles.h"
#include "host/olengine/store.h"
#include "host/utilcore/strings.h"
#include "hostenv/company.h"

#include "olengine/bank_cache.h"

namespace BankCache {

// Answers questions about banks and online accounts from one shared State. The Ensure functions
// first check which company file is open, then load a list if it isn't loaded; the lookups search
// those lists, and the EBCache methods are built on the lookups. A bank's index in the list is its
// handle, and accounts load after banks because their items copy that handle. Changes to a profile
// go to the store first and to the list afterwards. Pointers from the lookups point into the
// lists, so they hold only until the list is changed, dropped or loaded again.
State& Get() {
  static State state;
  return state;
}

// Compares the open company's path, or an empty string when none is open, with the one the cache
// was filled for. EnsureBanks calls it before looking at the loaded flags, so a lookup after a
// switch can't answer from the former file.
void CheckCompany() {
  State& st = Get();
  std::string company = Host::CompanyIsOpen() ? Host::CompanyPath() : std::string();
  if (company == st.company) return;
  st.company = company;
  st.banks.clear();
  st.accounts.clear();
  st.banksLoaded = false;
  st.accountsLoaded = false;
  st.lastBankName.clear();
  st.billPayProfiles.clear();
  OlFIInfoList::TheOlFIInfoList()->Free();
}

// Without a store the loaded flag stays false, so the next call tries again, and banks added in
// memory are left alone.
void EnsureBanks() {
  CheckCompany();
  State& st = Get();
  if (st.banksLoaded || st.loading) return;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return;
  // The flag is shared with EnsureAccounts and stops a lookup made during a load from starting
  // another one. The new list is built aside and moved in at the end.
  st.loading = true;
  std::vector<Bank> banks = LoadBanks(*store);
  st.loading = false;
  st.banks = std::move(banks);
  st.banksLoaded = true;
}

void EnsureAccounts() {
  // Banks come first: ItemOf looks up each account's handle while the accounts load, and with an
  // empty bank list every item would get kUnknownBankHandle.
  EnsureBanks();
  State& st = Get();
  if (st.accountsLoaded || st.loading) return;
  std::unique_ptr<AppStore> store = OpenStore();
  if (!store) return;
  st.loading = true;
  std::vector<EBAcctSetupItem> accounts = LoadAccounts(*store);
  st.loading = false;
  st.accounts = std::move(accounts);
  st.accountsLoaded = true;
}

// The next lookup reads the banks from the store again. Account items keep the handles they
// already copied; InitBankFileList renews both lists.
void DropBanks() {
  State& st = Get();
  st.banks.clear();
  st.banksLoaded = false;
}

// Items that AddAcctInfo put in the list without a stored record are lost here, since the next use
// reads the store alone.
void DropAccounts() {
  State& st = Get();
  st.accounts.clear();
  st.accountsLoaded = false;
}

const Bank* BankOfBID(uint32_t bid) {
  if (bid == 0) return nullptr;
  EnsureBanks();
  for (const Bank& b : Get().banks)
    if (b.present && b.profile.bid == bid) return &b;
  return nullptr;
}

// Util::CompareStrings decides which names are equal. A caller that needs the spelling of the list
// should take it from the profile found, not from its argument.
const Bank* BankOfName(const char* name) {
  if (!name || !*name) return nullptr;
  EnsureBanks();
  for (const Bank& b : Get().banks)
    if (b.present && Util::CompareStrings(b.profile.name.c_str(), name, 0) == Util::kEqual)
      return &b;
  return nullptr;
}

// The handle is used directly as the index. A gap or removed bank gives null, and so does
// kUnknownBankHandle, because the list is kept too short to have an entry there.
const Bank* BankOfHandle(uint16_t handle) {
  EnsureBanks();
  const std::vector<Bank>& banks = Get().banks;
  return handle < banks.size() && banks[handle].present ? &banks[handle] : nullptr;
}

const EBAcctSetupItem* AccountOf(int32_t recordNumber) {
  if (recordNumber <= 0) return nullptr;
  EnsureAccounts();
  for (const EBAcctSetupItem& a : Get().accounts)
    if (a.recordNumber == recordNumber) return &a;
  return nullptr;
}

// The size includes the terminator: "Checking" into five bytes gives "Chec". A null buffer or size
// 0 does nothing.
void CopyText(char* out, size_t size, const std::string& text) {
  if (!out || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace BankCache

using BankCache::AccountOf;
using BankCache::Bank;
using BankCache::BankOfBID;
using BankCache::BankOfHandle;
using BankCache::BankOfName;
using BankCache::CopyText;

namespace {

// Loads on demand at each call and gives the list itself, not a copy, so AddAcctInfo can change it
// in place.
std::vector<EBAcctSetupItem>& Accounts() {
  BankCache::EnsureAccounts();
  return BankCache::Get().accounts;
}

// Tests the accounts only; whether an account's bank is still listed is up to the predicate.
template <class Pred>
int32_t CountAccounts(Pred pred) {
  const std::vector<EBAcctSetupItem>& accounts = Accounts();
  return static_cast<int32_t>(std::count_if(accounts.begin(), accounts.end(), pred));
}

// The n-th account of the bank that the test takes; 0 when there is none.
template <class Pred>
int32_t NthAccountOfBank(uint16_t n, const char* name, Pred pred) {
  const Bank* bank = BankOfName(name);
  if (!bank) return 0;
  uint16_t seen = 0;
  for (const EBAcctSetupItem& a : Accounts()) {
    if (a.bid != bank->profile.bid || !pred(a)) continue;
    // The count is compared before it is raised, so n starts at 0: with matching records 12 and
    // 15, n = 1 gives 15.
    if (seen++ == n) return a.recordNumber;
  }
  return 0;
}

bool HasFunction(const std::vector<int32_t>& functions, int32_t function) {
  return std::find(functions.begin(), functions.end(), function) != functions.end();
}

}  // namespace

void EBCache::ResetAcctNameList() {}
namespace {

// Keyed by BID and user id together, so two users of one bank have separate answers. The map owns
// the lists.
std::map<std::pair<uint32_t, std::string>, std::unique_ptr<OlAccountInfo>>& AccountInfoAnswers() {
  static std::map<std::pair<uint32_t, std::string>, std::unique_ptr<OlAccountInfo>> answers;
  return answers;
}

}  // namespace

// Also ends the life of every list that GetOlAccountInfo has handed out.
void EBCache::ResetAcctInfoList() {
  BankCache::DropAccounts();
  AccountInfoAnswers().clear();
}

// The map keeps ownership; the pointer is good until the answer for the same key is replaced or
// the answers are reset. The user id must match exactly.
const OlAccountInfo* EBCache::GetOlAccountInfo(uint32_t bid, const OEString& userId) {
  auto found = AccountInfoAnswers().find({bid, userId.c_str()});
  return found == AccountInfoAnswers().end() ? nullptr : found->second.get();
}

void EBCache::KeepOlAccountInfo(uint32_t bid, const char* userId,
                                std::unique_ptr<OlAccountInfo> list) {
  // An earlier answer for the same bank and user is destroyed. A null user id is filed as the
  // empty string, and a null list reads back as no answer.
  AccountInfoAnswers()[{bid, userId ? userId : ""}] = std::move(list);
}

// The bank must be listed, use OFX and have a URL. The flag is optional and repeats the returned
// result as 1 or 0.
bool EBCache::IsBankEnabledForAccountInfoRequest(uint32_t bid, int16_t* flag) {
  EBBankProfile bank;
  bool enabled = GetBankProfile(bid, bank) && bank.ofx && !bank.url.empty();
  if (flag) *flag = enabled ? 1 : 0;
  return enabled;
}
void EBCache::ResetBankFileList() { BankCache::DropBanks(); }
void EBCache::ResetBankInfoList() { BankCache::DropBanks(); }
void EBCache::FreeOlFIInfoCache() { OlFIInfoList::TheOlFIInfoList()->Free(); }
void EtSetup::EtCacheAcctFreeInfo() { BankCache::DropAccounts(); }
void VEBEPay::CleanupOnFileClose() {}
void OnlineInstructionStore::CleanupOnFileClose() {}

VEBBillPay::VEBBillPay(const char* /*name*/) {}
VEBXfer::VEBXfer(const char* /*name*/) {}

// Doesn't leave the cache empty: with a company open, both lists are read from the store again
// before it returns.
void EBCache::FreeCache() {
  BankCache::DropBanks();
  BankCache::DropAccounts();
  FreeOlFIInfoCache();
  InitAcctInfoList();
  InitBankInfoList();
}

void EBCache::InitAcctInfoList() {
  BankCache::DropAccounts();
  BankCache::EnsureAccounts();
}

void EBCache::InitBankInfoList() {
  BankCache::DropBanks();
  BankCache::EnsureBanks();
}

void EBCache::InitBankFileList() {
  InitBankInfoList();
  InitAcctInfoList();  // account items carry the banks' handles
}

void OlEtCacheAcctSetupInfo() { EBCache::InitAcctInfoList(); }

// ---- the bank list --------------------------------------------------------------------------

int32_t EBCache::GetNumBanks() {
  BankCache::EnsureBanks();
  return static_cast<int32_t>(BankCache::Get().banks.size());
}

int32_t EBCache::GetNumBanksEB() { return GetNumBanks(); }

bool EBCache::GetBankInfoItem(int32_t index, EBBankInfoItem& item) {
  item = EBBankInfoItem{};
  // The range is tested before the index is narrowed to 16 bits; otherwise 65536 would become
  // handle 0 and name the wrong bank.
  if (index < 0 || index >= kUnknownBankHandle) return false;
  const Bank* bank = BankOfHandle(static_cast<uint16_t>(index));
  if (!bank) return false;
  CopyText(item.name, sizeof item.name, bank->profile.name);
  // The service flags come from the bank's accounts, not from its profile: one enabled account is
  // enough, and a bank without accounts shows neither service.
  for (const EBAcctSetupItem& a : Accounts()) {
    if (a.bid != bank->profile.bid) continue;
    item.hasBanking = item.hasBanking || a.bankingEnabled;
    item.hasBillPay = item.hasBillPay || a.billPayEnabled;
  }
  return true;
}

bool EBCache::GetNthBankName(int32_t index, char* name, size_t size) {
  // Emptied first, so a caller that ignores a false result finds an empty name.
  if (name && size) name[0] = '\0';
  if (index < 0 || index >= kUnknownBankHandle) return false;
  const Bank* bank = BankOfHandle(static_cast<uint16_t>(index));
  if (!bank) return false;
  CopyText(name, size, bank->profile.name);
  return true;
}

uint16_t EBCache::AddBank(const char* name, uint32_t bid, bool hasBanking, bool hasBillPay,
                          bool webConnectPreferred) {
  EBBankProfile profile;
  // Starting from the known profile keeps what the parameters don't cover, such as URLs and phone
  // numbers, when the same BID is added again.
  if (const Bank* known = BankOfBID(bid)) profile = known->profile;
  profile.bid = bid;
  profile.name = name ? name : "";
  profile.ofx = true;
  profile.services = (hasBanking ? kEBServiceBanking : 0) | (hasBillPay ? kEBServiceBillPay : 0);
  // Bits 0 to 4, one for each account type, as IsAcctTypeSupportedForService tests them.
  constexpr uint32_t kBankAccountTypes = 0x1F;  // checking to line of credit
  profile.bankingAccountTypes = hasBanking ? kBankAccountTypes : 0;
  // Bill pay takes the same types except the credit line, whose bit is cleared.
  profile.billPayAccountTypes = hasBillPay ? kBankAccountTypes & ~(1u << kEBCreditLine) : 0;
  // Can only switch the preference on; passing false leaves a known bank's setting as it was.
  if (webConnectPreferred) profile.webConnectPreferred = true;
  return AddBankProfile(profile);
}

// Adds a bank or replaces the one with the same BID, and returns its handle. kUnknownBankHandle
// means refusal: BID 0, an empty name, a name another BID holds, a full list or a failed save. In
// those cases the list is unchanged.
uint16_t EBCache::AddBankProfile(const EBBankProfile& given) {
  BankCache::EnsureBanks();
  BankCache::State& st = BankCache::Get();
  EBBankProfile profile = given;
  if (profile.name.size() > 64) profile.name.resize(64);
  if (profile.bid == 0 || profile.name.empty()) return kUnknownBankHandle;
  // Name lookups return the first match, so a second bank with the same name could not be reached
  // by it.
  const Bank* sameName = BankOfName(profile.name.c_str());
  if (sameName && sameName->profile.bid != profile.bid) return kUnknownBankHandle;

  // A new bank goes to the end, while a known BID keeps its place so existing account references
  // still fit. Removed places aren't filled: with places 0 to 2 and 1 removed, the next bank gets
  // 3.
  size_t handle = st.banks.size();
  std::string oldName;
  for (size_t i = 0; i < st.banks.size(); ++i) {
    if (st.banks[i].present && st.banks[i].profile.bid == profile.bid) {
      handle = i;
      oldName = st.banks[i].profile.name;
    }
  }
  if (handle >= kUnknownBankHandle) return kUnknownBankHandle;
  // Saved before the list is touched, so a failed save leaves both as they were. With no company
  // open there is no store, and the profile lives in memory only.
  if (std::unique_ptr<AppStore> store = BankCache::OpenStore()) {
    if (!BankCache::SaveProfile(*store, profile, static_cast<uint16_t>(handle), oldName))
      return kUnknownBankHandle;
  }
  // Growing the list can move its entries, so bank pointers taken earlier, sameName among them,
  // must not be used after this.
  if (handle == st.banks.size()) st.banks.emplace_back();
  st.banks[handle].present = true;
  st.banks[handle].profile = profile;
  OlFIInfoList::TheOlFIInfoList()->Free();  // entries answer from the profiles
  return static_cast<uint16_t>(handle);
}

bool EBCache::RemoveBankProfile(uint32_t bid) {
  const Bank* bank = BankOfBID(bid);
  if (!bank) return false;
  // The record goes first; if it can't be deleted, the bank stays listed.
  if (std::unique_ptr<AppStore> store = BankCache::OpenStore()) {
    if (!BankCache::DeleteProfile(*store, bank->profile)) return false;
  }
  // The handle stays unused, so the account references of other banks keep their meaning.
  BankCache::Get().banks[static_cast<size_t>(bank - BankCache::Get().banks.data())].present = false;
  // The account setups remain in the store. Read again, the accounts of this bank come back with
  // kUnknownBankHandle in place of the old handle.
  BankCache::DropAccounts();
  OlFIInfoList::TheOlFIInfoList()->Free();
  return true;
}

bool EBCache::GetBankProfile(uint32_t bid, EBBankProfile& profile) {
  const Bank* bank = BankOfBID(bid);
  if (!bank) return false;
  profile = bank->profile;
  return true;
}

// Both ends of the range are included, and 0 means no free BID. With 1 and 2 taken, a search from
// 0 to 5 gives 3.
uint32_t EBCache::GetFreeBID(uint32_t first, uint32_t last) {
  if (first == 0) first = 1;
  // The counter has 64 bits so the loop can end when last is 0xFFFFFFFF; a 32-bit one would wrap
  // to 0 and go on.
  for (uint64_t bid = first; bid <= last; ++bid)
    if (!BankOfBID(static_cast<uint32_t>(bid))) return static_cast<uint32_t>(bid);
  return 0;
}

uint32_t EBCache::MapBankNameToBID(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank ? bank->profile.bid : 0;
}

bool EBCache::MapBIDToBankName(char* name, uint32_t bid) {
  const Bank* bank = BankOfBID(bid);
  // The buffer must have room for 65 bytes, as no size is passed. An unknown BID leaves an empty
  // string there.
  CopyText(name, 65, bank ? bank->profile.name : std::string());
  return bank != nullptr;
}

// Points to the name inside the cached profile; copy it if it must outlive a change to the bank
// list.
const char* EBCache::MapBIDToBankName(uint32_t bid) {
  const Bank* bank = BankOfBID(bid);
  return bank ? bank->profile.name.c_str() : nullptr;
}

uint32_t EBCache::MapHandleToBID(uint16_t handle) {
  const Bank* bank = BankOfHandle(handle);
  return bank ? bank->profile.bid : 0;
}

uint16_t EBCache::MapBIDToHandle(uint32_t bid) {
  const Bank* bank = BankOfBID(bid);
  if (!bank) return kUnknownBankHandle;
  // The pointer lies in this same list, so its distance from the start is the index, which is the
  // handle.
  return static_cast<uint16_t>(bank - BankCache::Get().banks.data());
}

uint16_t EBCache::MapBankNameToHandle(const char* name) {
  // An unknown name becomes BID 0, which in turn gives kUnknownBankHandle.
  return MapBIDToHandle(MapBankNameToBID(name));
}

uint16_t EBCache::MapBankNameToFID(const char* name) { return MapBankNameToHandle(name); }

// ---- questions about a bank -----------------------------------------------------------------

bool EBCache::IsBankOFX(uint16_t handle) {
  const Bank* bank = BankOfHandle(handle);
  return bank && bank->profile.ofx;
}

bool EBCache::IsBankOFX(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank && bank->profile.ofx;
}

bool EBCache::IsBankFDR(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank && bank->profile.fdr;
}

bool EBCache::IsBankCreditCardOnly(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank && bank->profile.creditCardOnly;
}

bool EBCache::IsServiceSupported(const char* name, short service) {
  const Bank* bank = BankOfName(name);
  // Takes one service at a time; both values combined are refused and not read as either one.
  if (!bank || (service != kEBServiceBanking && service != kEBServiceBillPay)) return false;
  return (bank->profile.services & service) != 0;
}

bool EBCache::IsAcctTypeSupportedForService(uint16_t handle, int32_t type, short service) {
  const Bank* bank = BankOfHandle(handle);
  // The type is used as a bit number, and shifting a 32-bit value by a negative count or by 32 and
  // more is undefined.
  if (!bank || type < 0 || type > 31) return false;
  uint32_t types = service == kEBServiceBanking   ? bank->profile.bankingAccountTypes
                   : service == kEBServiceBillPay ? bank->profile.billPayAccountTypes
                                                  : 0;
  // With a mask of 0x1F, type 3 tests 0x08 and is supported; type 5 tests 0x20 and is not.
  return (types & (1u << type)) != 0;
}

// The code must be in the profile's list for that service, so an empty list supports nothing.
bool EBCache::IsFunctionSupported(const char* name, short service, int32_t function) {
  const Bank* bank = BankOfName(name);
  if (!bank) return false;
  if (service == kEBServiceBanking) return HasFunction(bank->profile.bankingFunctions, function);
  if (service == kEBServiceBillPay) return HasFunction(bank->profile.billPayFunctions, function);
  return false;
}

bool EBCache::IsBankEnabledForAnyEmail(uint32_t bid) {
  return IsBankEnabledForHBEmail(bid) || IsBankEnabledForBPEmail(bid);
}

bool EBCache::IsBankEnabledForHBEmail(uint32_t bid) {
  const Bank* bank = BankOfBID(bid);
  return bank && bank->profile.homeBankingEmail;
}

bool EBCache::IsBankEnabledForBPEmail(uint32_t bid) {
  const Bank* bank = BankOfBID(bid);
  return bank && bank->profile.billPayEmail;
}

bool EBCache::GetEmailDisclaimer(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank && bank->profile.emailDisclaimer;
}

bool EBCache::EnrollRoutingNumRequired(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank && bank->profile.enrollRoutingRequired;
}

short EBCache::GetEnrollNumAccts(const char* name) {
  const Bank* bank = BankOfName(name);
  // 0 goes with banks that enroll all accounts; any other bank, an unknown one included, gives 1.
  return bank && bank->profile.enrollAllAccounts ? 0 : 1;
}

bool EBCache::EnrollRequireBOLForPOL(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank && bank->profile.enrollBOLForPOL;
}

int32_t EBCache::GetMaxEmailLength() { return 2000; }

bool EBCache::GetRoutingNumForBank(const char* name, char* out, size_t size) {
  if (out && size) out[0] = '\0';
  const Bank* bank = BankOfName(name);
  if (!bank || !out || size == 0) return false;
  // The profile's own number comes first; only without one is the first account of the bank that
  // has a number used.
  if (!bank->profile.routing.empty()) {
    CopyText(out, size, bank->profile.routing);
    return true;
  }
  for (const EBAcctSetupItem& a : Accounts()) {
    if (a.bid == bank->profile.bid && a.routing[0]) {
      // strnlen limits the read to the array, so the copy doesn't depend on a terminator being
      // there.
      CopyText(out, size, std::string(a.routing, strnlen(a.routing, sizeof a.routing)));
      return true;
    }
  }
  return false;
}

bool EBCache::GetSSNForBank(const char* name, char* out, size_t size) {
  if (out && size) out[0] = '\0';
  const Bank* bank = BankOfName(name);
  if (!bank || !out || size == 0) return false;
  // The answer is the customer id of the bank's first account that has one; the profile isn't
  // consulted.
  for (const EBAcctSetupItem& a : Accounts()) {
    if (a.bid == bank->profile.bid && a.customerId[0]) {
      CopyText(out, size, std::string(a.customerId, strnlen(a.customerId, sizeof a.customerId)));
      return true;
    }
  }
  return false;
}

bool EBCache::GetLastBankName(char* out, size_t size) {
  // No list is needed here, so the company check is made directly; it clears a name remembered
  // from another company file. EtSetup::EbSetupAccount sets the name.
  BankCache::CheckCompany();
  if (out && size) out[0] = '\0';
  const std::string& last = BankCache::Get().lastBankName;
  if (!out || size == 0 || last.empty()) return false;
  CopyText(out, size, last);
  return true;
}

bool EBCache::IsBrandingWebConnectPreferredB(uint32_t bid) {
  const Bank* bank = BankOfBID(bid);
  return bank && bank->profile.webConnectPreferred;
}

std::string EBCache::GetWebConnectInfoForFeature(uint32_t bid, const char* feature) {
  const Bank* bank = BankOfBID(bid);
  // Feature names must match exactly, including case. An unknown bank, an unknown feature and an
  // empty site all give an empty string.
  std::string wanted = feature ? feature : "";
  if (!bank) return "";
  if (wanted == "BANKWEBURL") return bank->profile.webConnectBankingSite;
  if (wanted == "CCWEBURL") return bank->profile.webConnectCardSite;
  if (wanted == "INVWEBURL") return bank->profile.webConnectInvestmentSite;
  return "";
}

bool EBCache::IsBrandingWebConnectPreferredS(const char* name) {
  const Bank* bank = BankOfName(name);
  return bank && bank->profile.webConnectPreferred;
}

// ---- the account information ----------------------------------------------------------------

void EBCache::AddAcctInfo(const EBAcctSetupItem& item) {
  // Replaces the item with the same record number, or appends it if there is none. Only the list
  // changes, not the store.
  for (EBAcctSetupItem& a : Accounts()) {
    if (a.recordNumber == item.recordNumber) {
      a = item;
      return;
    }
  }
  Accounts().push_back(item);
}

int32_t EBCache::GetAcctInfoList(std::vector<EBAcctInfo>& list, int /*flags*/) {
  list.clear();
  // Every account is listed, also those with both services off, so the count can exceed
  // GetNumAcctsEB.
  for (const EBAcctSetupItem& a : Accounts())
    list.push_back(EBAcctInfo{a.recordNumber, a.bankingEnabled, a.billPayEnabled, a.bid});
  return static_cast<int32_t>(list.size());
}

bool EBCache::GetAcctSetupItem(int32_t recordNumber, EBAcctSetupItem& item) {
  const EBAcctSetupItem* a = AccountOf(recordNumber);
  if (!a) return false;
  item = *a;
  return true;
}

int32_t EBCache::GetNumAcctsBOL() {
  return CountAccounts([](const EBAcctSetupItem& a) { return a.bankingEnabled; });
}

int32_t EBCache::GetNumAcctsPOL() {
  return CountAccounts([](const EBAcctSetupItem& a) { return a.billPayEnabled; });
}

// An account with both services counts once, so this may be less than the banking and bill pay
// counts together.
int32_t EBCache::GetNumAcctsEB() {
  return CountAccounts(
      [](const EBAcctSetupItem& a) { return a.bankingEnabled || a.billPayEnabled; });
}

int32_t EBCache::GetNumAcctsBOL(const char* name) {
  uint32_t bid = MapBankNameToBID(name);
  // Without this an unknown name would match accounts whose own BID is 0.
  if (bid == 0) return 0;
  return CountAccounts(
      [bid](const EBAcctSetupItem& a) { return a.bid == bid && a.bankingEnabled; });
}

int32_t EBCache::GetNumAcctsPOL(const char* name) {
  uint32_t bid = MapBankNameToBID(name);
  if (bid == 0) return 0;
  return CountAccounts(
      [bid](const EBAcctSetupItem& a) { return a.bid == bid && a.billPayEnabled; });
}

int32_t EBCache::GetNumAcctsEB(const char* name, short /*flags*/) {
  uint32_t bid = MapBankNameToBID(name);
  if (bid == 0) return 0;
  return CountAccounts([bid](const EBAcctSetupItem& a) {
    return a.bid == bid && (a.bankingEnabled || a.billPayEnabled);
  });
}

int32_t EBCache::GetNthAcctNumForBank(uint16_t n, const char* name) {
  return NthAccountOfBank(n, name, [](const EBAcctSetupItem& a) { return a.bankingEnabled; });
}

// Numbers the bill pay accounts by themselves. If the first account has banking only and the
// second has both, the second is n = 0 here but n = 1 in GetNthAcctNumForBank.
int32_t EBCache::GetNthPOLAcctNumForBank(uint16_t n, const char* name) {
  return NthAccountOfBank(n, name, [](const EBAcctSetupItem& a) { return a.billPayEnabled; });
}

bool EBCache::IsAcctBankOnline(int32_t recordNumber) {
  const EBAcctSetupItem* a = AccountOf(recordNumber);
  // The bank must still be listed: an account whose bank was removed keeps its enabled flag but
  // isn't online.
  return a && a->bankingEnabled && BankOfBID(a->bid);
}

bool EBCache::IsAcctNPCBillPay(int32_t recordNumber, short /*flags*/) {
  const EBAcctSetupItem* a = AccountOf(recordNumber);
  return a && a->billPayEnabled && BankOfBID(a->bid);
}

bool EBCache::IsAcctCreditCard(int32_t recordNumber) {
  const EBAcctSetupItem* a = AccountOf(recordNumber);
  return a && a->accountType == kEBCreditCard;
}

bool EBCache::IsWebConnectPreferred(int32_t recordNumber) {
  const EBAcctSetupItem* a = AccountOf(recordNumber);
  return a && a->webConnectPreferred != 0;
}

bool EBCache::IsExpWebConnectPreferred(int32_t recordNumber) {
  const EBAcctSetupItem* a = AccountOf(recordNumber);
  // Either sign is enough here, whereas IsAnyAcctExpWebConnectPreferred goes by the provider
  // account id alone.
  return a && (a->providerAccountId[0] != '\0' || a->webConnectPreferred == kEBExpWebConnect);
}

bool EBCache::IsAnyAcctWebConnectPreferred(uint32_t bid) {
  return CountAccounts([bid](const EBAcctSetupItem& a) {
           return a.bid == bid && a.webConnectPreferred != 0;
         }) > 0;
}

bool EBCache::IsAnyAcctExpWebConnectPreferred(uint32_t bid) {
  return CountAccounts([bid](const EBAcctSetupItem& a) {
           return a.bid == bid && a.providerAccountId[0] != '\0';
         }) > 0;
}

bool EBCache::GetTPAccountIdForExpWebConnect(int32_t recordNumber, char* id) {
  if (!id) return false;
  // The caller's buffer must be as large as the providerAccountId field: the whole length is
  // cleared even when the answer is false.
  std::memset(id, 0, sizeof EBAcctSetupItem::providerAccountId);
  const EBAcctSetupItem* a = AccountOf(recordNumber);
  if (!a || !a->providerAccountId[0]) return false;
  std::memcpy(id, a->providerAccountId, sizeof a->providerAccountId);
  id[sizeof a->providerAccountId - 1] = '\0';
  return true;
}

int32_t EBCache::GetFirstAcctRef(uint32_t bid, const char* routing, const char* number) {
  if (!number) return 0;
  for (const EBAcctSetupItem& a : Accounts()) {
    // A null routing number is compared as an empty one, so it matches only accounts without a
    // routing number.
    if (a.bid == bid && std::strncmp(a.routing, routing ? routing : "", sizeof a.routing) == 0 &&
        std::strncmp(a.accountNumber, number, sizeof a.accountNumber) == 0)
      return a.recordNumber;
  }
  return 0;
}

int32_t EBCache::GetFirstPOLAcctWithAcctNum(const char* number) {
  if (!number) return 0;
  for (const EBAcctSetupItem& a : Accounts()) {
    if (a.billPayEnabled && std::strncmp(a.accountNumber, number, sizeof a.accountNumber) == 0)
      return a.recordNumber;
  }
  return 0;
}

bool EBCache::AcctRefToBank(int32_t accountRecNum, char* bankName, size_t size) {
  if (bankName && size) bankName[0] = '\0';
  const EBAcctSetupItem* a = AccountOf(accountRecNum);
  const Bank* bank = a ? BankOfBID(a->bid) : nullptr;
  if (!bank) return false;
  // A null buffer is allowed; the result then just tells whether the account's bank is known.
  CopyText(bankName, size, bank->profile.name);
  return true;
}

int32_t EBCache::StringToAcctRef(const char* text) {
  uint16_t handle = 0;
  char routing[10];
  EBAccountType type = kEBChecking;
  char number[kMaxAccountNumberLength + 1];
  if (!DecodeAcctRefString(text, &handle, routing, &type, number)) return 0;
  int32_t found = 0;
  for (const EBAcctSetupItem& a : Accounts()) {
    // All four parts must agree. The handle is the one copied at load, so the account list has to
    // be current with the bank list.
    if (a.bankHandle == handle && a.accountType == type &&
        std::strncmp(a.routing, routing, sizeof routing) == 0 &&
        std::strncmp(a.accountNumber, number, sizeof number) == 0) {
      found = a.recordNumber;
      // Leaves the loop instead of returning, so the decoded account number is cleared below
      // whether or not a match was found.
      break;
    }
  }
  std::memset(number, 0, sizeof number);
  return found;
}
