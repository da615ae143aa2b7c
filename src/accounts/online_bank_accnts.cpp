// The host accounts online at one bank. The customer ID is the bank's, so saving one account
// writes it, with the bank's routing number, into the account's online information; the
// engine's account setup follows each save, so the engine finds the account as it is.
#include "accounts/online_bank_accnts.h"

#include <cstring>
#include <string>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"

#include "accounts/account_deactivation.h"
#include "accounts/account_queries.h"
#include "base/account_map.h"
#include "base/log.h"

namespace {

constexpr int32_t kKindListElement = 3;
constexpr const char* kAccountListScope = "list/1";
constexpr const char* kNoRouting = "000000000";

bool SameText(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// The online type the engine keeps for an account: its own when it has one.
bool EngineTypeOf(const CAccnt& account, LXBAccountType& type) {
  short t = account.GetOnlineAccntType();
  if (t < 0 || t > static_cast<short>(kLXBLineOfCredit)) return false;
  type = static_cast<LXBAccountType>(t);
  return true;
}

}  // namespace

void QueueAccountListLockMessage(const LockReturnInfoType& result) {
  // The host's queue owns the messages.
  if (result.lockState == kLockStateInUse) {
    Util::TString holder;
    WhoHasTheLock(result, holder);
    new DelayedEdListInUseMsg(kListTypeAccounts, holder.c_str());
  } else {
    new DelayedEdListErrorMsg(kListTypeAccounts, result);
  }
}

// Record number 0 names no element, so the list's own lock never meets an element's.
bool CAccntListLock::Acquire(LockReturnInfoType* result) {
  return Take(kKindListElement, kAccountListScope, 0, result);
}

COnlineBank::COnlineBank(uint32_t bid) {
  EBCache::InitBankFileList();
  if (bid == 0) return;
  char name[sizeof m_bankName] = {};
  if (PersistantIDToBankName(bid, name)) {
    m_bid = bid;
    Util::CopyToField(m_bankName, name);
  }
}

COnlineBankAccnts::COnlineBankAccnts(uint32_t bid) : COnlineBank(bid) {
  if (m_bid == 0) return;
  LXBAccntTag lastRead{};
  bool readAny = false;
  short n = LXBGetNumAllAccntsForBank(m_bankName);
  for (short i = 0; i < n && m_count < kMaxAccnts;) {
    auto account = std::make_unique<CAccnt>();
    LXBGetNthAccntForBank(account.get(), i, m_bankName);
    LXBAccntTag record{};
    bool read = LXBReadAccount(*account, &record) != 0;
    if (read && account->IsValid() && !account->GetDeleted() &&
        (AccountMapAccntIsDisabled(*account) || account->GetOnlineEnabled())) {
      WipeSensitiveBuffer(&lastRead, sizeof lastRead);
      lastRead = record;
      readAny = true;
      Util::CopyToField(m_routing[m_count], account->GetOnlineRoutingNum().c_str());
      m_accnts[static_cast<size_t>(m_count++)] = std::move(account);
      ++i;
    } else {
      // A stale entry: the engine's account and the map entry go; the next one moves up.
      LogProgress(LX_HERE, "OLB::COnlineBankAccnts: stale online entry of account %d removed",
                  static_cast<int>(account->GetRecNum()));
      OlEbDeleteAccount(account->GetRecNum());
      AccountMapDeleteMapEx(*account);
      EBCache::ResetAcctInfoList();
      EBCache::InitAcctInfoList();
      --n;
    }
    WipeSensitiveBuffer(&record, sizeof record);
  }
  if (m_count > 0 && readAny)
    Util::CopyToField(m_customerId, lastRead.customerId);
  else
    Util::CopyToField(m_customerId, PrefGetPrefHandle()->GetEmpID().c_str());
  WipeSensitiveBuffer(&lastRead, sizeof lastRead);
}

COnlineBankAccnts::~COnlineBankAccnts() {
  ReleaseAllLocks();
  WipeSensitiveBuffer(m_customerId, sizeof m_customerId);
  WipeSensitiveBuffer(m_bankRouting, sizeof m_bankRouting);
  WipeSensitiveBuffer(m_routing, sizeof m_routing);
}

CAccnt* COnlineBankAccnts::GetNthAccnt(short index) const {
  return index >= 0 && index < m_count ? m_accnts[static_cast<size_t>(index)].get() : nullptr;
}

const char* COnlineBankAccnts::GetAccntRouting(short index) const {
  return index >= 0 && index < m_count ? m_routing[index] : "";
}

void COnlineBankAccnts::SetBankRouting(const char* routing) {
  Util::CopyToField(m_bankRouting, routing);
}

void COnlineBankAccnts::SetCustomerID(const char* id) { Util::CopyToField(m_customerId, id); }

short COnlineBankAccnts::AddAccnt(CAccnt* account, OnlineAccntInfoTag* info) {
  if (!account || !info || m_count >= kMaxAccnts || !account->IsWriteLocked()) return 0;
  short index = m_count;
  Util::TString own = account->GetOnlineRoutingNum();
  Util::CopyToField(m_routing[index], own.IsEmpty() ? info->routing : own.c_str());
  m_accnts[static_cast<size_t>(index)].reset(account);
  ++m_count;
  const uint32_t refusedBefore = CompanyWritesRefused();
  if (!SetNthAccntInfo(index, info)) {
    // A save the file refused keeps the account listed: the save of the whole list writes it
    // again, and says so when it cannot.
    if (CompanyWritesRefused() != refusedBefore) return 1;
    // Not saved: the account goes back to the caller as it came.
    m_accnts[static_cast<size_t>(index)].release();
    --m_count;
    return 0;
  }
  return 1;
}

bool COnlineBankAccnts::ReplaceAccnt(short index, std::unique_ptr<CAccnt> account) {
  if (!GetNthAccnt(index) || !account) return false;
  CAccnt* old = GetNthAccnt(index);
  if (old->IsWriteLocked()) old->ReleaseWriteLock();
  Util::CopyToField(m_routing[index], account->GetOnlineRoutingNum().c_str());
  m_accnts[static_cast<size_t>(index)] = std::move(account);
  return true;
}

void COnlineBankAccnts::GetNthAccntInfo(short index, OnlineAccntInfoTag* info) const {
  const CAccnt* account = GetNthAccnt(index);
  if (!Verify(account != nullptr && info != nullptr, LX_HERE, "pAccnt != NULL")) return;
  Util::CopyToField(info->name, account->GetName().c_str());
  Util::TString routing = account->GetOnlineRoutingNum();
  Util::CopyToField(info->routing, routing.c_str());
  info->onlineType = account->GetOnlineAccntType();
  Util::TString number = account->GetOnlineAccntNum();
  Util::CopyToField(info->number, number.c_str());
  info->access = account->GetOnlineBanking() ? 1 : 0;
  info->payment = account->GetOnlineBillPmt() ? 1 : 0;
}

void COnlineBankAccnts::UpdateNthAccntInfo(short index, const OnlineAccntInfoTag* info) {
  CAccnt* account = GetNthAccnt(index);
  if (!account || !info) return;
  char number[sizeof info->number + 1] = {};
  Util::CopyToField(number, info->number);
  account->SetOnlineBankID(m_bid);
  account->SetOnlineAccntType(info->onlineType);
  account->SetOnlineAccntNum(number);
  WipeSensitiveBuffer(number, sizeof number);
  account->SetOnlineBanking(info->access != 0);
  account->SetOnlineBillPmt(info->payment != 0);
  if (info->routing[0]) {
    char routing[sizeof info->routing + 1] = {};
    Util::CopyToField(routing, info->routing);
    account->SetOnlineRoutingNum(routing);
    Util::CopyToField(m_routing[index], routing);
  } else {
    account->SetOnlineRoutingNum(IsWebConnectMode() && m_routing[index][0] ? m_routing[index]
                                                                           : m_bankRouting);
  }
  account->SetOnlineSSN(m_customerId);
}

short COnlineBankAccnts::SetNthAccntInfo(short index, OnlineAccntInfoTag* info) {
  CAccnt* account = GetNthAccnt(index);
  if (!Verify(account != nullptr && info != nullptr, LX_HERE, "pAccnt != NULL")) return 0;
  char number[sizeof info->number + 1] = {};
  Util::CopyToField(number, info->number);
  account->SetOnlineBankID(m_bid);
  account->SetOnlineAccntType(info->onlineType);
  bool ok = account->SetOnlineAccntNum(number) == 0;
  WipeSensitiveBuffer(number, sizeof number);
  account->SetOnlineBanking(info->access != 0);
  account->SetOnlineBillPmt(info->payment != 0);
  char tp[sizeof info->tpAccountId + 1] = {};
  Util::CopyToField(tp, info->tpAccountId);
  account->UpdateTPAccountId(tp);
  if (info->routing[0]) Util::CopyToField(m_routing[index], info->routing);
  account->SetOnlineSSN(m_customerId);
  return ok && SaveAccntInfoToDisk(index) ? 1 : 0;
}

bool COnlineBankAccnts::SetNthAccntLXInfo(short index, const char* name, short type,
                                          const CAccnt* parent) {
  CAccnt* account = GetNthAccnt(index);
  if (!account || !account->IsWriteLocked()) return false;
  CAccntListLock listLock;
  LockReturnInfoType result;
  if (!listLock.Acquire(&result)) {
    QueueAccountListLockMessage(result);
    return false;
  }
  if (!account->IsValid()) account->SetRecNum(kNewElementRecNum);
  account->SetName(name ? name : "");
  account->SetType(type);
  if (parent && parent->VerifyRecNum()) {
    account->SetParent(parent->GetRecNum());
    account->SetSublevel(static_cast<short>(parent->GetSublevel() + 1));
  } else {
    account->SetParent(0);
    account->SetSublevel(0);
  }
  bool saved = account->WriteToDisk(1);
  listLock.Unlock();
  return saved;
}

const char* COnlineBankAccnts::RoutingFor(short index) const {
  if (IsWebConnectMode() && m_routing[index][0]) return m_routing[index];
  if (m_bankRouting[0]) return m_bankRouting;
  // An account with a routing number of its own keeps it; only one without takes another's.
  if (m_routing[index][0]) return m_routing[index];
  const CAccnt* account = GetNthAccnt(index);
  for (short i = 0; i < m_count; ++i) {
    const CAccnt* other = GetNthAccnt(i);
    if (i != index && account && other->GetOnlineBankID() == account->GetOnlineBankID() &&
        m_routing[i][0])
      return m_routing[i];
  }
  return kNoRouting;
}

namespace {

bool SameField(const char* a, const char* b, size_t size) { return std::strncmp(a, b, size) == 0; }

bool SameRecord(const LXBAccntTag& a, const LXBAccntTag& b) {
  return SameField(a.accountName, b.accountName, sizeof a.accountName) &&
         SameField(a.bankName, b.bankName, sizeof a.bankName) &&
         SameField(a.routingNumber, b.routingNumber, sizeof a.routingNumber) &&
         SameField(a.accountNumber, b.accountNumber, sizeof a.accountNumber) &&
         SameField(a.customerId, b.customerId, sizeof a.customerId) &&
         SameField(a.providerAccountId, b.providerAccountId, sizeof a.providerAccountId) &&
         a.accountType == b.accountType && a.onlineBanking == b.onlineBanking &&
         a.onlineBillPay == b.onlineBillPay;
}

}  // namespace

bool COnlineBankAccnts::RegisterWithEngine(CAccnt& account, const char* routing) {
  LXBAccountType type = kLXBChecking;
  if (!EngineTypeOf(account, type)) return true;  // no online type yet: nothing to set up
  LXBAccntTag record{};
  // keeps the engine's own values of a known account
  bool known = LXBReadAccount(account, &record) != 0;
  LXBAccntTag before = record;
  Util::CopyToField(record.accountName, account.GetName().c_str());
  Util::CopyToField(record.bankName, m_bankName);
  Util::CopyToField(record.routingNumber, routing);
  Util::TString number = account.GetOnlineAccntNum();
  Util::CopyToField(record.accountNumber, number.c_str());
  Util::CopyToField(record.customerId, m_customerId);
  if (!account.GetTPAccountId().empty())
    Util::CopyToField(record.providerAccountId, account.GetTPAccountId().c_str());
  record.accountType = type;
  record.onlineBanking = account.GetOnlineBanking() ? 1 : 0;
  record.onlineBillPay = account.GetOnlineBillPmt() ? 1 : 0;
  // The bank's other accounts are saved with every one set up: a mapped account whose engine
  // record holds these values already is not written again.
  char mapped[sizeof AccountMapEntry::descriptor] = {};
  bool unchanged = known && account.GetOnlineEnabled() && AccountMapAccntToDesc(mapped, account) &&
                   !AccountMapAccntIsDisabled(account) && SameRecord(before, record);
  bool ok = unchanged || LXBWriteAccount(account, &record, account.GetOnlineEnabled() ? 1 : 0) != 0;
  // The map's own writes answer nothing: a refused one shows in an entry missing or disabled.
  if (ok && !unchanged && account.GetOnlineEnabled())
    ok = AccountMapAccntToDesc(mapped, account) && !AccountMapAccntIsDisabled(account);
  WipeSensitiveBuffer(&record, sizeof record);
  WipeSensitiveBuffer(&before, sizeof before);
  WipeSensitiveBuffer(mapped, sizeof mapped);
  return ok;
}

short COnlineBankAccnts::SaveAccntInfoToDisk(short index) {
  CAccnt* account = GetNthAccnt(index);
  if (!Verify(account != nullptr, LX_HERE, "pAccnt != NULL")) return 0;
  // The host account, its online part and the engine's record and map entry land together,
  // so that a refused write leaves no account half linked.
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  bool ok = SaveOne(*account, index);
  if (!write.End(ok) || !ok) {
    EBCache::FreeCache();  // the engine's lists may hold what was undone
    return 0;
  }
  return 1;
}

bool COnlineBankAccnts::SaveOne(CAccnt& accountRef, short index) {
  CAccnt* account = &accountRef;
  LXBAccntTag engine{};
  if (LXBReadAccount(*account, &engine) && !SameText(engine.bankName, m_bankName) &&
      !account->GetOnlineEnabled())
    LXBDeleteAccount(*account);
  WipeSensitiveBuffer(&engine, sizeof engine);
  account->SetOnlineEnabled(account->GetOnlineBanking() || account->GetOnlineBillPmt());
  account->SetShowOnlineTab(true);
  bool ok = account->WriteToDisk(2);
  const char* routing = RoutingFor(index);
  ok = account->SetOnlineRoutingNum(routing) == 0 && ok;
  ok = account->SetOnlineSSN(m_customerId) == 0 && ok;
  ok = ok && account->WriteOnlineInfo();
  // The host's account does not carry its online part to the engine by itself here.
  ok = ok && RegisterWithEngine(*account, routing);
  return ok;
}

short COnlineBankAccnts::SaveAccntInfoToDisk() {
  // Every account of the list, or none of them.
  CompanyWriteScope write;
  if (!write.Began()) return 0;
  bool ok = true;
  for (short i = 0; ok && i < m_count; ++i) ok = SaveOne(*GetNthAccnt(i), i);
  if (!write.End(ok) || !ok) {
    EBCache::FreeCache();
    return 0;
  }
  return 1;
}

unsigned char COnlineBankAccnts::LockAllAccounts(LockReturnInfoType* info) {
  if (!m_bankName[0] || m_count == 0) return 1;
  for (short i = 0; i < m_count; ++i) {
    CAccnt* account = GetNthAccnt(i);
    if (account->IsWriteLocked()) continue;
    if (!account->AcquireWriteLock(info)) {
      ReleaseAllLocks();
      return 0;
    }
  }
  return 1;
}

void COnlineBankAccnts::ReleaseAllLocks() {
  for (short i = 0; i < m_count; ++i)
    if (CAccnt* account = GetNthAccnt(i); account && account->IsWriteLocked())
      account->ReleaseWriteLock();
}

unsigned char COnlineBankAccnts::IsAccntNumberUsed(short index, const char* number,
                                                   short type) const {
  for (short i = 0; i < m_count; ++i) {
    if (i == index) continue;
    const CAccnt* other = GetNthAccnt(i);
    Util::TString theirs = other->GetOnlineAccntNum();
    if (SameText(theirs.c_str(), number) && other->GetOnlineAccntType() == type) return 1;
  }
  if (type < 0 || type > static_cast<short>(kLXBLineOfCredit)) return 0;
  const char* routing = IsWebConnectMode() ? GetAccntRouting(index) : m_bankRouting;
  CAccnt found;
  LXBIsAccountSignatureUsed(&found, m_bankName, routing, static_cast<LXBAccountType>(type),
                            number ? number : "");
  if (!found.IsValid()) return 0;
  const CAccnt* mine = GetNthAccnt(index);
  return mine && mine->GetRecNum() == found.GetRecNum() ? 0 : 1;
}

unsigned char COnlineBankAccnts::NthAccntHasPendingItems(short index) const {
  const CAccnt* account = GetNthAccnt(index);
  if (!account) return 0;
  return PendingOnlineWork(*account) ? 1 : 0;
}
