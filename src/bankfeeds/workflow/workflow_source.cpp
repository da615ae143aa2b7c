// The module's own reading of the workflow data, through the workflow controller and its
// data provider.
#include "bankfeeds/workflow/workflow_source.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/dates.h"
#include "host/trancore.h"
#include "host/utilcore/strings.h"
#include "host/utilcore/tstring.h"

#include "accounts/account_queries.h"
#include "accounts/enumeration.h"
#include "accounts/statement_rows.h"
#include "bankfeeds/model/cell_format.h"
#include "bankfeeds/model/matching_rule_engine.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "connect/web_connect_import.h"

extern "C" unsigned char LXBGetAccountNumberEnding(int32_t recordNumber, char* out, size_t size);

namespace {

constexpr uint32_t kMatchDaysBefore = 60;
constexpr uint32_t kMatchDaysAfter = 30;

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

class CHostWorkflowDataSource : public IWorkflowDataSource {
 public:
  // The account's name, type, bank and number ending, the latest downloaded statement's
  // balance with its date as the time of the last update, and the register's balance.
  int32_t ReadCurrentAccount(int32_t recNum, COLBWorkflowData& data) override;
  // Through the workflow controller's data provider: the downloaded rows from the store (or
  // the bank-feeds service), the register and the candidates through its register lists, the
  // account tree and the class trees.
  int32_t ReadDownloadedTransactions(COLBWorkflowData& data) override;
  int32_t ReadRegisterTransactions(COLBWorkflowData& data) override;
  int32_t ReadAccounts(COLBWorkflowData& data) override;
  int32_t ReadClasses(CLXClasses& root) override;
  // The company's entry options, and "ExpenseBillable" from the company-file preference.
  int32_t ReadConstraints(COLBWorkflowData& data) override;
};

int32_t CHostWorkflowDataSource::ReadCurrentAccount(int32_t recNum, COLBWorkflowData& data) {
  CAccnt account(recNum, 1);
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
  if (LXBGetAccountNumberEnding(recNum, ending, sizeof ending) && ending[0])
    number = (std::string("xxxx") + ending).c_str();
  // Balances as the account shows them: a liability's with its sign turned.
  auto shown = [&account](const BalType& balance) {
    return OLBFormatMoney(account.GetATypeSign() == -1 ? BalNegate(balance) : balance, false);
  };
  Util::TString online;
  Util::TString updated;
  LXBAccntStmtTag statement;
  if (LXBGetAcctStmtByAcctRef(account, &statement) &&
      !(statement.onlineBalanceDate == NullDate())) {
    online = shown(statement.onlineBalance);
    updated = OLBFormatDate(statement.onlineBalanceDate);
  }
  data.GetOnlineEnabledAccount().SetAccountInfo(name, name, type, bank ? bank : "", name, type,
                                                online, updated, OLBFormatLong(recNum),
                                                shown(account.GetEndingBal()), number);
  return 0;
}

int32_t CHostWorkflowDataSource::ReadDownloadedTransactions(COLBWorkflowData& data) {
  auto* controller = COLBWorkflowMasterController::GetInstance();
  return static_cast<int32_t>(controller->GetProvider().ReadDownloadedTransactions(data));
}

int32_t CHostWorkflowDataSource::ReadRegisterTransactions(COLBWorkflowData& data) {
  return COLBWorkflowMasterController::GetInstance()->LoadRegisterTransactions(data);
}

int32_t CHostWorkflowDataSource::ReadAccounts(COLBWorkflowData& data) {
  return static_cast<int32_t>(
      COLBWorkflowMasterController::GetInstance()->GetProvider().ReadLXAccounts(data));
}

int32_t CHostWorkflowDataSource::ReadClasses(CLXClasses& root) {
  CLXClasses hidden;
  return static_cast<int32_t>(
      COLBWorkflowMasterController::GetInstance()->GetProvider().ReadLXClasses(root, hidden));
}

// Billable expenses are on unless the company preference is "0"; an empty or missing one leaves
// them on, an unreadable one turns them off.
bool ExpensesBillable() {
  Util::TString text;
  if (PrefGetPrefHandle()->ReadDBPreferences("EXPENSE_BILLABLE_COMPANY_PREF", text).Failed())
    return false;
  return std::strcmp(text.c_str(), "0") != 0;
}

int32_t CHostWorkflowDataSource::ReadConstraints(COLBWorkflowData& data) {
  PrefsEntryOptions o = GetEntryOptions();
  const std::pair<const char*, bool> kConstraints[] = {
      {"AutoOpenDropDowns", o.autoOpenDropdowns},
      {"RequiredAccounts", o.requireAccnts},
      {"UseClassTracking", o.useClasses},
      {"WarnUsingRetainEarnings", o.retEarnWarning},
      {"UseAutofillAccountNumberInCheckMemo", o.autoFillAccNumInCheckMemo},
      {"UseAutoNumberGJE", o.autoNumberGJE},
      {"ShowAccountNumber", o.useANumbers},
      {"ShowLowestSubAccountName", o.showLowestSub},
      {"UseEnterAsTab", o.crIsTab},
      {"AutoPlaceDecimal", o.autoDecimal},
      {"ExpenseBillable", ExpensesBillable()}};
  for (const auto& [name, on] : kConstraints) data.SetConstraint(name, OLBFormatBool(on));
  return 0;
}

CHostWorkflowDataSource g_hostSource;
IWorkflowDataSource* g_source = &g_hostSource;

}  // namespace

IWorkflowDataSource& GetWorkflowDataSource() { return *g_source; }

void SetWorkflowDataSource(IWorkflowDataSource* source) {
  g_source = source ? source : &g_hostSource;
}

int32_t LoadWorkflowData(int32_t recNum, COLBWorkflowData& data) {
  IWorkflowDataSource& source = GetWorkflowDataSource();
  int32_t status = source.ReadCurrentAccount(recNum, data);
  if (status != 0) return status;
  data.SetMatchDaysBefore(kMatchDaysBefore);
  data.SetMatchDaysAfter(kMatchDaysAfter);
  status = source.ReadDownloadedTransactions(data);
  if (status != 0) return status;
  // The window runs from the earliest of today and the downloaded dates to the latest; the lists
  // read it widened by the margins.
  std::vector<CDownloadedTxnItem> items;
  data.GetDownloadedTxnList(items);
  DateType32 earliest;
  COLBWorkFlowMatchingRuleEngine::GetEarliestDownloadedTxnDate(items, earliest);
  data.SetMatchStartDate(earliest);
  // A row dated after today (a clock behind the bank's) still finds its register partners.
  DateType32 latest = GetSystemDate();
  for (const CDownloadedTxnItem& item : items)
    if (item.date > latest) latest = item.date;
  data.SetMatchEndDate(latest);
  status = source.ReadRegisterTransactions(data);
  if (status == 0) status = source.ReadAccounts(data);
  if (status == 0) status = source.ReadConstraints(data);
  return status;
}
