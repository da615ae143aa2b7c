// The console's recording of downloaded rows as the front end records them: the account's
// workflow opened under its right and locks, each row's transaction document filled from the row
// (its payee and category as chosen, or as recognition gave them), the creation command run
// through the front end's dispatch, the queue drained for the pushes it posted, and what was
// written read back from the register, split lines included, with the aliases learned. Also the
// Rules List's two lists: the renaming rules and the name aliases of the alias store.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/aliasstore.h"
#include "host/listlib.h"
#include "host/oleauto.h"
#include "host/toollib/money.h"
#include "host/trancore.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"
#include "host/xmltools.h"

#include "accounts/statement_rows.h"
#include "bankfeeds/model/cell_format.h"
#include "bankfeeds/model/match_rules.h"
#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "base/boundary.h"
#include "lxonline/entry_points.h"

namespace {

using Output = std::function<void(const std::string&)>;
using Controller = COLBWorkflowMasterController;

constexpr long kRuleCoversPayee = -130;
constexpr long kNoRuleRenamesTo = -1;

std::string Text(const Util::TString& text) { return text.c_str(); }

std::string Escaped(const Util::TString& text) {
  Util::TString copy = text;
  CLXXMLBuilder::ConvertReservedChars(copy);
  return copy.c_str();
}

std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + value + "</" + name + ">";
}

std::string Cents(int64_t cents) {
  bool negative = cents < 0;
  uint64_t magnitude = negative ? static_cast<uint64_t>(-(cents + 1)) + 1 : cents;
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction = "0" + fraction;
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

// The transaction the front end fills in for the row: a check or deposit (a charge or credit on
// a card account) of the row's amount, one split line in the category.
std::string RowDocument(const CDownloadedTxnItem& d, bool card, const Util::TString& payee,
                        const Util::TString& category) {
  const int64_t cents = d.amount.ToCents();
  const char* type =
      card ? (cents < 0 ? "CC Charge" : "CC Credit") : (cents < 0 ? "Check" : "Deposit");
  const std::string amount = Cents(cents < 0 ? -cents : cents);
  std::string xml = "<LXTransaction><LXSrcTransaction>";
  xml += Element("LXTransactionType", type) + Element("SrcDate", Text(OLBFormatDate(d.date))) +
         Element("SrcAmount", amount) + Element("SrcName", Escaped(payee)) +
         Element("SrcNumber", cents < 0 && !card ? Escaped(d.number) : "") +
         Element("SrcMemo", Escaped(d.memo));
  xml += "</LXSrcTransaction><LXTargetTransaction>";
  xml += Element("TargetAccount", Escaped(category)) + Element("TargetAmount", amount) +
         Element("TargetType", "USER") + Element("TargetBillable", "FALSE") +
         Element("TargetPayment", "0.00") + Element("TargetRecNum", "0");
  xml += "</LXTargetTransaction><DownloadedTransaction>";
  xml += Element("DownloadedTransactionID", std::to_string(d.id)) +
         Element("DownloadedTransactionPayee", Escaped(d.payee)) +
         Element("DownloadedTransactionRenamedPayee",
                 Escaped(d.namedBy.IsEmpty() ? Util::TString() : d.description)) +
         Element("DownloadedTransactionMemo", Escaped(d.memo));
  return xml + "</DownloadedTransaction></LXTransaction>";
}

// The row's payee: the one given, else the name recognition gave it.
Util::TString PayeeOf(const CDownloadedTxnItem& d, const char* given) {
  if (given && *given) return given;
  return d.namedBy.IsEmpty() ? Util::TString() : d.description;
}

// The row's category: the one given, else the account an advanced rule chose; without either
// the register writer takes the uncategorized account of the row's direction, made only when
// the transaction is recorded.
Util::TString CategoryOf(const CDownloadedTxnItem& d, const char* given) {
  if (given && *given) return given;
  return d.matchingAccount;
}

long RunThroughBuffer(Controller& c, const char* command, const std::string& argument) {
  size_t length = argument.size() + 1;
  _stXMLData buffer;
  buffer.data = static_cast<char*>(CoTaskMemAlloc(length));
  if (!buffer.data) return kWorkflowUnexpected;
  std::memcpy(buffer.data, argument.c_str(), length);
  long result = c.ExecuteCmd(command, &buffer);
  CoTaskMemFree(buffer.data);
  return result;
}

std::set<uint32_t> AliasIds(COLBWorkflowDataProvider& provider) {
  AliasRecordList records;
  provider.ReadAllAliasRecords(records);
  std::set<uint32_t> ids;
  for (const auto& record : records) ids.insert(record->aliasId);
  return ids;
}

// The register transaction of the recorded line, line by line, and the sum of its lines.
void PrintWritten(const std::string& recNum, const Output& out) {
  TargType first;
  if (!first.ReadThis(static_cast<uint32_t>(std::strtoul(recNum.c_str(), nullptr, 10)))) return;
  TransTag trans;
  if (trans.ReadTrans(first.GetTransNum(), 0, 0) != 1) return;
  int64_t sum = 0;
  for (short i = 0; i < trans.GetNumTargets(); ++i) {
    const TargType* t = trans.GetTargetByIndex(i);
    CAccnt account(t->GetAccnt());
    CName name(t->GetName());
    int64_t cents = t->GetAmount().ToCents();
    sum += cents;
    out("  line " + std::to_string(i + 1) + ": " +
        (account.IsValid() ? Text(account.GetQualifiedName()) : std::string("(no account)")) +
        (name.IsValid() ? " (" + Text(name.GetName()) + ")" : std::string()) + "  " + Cents(cents));
  }
  out("  the lines add up to " + Cents(sum) + (sum == 0 ? " (balanced)" : " (NOT balanced)"));
}

std::string RuleNote(long code) {
  if (code == 0) return "";
  if (code == kRuleCoversPayee) return "a renaming rule names this payee already";
  if (code == kNoRuleRenamesTo)
    return "no alias learned: a renaming rule covers the payee, or it is too short";
  return "no alias learned: " + std::to_string(code) + " " + Text(Controller::GetErrorText(code));
}

// Its lines go to the console in UTF-8: the row's payee as the bank sent it, every other text
// the host's.
int32_t RecordRows(int32_t recNum, int32_t row, const char* payee, const char* category,
                   LXBFeedsPumpFn pump, const Output& utf8) {
  const Output out = [&utf8](const std::string& host) { utf8(Util::Cp1252ToUtf8(host)); };
  CAccnt account(recNum);
  if (!account.IsValid()) return kProviderUnknownAccount;
  auto* c = Controller::GetInstance();
  Util::TString document;
  long status = c->OpenWorkflowForAccount(std::to_string(recNum).c_str(), document);
  if (status == 0 && !c->GetWorkflowData()) status = kWorkflowUnexpected;
  if (status != 0) {
    c->CleanUp();
    return static_cast<int32_t>(status);
  }
  COLBWorkflowData& data = *c->GetWorkflowData();
  std::vector<CDownloadedTxnItem> rows;
  std::vector<CDownloadedTxnItem> all;
  data.GetDownloadedTxnList(all);
  auto matched = [&data](const CDownloadedTxnItem& d) {
    int32_t x = 0;
    auto [first, last] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(d.id);
    return data.GetMatchedLXTxnID(d.id, x) == 0 || first != last;
  };
  for (const CDownloadedTxnItem& d : all) {
    if (row != 0 && d.id != row) continue;
    if (row != 0 && matched(d)) {
      out("row " + std::to_string(row) +
          " has a match in the register: accept it (--accept) rather than record it again");
      c->CleanUp();
      return kLXBFeedsRowHasMatch;
    }
    if (!matched(d)) rows.push_back(d);
  }
  if (rows.empty()) {
    c->CleanUp();
    if (row == 0) {
      out("no unmatched downloaded transaction to record");
      return 0;
    }
    out("row " + std::to_string(row) + " is no downloaded transaction of the account to review");
    return kWorkflowDownloadedNotFound;
  }
  const bool card = account.GetType() == kAccntTypeCreditCard;
  std::string documents;
  for (const CDownloadedTxnItem& d : rows)
    documents += RowDocument(d, card, PayeeOf(d, payee), CategoryOf(d, category));
  std::set<uint32_t> before = AliasIds(c->GetProvider());
  // One row as the transaction list records it; several as the add-multiple window does, which
  // learns an alias from each.
  const bool one = rows.size() == 1;
  long result =
      RunThroughBuffer(*c, one ? "CreateTransaction" : "CreateMultipleTransactionsAddMultiple",
                       one ? documents : "<LXTransactions>" + documents + "</LXTransactions>");
  // The pushes the recording posted run while the workflow still holds its data.
  if (pump) pump();
  const std::vector<CCreatedTransactionRecord> created = c->GetCreatedTransactions();
  if (created.empty() && result != 0)
    out("refused: " + std::to_string(result) + " " + Text(Controller::GetErrorText(result)));
  int refused = 0;
  for (size_t i = 0; i < created.size(); ++i) {
    const CCreatedTransactionRecord& r = created[i];
    const CDownloadedTxnItem& d = rows[i];
    const std::string head =
        Util::Cp1252ToUtf8("row " + std::to_string(d.id) + " (" + Text(OLBFormatDate(d.date)) +
                           ", " + Cents(d.amount.ToCents()) + ", ") +
        TextsAsSent(static_cast<uint32_t>(d.id), d.payee.c_str(), d.memo.c_str()).payee + "): ";
    if (r.result != 0) {
      ++refused;
      std::string text = Text(Controller::GetErrorText(r.result));
      utf8(head +
           Util::Cp1252ToUtf8(
               "refused: " + std::to_string(r.result) + " " + text +
               (!r.errorText.empty() && r.errorText != text ? " (" + r.errorText + ")" : "")));
      continue;
    }
    TargType first;
    uint32_t master =
        first.ReadThis(static_cast<uint32_t>(std::strtoul(r.recNum.c_str(), nullptr, 10)))
            ? first.GetMasterNum()
            : 0;
    // Recorded is matched: the transaction and its row's settling are one write.
    utf8(head + "recorded as transaction " + std::to_string(master) + ", matched to the row");
    PrintWritten(r.recNum, out);
    if (std::string note = RuleNote(r.ruleResult); !note.empty()) out("  " + note);
  }
  for (size_t i = created.size(); i < rows.size(); ++i, ++refused)
    out("row " + std::to_string(rows[i].id) + ": not tried after the one before");
  AliasRecordList after;
  c->GetProvider().ReadAllAliasRecords(after);
  for (const auto& record : after)
    if (!before.count(record->aliasId) &&
        (record->document.IsEmpty() || record->document == Util::TString(DMAlias::kConvertedMark)))
      out("learned: payees containing \"" + Text(record->aliasName) + "\" are named " +
          Text(record->name));
  c->CleanUp();
  if (refused == 0) return 0;
  return refused == static_cast<int>(rows.size()) ? -2 : -3;
}

// ---- the Rules List ------------------------------------------------------------------------

std::string OperationText(uint32_t code) {
  switch (code) {
    case 1:
      return "Matches Exactly";
    case 2:
      return "Contains";
    case 4:
      return "Starts With";
    case 8:
      return "Ends With";
    case kCriterionDoesNotContain:
      return "Does Not Contain";
    default:
      return "(test " + std::to_string(code) + ")";
  }
}

std::string Cell(const Util::TString& text) {
  std::string cell = text.c_str();
  for (char& ch : cell)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  return cell;
}

int32_t ListRules(int32_t which, const Output& out) {
  COLBWorkflowDataProvider& provider = Controller::GetInstance()->GetProvider();
  // The lists show the classic aliases of the names list too, as the bank feeds use them.
  provider.TakeClassicAliases();
  if (which == kLXBFeedsListRenamingRules) {
    AliasRuleList rules;
    Util::TString all;
    long result = provider.ReadTxnMappingRules(rules, all);
    out("#renaming rules");
    out("Id\tRenames to\tWhen the payee");
    for (const auto& rule : rules) {
      CAliasTxnRule::Pairs criteria;
      rule->GetMatchConditions(criteria, true);
      std::string when;
      for (const auto& [value, code] : criteria)
        when += (when.empty() ? "" : " or ") + OperationText(code) + " \"" + Cell(value) + "\"";
      out(Cell(rule->GetRuleId()) + "\t" + Cell(rule->GetRenameText()) + "\t" + when);
    }
    return static_cast<int32_t>(result);
  }
  if (which != kLXBFeedsListAliases) return -1;
  AliasRecordList records;
  long result = provider.ReadAllAliasRecords(records);
  out("#aliases");
  out("Alias\tTest\tName\tState");
  for (const auto& record : records) {
    const bool converted = record->document == Util::TString(DMAlias::kConvertedMark);
    if (!record->document.IsEmpty() && !converted) continue;  // a renaming rule's record
    out(Cell(record->aliasName) + "\t" +
        OperationText(record->aliasType == 16 ? 1 : record->aliasType) + "\t" + Cell(record->name) +
        "\t" + (converted ? "in use as a renaming rule" : "waits for its conversion"));
  }
  return static_cast<int32_t>(result);
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBFeedsRecordRows(int32_t recordNumber, int32_t row,
                                                const char* payee, const char* category,
                                                LXBFeedsPumpFn pump, LXBFeedsTextFn each,
                                                void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsRecordRows", static_cast<int32_t>(kWorkflowUnexpected),
                 [&] {
                   Output out = [&](const std::string& line) {
                     if (each) each(context, line.c_str());
                   };
                   return RecordRows(recordNumber, row, payee, category, pump, out);
                 });
}

extern "C" LX_EXPORT int32_t LXBFeedsListRules(int32_t which, LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsListRules", static_cast<int32_t>(kWorkflowUnexpected),
                 [&] {
                   Output out = [&](const std::string& line) {
                     if (each) each(context, line.c_str());
                   };
                   return ListRules(which, out);
                 });
}
