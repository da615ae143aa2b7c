// The workflow controller's command table: each front-end command by its name, run with the
// command's text as its argument and its reply. The map of this file: the dispatch, the change
// flags, the end of a batch of date questions, then the queries of the host's lists and single
// values.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/olbstore.h"
#include "host/oleauto.h"
#include "host/olengine/caches.h"
#include "host/preflib.h"
#include "host/toollib/records.h"
#include "host/utilcore/tstring.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/new_transaction.h"
#include "bankfeeds/provider/register_writer.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_forms.h"
#include "bankfeeds/workflow/workflow_source.h"
#include "base/boundary.h"
#include "base/log.h"
#include "base/module_instance.h"
#include "base/string_lists.h"

namespace {

// Returned by commands that need the workflow's data when there is none. It lies in the range
// GetErrorText maps to the workflow error list, where it selects entry 1.
constexpr long kNoWorkflow = -101;
// Both numbers are entries of the kCategorization string list, used in GetErrorText: 9 answers
// code 0, and 8 stands in for a failure that has no text of its own.
constexpr short kNoErrorEntry = 9;
constexpr short kMissingErrorEntry = 8;
constexpr const char* kDefaultHelpId = "HAP_OLB_ONLINE_BANKING_CENTER";
constexpr const char* kListIndent = "    ";
// Appended to an account name in the reply when the command had to create that account, so the
// front end must split it off before using the name.
constexpr const char* kCreated = "::::CREATED";

using Controller = COLBWorkflowMasterController;

// Command replies use lower case, while the linked mark of a register line is written as TRUE or
// FALSE; the two forms are not interchangeable.
const char* TrueFalse(bool on) { return on ? "true" : "false"; }

// ---- change flags ----------------------------------------------------------------------------

long SetChangedLXNames(Controller& c, Util::TString&) {
  // A raised names flag makes the next ReadLXRegisterTransactions read the whole register again;
  // the accounts flag does the same.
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
  // This state is a number rather than a bool like the other flags, so a nonzero value of whatever
  // size is reported as true.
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

// The four alias reads of before: the front end no longer asks them.
long NoLongerServed(Controller&, Util::TString&) { return kWorkflowUnknownCommand; }

// ---- creating transactions: workflow_creation.cpp -------------------------------------------

long ResetOneTimeMessage(Controller&, Util::TString&) {
  // The batch belongs to the validation engine's class, not to this controller or a workflow, so
  // engine objects made later share it. Recording a document runs this command before its creation
  // command; without it, the date questions of an earlier batch would carry over.
  COLBWorkFlowValidationRuleEngine::ResetDateBatch();
  return 0;
}

// ---- the host's lists ----------------------------------------------------------------------

long GetLXNames(Controller& c, Util::TString& io) {
  return c.GetProvider().GetLXNamesXML(kListIndent, io);
}

// Works in two steps through the workflow's data: the provider fills the accounts there, then the
// converter writes the XML from that same data. The order matters, since the converter would
// otherwise describe the accounts of an earlier read.
long GetLXAccounts(Controller& c, Util::TString& io) {
  if (!c.GetWorkflowData()) return kNoWorkflow;
  COLBWorkflowData& data = *c.GetWorkflowData();
  // Here and in the commands below, the code declared in the condition is nonzero on failure and
  // is returned at once, so no reply is built from a failed read. ExecuteCmd then puts the error
  // text in the reply.
  if (long result = c.GetProvider().ReadLXAccounts(data)) return result;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateAccountsXML(data, io,
                                                                              kListIndent);
}

// The provider separates visible from hidden classes, and the reply is built from the visible ones
// alone.
long GetLXClasses(Controller& c, Util::TString& io) {
  CLXClasses visible;
  CLXClasses hidden;
  if (long result = c.GetProvider().ReadLXClasses(visible, hidden)) return result;
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateClassesXML(visible, kListIndent,
                                                                             io);
}

// A failed read is not reported: the reply holds what was read.
long GetAccountAssociationsForLXName(Controller& c, Util::TString& io) {
  // The text holds the name on entry and is replaced by the XML at the end, so the provider has to
  // read it first. Without a preferences record the prefill choice counts as off.
  PrefsTag* prefs = PrefGetPrefHandle();
  CLXAccountAssociations associations;
  c.GetProvider().ReadAccountAssociations(io, prefs && prefs->GetPrefillAccounts(),
                                          static_cast<uint32_t>(c.GetCurrentAccountRecNum()),
                                          associations);
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateCollectionXML(associations, io);
}

// The reply joins two collections in one document, with the undeposited funds passed ahead of the
// open invoices. The bills command below uses the same form, with the bills ahead of the payable
// accounts.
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

// In the advanced mode a register line the matching linked to a partly matched downloaded
// transaction is shown as linked; the other modes keep what the register says.
void MarkLinkedRegisterTxns(const Controller& c, COLBWorkflowData& data) {
  // In the other modes the function leaves before touching a line, which is what preserves the
  // register's own marks. It also leaves when there are no downloaded transactions to take links
  // from.
  if (c.GetBankFeedsMode() != kAdvancedBankFeedsMode || !data.GetDownloadedTxns()) return;
  std::set<int32_t> linked;
  for (const CDownloadedTxnItem& d : data.GetDownloadedTxns()->GetItems()) {
    auto [from, to] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(d.id);
    for (auto pair = from; pair != to; ++pair) linked.insert(pair->second);
  }
  // Lines outside the set are written as FALSE rather than skipped, so a mark from an earlier call
  // disappears once its partial match is gone.
  for (CLXRegisterTxnItem& item : data.GetLXRegisterTxns()->GetItems())
    item.linked = linked.count(item.id) != 0 ? "TRUE" : "FALSE";
}

// The register is read again when asked, or when a list it names changed; otherwise the open
// register list kept the data current, and only the partial links are marked again.
long ReadLXRegisterTransactions(Controller& c, Util::TString& io) {
  // The check comes first because the steps below use the data without testing it again.
  if (!c.GetWorkflowData()) return kNoWorkflow;
  COLBWorkflowData& data = *c.GetWorkflowData();
  // A change is turned into the reload flag, which may also have been raised elsewhere, so the one
  // test below covers both reasons to read again.
  if (c.NamesChanged() || c.AccountsChanged() || c.ClassesChanged())
    c.SetRegisterReloadNeeded(true);
  if (c.GetRegisterReloadNeeded()) {
    TCritType* criteria = nullptr;
    // On failure this returns before the old lines are cleared and with the reload flag still
    // raised, so the next call tries the reload again.
    if (long r = COLBWorkFlowMatchingRuleEngine::CreateAllDatesCriteria(
            data.GetCurrentAccountRecNum(), &criteria))
      return r;
    // The old lines go before the new read fills the same collection; otherwise lines already held
    // could appear twice.
    data.ClearLXRegisterTxns();
    long opened = 0;
    {
      // The inner braces set the lifetime of this object: it covers the bulk read and is destroyed
      // before the criteria are deleted and the reply is built.
      CReactToRegisterChangesOff quiet(c);
      // The bulk mark is set just around the opening of the list, so that the data can tell this
      // mass fill from single changes arriving later.
      data.SetRegisterBulkRead(true);
      opened = c.GetProvider().OpenRegisterTxList(&criteria, &data);
      data.SetRegisterBulkRead(false);
    }
    // The criteria were created for this call and are released here before the result is examined,
    // so a failed opening frees them too. Deleting a null pointer does nothing, should the call
    // above have cleared it.
    delete criteria;
    c.SetRegisterReloadNeeded(false);
    if (opened != 0) return opened;
  } else {
    MarkLinkedRegisterTxns(c, data);
  }
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->CreateCollectionXML(
      *data.GetLXRegisterTxns(), io);
}

// The associations of the table with their order renumbered from 0.
long ParseXML(Controller&, Util::TString& io) {
  // The text is parsed into rows of named values, and the rows are rebuilt as associations. The
  // order comes from a counter and not from the input: three rows get 0, 1 and 2 in the table's
  // sequence, whatever order values they carried.
  auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  CDataTable table;
  if (long result = converter->ParseDataTable(io, table)) return result;
  CLXAccountAssociations associations;
  int order = 0;
  for (const auto& row : table.GetRows()) {
    // A row without the key yields an empty text, so an incomplete row still becomes an
    // association and still uses up a number.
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
  // The name is taken from the workflow's data and not from the provider, which is why this
  // command needs a workflow when the other single values do not.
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

// Shared by the expense and income commands. Asking for the name can create the account, so this
// query may change the company's account list. An existing account is answered by its plain name;
// a new one named Uncategorized Income is answered as Uncategorized Income::::CREATED.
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
  // The account may be created with no workflow open, and then there is no tree to refresh. With
  // one open, a failed refresh becomes the result of the command.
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
  // The name must resolve to a record first, because the provider asks for bills by record number.
  // The use of name below relies on the lookup having filled it whenever the status is 0.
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

// The bank of the account the front end names; false when no account has that name.
bool BankOfAccount(const Util::TString& accountName, std::string& bank) {
  // The walk ends at the first record number that is not positive. It compares the account's own
  // name, not its qualified one, and the first account with that name decides.
  EdListViewIter accounts(kListTypeAccounts);
  for (int32_t recNum = accounts.First(); recNum > 0; recNum = accounts.Next()) {
    CAccnt account(recNum);
    if (!account.IsValid() || !(account.GetName() == accountName)) continue;
    // An account with no online bank, or one whose bank has no known name, gives an empty bank
    // name but still counts as found. The false result is thus kept for names that match no
    // account.
    const char* name =
        account.GetOnlineBankID() ? EBCache::MapBIDToBankName(account.GetOnlineBankID()) : nullptr;
    // The bank's name is cut to its first 64 bytes; a shorter name is kept whole.
    bank = std::string(name ? name : "").substr(0, 64);
    return true;
  }
  return false;
}

// A name no account has is refused, rather than answered with whatever bank the walk left.
long GetBankID(Controller& c, Util::TString& io) {
  std::string bank;
  // The account name is read from the text before the provider receives the same text for its
  // answer, so the bank must be found first. GetFILogoPath follows the same order.
  if (!BankOfAccount(io, bank)) return kWorkflowUnknownAccount;
  return c.GetProvider().GetBankID(io, bank.c_str());
}

long GetFILogoPath(Controller& c, Util::TString& io) {
  std::string bank;
  if (!BankOfAccount(io, bank)) return kWorkflowUnknownAccount;
  return c.GetProvider().GetFILogoPath(io, bank.c_str());
}

}  // namespace

// Fills the tables that ExecuteCmd, HasCommand and GetHelpId search. The names are the contract
// with the front end: renaming one here makes the old name an unknown command. A handler has the
// form of those above, taking the controller and one text that is both argument and reply, and
// returning 0 for success.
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
      {"OnUIClose", WorkflowFormCommands::OnUIClose},
      {"SelectOLBWorkflowWindow", WorkflowFormCommands::SelectOLBWorkflowWindow},
      {"DoCloseLXFormOLBWorkflow", WorkflowFormCommands::DoCloseLXFormOLBWorkflow},
      {"DoCloseLXFormAddMultiple", WorkflowFormCommands::DoCloseLXFormAddMultiple},
      {"DoCloseLXFormTransactionList", WorkflowFormCommands::DoCloseLXFormTransactionList},
      {"CloseAccSummaryWindow", WorkflowFormCommands::CloseAccSummaryWindow},
      {"OpenHelp", WorkflowFormCommands::OpenHelp},
      {"ForceDataRefresh", WorkflowFormCommands::ForceDataRefresh},
      {"DoForceDataGridRefresh", WorkflowFormCommands::DoForceDataGridRefresh},
      {"IsLXActivatingOLBWorkflowWnd", WorkflowFormCommands::IsLXActivatingOLBWorkflowWnd},
      {"IsZMSMessageNeeded", WorkflowFormCommands::IsZMSMessageNeeded},
      {"OpenLXFormWriteCheck", WorkflowFormCommands::OpenLXFormWriteCheck},
      {"OpenLXFormMakeDeposit", WorkflowFormCommands::OpenLXFormMakeDeposit},
      {"OpenLXFormEnterCreditCardCharge", WorkflowFormCommands::OpenLXFormEnterCreditCardCharge},
      {"OpenLXFormEnterCreditCardCredit", WorkflowFormCommands::OpenLXFormEnterCreditCardCredit},
      {"OpenLXFormTransferFunds", WorkflowFormCommands::OpenLXFormTransferFunds},
      {"OpenLXFormMakeJournalEntriesMoneyIn",
       WorkflowFormCommands::OpenLXFormMakeJournalEntriesMoneyIn},
      {"OpenLXFormMakeJournalEntriesMoneyOut",
       WorkflowFormCommands::OpenLXFormMakeJournalEntriesMoneyOut},
      {"OpenRegisters", WorkflowFormCommands::OpenRegisters},
      {"OpenLXContactInfo", WorkflowFormCommands::OpenLXContactInfo},
      {"RunLXAddNewLXName", WorkflowFormCommands::RunLXAddNewLXName},
      {"RunLXAddNewLXAccount", WorkflowFormCommands::RunLXAddNewLXAccount},
      {"RunLXAddNewLXClass", WorkflowFormCommands::RunLXAddNewLXClass},
      {"ShowOLBModePreference", WorkflowFormCommands::ShowOLBModePreference},
      {"DisplayPreFillDiscardOneTimeMessage",
       WorkflowFormCommands::DisplayPreFillDiscardOneTimeMessage},
      {"ShowMessageBoxNonPrintableCharactersInLXNames",
       WorkflowFormCommands::ShowMessageBoxNonPrintableCharactersInLXNames},
      {"SetEditMenuTitle", WorkflowFormCommands::SetEditMenuTitle},
      {"SetCutMenuItemIsEnabled", WorkflowFormCommands::SetCutMenuItemIsEnabled},
      {"SetCopyMenuItemIsEnabled", WorkflowFormCommands::SetCopyMenuItemIsEnabled},
      {"SetPasteMenuItemIsEnabled", WorkflowFormCommands::SetPasteMenuItemIsEnabled},
      {"SetRHSGridRowActiveState", WorkflowFormCommands::SetRHSGridRowActiveState},
  };
  // Adding a name that is already present leaves the earlier handler in place, so a duplicate
  // entry would be ignored without a sign.
  for (const auto& [name, handler] : kCommands) m_commands.emplace(name, handler);
  // The retired names stay in the table, so HasCommand still accepts them. They therefore pass
  // through the full dispatch and get an error text as reply, whereas a name the table lacks
  // leaves the text as it was.
  for (const char* name : {"ReadAllAliases", "ReadAliasesByAliasName", "ReadAliasesByLXLongName",
                           "ReadLXNameByAliasName"})
    m_commands.emplace(name, NoLongerServed);
  // Topics are the front end's names, and several can lead to one help page: HelpTopicMoneyIn and
  // HelpTopicCreateDeposit share theirs.
  const std::pair<const char*, const char*> kHelpTopics[] = {
      {"DeleteDownloadedTransactions", "HAP_OLB_TASK_DELETE_DL_TRANS"},
      {"AddMultiple", "HAP_OLB_ADD_MULTIPLE_WINDOW"},
      {"HelpTopicManualMatch", "HAP_OLB_MANUAL_MATCH"},
      {"HelpTopicPayLXBill", "HAP_OLB_TASK_RECORD_BILL_PAYMENT"},
      {"HelpTopicNoDateToDisplay", "HAP_OLB_ADD_DL_TRANS_TO_LX_WINDOW"},
      {"HelpTopicMoneyIn", "HAP_OLB_TASK_RECORD_LX_DEPOSIT"},
      {"HelpTopicMoneyOut", "HAP_OLB_TASK_RECORD_LX_EXPENSE"},
      {"HelpTopicCreateCCPayment", "HAP_OLB_TASK_RECORD_CC_PAYMENT"},
      {"HelpTopicCreateCCCredit", "HAP_OLB_TASK_RECORD_CC_CREDIT"},
      {"HelpTopicCreateCCCharge", "HAP_OLB_TASK_RECORD_CC_CHARGE"},
      {"HelpTopicCreateExpense", "HAP_OLB_TASK_RECORD_LX_EXPENSE"},
      {"HelpTopicCreateDeposit", "HAP_OLB_TASK_RECORD_LX_DEPOSIT"},
      {"HelpTopicRenamingRuleForm", "HAP_OLB_MANAGE_ALIAS"},
      {"HelpTopicLiabilityMoneyIn", "HAP_OLB_TASK_RECORD_LIAB_PAYMENT"},
      {"HelpTopicLiabilityMoneyOut", "HAP_OLB_TASK_RECORD_LIAB_CHARGE"},
      {"MatchedTransactions", "HAP_OLB_TASK_CONFIRM_MATCH"}};
  for (const auto& [topic, id] : kHelpTopics) m_helpTopics.emplace(topic, id);
}

bool COLBWorkflowMasterController::HasCommand(const char* command) const {
  // A null name is looked up as an empty one, since a string cannot be built from a null pointer.
  return m_commands.count(command ? command : "") != 0;
}

// Turns a result code into text in two stages: the entry for the code itself, then a general one
// if that gave nothing. Code -102 loads entry 2 of the workflow errors and -217 loads entry 117,
// while -155, -212 or a positive code goes straight to the general entry.
Util::TString COLBWorkflowMasterController::GetErrorText(long code) {
  Util::TString text;
  HINSTANCE instance = GetOnlineInstance();
  if (code == 0) {
    text.LoadStringA(instance, StringList::kCategorization, kNoErrorEntry);
  } else if ((code <= -101 && code >= -211 && code != -155 && code != -170 && code != -191) ||
             (code <= -214 && code >= -217)) {
    // The list holds the text of code -(N + 100) as entry N; -214 to -217 are the register
    // writer's refusals, which say which rule refused.
    text.LoadStringA(instance, StringList::kWorkflowErrors, static_cast<short>(-code - 100));
  }
  // An entry that loads as empty text also ends here, so a gap in the list does not leave a
  // failure without words. Code 0 is excluded, because the general entry describes a failure.
  if (text.IsEmpty() && code != 0)
    text.LoadStringA(instance, StringList::kCategorization, kMissingErrorEntry);
  return text;
}

// An unknown or null topic gets the help page of the online banking center, so the caller has a
// page to open in each case.
Util::TString COLBWorkflowMasterController::GetHelpId(const char* topic) const {
  auto found = m_helpTopics.find(topic ? topic : "");
  return found == m_helpTopics.end() ? Util::TString(kDefaultHelpId)
                                     : Util::TString(found->second.c_str());
}

// Runs one command on a text that is its argument on entry and its reply on return. Success leaves
// what the handler wrote; failure replaces it with an error text, so a half-written reply does not
// reach the caller. An unknown name returns early, before the text or the controller's state is
// touched.
long COLBWorkflowMasterController::ExecuteCmd(const char* command, Util::TString& inOut) {
  auto found = m_commands.find(command ? command : "");
  if (found == m_commands.end()) return kWorkflowUnknownCommand;
  long result = 0;
  try {
    result = found->second(*this, inOut);
  } catch (const std::exception& e) {
    LogError(LX_HERE, "AOLB::error in %s: %s", found->first.c_str(), e.what());
    result = kWorkflowUnexpected;
  } catch (...) {
    LogError(LX_HERE, "AOLB::error in %s: unknown exception", found->first.c_str());
    result = kWorkflowUnexpected;
  }
  // Whatever path a handler left by, the register's changes reach the front end again.
  m_reactToRegisterChanges = true;
  if (result != 0) {
    // The data is tested after the handler has run, since a command may open or end the workflow.
    // The host's own reason is preferred, being more specific than the list's text for the code.
    bool hostText = m_data && m_data->HasLastErrorText();
    inOut = hostText ? m_data->GetLastErrorText() : GetErrorText(result);
  }
  // A host's text belongs to the command that met it, not to the ones after it.
  if (m_data) m_data->SetLastErrorText("");
  return result;
}

// The form the front end calls, carrying the text in a block of COM task memory. The block must
// come from CoTaskMemAlloc, because this method frees it and leaves a new one for the caller to
// free. With an unknown command or a null buffer nothing is exchanged, and the caller keeps what
// it passed.
long COLBWorkflowMasterController::ExecuteCmd(const char* command, _stXMLData* data) {
  SendChangeFromWithin(true);
  if (!HasCommand(command)) return kWorkflowUnknownCommand;
  if (!data || !data->data) {
    LogError(
        LX_HERE,
        "COLBWorkflowMasterController::CopyFromXmlBuffer - error:\nNull data buffer received.");
    PostDataChangeNotification();
    return kWorkflowNullBuffer;
  }
  // The argument is read up to its terminating zero; the size given by the caller is not
  // consulted.
  Util::TString text(data->data);
  long result = ExecuteCmd(command, text);
  // The front end's block goes, and the reply travels in a new one it frees.
  CoTaskMemFree(data->data);
  // The pointer is cleared at once, so if no new block can be had the caller finds null and does
  // not free the old one a second time.
  data->data = nullptr;
  // The size counts the terminating zero: the reply true is reported as 5 bytes.
  size_t length = std::strlen(text.c_str()) + 1;
  data->size = static_cast<uint32_t>(length);
  auto* block = static_cast<char*>(CoTaskMemAlloc(length));
  // A failed allocation does not change the result, which still tells how the command itself
  // ended. A caller must therefore test the pointer before it reads the reply.
  if (!block) {
    LogError(LX_HERE,
             "COLBWorkflowMasterController::CopyToXmlBuffer - error:\nCoTaskMemAlloc failed.");
  } else {
    std::memcpy(block, text.c_str(), length);
    data->data = block;
  }
  // The notification comes after the reply is in place, and failed commands reach it as well.
  PostDataChangeNotification();
  return result;
}

// ---- the module's exports
// ------------------------------------------------------------------------

extern "C" LX_EXPORT long LXOLBWorkflow_ExecuteCmd(const char* command, _stXMLData* data) {
  // A handler's exceptions are already turned into codes inside ExecuteCmd; this guard is for what
  // runs around it, such as fetching the controller, copying the text and notifying.
  return Guarded(
      LX_HERE, "AOLB::error in LXOLBWorkflow_ExecuteCmd", static_cast<long>(kWorkflowUnexpected),
      [&] { return COLBWorkflowMasterController::GetInstance()->ExecuteCmd(command, data); });
}

extern "C" LX_EXPORT bool LXOLBWorkflow_GetAskBeforeCreatingPref() {
  return Guarded(LX_HERE, "AOLB::error in LXOLBWorkflow_GetAskBeforeCreatingPref", false, [] {
    PrefsTag* prefs = PrefGetPrefHandle();
    // Just the stored value 1 counts as on. Another value, or no preferences record, answers
    // false; the automatic creation preference below is read the same way.
    return prefs && prefs->GetOlbExpressModeAskSet() == 1;
  });
}

extern "C" LX_EXPORT bool LXOLBWorkflow_GetAutoCreatePref() {
  return Guarded(LX_HERE, "AOLB::error in LXOLBWorkflow_GetAutoCreatePref", false, [] {
    PrefsTag* prefs = PrefGetPrefHandle();
    return prefs && prefs->GetOlbExpressModeAutoSet() == 1;
  });
}

extern "C" LX_EXPORT void LXOLBWorkflow_SetAskBeforeCreatingPref(int ask) {
  GuardedVoid(LX_HERE, "AOLB::error in LXOLBWorkflow_SetAskBeforeCreatingPref", [ask] {
    // The number is reduced to yes or no, so 1 and 2 store the same choice. Without a preferences
    // record nothing is stored, and the caller is not told.
    if (PrefsTag* prefs = PrefGetPrefHandle()) prefs->SetolbExpressModeAskSet(ask != 0);
  });
}

// Called for the effect of GetInstance, whose pointer is dropped. Unlike the exports above it is
// not declared extern "C", so it is exported under its C++ name, and callers that link to it
// depend on that.
LX_EXPORT void COLBWorkflowMasterControllerInitMod() {
  GuardedVoid(LX_HERE, "AOLB::error in COLBWorkflowMasterControllerInitMod",
              [] { COLBWorkflowMasterController::GetInstance(); });
}
