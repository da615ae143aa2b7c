// The console's view of the bank-feeds exchange: an account's documents as the front end gets
// them, and a front-end document through the parse command of its kind. A document this module
// wrote is read back table by table and compared with the account's data.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"
#include "host/win.h"

#include "bankfeeds/model/schema_registry.h"
#include "bankfeeds/model/xml_converter.h"
#include "bankfeeds/provider/workflow_provider.h"
#include "bankfeeds/workflow/workflow_controller.h"
#include "bankfeeds/workflow/workflow_source.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"

namespace {

// Three exported calls run inside Guarded and hand text to the caller's callback: one writes an
// account's XML, one parses a document, one lists the loaded model. Writing and reading back load
// the account into a local COLBWorkflowData, while listing drives the shared workflow controller
// and cleans it up afterwards. Parsing picks a converter method from the command name, or from the
// document's shape when no command is given. A module document given without a command is split
// into tables, which are compared by row and column position with tables rebuilt from the account.
// Status 0 means success, and -1 marks a document or command name the console does not know.
constexpr int32_t kUnknownDocument = -1;
constexpr const char* kWorkflowIndent = "     ";
constexpr const char* kListIndent = "    ";

using Output = std::function<void(const std::string&)>;

// Gives "" for success and for codes below -32668, so the caller prints the bare number. The lower
// bound keeps the entry number within a short: -32668 gives entry 32568, and -105 gives entry 5.
std::string ErrorText(int32_t code) {
  if (code >= 0 || code < -32768 + 100) return "";
  Util::TString text;
  // StringList::kWorkflowErrors holds the text of code -(N + 100) as entry N.
  text.LoadStringA(GetOnlineInstance(), StringList::kWorkflowErrors,
                   static_cast<short>(-code - 100));
  return text.c_str();
}

// The closing line of a parse: "result: 0" on success, otherwise the code followed by its error
// text when there is one.
std::string Result(int32_t code) {
  std::string text = "result: " + std::to_string(code);
  std::string error = ErrorText(code);
  return error.empty() ? text : text + " " + error;
}

// A value as a line shows it: control characters as \xHH.
std::string Shown(const char* value) {
  std::string out;
  for (const char* p = value; *p; ++p) {
    // The unsigned type matters: where char is signed, an accented Windows-1252 letter such as
    // 0xE9 is negative, would pass the test below 0x20 and come out as an escape. A tab becomes
    // \x09.
    auto c = static_cast<unsigned char>(*p);
    if (c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void PrintMap(const Output& out, const OLBKeyValueMap& map) {
  for (const auto& [key, value] : map) out("  " + std::string(key.c_str()) + " = " + Shown(value));
}

// ---- writing ---------------------------------------------------------------------------------

int32_t WriteDocument(int32_t recNum, const std::string& which, Util::TString& document) {
  // The account is loaded first whatever document is asked for, so a failed load returns its own
  // status even for a name that is not known; kUnknownDocument is returned only once the load has
  // succeeded.
  COLBWorkflowData data;
  int32_t status = LoadWorkflowData(recNum, data);
  if (status != 0) return status;
  auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  if (which.empty() || which == "workflow")
    return converter->CreateWorkflowDataXML(data, document, kWorkflowIndent);
  if (which == "accounts") return converter->CreateAccountsXML(data, document, kListIndent);
  // Classes do not come from the loaded workflow data. They are read from the data source into a
  // collection of their own, and a failed read returns before any XML is built.
  if (which == "classes") {
    CLXClasses classes;
    classes.SetRoot();
    status = GetWorkflowDataSource().ReadClasses(classes);
    return status != 0 ? status : converter->CreateClassesXML(classes, kListIndent, document);
  }
  if (which == "register")
    return converter->CreateCollectionXML(*data.GetLXRegisterTxns(), document);
  if (which == "candidates") return converter->CreateCollectionXML(*data.GetLXTxns(), document);
  // The aliases document has the store's name aliases, converted or not, when there are any,
  // then the dictionaries and the rules list.
  if (which == "aliases") {
    COLBWorkflowDataProvider& provider = COLBWorkflowMasterController::GetInstance()->GetProvider();
    // The aliases are read into the workflow data before the XML is built from that data, and
    // before HasAliases is asked whether there are any.
    provider.ReadAliases(data.GetAliases(), false, true);
    return converter->CreateAliasesXML(provider.HasAliases(), data, document);
  }
  return kUnknownDocument;
}

// ---- the tables an account's documents hold ---------------------------------------------

struct Table {
  // Cell c of a row belongs to column c. Compare indexes both by the same number, so a row must
  // hold at least as many cells as there are columns.
  COLBColumnMap columns;
  OLBRows rows;
};

// Adds two entries for a collection: its rows under the table name, and under "Dictionary" plus
// that name a single row holding the column captions. The first reference stays valid while the
// second entry is inserted, because std::map does not move its elements.
void AddTable(std::map<std::string, Table>& tables, IOLBDataCollection& collection) {
  Table& table = tables[collection.GetTableName().c_str()];
  table.columns = collection.GetColumns();
  collection.GetRows(table.rows);
  Table& dictionary = tables[std::string("Dictionary") + collection.GetTableName().c_str()];
  dictionary.columns = collection.GetColumns();
  OLBRow captions;
  for (const auto& [key, definition] : collection.GetColumns())
    captions.push_back(definition.GetCaption());
  dictionary.rows = {captions};
}

// Flattens the account tree with a parent ahead of its children, leaving out the root itself. A
// root holding A (with child A1) and B gives the rows A, A1, B. The order counts, since Compare
// matches rows by position.
void AddAccountRows(const CLXAccounts& node, OLBRows& rows, bool root) {
  if (!root) node.GetAccountRow(rows);
  for (const CLXAccounts& child : node.GetAccountChildren()) AddAccountRows(child, rows, false);
}

std::map<std::string, Table> ExpectedTables(COLBWorkflowData& data) {
  std::map<std::string, Table> tables;
  AddTable(tables, *data.GetDownloadedTxns());
  AddTable(tables, *data.GetLXTxns());
  AddTable(tables, *data.GetLXRegisterTxns());
  AddTable(tables, data.GetOnlineEnabledAccount());
  AddTable(tables, data.GetConstraints());
  AddTable(tables, data.GetAliases());
  AddTable(tables, data.GetAliasRules());
  CLXAccounts& accounts = data.GetLXAccounts();
  AddTable(tables, accounts);
  // The rows AddTable took are replaced by those of the tree walk, while its columns are kept. The
  // literal key therefore has to equal the collection's own table name; under another name the
  // rows would land in an entry without columns.
  tables["LXAccounts"].rows.clear();
  AddAccountRows(accounts, tables["LXAccounts"].rows, true);
  CLXClasses classes;
  AddTable(tables, classes);
  // The two grids are given only a dictionary entry, built from the schema registry; they have no
  // expected rows under their own table names.
  for (int id : {kSchemaGridDeposits, kSchemaGridExpenses}) {
    COLBDataCollectionSchema* registry = COLBDataCollectionSchema::GetInstance();
    Table& grid = tables[std::string("Dictionary") + registry->GetTableName(id).c_str()];
    grid.columns = registry->GetColumns(id);
    OLBRow captions;
    for (const auto& [key, definition] : grid.columns) captions.push_back(definition.GetCaption());
    grid.rows = {captions};
  }
  return tables;
}

// As the reader gives a text back: without white space at either end.
std::string Trimmed(const char* text) {
  // For "  ab " begin is 2 and the last kept character is at 3, so two characters are taken. A
  // text of white space alone has no begin and returns early, which keeps npos out of the
  // arithmetic.
  std::string s = text;
  size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

// "as written", or the first difference between what was read and the account's data.
std::string Compare(const Table& expected, const CDataTable& read) {
  const auto& rows = read.GetRows();
  // An empty table travels as one row of empty cells.
  size_t wanted = expected.rows.empty() ? 1 : expected.rows.size();
  if (rows.size() != wanted)
    return std::to_string(rows.size()) + " rows where the account's data give " +
           std::to_string(wanted);
  for (size_t r = 0; r < rows.size(); ++r) {
    // The count is checked before the names, so a surplus cell is reported here; the loop below
    // looks up only expected columns and would not notice it.
    if (rows[r].size() != expected.columns.size())
      return "row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
             " cells for " + std::to_string(expected.columns.size()) + " columns";
    for (size_t c = 0; c < expected.columns.size(); ++c) {
      const Util::TString& key = expected.columns[c].first;
      auto cell = rows[r].find(key);
      // With no expected rows the wanted text is "" for each column; the test also keeps rows[0]
      // of an empty vector from being read. Only the expected side is trimmed, and the cell read
      // is compared as it stands.
      std::string want = expected.rows.empty() ? "" : Trimmed(expected.rows[r][c]);
      if (cell == rows[r].end()) return "row " + std::to_string(r + 1) + " lacks " + key.c_str();
      if (std::string(cell->second.c_str()) != want)
        return "row " + std::to_string(r + 1) + ", " + key.c_str() + ": read \"" +
               Shown(cell->second) + "\" where the account's data hold \"" + Shown(want.c_str()) +
               "\"";
    }
  }
  return "as written";
}

// ---- reading -----------------------------------------------------------------------------------

// The element children of a node, with their names, in document order.
std::vector<std::pair<std::string, MSXML2::IXMLDOMNode>> Elements(const MSXML2::IXMLDOMNode& node) {
  std::vector<std::pair<std::string, MSXML2::IXMLDOMNode>> out;
  MSXML2::IXMLDOMNode child;
  node.get_firstChild(&child);
  while (child) {
    MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
    child.get_nodeType(&type);
    // Text and comment nodes between the elements, such as indentation, are passed over, so
    // callers can compare neighbouring entries by name.
    if (type == MSXML2::NODE_ELEMENT) {
      std::string name;
      child.get_nodeName(&name);
      out.emplace_back(name, child);
    }
    MSXML2::IXMLDOMNode next;
    child.get_nextSibling(&next);
    child = next;
  }
  return out;
}

// A document this module wrote: each run of rows of one table read as a data table.
int32_t ReadBackTables(int32_t recNum, const MSXML2::IXMLDOMElement& root, const Output& out) {
  COLBWorkflowData data;
  std::map<std::string, Table> expected;
  // When the account does not load, the expected tables stay empty: the document is still parsed
  // and its rows counted, but no line carries a comparison and the load's status is not reported.
  if (LoadWorkflowData(recNum, data) == 0) expected = ExpectedTables(data);
  // The rows of a "ListOf" part stand beside its dictionary, one level down.
  std::vector<std::pair<std::string, MSXML2::IXMLDOMNode>> parts;
  for (auto& element : Elements(root)) {
    // rfind with position 0 tests for a prefix. The children take the place of their "ListOf"
    // element in the flat list, so document order is kept for the grouping into runs.
    if (element.first.rfind("ListOf", 0) == 0) {
      for (auto& inner : Elements(element.second)) parts.push_back(inner);
    } else {
      parts.push_back(element);
    }
  }
  out("document: the module's own, each table read through ParseDataTable");
  // Holds the last failing status met, not the lowest; it stays 0 when each part was read. A part
  // that fails does not stop the ones after it.
  int32_t worst = 0;
  // Groups neighbouring parts of one name: A, A, B gives one document with two A rows and one with
  // B. The inner loop takes at least the part at i, so i = j moves on each time. A name that
  // returns after another one starts a new run, which is compared on its own with the whole
  // expected table.
  for (size_t i = 0; i < parts.size();) {
    size_t j = i;
    std::string rows;
    for (; j < parts.size() && parts[j].first == parts[i].first; ++j) {
      std::string xml;
      parts[j].second.get_xml(&xml);
      rows += xml;
    }
    std::string name = Util::Utf8ToCp1252(parts[i].first);
    // The DOM's names and XML are converted from UTF-8 to the host's code page, and the rows are
    // wrapped in a root element so that the run forms a complete document for ParseDataTable.
    Util::TString document(
        ("<OLBWorkflowDataType>" + Util::Utf8ToCp1252(rows) + "</OLBWorkflowDataType>").c_str());
    CDataTable table;
    int32_t status =
        COLBWorkFlowXMLConverterRuleEngine::GetInstance()->ParseDataTable(document, table);
    std::string line = name + ": " + std::to_string(table.GetRows().size()) + " row" +
                       (table.GetRows().size() == 1 ? "" : "s");
    if (status != 0) {
      line += ", " + Result(status);
      worst = status;
    } else if (auto found = expected.find(name); found != expected.end()) {
      line += ", " + Compare(found->second, table);
    }
    out(line);
    i = j;
  }
  out(Result(worst));
  return worst;
}

// Which parse command a front-end command's document goes to.
const std::map<std::string, std::string>& CommandDocuments() {
  // Built once, on first use, and shared by later calls. A parse name added here also needs a
  // branch in RunParse, which sends names it does not test for to ParseDataTable.
  static const std::map<std::string, std::string> kDocuments = [] {
    std::map<std::string, std::string> m;
    for (const char* c :
         {"CreateTransaction", "CreateTransactionAddMultiple", "UpdateTransaction",
          "UpdateManualMatchTransaction", "OpenLXFormWriteCheck", "OpenLXFormMakeDeposit",
          "OpenLXFormEnterCreditCardCharge", "OpenLXFormEnterCreditCardCredit",
          "OpenLXFormTransferFunds", "OpenLXFormMakeJournalEntriesMoneyIn",
          "OpenLXFormMakeJournalEntriesMoneyOut"})
      m[c] = "ParseTransaction";
    for (const char* c : {"CreateMultipleTransactions", "CreateMultipleTransactionsAddMultiple"})
      m[c] = "ParseTransactions";
    for (const char* c : {"AcceptMultipleMatches", "DeleteDownloadedTransactions"})
      m[c] = "ParseValues";
    for (const char* c : {"ParseXML", "UpdateLXAliases"}) m[c] = "ParseDataTable";
    for (const char* c : {"RunLXAddNewLXName", "RunLXAddNewLXAccount", "RunLXAddNewLXClass"})
      m[c] = "ParseEdListItem";
    for (const char* c : {"AddLXAliases", "EditLXAlias", "DeleteLXAlias"})
      m[c] = "ParseConditionsXML";
    // Each parse command also becomes a name for itself, so "ParseValues" can be given directly.
    // The loop runs over a copy, which keeps the entries being added from being visited in turn.
    for (const auto& entry : std::map<std::string, std::string>(m)) m[entry.second] = entry.second;
    return m;
  }();
  return kDocuments;
}

// The parse command a document's shape asks for.
std::string Guess(const MSXML2::IXMLDOMElement& root, const std::string& rootName) {
  // The root's name decides first, then the first child with a telling name, then the children of
  // the first child alone. ParseValues is never the answer, so a document of values needs its
  // command named.
  if (rootName == "TxnMappingRules") return "ParseConditionsXML";
  auto children = Elements(root);
  for (auto& [name, node] : children) {
    if (name == "LXSrcTransaction" || name == "LXTargetTransaction" ||
        name == "DownloadedTransaction")
      return "ParseTransaction";
    if (name == "AddNewLXEdlistItem") return "ParseEdListItem";
  }
  if (!children.empty())
    for (auto& [name, node] : Elements(children.front().second))
      if (name == "LXSrcTransaction") return "ParseTransactions";
  return "ParseDataTable";
}

int32_t RunParse(const std::string& parse, const Util::TString& text, const Output& out) {
  auto* converter = COLBWorkFlowXMLConverterRuleEngine::GetInstance();
  out("document: " + parse);
  int32_t status = 0;
  if (parse == "ParseTransaction" || parse == "ParseTransactions") {
    std::vector<stNewTransaction> transactions;
    if (parse == "ParseTransaction") {
      // A single transaction is read into a list of one, so both parse commands share the printing
      // below. What the converter filled in is printed even when the status is a failure.
      transactions.resize(1);
      status = converter->ParseTransaction(text, transactions.front());
    } else {
      status = converter->ParseTransactions(text, transactions);
    }
    for (size_t i = 0; i < transactions.size(); ++i) {
      const stNewTransaction& t = transactions[i];
      if (transactions.size() > 1) out("transaction " + std::to_string(i + 1));
      out("LXSrcTransaction");
      PrintMap(out, t.source);
      for (size_t k = 0; k < t.targets.size(); ++k) {
        out("LXTargetTransaction " + std::to_string(k + 1));
        PrintMap(out, t.targets[k]);
      }
      if (!t.downloaded.empty()) {
        out("DownloadedTransaction");
        PrintMap(out, t.downloaded);
      }
    }
  } else if (parse == "ParseValues") {
    std::vector<Util::TString> values;
    status = converter->ParseValues(text, values);
    out(std::to_string(values.size()) + " value" + (values.size() == 1 ? "" : "s"));
    for (const Util::TString& v : values) out("  " + Shown(v));
  } else if (parse == "ParseEdListItem") {
    stAddNewEdlistItem item;
    status = converter->ParseEdListItem(text, item);
    out("AddNewLXEdlistItem");
    PrintMap(out, item.fields);
  } else if (parse == "ParseConditionsXML") {
    // Nothing of the rule is printed; for this command the result line alone tells whether the
    // conditions were read.
    CAliasTxnRule rule;
    status = converter->ParseConditionsXML(text, &rule);
  } else {
    CDataTable table;
    status = converter->ParseDataTable(text, table);
    out("table " + std::string(table.GetTableName().c_str()) + ": " +
        std::to_string(table.GetRows().size()) + " row" + (table.GetRows().size() == 1 ? "" : "s"));
    for (size_t r = 0; r < table.GetRows().size(); ++r) {
      out("row " + std::to_string(r + 1));
      PrintMap(out, table.GetRows()[r]);
    }
  }
  out(Result(status));
  return status;
}

int32_t ParseDocument(int32_t recNum, const std::string& command, const Util::TString& text,
                      const Output& out) {
  // Stays empty when no command is given, and that is what allows guessing and reading back.
  // Naming a command, even ParseDataTable for a document of this module, sends the text straight
  // to that parser.
  std::string parse;
  if (!command.empty()) {
    auto found = CommandDocuments().find(command);
    if (found == CommandDocuments().end()) {
      out("no front-end command or parse command is named " + command);
      return kUnknownDocument;
    }
    parse = found->second;
  }
  std::unique_ptr<MSXML2::IXMLDOMDocument2> dom;
  Util::MSXML_XML::CreateDOMDocument(&dom);
  bool loaded = false;
  // The DOM is loaded from UTF-8 and serves only to choose the parser or to split the tables;
  // RunParse gets the text in the host's code page.
  dom->loadXML(Util::Cp1252ToUtf8(text.c_str()), &loaded);
  MSXML2::IXMLDOMElement root;
  std::string rootName;
  if (loaded && dom->get_documentElement(&root) == S_OK) root.get_nodeName(&rootName);
  // Reading back needs the workflow root, at least one element below it and a shape that Guess
  // takes for plain tables, so a transaction document under the same root still goes to its own
  // parser. The account's record number is used only on this path.
  if (parse.empty() && rootName == "OLBWorkflowDataType" && !Elements(root).empty() &&
      Guess(root, rootName) == "ParseDataTable")
    return ReadBackTables(recNum, root, out);
  // A document that does not load goes to the reader all the same, which says why.
  if (parse.empty()) parse = loaded ? Guess(root, rootName) : "ParseDataTable";
  return RunParse(parse, text, out);
}

// ---- the loaded model as tables ---------------------------------------------------------

// A cell on one line: tabs and line breaks would split it.
std::string Cell(const Util::TString& text) {
  // Each such character becomes one space, so a row keeps its number of columns. Unlike Shown,
  // this does not let the original character be told from a space.
  std::string cell = text.c_str();
  for (char& c : cell)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return cell;
}

void EmitTable(const Output& out, const char* title, IOLBDataCollection& collection) {
  out(std::string("#") + title);
  std::string header;
  for (const auto& [key, definition] : collection.GetColumns())
    header += (header.empty() ? "" : "\t") + std::string(key.c_str());
  out(header);
  OLBRows rows;
  collection.GetRows(rows);
  for (const OLBRow& row : rows) {
    std::string line;
    // The index decides on the tab, not whether the line is still empty: a row with the cells ""
    // and "5" must start with a tab, or its values would shift one column left.
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + Cell(row[i]);
    out(line);
  }
}

// The account's workflow as the controller loads it: its downloaded transactions, the match
// candidates and the register as the provider's lists report them, and the pairs.
int32_t ListModel(int32_t recNum, const Output& out) {
  // Unlike the other two calls, this one works on the controller's single shared instance, so it
  // starts a workflow there and must clean it up. When the start fails nothing is printed, but the
  // clean-up still runs.
  auto* controller = COLBWorkflowMasterController::GetInstance();
  int32_t status = controller->StartWorkflow(recNum);
  if (status == 0) {
    COLBWorkflowData& data = *controller->GetWorkflowData();
    EmitTable(out, "downloaded transactions", *data.GetDownloadedTxns());
    EmitTable(out, "match candidates", *data.GetLXTxns());
    EmitTable(out, "register", *data.GetLXRegisterTxns());
    out("#pairs");
    out("DownloadedID\tLXItemID\tState");
    for (const auto& [downloaded, lx] : data.GetMatchedPairs())
      out(std::to_string(downloaded) + "\t" + std::to_string(lx) + "\tMatched");
    for (const CDownloadedTxnItem& item : data.GetDownloadedTxns()->GetItems()) {
      // The pair is a range of map entries whose second member is the register item. A downloaded
      // item 7 with candidates 21 and 22 gives two lines, and one without candidates gives none.
      auto [first, last] = data.GetLXTxnItemsIDFromPartiallyMatchedDownloadedTxnID(item.id);
      for (auto it = first; it != last; ++it)
        out(std::to_string(item.id) + "\t" + std::to_string(it->second) + "\tPartiallyMatched");
    }
  }
  controller->CleanUpWorkflow();
  return status;
}

}  // namespace

extern "C" LX_EXPORT int32_t LXBFeedsListModel(int32_t recordNumber, LXBFeedsTextFn each,
                                               void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsListModel", kWorkflowUnexpected, [&] {
    Output out = [&](const std::string& line) {
      // The text belongs to the line being sent and is valid only during the call, so the callback
      // has to copy what it keeps. With a null callback the work is still done and the status
      // returned.
      if (each) each(context, line.c_str());
    };
    return ListModel(recordNumber, out);
  });
}

// The console's entry points, declared in lxonline/entry_points.h.
extern "C" LX_EXPORT int32_t LXBFeedsWriteDocument(int32_t recordNumber, const char* which,
                                                   LXBFeedsTextFn each, void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsWriteDocument", kWorkflowUnexpected, [&] {
    Util::TString document;
    int32_t status = WriteDocument(recordNumber, which ? which : "", document);
    // The whole document goes out in one call, and only on success; its text ends with this
    // function. A null name asks for the workflow document.
    if (status == 0 && each) each(context, document.c_str());
    return status;
  });
}

extern "C" LX_EXPORT int32_t LXBFeedsParseDocument(int32_t recordNumber, const char* command,
                                                   const char* document, LXBFeedsTextFn each,
                                                   void* context) {
  return Guarded(LX_HERE, "AOLB::LXBFeedsParseDocument", kWorkflowUnexpected, [&] {
    Output out = [&](const std::string& line) {
      if (each) each(context, line.c_str());
    };
    // A null command means the parser is guessed, and a null document is taken as empty text.
    // Output arrives line by line, with the status also as the return value.
    return ParseDocument(recordNumber, command ? command : "", document ? document : "", out);
  });
}
