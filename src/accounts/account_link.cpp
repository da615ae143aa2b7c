// Plain entry points for a host that does not share the module's record layouts (the console
// host): make a host account online at a bank, switch its online part off again, and the last
// digits of its account number. A link and an unlink are each one write scope of the company
// file.
#include "accounts/account_link.h"

#include <cstring>
#include <string>

#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/records.h"

#include "accounts/account_deactivation.h"
#include "accounts/account_queries.h"
#include "base/account_map.h"
#include "base/boundary.h"
#include "base/sensitive_data.h"
#include "lxonline/entry_points.h"

namespace {

// The online type of an account: its own, else the one its host type stands for.
LXBAccountType OnlineTypeOf(const CAccnt& account) {
  short type = account.GetOnlineAccntType();
  if (type >= 0 && type <= static_cast<short>(kLXBUnknownAccount))
    return static_cast<LXBAccountType>(type);
  if (account.GetType() == kAccntTypeCreditCard) return kLXBCreditCard;
  if (account.GetType() == kAccntTypeOtherCurrentLiability) return kLXBLineOfCredit;
  return kLXBChecking;
}

// The engine's record of the link and the host account's online part (the numbers and the
// bank's customer id in both), written inside the caller's write scope.
int32_t WriteLink(CAccnt& account, LXBAccntTag& record, uint32_t bid, LXBAccountType type,
                  bool billPay) {
  if (!LXBWriteAccount(account, &record, 1)) return kLXBRefusedByEngine;
  // The map's own writes answer nothing: a refused one shows in an entry missing or disabled.
  char descriptor[sizeof AccountMapEntry::descriptor] = {};
  bool mapped = AccountMapAccntToDesc(descriptor, account) && !AccountMapAccntIsDisabled(account);
  WipeSensitiveBuffer(descriptor, sizeof descriptor);
  if (!mapped) return kLXBNotWritten;
  account.SetOnlineEnabled(true);
  account.SetOnlineBankID(bid);
  account.SetOnlineBanking(true);
  account.SetOnlineBillPmt(billPay);
  account.SetShowOnlineTab(true);
  account.SetOnlineAccntType(static_cast<short>(type));
  if (account.SetOnlineRoutingNum(record.routingNumber) != 0 ||
      account.SetOnlineAccntNum(record.accountNumber) != 0 ||
      account.SetOnlineSSN(record.customerId) != 0 || !account.Save())
    return kLXBNotWritten;
  return kLXBDone;
}

int32_t Link(int32_t recordNumber, const char* bank, const char* routing, const char* number,
             bool billPay) {
  CAccnt account(recordNumber, 1);
  if (!account.IsValid() || account.GetDeleted()) return kLXBNoAccount;
  uint32_t bid = GetPersistantID(bank);
  char bankName[65] = {};
  if (bid == 0 || !PersistantIDToBankName(bid, bankName)) return kLXBNoBank;
  // A number the engine cannot keep whole is refused, never cut into another account's.
  if (number && strnlen(number, kMaxAccountNumberLength + 1) > kMaxAccountNumberLength)
    return kLXBRefusedByEngine;
  // Only a bank, card or credit-line account has a statement at a bank: an income or expense
  // account is never linked as a checking account.
  if (!IsAccountTypeOnlineCapable(account)) return kLXBTypeNotServed;
  LXBAccountType type = OnlineTypeOf(account);
  if (!BankHandlesAccountType(bankName, type, kLXBServiceBanking)) return kLXBTypeNotServed;
  if (billPay && !BankHandlesAccountType(bankName, type, kLXBServiceBillPay))
    return kLXBTypeNotServed;
  // Two online accounts with one number would share its statements: the first would take them.
  int32_t holder = EBCache::GetFirstAcctRef(bid, routing ? routing : "", number ? number : "");
  if (holder != 0 && holder != recordNumber) return kLXBNumberHeld;
  // A new account the full map cannot take is refused before anything is written.
  if (AccountMapAccntToID(account) == 0 && AccountMapIsFull()) return kLXBMapFull;
  if (!account.AcquireWriteLock()) return kLXBAccountInUse;

  LXBAccntTag record{};
  Util::CopyToField(record.accountName, EngineAccountLabel(account).c_str());
  Util::CopyToField(record.bankName, bankName);
  Util::CopyToField(record.routingNumber, routing);
  Util::CopyToField(record.accountNumber, number);
  // The bank's accounts share one customer id: a new one signs on, and is checked, with it.
  std::string customerId = BankCustomerId(bankName, bid);
  Util::CopyToField(record.customerId, customerId.c_str());
  WipeSensitiveBuffer(customerId.data(), customerId.size());
  record.accountType = type;
  record.onlineBanking = 1;
  record.onlineBillPay = billPay ? 1 : 0;
  int32_t result = kLXBNotWritten;
  const uint32_t refusedBefore = CompanyWritesRefused();
  {
    // The engine's side and the host account land together or not at all.
    CompanyWriteScope write;
    if (write.Began()) {
      result = WriteLink(account, record, bid, type, billPay);
      if (!write.End(result == kLXBDone) && result == kLXBDone) result = kLXBNotWritten;
    }
  }
  // The engine's refusal of a write the file refused is the file's.
  if (result == kLXBRefusedByEngine && CompanyWritesRefused() != refusedBefore)
    result = kLXBNotWritten;
  WipeSensitiveBuffer(&record, sizeof record);
  if (result != kLXBDone) EBCache::FreeCache();  // the engine's lists may hold what was undone
  account.ReleaseWriteLock();
  return result;
}

int32_t Unlink(int32_t recordNumber) {
  CAccnt account(recordNumber, 1);
  if (!account.IsValid() || account.GetDeleted()) return kLXBNoAccount;
  if (!account.GetOnlineEnabled()) return kLXBNotOnline;
  if (!account.AcquireWriteLock()) return kLXBAccountInUse;
  int32_t result = kLXBNotWritten;
  {
    CompanyWriteScope write;
    if (write.Began()) {
      result = SwitchAccountOffline(account);
      if (!write.End(result == kLXBDone) && result == kLXBDone) result = kLXBNotWritten;
    }
  }
  if (result != kLXBDone) EBCache::FreeCache();  // the engine's lists may hold what was undone
  account.ReleaseWriteLock();
  return result;
}

}  // namespace

int32_t SwitchAccountOffline(CAccnt& account) {
  // As a deactivation does: the last download date kept for a later link and the bank-feeds
  // provider told; the engine's account itself is set aside rather than deleted, so that a
  // later link takes it up again. What the provider is told is read while the engine still
  // knows the account as the provider's, and told last: a write refused before it leaves the
  // account linked on both sides.
  if (!KeepLastDownloadDate(account)) return kLXBNotWritten;
  const BankFeedsDrop feeds = BankFeedsDropOf(account);
  LXBAccntTag record{};
  bool engineHasIt = LXBReadAccount(account, &record) != 0;
  account.SetOnlineEnabled(false);
  account.SetShowOnlineTab(false);
  account.SetOnlineBanking(false);
  account.SetOnlineBillPmt(false);
  account.SetOnlineBankID(0);
  int32_t result = kLXBDone;
  if (engineHasIt) {
    // Services off and the map entry disabled: the engine's account stays for a later link.
    record.onlineBanking = 0;
    record.onlineBillPay = 0;
    if (!LXBWriteAccount(account, &record, 0)) result = kLXBRefusedByEngine;
  } else {
    AccountMapDisableAccount(account);
    OlEtCacheAcctSetupInfo();
  }
  WipeSensitiveBuffer(&record, sizeof record);
  // The map's own writes answer nothing: a refused one shows in the entry left enabled.
  char descriptor[sizeof AccountMapEntry::descriptor] = {};
  if (result == kLXBDone && AccountMapAccntToDesc(descriptor, account) &&
      !AccountMapAccntIsDisabled(account))
    result = kLXBNotWritten;
  WipeSensitiveBuffer(descriptor, sizeof descriptor);
  if (result == kLXBDone && (account.SetOnlineRoutingNum("") != 0 ||
                             account.SetOnlineAccntNum("") != 0 || !account.Save()))
    result = kLXBNotWritten;
  if (result == kLXBDone && !SendBankFeedsDrop(feeds)) result = kLXBFeedsRefused;
  return result;
}

extern "C" LX_EXPORT int32_t LXBLinkAccountOnline(int32_t recordNumber, const char* bank,
                                                  const char* routing, const char* number) {
  return Guarded(LX_HERE, "OLB::LXBLinkAccountOnline", static_cast<int32_t>(kLXBRefusedByEngine),
                 [&] { return Link(recordNumber, bank, routing, number, false); });
}

extern "C" LX_EXPORT int32_t LXBLinkAccountOnlineEx(int32_t recordNumber, const char* bank,
                                                    const char* routing, const char* number,
                                                    int32_t billPay) {
  return Guarded(LX_HERE, "OLB::LXBLinkAccountOnlineEx", static_cast<int32_t>(kLXBRefusedByEngine),
                 [&] { return Link(recordNumber, bank, routing, number, billPay != 0); });
}

extern "C" LX_EXPORT int32_t LXBUnlinkAccountOnline(int32_t recordNumber) {
  return Guarded(LX_HERE, "OLB::LXBUnlinkAccountOnline", static_cast<int32_t>(kLXBNotWritten),
                 [&] { return Unlink(recordNumber); });
}

extern "C" LX_EXPORT unsigned char LXBGetAccountNumberEnding(int32_t recordNumber, char* out,
                                                             size_t size) {
  return Guarded(LX_HERE, "OLB::LXBGetAccountNumberEnding", static_cast<unsigned char>(0), [&] {
    if (!out || size < 5) return static_cast<unsigned char>(0);
    out[0] = '\0';
    CAccnt account(recordNumber, 1);
    if (!account.GetOnlineEnabled()) return static_cast<unsigned char>(0);
    LXBAccntTag record{};
    bool read = LXBReadAccount(account, &record) != 0;
    size_t length = strnlen(record.accountNumber, sizeof record.accountNumber);
    if (read) {
      size_t from = length > 4 ? length - 4 : 0;
      std::memcpy(out, record.accountNumber + from, length - from);
      out[length - from] = '\0';
    }
    WipeSensitiveBuffer(&record, sizeof record);
    return static_cast<unsigned char>(read ? 1 : 0);
  });
}
