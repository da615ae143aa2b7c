// The module's own reading of the workflow data, from what the host layer holds today.
#include "bankfeeds/model/workflow_source.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/trancore.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/cell_format.h"
#include "core/web_connect_import.h"

// Fills the workflow data for one account from the host's records, through a source that can be
// exchanged. A load runs in a fixed order: the account first, then its downloaded transactions,
// whose earliest and latest dates make the match window, then the register, which needs that
// window to choose match candidates, and last the accounts and constraints. The first non-zero
// status ends the load, and what was read before it stays in the data.
extern "C" unsigned char LXBGetAccountNumberEnding(int32_t recordNumber, char* out, size_t size);

namespace {

constexpr int32_t kAdvancedBankFeeds = 2;
// The margins widen the window on both sides. Downloaded dates from 10 March to 20 March 2023
// admit candidates from 9 January to 19 April.
constexpr uint32_t kMatchDaysBefore = 60;
constexpr uint32_t kMatchDaysAfter = 30;

// Any other account type gives empty text, so such accounts still appear in the account list,
// without a type.
const char* AccountTypeName(short type) {
  switch (type) {
    case kAccntTypeBank:
      return "Bank";
    case kAccntTypeCreditCard:
      return "Credit Card";
    case kAccntTypeOtherCurrentLiability:
      return "Other Current Liabilities";
    default:
      return "";
  }
}

// The position in the table is the type code: 3 gives "CHK" and 26 "TRANSFR". The empty entries
// hold their places and must stay, or later codes would shift. A code of 31 or more gives empty
// text.
const char* TxnTypeAbbreviation(uint32_t code) {
  static const char* const kAbbreviations[] = {
      "",        "CC",       "DEP",     "CHK",      "INV",      "RCPT",     "CREDMEM", "PMT",
      "GENJRNL", "BILL",     "OTHER",   "CC CRED",  "BILLCRED", "CC CRED",  "BILLPMT", "BILLPMT",
      "TAXPMT",  "PURCHORD", "INV ADJ", "ITEM RCP", "PAY CHK",  "LIAB CHK", "YTD ADJ", "LIAB ADJ",
      "EST",     "STMTCHG",  "TRANSFR", "",         "LIAB ADJ", "",         "LIAB CHK"};
  return code < std::size(kAbbreviations) ? kAbbreviations[code] : "";
}

Util::TString NameOf(int32_t recNum) {
  if (recNum <= 0) return Util::TString();
  CName name(recNum);
  return name.IsValid() ? name.GetName() : Util::TString();
}

// A deleted account gives empty text, but a hidden one keeps its name, so register rows that use
// it still show it.
Util::TString AccountNameOf(int32_t recNum) {
  if (recNum <= 0) return Util::TString();
  CAccnt account(recNum);
  return account.IsValid() && !account.GetDeleted() ? account.GetName() : Util::TString();
}

class CHostWorkflowDataSource : public IWorkflowDataSource {
 public:
  // The account's name, type, bank and number ending; no balances and no time of update.
  // Not built yet: the balances and the time of the last update (the workflow controller's).
  int32_t ReadCurrentAccount(int32_t recNum, COLBWorkflowData& data) override;
  int32_t ReadDownloadedTransactions(COLBWorkflowData& data) override;
  // Every transaction is written as linked to no other.
  // Not built yet: the links of a transaction to others (the host's register keeps none).
  int32_t ReadRegisterTransactions(COLBWorkflowData& data) override;
  // The accounts that are not hidden, by name and type, each on the top level.
  // Not built yet: sub-accounts, account numbers and the names each account takes.
  int32_t ReadAccounts(CLXAccounts& root) override;
  // The tree stays empty.
  // Not built yet: the class list (the host keeps none yet).
  int32_t ReadClasses(CLXClasses& root) override;
  // Every constraint is "FALSE".
  // Not built yet: the company preferences behind the constraints (the host keeps none).
  int32_t ReadConstraints(COLBWorkflowData& data) override;
};

int32_t CHostWorkflowDataSource::ReadCurrentAccount(int32_t recNum, COLBWorkflowData& data) {
  CAccnt account(recNum, 1);
  // This test comes before the first setter, so an unknown or deleted account leaves the data as
  // it was.
  if (!account.IsValid() || account.GetDeleted()) return kWorkflowUnknownAccount;
  const Util::TString& name = account.GetName();
  Util::TString type = AccountTypeName(account.GetType());
  data.SetCurrentAccountRecNum(recNum);
  data.SetCurrentAccountName(name);
  data.SetCurrentAccountTypeName(type);
  const char* bank =
      account.GetOnlineBankID() ? EBCache::MapBIDToBankName(account.GetOnlineBankID()) : nullptr;
  // The front end sees only the end of the online account number.
  char ending[8] = "";
  Util::TString number;
  // Both a successful call and a non-empty ending are needed; otherwise the number stays empty
  // instead of showing a bare "xxxx". An ending of "1234" gives "xxxx1234".
  if (LXBGetAccountNumberEnding(recNum, ending, sizeof ending) && ending[0])
    number = (std::string("xxxx") + ending).c_str();
  data.GetOnlineEnabledAccount().SetAccountInfo(name, name, type, bank ? bank : "", name, type, "",
                                                "", OLBFormatLong(recNum), "", number);
  return 0;
}

// Relies on the current account already being set. The old rows are cleared first, so a failure
// leaves an empty list and not those of another account.
int32_t CHostWorkflowDataSource::ReadDownloadedTransactions(COLBWorkflowData& data) {
  data.ClearDownloadedTxns();
  CAccnt account(data.GetCurrentAccountRecNum(), 1);
  if (!account.IsValid()) return kWorkflowCannotReadDownloaded;
  PrefsTag* prefs = PrefGetPrefHandle();
  // The account the user chose for a row is carried over only in the advanced mode with
  // categorization on; missing preferences count as off.
  bool categorized =
      prefs && prefs->GetBankFeedsMode() == kAdvancedBankFeeds && IsCategorizationEnabled();
  OLStmtIterator rows(account, nullptr, false, kMatchStateUnmatched);
  OnlineStmtTxTag row{};
  for (bool more = rows.First(&row); more; more = rows.Next(&row)) {
    // The state is tested on the row itself as well, so only unmatched rows enter the list
    // whatever the iterator yields.
    if (row.MatchedStateType != kMatchStateUnmatched) continue;
    CDownloadedTxnItem item;
    item.date = row.TransDate;
    item.postingDate = row.PostDate;
    item.memo = Util::FieldText(row.Memo).c_str();
    item.transactionType = static_cast<uint16_t>(row.TransactionType);
    item.number = Util::FieldText(row.CheckNum).c_str();
    item.payee = Util::FieldText(row.Payee).c_str();
    item.id = static_cast<int32_t>(row.TxnId);
    item.status = row.MatchedStateType;
    item.amount = row.Amount;
    if (categorized && row.UserAccountId != 0) {
      CAccnt chosen(static_cast<int32_t>(row.UserAccountId), 1);
      // A chosen account that has since been hidden or deleted is not offered; the row itself is
      // still added.
      if (chosen.IsValid() && !chosen.GetIsHidden() && !chosen.GetDeleted())
        item.matchingAccount = chosen.GetName();
    }
    // The flag is worked out from the item, so this call follows the filling of the other fields.
    data.GetDownloadedTxnAddFlag(item, item.addFlag);
    data.AddOrUpdateDownloadedTxn(item);
  }
  return 0;
}

// Builds two lists in one pass: every readable row of the account for the manual match, and those
// inside the widened window as match candidates. Without a current account both end up empty and
// the answer is still 0.
int32_t CHostWorkflowDataSource::ReadRegisterTransactions(COLBWorkflowData& data) {
  data.ClearLXRegisterTxns();
  data.ClearLXTxns();
  int32_t accountRecNum = data.GetCurrentAccountRecNum();
  if (accountRecNum <= 0) return 0;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t before = 0;
  uint32_t after = 0;
  COLBDatePair::GetFirst(data.GetMatchDateRange(), start);
  COLBDatePair::GetSecond(data.GetMatchDateRange(), end);
  COLBDatePair::GetFirst(data.GetMatchDateMargins(), before);
  COLBDatePair::GetSecond(data.GetMatchDateMargins(), after);
  DateType32 endDate;
  // A packed date has the year in its upper sixteen bits and the other two parts in the two low
  // bytes: 0x07E8030A splits into 3, 10 and 2024.
  endDate.Set((end >> 8) & 0xFF, end & 0xFF, static_cast<int>(end >> 16));
  DateType32 startDate;
  startDate.Set((start >> 8) & 0xFF, start & 0xFF, static_cast<int>(start >> 16));
  DateType32 from = DateSub(startDate, static_cast<int32_t>(before));
  DateType32 to = DateAdd(endDate, static_cast<int32_t>(after));

  TargCriteria criteria;
  criteria.account = accountRecNum;
  for (uint32_t id : FindTargs(criteria)) {
    TargType target;
    if (!target.ReadThis(id)) continue;
    TransTag trans;
    if (!trans.ReadTrans(target.GetTransNum(), 0, 0)) continue;
    // A plain transaction has two targets, this account's and the opposite one. With three or more
    // there is no single opposite account, so a fixed text stands in for the name.
    bool split = trans.GetNumTargets() > 2;
    Util::TString other;
    if (split) {
      other = kSplitAccountText;
    } else {
      // The index runs until no target is returned. If targets 11 and 12 make up the transaction
      // and 11 is the row being read, the account of 12 is named.
      for (short i = 0; TargType* line = trans.GetTargetByIndex(i); ++i)
        if (line->GetThisTarg() != id) other = AccountNameOf(line->GetAccnt());
    }
    Util::TString payee = NameOf(target.GetName());
    auto typeCode = static_cast<uint32_t>(target.GetType());

    CLXRegisterTxnItem row;
    row.id = static_cast<int32_t>(id);
    // The id is that of the target and the second id that of its transaction, so targets of the
    // same transaction share the second id.
    row.secondId = target.GetTransNum();
    row.date = target.GetDate();
    row.amount = target.GetAmount();
    row.payee = payee;
    row.transactionName = payee;
    row.number = target.GetDocument().c_str();
    row.memo = target.GetStrMemo().c_str();
    row.account = other;
    row.type = TxnTypeAbbreviation(typeCode);
    row.typeCode = typeCode;
    row.split = OLBFormatBool(split);
    row.linked = "FALSE";
    row.hide = "FALSE";
    // This reflects the pairs held at the time of reading; pairs made or taken apart later need
    // MarkMatchedRegisterTxns to bring the text up to date.
    row.matched = OLBFormatBool(data.IsMatchedLXTxn(row.id));
    data.AddOrUpdateLXRegisterTxn(row);

    // Both ends of the window are included. Without a start date there is no window, so the row
    // stays in the register list but gives no candidate.
    if (!data.HasMatchStartDate() || target.GetDate() < from || to < target.GetDate()) continue;
    CLXTxnItem candidate;
    // The candidate has the same id as its register row, so a pair made with one also identifies
    // the other.
    candidate.id = row.id;
    candidate.secondId = row.secondId;
    candidate.date = row.date;
    candidate.amount = row.amount;
    candidate.payee = payee;
    candidate.longName = payee;
    candidate.number = row.number;
    candidate.memo = row.memo;
    candidate.account = other;
    candidate.accountLongName = other;
    candidate.readFlag = 1;
    candidate.type = row.type;
    candidate.typeCode = typeCode;
    data.AddLXTxnItem(candidate);
  }
  return 0;
}

int32_t CHostWorkflowDataSource::ReadAccounts(CLXAccounts& root) {
  root.Clear();
  EdListViewIter accounts(kListTypeAccounts);
  // A record number of zero or below ends the list.
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() || account.GetDeleted() || account.GetIsHidden()) continue;
    const Util::TString& name = account.GetName();
    root.AddChild(CLXAccounts(name, name, name, AccountTypeName(account.GetType()), ""));
  }
  return 0;
}

int32_t CHostWorkflowDataSource::ReadClasses(CLXClasses& root) {
  // Children from an earlier read are removed, and an empty tree counts as success.
  root.ClearChildren();
  return 0;
}

int32_t CHostWorkflowDataSource::ReadConstraints(COLBWorkflowData& data) {
  // A constraint missing from this list gets no value from this read.
  for (const char* name :
       {"AutoOpenDropDowns", "RequiredAccounts", "UseClassTracking", "WarnUsingRetainEarnings",
        "UseAutofillAccountNumberInCheckMemo", "UseAutoNumberGJE", "ShowAccountNumber",
        "ShowLowestSubAccountName", "UseEnterAsTab", "AutoPlaceDecimal", "ExpenseBillable"})
    data.SetConstraint(name, OLBFormatBool(false));
  return 0;
}

CHostWorkflowDataSource g_hostSource;
// Starts at the host's source and is never set to null, which lets GetWorkflowDataSource
// dereference it without a test.
IWorkflowDataSource* g_source = &g_hostSource;

}  // namespace

IWorkflowDataSource& GetWorkflowDataSource() { return *g_source; }

// The source is borrowed, not owned: the caller must keep it alive until another one is set. Null
// brings back the host's source.
void SetWorkflowDataSource(IWorkflowDataSource* source) {
  g_source = source ? source : &g_hostSource;
}

int32_t LoadWorkflowData(int32_t recNum, COLBWorkflowData& data) {
  // Taken once, so the whole load uses the same source even if another is set meanwhile.
  IWorkflowDataSource& source = GetWorkflowDataSource();
  int32_t status = source.ReadCurrentAccount(recNum, data);
  if (status != 0) return status;
  // The margins must be in place before the register is read, since that step widens the window by
  // them.
  data.SetMatchDaysBefore(kMatchDaysBefore);
  data.SetMatchDaysAfter(kMatchDaysAfter);
  status = source.ReadDownloadedTransactions(data);
  if (status != 0) return status;
  // The window spans the downloaded transactions' dates.
  const auto& items = data.GetDownloadedTxns()->GetItems();
  // With no items, minmax_element would return the end iterator twice, which must not be
  // dereferenced. A single item gives a window of one day, its date being both first and last.
  if (!items.empty()) {
    auto [first, last] = std::minmax_element(
        items.begin(), items.end(),
        [](const CDownloadedTxnItem& a, const CDownloadedTxnItem& b) { return a.date < b.date; });
    data.SetMatchStartDate(first->date);
    data.SetMatchEndDate(last->date);
  }
  status = source.ReadRegisterTransactions(data);
  if (status == 0) status = source.ReadAccounts(data.GetLXAccounts());
  if (status == 0) status = source.ReadConstraints(data);
  return status;
}
