// The provider's banks and accounts: the institutions with online accounts and their service
// types, the selected one, the account records of the banking and bill-payment passes, the
// bank-feeds accounts laid over them, and what the setup front end and the bank-feeds front
// end ask of them.
#include "centre/data/center_data_provider.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/appbase.h"
#include "host/olengine/caches.h"
#include "host/olengine/marketing.h"
#include "host/olengine/store.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/utilcore/files.h"
#include "host/utilcore/strings.h"

#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/model/cell_format.h"
#include "bankfeeds/service/bank_feeds_service.h"
#include "base/download_notifications.h"
#include "lxonline/entry_points.h"
#include "payments/alert_list.h"

namespace {

constexpr int32_t kAdvancedBankFeeds = 2;
constexpr MarketingFeatureID kLogoFeature = 13;
// Banks whose every account is taken as offering bill payment.
constexpr uint32_t kBillPayBankIds[] = {1001, 11002};
constexpr short kFdpDateFormat = 10;

// One set of hooks shared by every provider, since it lives outside the class. Any hook may be
// unset, so each is tested before it is called, and an unset one counts as "no".
CenterDataProviderHooks g_hooks;

bool HasFdpBanks() { return g_hooks.hasFdpBanks && g_hooks.hasFdpBanks(); }

bool Same(const char* a, const char* b) { return Util::CompareStrings(a, b, 0) == 0; }

// The name of the n-th bank with online accounts, whole (one character past the 63 the centre
// takes, so that a longer name is refused rather than cut); empty when the engine has none.
std::string NthBankName(short n) {
  char name[kCentreBankNameSize + 1] = {};
  if (!GetNthBankWithOnlineAccntsName(kServiceEither, n, name, sizeof name)) return {};
  return name;
}

// Turns an amount into the sign the centre shows. For an account type whose sign is -1, an amount
// of 250 is shown as -250; other amounts pass through unchanged.
BalType Shown(const CAccnt& account, const BalType& amount) {
  return account.GetATypeSign() == -1 ? BalNegate(amount) : amount;
}

// 0 marks an account whose bank offers bill payment for its type while it has none.
uint8_t BillPaymentEnabled(const CAccnt& account, const char* bankName) {
  bool offered =
      BankDoesService(bankName, kLXBServiceBillPay) &&
      BankHandlesAccountType(bankName, static_cast<LXBAccountType>(account.GetOnlineAccntType()),
                             kLXBServiceBillPay);
  // The cases in order: no bill payment and none offered gives 1; an account at one of the listed
  // banks gives 1 whatever it has; otherwise the account's own setting decides. So an account
  // without bill payment at an unlisted bank that offers it gives 0.
  if (!account.GetOnlineBillPmt() && !offered) return 1;
  for (uint32_t bid : kBillPayBankIds)
    if (account.GetOnlineBankID() == bid) return 1;
  return account.GetOnlineBillPmt() ? 1 : 0;
}

}  // namespace

// The first rule that fits wins. A Web Connect preference outranks the express one, and both
// outrank the account counts. A bank the engine has no information on gets an empty type, and only
// then do the counts choose between the combinations of banking, payments and messages.
std::string CentreServiceType(bool webConnect, bool expressWebConnect, bool hasInfo,
                              int32_t bankingAccounts, int32_t billPayAccounts) {
  if (webConnect) return kServiceTypeWebConnect;
  if (expressWebConnect) return kServiceTypeExpressWebConnect;
  if (!hasInfo) return {};
  bool banking = bankingAccounts >= 2;
  if (billPayAccounts > 0) return banking ? kServiceTypeAll : kServiceTypePaymentsMessages;
  return banking ? kServiceTypeBankingMessages : kServiceTypeMessages;
}

// Sorts by the rank from GetAccountTypeName first, so bank accounts (1) come before credit cards
// (3) and other liabilities (5). The bank's name decides only within one rank. AutoSelect takes
// the bank of whichever account ends up in front.
bool CompareOnlineAccountItems(const COLBOnlineAccountItem& a, const COLBOnlineAccountItem& b) {
  if (a.TypeOrder != b.TypeOrder) return a.TypeOrder < b.TypeOrder;
  return Util::CompareStrings(a.BankName, b.BankName, 0) == -1;
}

void COLBCenterDataProvider::SetHooks(const CenterDataProviderHooks& hooks) { g_hooks = hooks; }
const CenterDataProviderHooks& COLBCenterDataProvider::GetHooks() { return g_hooks; }

COLBCenterDataProvider::COLBCenterDataProvider() {
  if (OLBAlerts* alerts = ModuleAlerts()) alerts->LoadStoredAlerts();
}

COLBCenterDataProvider::~COLBCenterDataProvider() {
  // Closes the transaction lists the provider holds. A pointer still null stands for a list that
  // is not open.
  for (TxListTag* list :
       {paymentList, transferList, inquiryList, inquiryHistoryList, cancellationHistoryList})
    if (list) CloseTxList(list);
}

// ---- banks ----------------------------------------------------------------------------------

long COLBCenterDataProvider::LoadOnlineBanks(COLBCenterData& data) {
  // Copied before the banks are cleared, so the earlier choice can be found again among the new
  // ones whatever the clearing resets.
  const std::string previous = data.GetSelectedFIName().c_str();
  long r = data.ClearOnlineBanks();
  if (r != 0) return r;
  short n = GetNumBanksWithOnlineAccnts(kServiceEither);
  // With no bank left, the selection and the service type are emptied too, so neither goes on
  // naming a bank that is gone.
  if (n <= 0) {
    data.SetSelectedFIName("");
    serviceType = "";
    return 0;
  }
  bool matched = false;
  for (short i = 0; i < n; ++i) {
    std::string name = NthBankName(i);
    uint32_t bid = EBCache::MapBankNameToBID(name.c_str());
    COLBOnlineBankItem bank;
    bank.BID = static_cast<int32_t>(bid);
    bank.BankName = name.c_str();
    // A separate copy, because GetFILogoPath takes the bank's name and gives back the path in the
    // same string.
    Util::TString logo = name.c_str();
    GetFILogoPath(logo);
    bank.LogoPath = logo;
    bank.IsSelected = 0;
    bool hasInfo = EBCache::MapBankNameToHandle(name.c_str()) != kUnknownBankHandle;
    bank.ServiceType = CentreServiceType(EBCache::IsAnyAcctWebConnectPreferred(bid),
                                         EBCache::IsAnyAcctExpWebConnectPreferred(bid), hasInfo,
                                         EBCache::GetNumAcctsBOL(name.c_str()),
                                         EBCache::GetNumAcctsPOL(name.c_str()))
                           .c_str();
    if (Same(name.c_str(), previous.c_str())) {
      bank.IsSelected = 1;
      matched = true;
      serviceType = bank.ServiceType;
    }
    // The fallback when the earlier bank is gone. With banks A, B and C and B chosen before, B is
    // matched and C is left alone; with an unknown earlier name, C is selected as the last one. A
    // single bank is selected in any case. The service type follows the selected bank each time.
    if (n == 1 || (i == n - 1 && !matched)) {
      bank.IsSelected = 1;
      data.SetSelectedFIName(name.c_str());
      serviceType = bank.ServiceType;
    }
    r = data.AddOrUpdateOnlineBank(bank);
  }
  return r;
}

// Replaces the bank's name in the string with the path of its logo. The folder and file name come
// from the logo feature, the drive from the current company file: with a logo in C:\Pics and the
// company on D:, the path points to D:\Pics. Without feature data the folder, name and extension
// stay empty.
void COLBCenterDataProvider::GetFILogoPath(Util::TString& nameInPathOut) {
  uint32_t bid = GetPersistantID(nameInPathOut.c_str());
  MarketingFeature logo(bid, kLogoFeature);
  std::string file;
  if (logo.ReadFeatureData()) file = logo.GetLocalFile().c_str();
  GluePathParts parts = GlueSplit(file.c_str());
  const char* company = GetLXCurDataFSSpec();
  GluePathParts companyParts = GlueSplit(company ? company : "");
  std::string path = companyParts.drive + parts.folder + parts.name;
  if (!parts.ext.empty()) path += "." + parts.ext;
  Util::TString result = path.c_str();
  // The front end reads the path as a script string: each backslash stands as four.
  TStringReplaceAll(result, "\\", "\\\\\\\\", Util::kCaseInsensitive);
  nameInPathOut = result;
}

// ---- accounts -------------------------------------------------------------------------------

long COLBCenterDataProvider::LoadIdxAccounts(COLBCenterData& data) {
  // Cleared before reading, so feeds that have gone do not linger. This has to run before
  // LoadOnlineAccounts, which takes the feeds from the data to lay them over the accounts.
  data.ClearIdxAccounts();
  CBankFeedsService::Get().ReadOnlineAccounts(data);
  return 0;
}

long COLBCenterDataProvider::GetAccountTypeName(const CAccnt& account, COLBOnlineAccountItem& item,
                                                Util::TString& name) {
  // Sets the name and the sort rank together. For an account type not listed, the name stays as
  // the caller passed it and the rank keeps the item's initial value.
  switch (account.GetType()) {
    case kAccntTypeBank:
      name = "Bank";
      item.TypeOrder = 1;
      break;
    case kAccntTypeCreditCard:
      name = "Credit Card";
      item.TypeOrder = 3;
      break;
    case kAccntTypeOtherCurrentLiability:
      name = "Other Current Liabilities";
      item.TypeOrder = 5;
      break;
    default:
      break;
  }
  item.AccountType = name;
  return 0;
}

// Builds the part of an item that both account passes share. The bank id and the bank-feeds values
// are not set here; LoadAccounts adds them in the banking pass.
COLBOnlineAccountItem COLBCenterDataProvider::MakeAccountItem(const CAccnt& account,
                                                              const char* bankName,
                                                              COLBCenterData& data) {
  COLBOnlineAccountItem item;
  item.Download = data.IsAccountDownloadEnabled(account.GetRecNum());
  item.RecNum = account.GetRecNum();
  item.AccountName = account.GetName();
  item.BillPaymentEnabled = BillPaymentEnabled(account, bankName);
  LXBAccntStmtTag statement;
  // Without a stored statement the online balance and its date keep the item's initial values. The
  // register balance below does not depend on a statement.
  if (LXBGetAcctStmtByAcctRef(account, &statement)) {
    item.OnlineBalance = Shown(account, statement.onlineBalance);
    item.LastUpdatedDate = statement.onlineBalanceDate;
  }
  item.LXAccountBalance = Shown(account, account.GetTotalEndingBal());
  item.OnlineAccountNum = account.GetOnlineAccntNum();
  item.BankName = bankName;
  Util::TString typeName;
  GetAccountTypeName(account, item, typeName);
  uint32_t count = 0;
  // The result can be ignored because the count is set to 0 before anything can fail.
  CountTransactionsToReview(account.GetRecNum(), count);
  item.ToReviewCount = count;
  return item;
}

// One loop serves both passes. The banking pass clears the stored accounts and fills them anew;
// the bill-payment pass adds to what is there. So the banking pass has to run first, or it would
// wipe what the other one added.
long COLBCenterDataProvider::LoadAccounts(COLBCenterData& data, bool banking) {
  if (banking) data.ClearOnlineAccounts();
  long r = 0;
  std::vector<COLBIdxAccountItem> idx;
  bool overlay = banking && HasFdpBanks();
  if (overlay) data.GetIdxAccounts(idx);
  for (short i = 0, n = GetNumBanksWithOnlineAccnts(kServiceEither); i < n; ++i) {
    char name[kCentreBankNameSize + 1] = {};
    if (!GetNthBankWithOnlineAccntsName(kServiceEither, i, name, sizeof name)) name[0] = '\0';
    // A name that fills the buffer's 64 characters is refused rather than shown cut. The nonzero
    // result then makes the loop pass over the banks that follow.
    if (r != 0 || std::strlen(name) >= kCentreBankNameSize) {
      r = kCentreBankNameTooLong;
      continue;
    }
    short count = banking ? static_cast<short>(GetNumAccntsForBank(kServiceBanking, name) +
                                               GetNumAccntsForBank(kServiceBillPay, name))
                          : GetNumAccntsForBank(kServiceBillPay, name);
    for (short k = 0; k < count; ++k) {
      CAccnt account;
      if (banking) {
        GetNthBOLAccntForBank(account, static_cast<unsigned short>(k), name);
      } else {
        GetNthPOLAccntForBank(account, static_cast<unsigned short>(k), name);
      }
      // The banking pass counts banking and bill-payment accounts together but fetches them all
      // through one lookup, so an index may yield no account. Such an index is skipped and does
      // not end the loop.
      if (!account.IsValid()) continue;
      COLBOnlineAccountItem item = MakeAccountItem(account, name, data);
      if (banking) {
        item.BankID = account.GetOnlineBankID();
        for (const COLBIdxAccountItem& feed : idx) {
          // The first feed tied to this account's record wins. Its balance, date and review count
          // replace those worked out from the statement.
          if (feed.coaRecNum != item.RecNum) continue;
          item.OnlineBalance = feed.balance;
          item.LastUpdatedDate = feed.lastTransactionDate;
          item.ToReviewCount = feed.numTxnsToReview;
          break;
        }
        r = data.AddOrUpdateOnlineAccount(item);
        continue;
      }
      // An account the banking pass reached keeps its bank id and bank-feeds values: the
      // bill-payment pass only adds what it owns.
      std::vector<COLBOnlineAccountItem> stored;
      data.GetOnlineAccounts(stored);
      auto known = std::find_if(stored.begin(), stored.end(), [&](const COLBOnlineAccountItem& s) {
        return s.RecNum == item.RecNum;
      });
      if (known != stored.end()) {
        COLBOnlineAccountItem merged = *known;
        // Only the bill-payment mark is taken from the new item; everything else stays as the
        // banking pass stored it.
        merged.BillPaymentEnabled = item.BillPaymentEnabled;
        item = merged;
      }
      r = data.AddOrUpdateOnlineAccount(item);
    }
  }
  std::vector<COLBOnlineAccountItem> sorted;
  // Despite its name this copy is not sorted; it only tells whether there are any accounts.
  // AutoSelect fetches and sorts its own.
  data.GetOnlineAccounts(sorted);
  PrefsTag* prefs = PrefGetPrefHandle();
  bool advanced = prefs && prefs->GetBankFeedsMode() == kAdvancedBankFeeds;
  bool formShown = g_hooks.hasCenterForm && g_hooks.hasCenterForm();
  // A bank is chosen automatically only while no centre form is shown and the bank feeds are not
  // in advanced mode, so an open centre keeps the bank it has selected.
  if (!sorted.empty() && !advanced && !formShown) r = AutoSelect(data);
  return r;
}

// Selects the bank of the first account in sort order. The account list must not be empty, since
// the front element is read without a test; LoadAccounts checks that before it calls.
long COLBCenterDataProvider::AutoSelect(COLBCenterData& data) {
  std::vector<COLBOnlineAccountItem> sorted;
  data.GetOnlineAccounts(sorted);
  std::sort(sorted.begin(), sorted.end(), CompareOnlineAccountItems);
  COLBOnlineBankItem bank;
  // The old bank is unmarked before the new one is looked up. If both are the same bank, the
  // lookup returns the unmarked copy and it is marked again below, so the order leaves one
  // selection in either case.
  if (data.FindOnlineBank(data.GetSelectedFIName(), bank) == 0) {
    bank.IsSelected = 0;
    data.AddOrUpdateOnlineBank(bank);
  }
  COLBOnlineBankItem chosen;
  if (data.FindOnlineBank(sorted.front().BankName, chosen) != 0) return 0;
  data.SetSelectedFIName(chosen.BankName);
  chosen.IsSelected = 1;
  serviceType = chosen.ServiceType;
  return data.AddOrUpdateOnlineBank(chosen);
}

long COLBCenterDataProvider::LoadOnlineAccounts(COLBCenterData& data) {
  return LoadAccounts(data, true);
}

long COLBCenterDataProvider::LoadBillPayAccounts(COLBCenterData& data) {
  return LoadAccounts(data, false);
}

long COLBCenterDataProvider::CountTransactionsToReview(int32_t accountRecNum, uint32_t& count) {
  // Set first, so a caller that ignores the -1 for an invalid account still reads 0.
  count = 0;
  CAccnt account(accountRecNum);
  if (!account.IsValid()) return -1;
  OLStmtIterator rows(account, nullptr, true, kMatchStateUnmatched);
  OnlineStmtTxTag row;
  // The iterator is already asked for unmatched rows, and each row's own state is tested as well
  // before it counts.
  for (bool more = rows.First(&row); more; more = rows.Next(&row))
    if (row.MatchedStateType == kMatchStateUnmatched) ++count;
  return 0;
}

// Fills the caller's list and returns that same list, so the result lives only as long as the
// argument. Unlike LoadAccounts it leaves out banks that prefer either form of Web Connect, passes
// over a name that is too long without an error, and stores nothing in the centre's data.
std::vector<COLBOnlineAccountItem>& COLBCenterDataProvider::GetOnlineAccountList(
    std::vector<COLBOnlineAccountItem>& list) {
  list.clear();
  for (short i = 0, n = GetNumBanksWithOnlineAccnts(kServiceEither); i < n; ++i) {
    char name[kCentreBankNameSize + 1] = {};
    if (!GetNthBankWithOnlineAccntsName(kServiceEither, i, name, sizeof name)) name[0] = '\0';
    uint32_t bid = EBCache::MapBankNameToBID(name);
    if (EBCache::IsAnyAcctWebConnectPreferred(bid) || EBCache::IsAnyAcctExpWebConnectPreferred(bid))
      continue;
    if (std::strlen(name) >= kCentreBankNameSize) continue;
    short count = static_cast<short>(GetNumAccntsForBank(kServiceBanking, name) +
                                     GetNumAccntsForBank(kServiceBillPay, name));
    for (short k = 0; k < count; ++k) {
      CAccnt account;
      GetNthBOLAccntForBank(account, static_cast<unsigned short>(k), name);
      if (!account.IsValid()) continue;
      COLBOnlineAccountItem item;
      item.RecNum = account.GetRecNum();
      item.AccountName = account.GetName();
      LXBAccntStmtTag statement;
      if (LXBGetAcctStmtByAcctRef(account, &statement)) {
        item.OnlineBalance = Shown(account, statement.onlineBalance);
        item.LastUpdatedDate = statement.onlineBalanceDate;
      }
      item.LXAccountBalance = Shown(account, account.GetTotalEndingBal());
      item.BankID = account.GetOnlineBankID();
      item.OnlineAccountNum = account.GetOnlineAccntNum();
      item.BankName = name;
      Util::TString typeName;
      GetAccountTypeName(account, item, typeName);
      list.push_back(item);
    }
  }
  return list;
}

// Looks up the bank-feeds account of a provider id and hands its details back as text. The first
// match ends the search. Without a match the output strings keep what the caller put in them, so
// they should be empty beforehand if that has to be noticed.
void COLBCenterDataProvider::GetFdpDataForProviderId(Util::TString providerId,
                                                     Util::TString& fdpAccountId,
                                                     Util::TString& lastDate, Util::TString& recNum,
                                                     Util::TString& bankName, Util::TString& bankId,
                                                     COLBCenterData& data) {
  std::vector<COLBIdxAccountItem> idx;
  data.GetIdxAccounts(idx);
  for (const COLBIdxAccountItem& feed : idx) {
    if (!Same(feed.providerId, providerId)) continue;
    fdpAccountId = feed.fdpAccountId;
    char date[kDateTextSize] = {};
    FormatDate(date, feed.lastTransactionDate, kFdpDateFormat, '-');
    lastDate = date;
    recNum = OLBFormatLong(feed.coaRecNum);
    bankId = OLBFormatLong(feed.bankId);
    bankName = feed.bankName;
    return;
  }
}

void COLBCenterDataProvider::NotifyTransactionsDownloaded(uint32_t accountRecNum) {
  // Without a list of listeners there is nobody to tell.
  if (!CNotify<CNotifyDataTranxDownloaded>::List()) return;
  // The notice is a local, so a listener must not keep its address beyond the call.
  CNotifyDataTranxDownloaded notice(static_cast<int32_t>(accountRecNum));
  CNotificationBase::NotifyHelper(CNotify<CNotifyDataTranxDownloaded>::List(), &notice);
}
