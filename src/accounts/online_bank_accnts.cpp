// The host accounts online at one bank. The customer ID is the bank's, so saving one account
// writes it, with the bank's routing number, into the account's online information.
#include "accounts/online_bank_accnts.h"

#include <cstring>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"

#include "accounts/account_queries.h"

namespace {

constexpr int32_t kKindListElement = 3;
constexpr const char* kAccountListScope = "list/1";
constexpr const char* kNoRouting = "000000000";

}  // namespace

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
  short n = LXBGetNumAllAccntsForBank(m_bankName);
  for (short i = 0; i < n && m_count < kMaxAccnts; ++i) {
    auto account = std::make_unique<CAccnt>();
    LXBGetNthAccntForBank(account.get(), i, m_bankName);
    if (!account->IsValid() || account->GetDeleted() || !account->GetOnlineEnabled()) continue;
    LXBAccntTag record{};
    if (LXBReadAccount(*account, &record)) lastRead = record;
    Util::CopyToField(m_routing[m_count], account->GetOnlineRoutingNum().c_str());
    m_accnts[static_cast<size_t>(m_count++)] = std::move(account);
  }
  if (m_count > 0) Util::CopyToField(m_customerId, lastRead.customerId);
  WipeSensitiveBuffer(&lastRead, sizeof lastRead);
}

COnlineBankAccnts::~COnlineBankAccnts() {
  ReleaseAllLocks();
  WipeSensitiveBuffer(m_customerId, sizeof m_customerId);
}

CAccnt* COnlineBankAccnts::GetNthAccnt(short index) const {
  return index >= 0 && index < m_count ? m_accnts[static_cast<size_t>(index)].get() : nullptr;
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
  if (!SetNthAccntInfo(index, info)) {
    // Not saved: the account goes back to the caller as it came.
    m_accnts[static_cast<size_t>(index)].release();
    --m_count;
    return 0;
  }
  return 1;
}

short COnlineBankAccnts::SetNthAccntInfo(short index, OnlineAccntInfoTag* info) {
  CAccnt* account = GetNthAccnt(index);
  if (!account || !info) return 0;
  char number[sizeof info->number + 1] = {};
  Util::CopyToField(number, info->number);
  account->SetOnlineBankID(m_bid);
  account->SetOnlineAccntType(info->onlineType);
  bool ok = account->SetOnlineAccntNum(number) == 0;
  WipeSensitiveBuffer(number, sizeof number);
  account->SetOnlineBanking(info->access != 0);
  account->SetOnlineBillPmt(info->payment != 0);
  if (info->routing[0]) Util::CopyToField(m_routing[index], info->routing);
  return ok && SaveAccntInfoToDisk(index) ? 1 : 0;
}

const char* COnlineBankAccnts::RoutingFor(short index) const {
  if (IsWebConnectMode() && m_routing[index][0]) return m_routing[index];
  if (m_bankRouting[0]) return m_bankRouting;
  const CAccnt* account = GetNthAccnt(index);
  for (short i = 0; i < m_count; ++i) {
    const CAccnt* other = GetNthAccnt(i);
    if (i != index && account && other->GetOnlineBankID() == account->GetOnlineBankID() &&
        m_routing[i][0])
      return m_routing[i];
  }
  return kNoRouting;
}

short COnlineBankAccnts::SaveAccntInfoToDisk(short index) {
  CAccnt* account = GetNthAccnt(index);
  if (!account) return 0;
  account->SetOnlineEnabled(account->GetOnlineBanking() || account->GetOnlineBillPmt());
  account->SetShowOnlineTab(true);
  bool ok = account->Save();
  ok = account->SetOnlineRoutingNum(RoutingFor(index)) == 0 && ok;
  ok = account->SetOnlineSSN(m_customerId) == 0 && ok;
  ok = ok && account->WriteOnlineInfo();
  return ok ? 1 : 0;
}

short COnlineBankAccnts::SaveAccntInfoToDisk() {
  bool ok = true;
  for (short i = 0; i < m_count; ++i) ok = SaveAccntInfoToDisk(i) != 0 && ok;
  return ok ? 1 : 0;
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
