// The online profile and status cache: the services' statuses in the host's profile values,
// written only when they change, and the global values that say whether statements wait to
// be downloaded, downloaded rows to be matched, or payments and transfers to be sent.
#include "accounts/online_profile.h"

#include <cstdio>
#include <string>

#include "host/appbase.h"
#include "host/oleauto.h"
#include "host/olengine/caches.h"
#include "host/olengine/store.h"
#include "host/toollib/dates.h"
#include "host/trancore.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/known_banks.h"
#include "accounts/statement_rows.h"
#include "base/boundary.h"
#include "base/date_adapter.h"

namespace {

// Turns the state of the online accounts into stored values that the host can read: a status text
// for each service in the profile values, and "true" or "false" texts in the global values.
// COnlineProfile derives the services' statuses from the accounts and passes each through
// UpdateOnlineServiceStatus, which reads the stored value before it writes. COnlineGVCache has
// static methods and no state of its own: they look at statement dates, unmatched rows or the
// register and hand the outcome to SetGlobal.
constexpr const char* kBanking = "_BANKING";
constexpr const char* kBillPay = "_BILLPAY";
constexpr const char* kCreditCard = "_LXCCARD";
constexpr uint32_t kBillPayBid = 1001;
constexpr int32_t kOnlineStateToSend = 1;

// Whether the two variants hold the same value (same type, equal text).
bool SameValue(const VARIANT& a, const VARIANT& b) {
  // The types are compared first, so a number does not equal a text that reads the same, and
  // VarCmp sees two variants of one type.
  return a.vt == b.vt && VarCmp(&a, &b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

// Stores the flag as a text, not as a boolean variant. The early return comes before the text is
// made, so there is nothing to clear on that path.
void SetGlobal(const char* name, bool value) {
  CAccessGlobalValueCache cache;
  if (!cache.Get()) return;  // no company file: nothing is written
  VARIANT text = MakeTextVariant(value ? "true" : "false");
  cache->SetValue(name, text);
  VariantClear(&text);
}

// Whether the account's last download is more than DAYS_TO_DOWNLOAD days ago.
bool StatementWaiting(ONLINE_DATE_TYPE packed) {
  if (packed == 0) return true;  // never downloaded
  DateType32 last;
  LXBDate::PackedDateToDateType32(last, packed);
  // Both dates become day numbers, so the difference is right across month ends. With a limit of
  // 7, a download of 1 March does not count as waiting on 8 March (7 days) but does on 9 March (8
  // days).
  return Date2JDate(GetSystemDate()) - Date2JDate(last) > COnlineGVCache::DAYS_TO_DOWNLOAD;
}

size_t Waiting(std::vector<int32_t> views) {
  TargCriteria criteria;
  criteria.views = std::move(views);
  criteria.onlineState = kOnlineStateToSend;
  return FindTargs(criteria).size();
}

}  // namespace

COnlineProfile* COnlineProfile::m_pOP = nullptr;

COnlineProfile::~COnlineProfile() {
  // The constructor is public, so an instance other than the shared one may be destroyed; the
  // shared pointer is cleared only by its own object.
  if (m_pOP == this) m_pOP = nullptr;
}

COnlineProfile* COnlineProfile::GetOnlineProfile() {
  if (!m_pOP) m_pOP = new COnlineProfile();  // deleted by Delete at module stop
  return m_pOP;
}

// Does nothing harmful when there is no instance, since deleting null is allowed. A later
// GetOnlineProfile makes a new one.
void COnlineProfile::Delete() {
  delete m_pOP;
  m_pOP = nullptr;
}

// The second part brings its own dot: "_BILLPAY" and ".Status" give "Services._BILLPAY.Status". A
// name longer than the buffer is cut but still terminated.
void COnlineProfile::GetProfileName(char* out, size_t size, const char* first, const char* second) {
  std::snprintf(out, size, "Services.%s%s", first, second);
}

int32_t COnlineProfile::GetSystemDateInLong() {
  DateType32 today = GetSystemDate();
  return today.GetYear() * 10000 + today.GetMonth() * 100 + today.GetDay();
}

bool COnlineProfile::GetOnlineServiceStatus(const char* service) {
  return Guarded(LX_HERE, "OLB::COnlineProfile::GetOnlineServiceStatus", false, [&] {
    char key[128];
    GetProfileName(key, sizeof key, service ? service : "", ".Status");
    VARIANT value;
    if (CProfileManager::Create()->GetValue(key, &value) < 0) return false;
    VARIANT expected = MakeTextVariant("true");
    bool same = SameValue(value, expected);
    VariantClear(&expected);
    VariantClear(&value);
    return same;
  });
}

// Changes a value that the profile can already read and creates none. The answer is true whether
// the value was written, found equal or not found.
bool COnlineProfile::UpdateOnlineServiceStatus(const char* service, const char* text) {
  GuardedVoid(LX_HERE, "OLB::COnlineProfile::UpdateOnlineServiceStatus", [&] {
    char key[128];
    GetProfileName(key, sizeof key, service, ".Status");
    VARIANT current;
    if (CProfileManager::Create()->GetValue(key, &current) < 0) return;  // no such value
    VARIANT wanted = MakeTextVariant(text);
    if (!SameValue(current, wanted)) CProfileManagerHelper::SetValue(key, wanted, true);
    VariantClear(&wanted);
    VariantClear(&current);
  });
  return true;
}

bool COnlineProfile::SetOnlineBankingStatus(bool active) {
  return UpdateOnlineServiceStatus(kBanking, active ? "active" : "suspended");
}

bool COnlineProfile::SetLorvanixBillPayStatus(bool active) {
  return UpdateOnlineServiceStatus(kBillPay, active ? "active" : "suspended");
}

bool COnlineProfile::SetLorvanixCreditCardStatus(bool active) {
  return UpdateOnlineServiceStatus(kCreditCard, active ? "active" : "suspended");
}

bool COnlineProfile::UpdateOnlineProfile() {
  GuardedVoid(LX_HERE, "OLB::COnlineProfile::UpdateOnlineProfile", [&] {
    bool banking =
        GetNumOnlineAccts(kServiceEither) != 0 || GetNumOnlineAccts(kServiceBanking) != 0;
    bool creditCard = false;
    bool billPay = false;
    for (short n = 0, count = GetNumOnlineAccts(kServiceEither); n < count; ++n) {
      CAccnt account;
      GetNthOnlineAccnt(&account, 0, n, kServiceEither);
      uint32_t bid = account.GetOnlineBankID();
      // An invalid account or one without a bank ID says nothing about a service and is passed
      // over.
      if (!account.IsValid() || bid == 0) continue;
      bool known = LXKnownBidInfo::IsKnownBID(bid) != 0;
      // Inside the loop the flags only go from false to true, so one fitting account is enough.
      // Both need a known bank: bill payment at a bank that IsKnownBID rejects leaves billPay
      // false.
      if (!creditCard && account.GetOnlineBanking() && known) creditCard = true;
      if (!billPay && account.GetOnlineBillPmt() && known) billPay = true;
    }
    // Written after the loop, so that a company without online accounts gets "suspended" for all
    // three.
    SetOnlineBankingStatus(banking);
    SetLorvanixBillPayStatus(billPay);
    SetLorvanixCreditCardStatus(creditCard);
  });
  return true;
}

bool COnlineProfile::UpdateOnlineProfile(CAccnt& account, bool disabling) {
  return Guarded(LX_HERE, "OLB::COnlineProfile::UpdateOnlineProfile", false, [&] {
    uint32_t bid = account.GetOnlineBankID();
    if (bid == 0 || !EBCache::MapBIDToBankName(bid)) return false;
    // When the account is being switched off, its own flags may still be set, so disabling
    // overrules them.
    bool banking = !disabling && account.GetOnlineBanking();
    bool billPay = !disabling && account.GetOnlineBillPmt();
    // The banking status comes from the count over all accounts, not from this account alone.
    SetOnlineBankingStatus(GetNumOnlineAccts(kServiceEither) != 0 ||
                           GetNumOnlineAccts(kServiceBanking) != 0);
    // The bank ID picks at most one further status: a known bank sets the credit card status from
    // the banking flag, and otherwise kBillPayBid sets the bill payment status. Any other bank
    // leaves both as they are.
    if (LXKnownBidInfo::IsKnownBID(bid))
      SetLorvanixCreditCardStatus(banking);
    else if (bid == kBillPayBid)
      SetLorvanixBillPayStatus(billPay);
    return true;
  });
}

bool COnlineGVCache::UpdateOnlineStatementProfile() {
  GuardedVoid(LX_HERE, "OLB::COnlineGVCache::UpdateOnlineStatementProfile", [] {
    bool statement = false;
    bool unmatched = false;
    short count = GetNumOnlineAccts(kServiceBanking);
    EBCache::InitBankFileList();
    EBCache::ResetAcctInfoList();
    for (short n = 0; n < count; ++n) {
      CAccnt account;
      GetNthOnlineAccnt(&account, 0, n, kServiceBanking);
      AcctStmtInfo info;
      if (!account.IsValid() || !account.GetOnlineBanking() ||
          !VEBBank().GetAcctInfo(info, account.GetRecNum()))
        continue;
      // One old statement settles the first flag, so later dates are not tested. Unmatched rows
      // are still looked for in each account that passes the checks above.
      if (!statement) statement = StatementWaiting(info.date1);
      if (UnmatchedTxExist(account)) unmatched = true;
    }
    // Both flags are written even when false, which clears a "true" left by an earlier run.
    SetGlobal("BANKING.StatementToDownload", statement);
    SetGlobal("BANKING.ItemToReconcile", unmatched);
  });
  return true;
}

bool COnlineGVCache::UpdateOnlineStatementCache(CAccnt& account, bool all) {
  GuardedVoid(LX_HERE, "OLB::COnlineGVCache::UpdateOnlineStatementCache", [&] {
    // An account without online banking cannot supply the flags itself, so they are worked out
    // again from all accounts.
    if (all || !account.GetOnlineBanking()) {
      UpdateOnlineStatementProfile();
      return;
    }
    bool statement = false;
    bool unmatched = false;
    LXBAccntStmtTag tag;
    AcctStmtInfo info;
    // If the statement or the engine's account information cannot be read, both flags stay false
    // and are written so.
    if (LXBGetAcctStmtByAcctRef(account, &tag) &&
        VEBBank().GetAcctInfo(info, account.GetRecNum())) {
      statement = StatementWaiting(info.date1);
      unmatched = UnmatchedTxExist(account) != 0;
    }
    SetGlobal("BANKING.StatementToDownload", statement);
    SetGlobal("BANKING.ItemToReconcile", unmatched);
  });
  return true;
}

bool COnlineGVCache::UpdateTransactionsToSend(bool skipCount, bool oneLess) {
  GuardedVoid(LX_HERE, "OLB::COnlineGVCache::UpdateTransactionsToSend", [&] {
    bool value = true;
    // Without a bank that has online accounts nothing can be sent, so this test comes first and
    // holds even when skipCount is set.
    if (GetNumBanksWithOnlineAccnts(kServiceEither) == 0) {
      value = false;
    } else if (!skipCount) {
      size_t payments = Waiting({kViewBillPayment, kViewOnlineBillPayment});
      // The payment about to go is not counted: 2 payments with oneLess leave one and give true,
      // while 1 payment with oneLess gives false and lets the transfers decide.
      value = payments >= 2 || (payments == 1 && !oneLess);
      if (!value) value = Waiting({kViewTransfer}) > 0;
    }
    SetGlobal("BANKING.PaymentToSend", value);
  });
  return true;
}
