// The workflow controller's command table: each front-end command by its name, run with the
// command's text as its argument and its reply. The map of this file: the dispatch, the change
// flags, the creation commands, then the queries of the host's lists and single values.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

constexpr long kUnknownCommand = -103;
constexpr long kNoWorkflow = -101;
constexpr long kDateStageRefused = -299;
constexpr const char* kListIndent = "    ";
constexpr const char* kCreated = "::::CREATED";

using Controller = COLBWorkflowMasterController;

const char* TrueFalse(bool on) { return on ? "true" : "false"; }

// ---- change flags ----------------------------------------------------------------------------

long SetChangedLXNames(Controller& c, Util::TString&) {
  c.SetNamesChanged(true);
  return 0;
}
long SetChangedLXAccounts(Controller& c, Util::TString&) {
  c.SetAccountsChanged(true);
  return 0;
}
long DidLXNamesChange(Controller& c, Util::TString& io) {
  io = TrueFalse(c.NamesChanged());
  return 0;
}
long DidLXAccountsChange(Controller& c, Util::TString& io) {
  io = TrueFalse(c.AccountsChanged());
  return 0;
}
long DidLXClassesChange(Controller& c, Util::TString& io) {
  io = TrueFalse(c.ClassesChanged());
  return 0;
}
long DidLXPreferencesChange(Controller& c, Util::TString& io) {
  io = TrueFalse(c.GetPreferencesChanged() != 0);
  return 0;
}
long DidLXOpenARTransactionsChange(Controller& c, Util::TString& io) {
  io = TrueFalse(c.OpenARTransactionsChanged());
  return 0;
}
long DidLXOpenAPTransactionsChange(Controller& c, Util::TString& io) {
  io = TrueFalse(c.OpenAPTransactionsChanged());
  return 0;
}

// ---- creating transactions -----------------------------------------------------------------

// Builds and records one transaction for the workflow's account, keeping how it went.
long CreateOne(Controller& c, const stNewTransaction& parsed, bool& built) {
  COLBWorkflowData& data = *c.GetWorkflowData();
  data.SetLastErrorText("");
  COLBWorkFlowValidationRuleEngine writer;
  CNewLXTransaction record;
  CCreatedTransactionRecord outcome;
  long result = writer.BuildNewLXTransaction(data.GetCurrentAccountName(), parsed, record);
  built = result == 0;
  Util::TString number;
  if (built) result = c.GetProvider().CreateTransaction(data, record, number);
  outcome.result = result;
  if (result == 0) outcome.recNum = number.c_str();
  if (result != 0)
    outcome.errorText = data.HasLastErrorText() ? data.GetLastErrorText().c_str()
                                                : Controller::GetErrorText(result).c_str();
  c.CreatedTransactions().push_back(outcome);
  return result;
}

// Not built yet: the accept of the new transaction as the downloaded transaction's match and
// the renaming rule learned from its payee.
long CreateTransaction(Controller& c, Util::TString& io) {
  c.CreatedTransactions().clear();
  if (!c.GetWorkflowData()) return kNoWorkflow;
  stNewTransaction parsed;
  long result = COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransaction(io, parsed);
  if (result != 0) return result;
  bool built = false;
  result = CreateOne(c, parsed, built);
  long release = c.GetProvider().ReleaseTargetLocks();
  // Every single creation ends its batch of date questions.
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  return release != 0 ? release : result;
}

// A recording that fails goes on with the next; one that cannot be built ends the batch. The
// date questions are asked once for the whole batch.
long CreateMultipleTransactions(Controller& c, Util::TString& io) {
  c.CreatedTransactions().clear();
  if (!c.GetWorkflowData()) return kNoWorkflow;
  std::vector<stNewTransaction> transactions;
  long result =
      COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseTransactions(io, transactions);
  if (result != 0) return result;
  for (const stNewTransaction& parsed : transactions) {
    bool built = false;
    result = CreateOne(c, parsed, built);
    if (!built) break;
  }
  return result == kDateStageRefused ? 0 : result;
}

long ResetOneTimeMessage(Controller&, Util::TString&) {
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  return 0;
}

// ---- the host's lists ----------------------------------------------------------------------

long GetLXNames(Controller& c, Util::TString& io) {
  return c.GetProvider().GetLXNamesXML(kListIndent, io);
}

long GetLXAccounts(Controller& c, Util::TString& io) {
  if (!c.GetWorkflowData()) return kNoWorkflow;
  COLBWorkflowData& data = *c.GetWorkflowData();
  if (long result = c.GetProvider().ReadLXAccounts(data)) return result;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateAccountsXML(data, io,
                                                                              kListIndent);
}

long GetLXClasses(Controller& c, Util::TString& io) {
  CLXClasses visible;
  CLXClasses hidden;
  if (long result = c.GetProvider().ReadLXClasses(visible, hidden)) return result;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateClassesXML(visible, kListIndent,
                                                                             io);
}

// A failed read is not reported: the reply holds what was read.
long GetAccountAssociationsForLXName(Controller& c, Util::TString& io) {
  PrefsTag* prefs = PrefGetPrefHandle();
  CLXAccountAssociations associations;
  c.GetProvider().ReadAccountAssociations(io, prefs && prefs->GetPrefillAccounts(),
                                          static_cast<uint32_t>(c.GetCurrentAccountRecNum()),
                                          associations);
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateCollectionXML(associations, io);
}

long GetLXOpenARTransactions(Controller& c, Util::TString& io) {
  CLXUndepositedFundsCollection funds;
  CLXOpenInvoicesCollection invoices;
  if (long result = c.GetProvider().ReadOpenARTransactions(funds, invoices)) return result;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateTwoCollectionsXML(funds, invoices,
                                                                                    io);
}

long GetLXOpenAPTransactions(Controller& c, Util::TString& io) {
  CLXOpenBillsCollection bills;
  CLXAPAccountCollection accounts;
  if (long result = c.GetProvider().ReadOpenBills(bills, accounts)) return result;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateTwoCollectionsXML(bills, accounts,
                                                                                    io);
}

long ReadLXRegisterTransactions(Controller& c, Util::TString& io) {
  if (!c.GetWorkflowData()) return kNoWorkflow;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateCollectionXML(
      *c.GetWorkflowData()->GetLXRegisterTxns(), io);
}

// The associations of the table with their order renumbered from 0.
long ParseXML(Controller&, Util::TString& io) {
  auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  CDataTable table;
  if (long result = converter->ParseDataTable(io, table)) return result;
  CLXAccountAssociations associations;
  int order = 0;
  for (const auto& row : table.GetRows()) {
    auto value = [&row](const char* key) {
      auto found = row.find(key);
      return found == row.end() ? Util::TString() : found->second;
    };
    associations.AddAssociation(value("LXLongName"), value("LXLongAccountName"),
                                std::to_string(order++).c_str());
  }
  return converter->CreateRowsXML(associations, io);
}

// ---- single values ---------------------------------------------------------------------------

long GetAccountNumberForLXName(Controller& c, Util::TString& io) {
  return c.GetProvider().GetAccountNumberForLXName(io);
}

long GetLXRetainedEarningsAccountName(Controller& c, Util::TString& io) {
  if (!c.GetWorkflowData()) return kNoWorkflow;
  c.GetWorkflowData()->GetRetainedEarningsAccountName(io);
  return 0;
}

long GetLXAccountSpecialType(Controller& c, Util::TString& io) {
  return c.GetProvider().GetLXAccountSpecialType(io);
}

long GetLXAccountIsBalanceSheet(Controller& c, Util::TString& io) {
  return c.GetProvider().GetLXAccountIsBalanceSheet(io);
}

long UncategorizedAccount(Controller& c, Util::TString& io, bool expense) {
  Util::TString name;
  bool created = false;
  long result = expense ? c.GetProvider().GetUncategorizedExpenseAccountName(name, created)
                        : c.GetProvider().GetUncategorizedIncomeAccountName(name, created);
  if (result != 0) return result;
  io = name;
  if (!created) return 0;
  // The new account joins the workflow's account tree.
  io = (std::string(name.c_str()) + kCreated).c_str();
  return c.GetWorkflowData() ? c.GetProvider().ReadLXAccounts(*c.GetWorkflowData()) : 0;
}
long GetLXAccountNameForUncategorizedExpense(Controller& c, Util::TString& io) {
  return UncategorizedAccount(c, io, true);
}
long GetLXAccountNameForUncategorizedIncome(Controller& c, Util::TString& io) {
  return UncategorizedAccount(c, io, false);
}

long IsOpenBillsForVendor(Controller& c, Util::TString& io) {
  COLBWorkFlowValidationRuleEngine writer;
  std::unique_ptr<CName> name;
  if (int32_t status = writer.LookupLXName(io, name)) {
    io = "false";
    return status;
  }
  bool answer = false;
  if (long result =
          c.GetProvider().HasOpenBillsForVendor(static_cast<uint32_t>(name->GetRecNum()), answer))
    return result;
  io = TrueFalse(answer);
  return 0;
}

// The bank of the account the front end names.
std::string BankOfAccount(const Util::TString& accountName) {
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() || !(account.GetName() == accountName)) continue;
    const char* bank =
        account.GetOnlineBankID() ? EBCache::MapBIDToBankName(account.GetOnlineBankID()) : nullptr;
    return std::string(bank ? bank : "").substr(0, 64);
  }
  return "";
}

long GetBankID(Controller& c, Util::TString& io) {
  return c.GetProvider().GetBankID(io, BankOfAccount(io).c_str());
}

long GetFILogoPath(Controller& c, Util::TString& io) {
  return c.GetProvider().GetFILogoPath(io, BankOfAccount(io).c_str());
}

}  // namespace

void COLBWorkflowMasterController::InsertCommands() {
  const std::pair<const char*, CommandHandler> kCommands[] = {
      {"SetChangedLXNames", SetChangedLXNames},
      {"SetChangedLXAccounts", SetChangedLXAccounts},
      {"DidLXNamesChange", DidLXNamesChange},
      {"DidLXAccountsChange", DidLXAccountsChange},
      {"DidLXClassesChange", DidLXClassesChange},
      {"DidLXPreferencesChange", DidLXPreferencesChange},
      {"DidLXOpenARTransactionsChange", DidLXOpenARTransactionsChange},
      {"DidLXOpenAPTransactionsChange", DidLXOpenAPTransactionsChange},
      {"CreateTransaction", CreateTransaction},
      {"CreateMultipleTransactions", CreateMultipleTransactions},
      {"ResetOneTimeMessage", ResetOneTimeMessage},
      {"ParseXML", ParseXML},
      {"GetLXOpenARTransactions", GetLXOpenARTransactions},
      {"GetLXOpenAPTransactions", GetLXOpenAPTransactions},
      {"GetFILogoPath", GetFILogoPath},
      {"GetBankID", GetBankID},
      {"GetLXClasses", GetLXClasses},
      {"GetLXNames", GetLXNames},
      {"GetLXAccounts", GetLXAccounts},
      {"GetAccountAssociationsForLXName", GetAccountAssociationsForLXName},
      {"GetLXRetainedEarningsAccountName", GetLXRetainedEarningsAccountName},
      {"GetAccountNumberForLXName", GetAccountNumberForLXName},
      {"IsOpenBillsForVendor", IsOpenBillsForVendor},
      {"ReadLXRegisterTransactions", ReadLXRegisterTransactions},
      {"GetLXAccountSpecialType", GetLXAccountSpecialType},
      {"GetLXAccountIsBalanceSheet", GetLXAccountIsBalanceSheet},
      {"GetLXAccountNameForUncategorizedExpense", GetLXAccountNameForUncategorizedExpense},
      {"GetLXAccountNameForUncategorizedIncome", GetLXAccountNameForUncategorizedIncome},
  };
  for (const auto& [name, handler] : kCommands) m_commands.emplace(name, handler);
}

bool COLBWorkflowMasterController::HasCommand(const char* command) const {
  return m_commands.count(command ? command : "") != 0;
}

Util::TString COLBWorkflowMasterController::GetErrorText(long code) {
  Util::TString text;
  // The list holds the text of code -(N + 100) as entry N.
  if (code < -100 && code > -32768 + 100)
    text.LoadStringA(GetOnlineInstance(), StringList::kWorkflowErrors,
                     static_cast<short>(-code - 100));
  return text;
}

long COLBWorkflowMasterController::ExecuteCmd(const char* command, Util::TString& inOut) {
  auto found = m_commands.find(command ? command : "");
  if (found == m_commands.end()) return kUnknownCommand;
  long result = found->second(*this, inOut);
  if (result != 0)
    inOut =
        m_data && m_data->HasLastErrorText() ? m_data->GetLastErrorText() : GetErrorText(result);
  return result;
}
