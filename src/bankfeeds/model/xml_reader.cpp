// The documents the bank-feeds front end sends: each is loaded into the host's DOM and walked
// by the parse command of its kind, which checks only the structure and copies element texts
// into plain records. Messages go to the host log at level 5 with event type 5.
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "host/utilcore/tstring.h"

#include "bankfeeds/model/workflow_data.h"
#include "bankfeeds/model/xml_converter.h"
#include "base/log.h"

const char* const kSrcTransactionFields[9] = {"SrcDate",
                                              "SrcNumber",
                                              "SrcName",
                                              "SrcMemo",
                                              "SrcAccount",
                                              "SrcAmount",
                                              "LXTransactionType",
                                              "SpecialInstructions/UseUncategorizedIncomeAccount",
                                              "SpecialInstructions/UseUncategorizedExpenseAccount"};
const char* const kTargetTransactionFields[11] = {
    "TargetAccount",  "TargetAmount", "TargetMemo",   "TargetName",
    "TargetBillable", "TargetClass",  "TargetNumber", "LXTransactionType",
    "TargetRecNum",   "TargetType",   "TargetPayment"};
const char* const kDownloadedTransactionFields[4] = {
    "DownloadedTransactionID", "DownloadedTransactionPayee", "DownloadedTransactionRenamedPayee",
    "DownloadedTransactionMemo"};
const char* const kEdListItemFields[4] = {"ParentName", "ViewType", "DefaultView", "UserInput"};

namespace {

constexpr int kReaderLevel = 5;

void Message(const Util::SourceContext& context, const std::string& text) {
  Util::Ops::MessageFunctor(Util::GetOps(), context, kReaderLevel, Util::kEventDiagnostic)(
      "%s", text.c_str());
}

Util::TString HostText(const std::string& utf8) {
  return Util::TString(Util::Utf8ToCp1252(utf8).c_str());
}

enum class Walk { kDone, kStopped, kFirstChildFailed, kNextSiblingFailed };

// Visits the children of a node in document order, from the first child through each next
// sibling, until visit answers non-zero (kept in result) or a DOM call fails.
template <class Visit>
Walk WalkChildren(const MSXML2::IXMLDOMNode& parent, int32_t& result, Visit&& visit) {
  MSXML2::IXMLDOMNode child;
  if (FAILED(parent.get_firstChild(&child))) return Walk::kFirstChildFailed;
  while (child) {
    result = visit(child);
    if (result != 0) return Walk::kStopped;
    MSXML2::IXMLDOMNode next;
    if (FAILED(child.get_nextSibling(&next))) return Walk::kNextSiblingFailed;
    child = next;
  }
  return Walk::kDone;
}

// A walk's failing DOM call, logged; its code.
int32_t WalkFailure(Walk walk, int32_t firstChildCode, const char* nextSiblingText) {
  if (walk == Walk::kFirstChildFailed) {
    Message(LX_HERE, "get_firstChild failed");
    return firstChildCode;
  }
  Message(LX_HERE, nextSiblingText);
  return kWorkflowCannotReadTransaction;
}

bool Named(const Util::TString& name, const char* literal) { return OLBEqualNoCase(name, literal); }

}  // namespace

// ---- entry points ----------------------------------------------------------------------------

template <class Command, class Output>
int32_t COLBWorkFlowXMLConverterRuleEngine::RunParse(const Util::TString& text, Output& out) {
  m_command.reset();
  m_command = std::make_unique<Command>(out);
  int32_t result = ParseInput(text);
  m_command.reset();
  return result;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseTransaction(const Util::TString& text,
                                                             stNewTransaction& out) {
  return RunParse<CParseCmdTransaction>(text, out);
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseTransactions(const Util::TString& text,
                                                              std::vector<stNewTransaction>& out) {
  return RunParse<CParseCmdTransactions>(text, out);
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseValues(const Util::TString& text,
                                                        std::vector<Util::TString>& out) {
  return RunParse<CParseCmdValues>(text, out);
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseDataTable(const Util::TString& text,
                                                           CDataTable& out) {
  return RunParse<CParseCmdDataTable>(text, out);
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseEdListItem(const Util::TString& text,
                                                            stAddNewEdlistItem& out) {
  return RunParse<CParseCmdEdListItem>(text, out);
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseConditionsXML(const Util::TString& text,
                                                               CAliasTxnRule* rule) {
  m_command.reset();
  m_command = std::make_unique<CParseCmdConditionsXML>(rule);
  int32_t result = ParseInput(text);
  m_command.reset();
  return result;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseInput(const Util::TString& text) {
  // The DOM needs no per-thread start here, so the start that could fail is gone.
  try {
    std::unique_ptr<MSXML2::IXMLDOMDocument2> document;
    if (FAILED(Util::MSXML_XML::CreateDOMDocument(&document)) || !document) {
      Message(LX_HERE, "Failed to initialize MSXML DOM parser");
      return kWorkflowCannotReadTransaction;
    }
    if (FAILED(document->put_async(false))) {
      Message(LX_HERE, "Put_Async Failed");
      return kWorkflowCannotReadTransaction;
    }
    // Nothing outside the document is read: no validation, no external resolution.
    document->put_validateOnParse(false);
    document->put_resolveExternals(false);
    bool loaded = false;
    if (FAILED(document->loadXML(Util::Cp1252ToUtf8(text.c_str()), &loaded))) {
      Message(LX_HERE, "Error loading XML \n");
      return kWorkflowCannotReadTransaction;
    }
    MSXML2::IXMLDOMParseError error;
    document->get_parseError(&error);
    if (error.errorCode != 0) {
      Util::Ops::MessageFunctor(Util::GetOps(), LX_HERE, kReaderLevel, Util::kEventDiagnostic)(
          "XML parsing error %s in line %d at pos %d", HostText(error.srcText).c_str(), error.line,
          error.linepos);
      Message(LX_HERE, "XML parsing error: " + Util::Utf8ToCp1252(error.reason));
      return kWorkflowCannotReadTransaction;
    }
    MSXML2::IXMLDOMElement root;
    if (document->get_documentElement(&root) != S_OK || !root) {
      Message(LX_HERE, "No LXTransaction Node found");
      return kWorkflowCannotReadTransaction;
    }
    if (!m_command) return kWorkflowUnexpected;
    return m_command->Execute(root);
  } catch (const std::exception& e) {
    // No exception leaves the reader: the caller gets the code of an unreadable document.
    LogError(LX_HERE, "AOLB::error in ParseInput: %s", e.what());
    return kWorkflowCannotReadTransaction;
  }
}

int32_t CParseCmdTransaction::Execute(const MSXML2::IXMLDOMElement& root) {
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->DoParseTransaction(root, m_out);
}

int32_t CParseCmdTransactions::Execute(const MSXML2::IXMLDOMElement& root) {
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->DoParseTransactions(root, m_out);
}

int32_t CParseCmdValues::Execute(const MSXML2::IXMLDOMElement& root) {
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->DoParseValues(root, m_out);
}

int32_t CParseCmdDataTable::Execute(const MSXML2::IXMLDOMElement& root) {
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->DoParseDataTable(root, m_out);
}

int32_t CParseCmdEdListItem::Execute(const MSXML2::IXMLDOMElement& root) {
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->DoParseEdListItem(root, m_out);
}

int32_t CParseCmdConditionsXML::Execute(const MSXML2::IXMLDOMElement& root) {
  return COLBWorkFlowXMLConverterRuleEngine::GetInstance()->DoParseConditionsXML(root, m_out);
}

// ---- node helpers ----------------------------------------------------------------------------

Util::TString COLBWorkFlowXMLConverterRuleEngine::GetChildElementText(
    const MSXML2::IXMLDOMNode& node, const char* path) {
  MSXML2::IXMLDOMNode selected;
  if (node.selectSingleNode(path, &selected) != S_OK || !selected) return Util::TString();
  std::string text;
  selected.get_text(&text);
  return HostText(text);
}

Util::TString COLBWorkFlowXMLConverterRuleEngine::GetNodeTagName(const MSXML2::IXMLDOMNode& node) {
  MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
  HRESULT hr = node.get_nodeType(&type);
  if (!Verify(SUCCEEDED(hr) && type == MSXML2::NODE_ELEMENT, LX_HERE,
              "SUCCEEDED(hr) && (type == MSXML2::NODE_ELEMENT)"))
    return Util::TString();
  std::string name;
  node.get_nodeName(&name);
  return HostText(name);
}

Util::TString COLBWorkFlowXMLConverterRuleEngine::GetNodeTypeValue(
    const MSXML2::IXMLDOMNode& node) {
  MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
  HRESULT hr = node.get_nodeType(&type);
  if (!Verify(SUCCEEDED(hr) && type == MSXML2::NODE_ATTRIBUTE, LX_HERE,
              "SUCCEEDED(hr) && (type == MSXML2::NODE_ATTRIBUTE)"))
    return Util::TString();
  std::string value;
  node.get_nodeValue(&value);
  return HostText(value);
}

// ---- field readers ---------------------------------------------------------------------------

int32_t COLBWorkFlowXMLConverterRuleEngine::ReadFields(const MSXML2::IXMLDOMNode& node,
                                                       const char* const* names, size_t count,
                                                       OLBKeyValueMap& map) {
  for (size_t i = 0; i < count; ++i) {
    int32_t status = AddKeyValuePairToMapKeyVal(map, names[i], GetChildElementText(node, names[i]));
    if (status != 0) return status;
  }
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseSrcTransactionNode(const MSXML2::IXMLDOMNode& node,
                                                                    stNewTransaction& out) {
  return ReadFields(node, kSrcTransactionFields, std::size(kSrcTransactionFields), out.source);
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseTargetTransactionNode(
    const MSXML2::IXMLDOMNode& node, stNewTransaction& out) {
  OLBKeyValueMap target;
  int32_t status =
      ReadFields(node, kTargetTransactionFields, std::size(kTargetTransactionFields), target);
  if (status == 0) out.targets.push_back(std::move(target));
  return status;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseDownloadedTransactionNode(
    const MSXML2::IXMLDOMNode& node, stNewTransaction& out) {
  return ReadFields(node, kDownloadedTransactionFields, std::size(kDownloadedTransactionFields),
                    out.downloaded);
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseEdListItemNode(const MSXML2::IXMLDOMNode& node,
                                                                stAddNewEdlistItem& out) {
  return ReadFields(node, kEdListItemFields, std::size(kEdListItemFields), out.fields);
}

namespace {

// The own text of an element child of a row or list. A child that is no element has no name
// to stand for, so the row or list is refused rather than read with a name it does not have.
bool ChildText(const MSXML2::IXMLDOMNode& child, const Util::TString& name, const char* where,
               Util::TString& text) {
  if (name.IsEmpty()) {
    LogError(LX_HERE, "AOLB::error in %s: a child without an element name cannot be read", where);
    return false;
  }
  std::string utf8;
  child.get_text(&utf8);
  text = HostText(utf8);
  return true;
}

}  // namespace

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseGenericTableNode(const MSXML2::IXMLDOMNode& row,
                                                                  CDataTable& out) {
  OLBKeyValueMap cells;
  int32_t result = 0;
  Walk walk = WalkChildren(row, result, [&](const MSXML2::IXMLDOMNode& cell) {
    Util::TString name = GetNodeTagName(cell);
    Util::TString text;
    if (!ChildText(cell, name, "ParseGenericTableNode", text))
      return kWorkflowCannotReadTransaction;
    return AddKeyValuePairToMapKeyVal(cells, name, text);
  });
  if (walk == Walk::kFirstChildFailed || walk == Walk::kNextSiblingFailed)
    return WalkFailure(walk, kWorkflowCannotReadTransaction, "get_nextSibling failed");
  if (walk == Walk::kStopped) return result;
  out.GetRows().push_back(std::move(cells));
  return 0;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ParseGenericListOfValues(
    const MSXML2::IXMLDOMNode& list, std::vector<Util::TString>& out) {
  int32_t result = 0;
  // Each child gives its own text, so a name repeated in one list gives each of its values.
  Walk walk = WalkChildren(list, result, [&](const MSXML2::IXMLDOMNode& value) {
    Util::TString text;
    if (!ChildText(value, GetNodeTagName(value), "ParseGenericListOfValues", text))
      return kWorkflowCannotReadTransaction;
    out.push_back(text);
    return 0;
  });
  if (walk == Walk::kFirstChildFailed || walk == Walk::kNextSiblingFailed)
    return WalkFailure(walk, kWorkflowCannotReadTransaction, "get_nextSibling failed");
  return result;
}

// ---- documents -------------------------------------------------------------------------------

int32_t COLBWorkFlowXMLConverterRuleEngine::DoParseTransaction(const MSXML2::IXMLDOMElement& root,
                                                               stNewTransaction& out) {
  int sources = 0;
  int targets = 0;
  int32_t result = 0;
  Walk walk = WalkChildren(root, result, [&](const MSXML2::IXMLDOMNode& child) -> int32_t {
    Util::TString name = GetNodeTagName(child);
    if (Named(name, "LXSrcTransaction")) {
      ++sources;
      return ParseSrcTransactionNode(child, out);
    }
    if (Named(name, "LXTargetTransaction")) {
      ++targets;
      return ParseTargetTransactionNode(child, out);
    }
    if (Named(name, "DownloadedTransaction")) {
      ParseDownloadedTransactionNode(child, out);  // a second one leaves the first one's fields
      return 0;
    }
    Message(LX_HERE, std::string("Invalid Node: ") + name.c_str() + "\n");
    return kWorkflowCannotReadTransaction;
  });
  if (walk == Walk::kNextSiblingFailed)
    return WalkFailure(walk, kWorkflowCannotReadTransaction, "get_nextSibling failed");
  if (walk == Walk::kFirstChildFailed)
    return WalkFailure(walk, kWorkflowCannotReadTransaction, "get_nextSibling failed");
  if (sources != 1) {
    Message(LX_HERE, "Invalid Number of Source Transaction Nodes");
    result = kWorkflowCannotReadTransaction;
  }
  if (targets < 1) {
    Message(LX_HERE, "Invalid Number of Target Transaction Nodes");
    result = kWorkflowCannotReadTransaction;
  }
  return result;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::DoParseTransactions(
    const MSXML2::IXMLDOMElement& root, std::vector<stNewTransaction>& out) {
  int32_t result = 0;
  Walk walk = WalkChildren(root, result, [&](const MSXML2::IXMLDOMNode& child) -> int32_t {
    MSXML2::IXMLDOMElement element;
    if (FAILED(child.QueryElement(&element)) || !element) {
      Message(LX_HERE, "QueryInterface failed");
      return kWorkflowCannotReadTransaction;
    }
    stNewTransaction transaction;
    int32_t status = DoParseTransaction(element, transaction);
    if (status != 0) {
      Message(LX_HERE, "Failure parsing transaction node");
      return status;
    }
    out.push_back(std::move(transaction));
    return 0;
  });
  if (walk == Walk::kFirstChildFailed || walk == Walk::kNextSiblingFailed)
    return WalkFailure(walk, kWorkflowCannotReadTransaction, "get_nextSibling failed");
  return result;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::DoParseValues(const MSXML2::IXMLDOMElement& root,
                                                          std::vector<Util::TString>& out) {
  int32_t result = 0;
  Walk walk = WalkChildren(root, result, [&](const MSXML2::IXMLDOMNode& list) -> int32_t {
    GetNodeTagName(list);  // a list's name is not used
    int32_t status = ParseGenericListOfValues(list, out);
    if (status != 0) Message(LX_HERE, "Failure parsing table node");
    return status;
  });
  if (walk == Walk::kFirstChildFailed || walk == Walk::kNextSiblingFailed)
    return WalkFailure(walk, kWorkflowCannotReadTransaction, "get_nextSibling failed");
  return result;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::DoParseDataTable(const MSXML2::IXMLDOMElement& root,
                                                             CDataTable& out) {
  int32_t result = 0;
  Walk walk = WalkChildren(root, result, [&](const MSXML2::IXMLDOMNode& row) -> int32_t {
    Util::TString name = GetNodeTagName(row);
    if (!out.GetTableName().IsEmpty() && !Named(out.GetTableName(), name)) {
      Message(LX_HERE,
              std::string("Invalid XML: Table types must be homogeneous. Inconsistent table name "
                          "found: ") +
                  name.c_str());
      return kWorkflowCannotReadTransaction;
    }
    out.SetTableName(name);
    int32_t status = ParseGenericTableNode(row, out);
    if (status != 0) Message(LX_HERE, "Failure parsing table node");
    return status;
  });
  if (walk == Walk::kFirstChildFailed || walk == Walk::kNextSiblingFailed)
    return WalkFailure(walk, kWorkflowCannotReadTransaction, "get_nextSibling failed");
  return result;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::DoParseEdListItem(const MSXML2::IXMLDOMElement& root,
                                                              stAddNewEdlistItem& out) {
  int items = 0;
  int32_t result = 0;
  Walk walk = WalkChildren(root, result, [&](const MSXML2::IXMLDOMNode& child) -> int32_t {
    Util::TString name = GetNodeTagName(child);
    if (Named(name, "AddNewLXEdlistItem")) {
      ++items;
      return ParseEdListItemNode(child, out);
    }
    Message(LX_HERE, std::string("Invalid Node: ") + name.c_str() + "\n");
    return kWorkflowCannotReadEdListItem;
  });
  if (walk == Walk::kFirstChildFailed) return WalkFailure(walk, kWorkflowCannotReadEdListItem, "");
  if (walk == Walk::kNextSiblingFailed)
    return WalkFailure(walk, kWorkflowCannotReadEdListItem,
                       "get_nextSibling failed inside DoParseEdListItem");
  if (items != 1) {
    Message(LX_HERE, "Invalid Number of EdList Item Nodes");
    result = kWorkflowCannotReadTransaction;
  }
  return result;
}

namespace {

// The first element among the node and its following siblings (null when none): the groups of
// a rule are found by position, and text between elements is not one of them.
MSXML2::IXMLDOMNode FirstElementFrom(MSXML2::IXMLDOMNode node) {
  while (node) {
    MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
    if (SUCCEEDED(node.get_nodeType(&type)) && type == MSXML2::NODE_ELEMENT) return node;
    MSXML2::IXMLDOMNode next;
    if (FAILED(node.get_nextSibling(&next))) return MSXML2::IXMLDOMNode();
    node = next;
  }
  return node;
}

bool HasAttributes(const MSXML2::IXMLDOMNode& node) {
  MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
  return SUCCEEDED(node.get_nodeType(&type)) && type == MSXML2::NODE_ELEMENT;
}

}  // namespace

int32_t COLBWorkFlowXMLConverterRuleEngine::ConditionOperationFromKeyword(
    const Util::TString& keyword) {
  static const std::pair<const char*, int32_t> kOperations[] = {{"MATCHES EXACTLY", 1},
                                                                {"CONTAINS", 2},
                                                                {"STARTS WITH", 4},
                                                                {"ENDS WITH", 8},
                                                                {"DOES NOT CONTAIN", 512}};
  for (const auto& [text, code] : kOperations)
    if (Named(keyword, text)) return code;
  return -1;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::ActionTypeFromText(const Util::TString& type) {
  std::string lower(type.c_str());
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "rename") return 1;
  if (lower == "categorize") return 2;
  if (lower == "split") return 3;
  return 4;
}

int32_t COLBWorkFlowXMLConverterRuleEngine::DoParseConditionsXML(const MSXML2::IXMLDOMElement& root,
                                                                 CAliasTxnRule* rule) {
  if (rule == nullptr) return kWorkflowCannotReadTransaction;
  rule->ClearAliases();
  // An attribute the rules written here always carry; a document without it is refused.
  auto attribute = [&](const MSXML2::IXMLDOMNode& node, const char* name, Util::TString& out) {
    MSXML2::IXMLDOMNode item;
    if (node.getNamedItem(name, &item) != S_OK || !item) {
      Message(LX_HERE, std::string("AOLB::DoParseConditionsXML: missing attribute ") + name);
      return false;
    }
    out = GetNodeTypeValue(item);
    return true;
  };
  Util::TString id;
  if (!attribute(root, "Id", id)) return kWorkflowCannotReadTransaction;
  rule->SetRuleId(id);

  MSXML2::IXMLDOMNode first;
  if (FAILED(root.get_firstChild(&first))) {
    Message(LX_HERE, "get_firstChild failed");
    return 0;
  }
  MSXML2::IXMLDOMNode conditions = FirstElementFrom(first);
  if (!conditions) {
    Message(LX_HERE, "AOLB::DoParseConditionsXML: a rule without conditions and actions");
    return kWorkflowCannotReadTransaction;
  }
  int32_t result = 0;
  Walk walk = WalkChildren(conditions, result, [&](const MSXML2::IXMLDOMNode& child) -> int32_t {
    if (!HasAttributes(child)) return 0;  // a comment or text adds nothing
    GetNodeTagName(child);                // the element's name is not used
    Util::TString operation, type, value;
    if (!attribute(child, "operation", operation) || !attribute(child, "type", type) ||
        !attribute(child, "value", value))
      return kWorkflowCannotReadTransaction;
    auto code = static_cast<uint32_t>(ConditionOperationFromKeyword(operation));
    rule->AddMatchCondition(value, code,
                            Util::CompareStrings(type.c_str(), "Description", 0) == Util::kEqual);
    return 0;
  });
  if (walk == Walk::kStopped) return result;
  if (walk == Walk::kNextSiblingFailed) return WalkFailure(walk, 0, "get_nextSibling failed");
  if (walk == Walk::kFirstChildFailed) Verify(false, LX_HERE, "SUCCEEDED(hr)");

  MSXML2::IXMLDOMNode afterConditions;
  if (FAILED(conditions.get_nextSibling(&afterConditions))) {
    Message(LX_HERE, "get_firstChild failed");
    return 0;
  }
  MSXML2::IXMLDOMNode actions = FirstElementFrom(afterConditions);
  if (!actions) {
    Message(LX_HERE, "AOLB::DoParseConditionsXML: a rule without actions");
    return kWorkflowCannotReadTransaction;
  }
  walk = WalkChildren(actions, result, [&](const MSXML2::IXMLDOMNode& child) -> int32_t {
    if (!HasAttributes(child)) return 0;
    GetNodeTagName(child);
    Util::TString type, value;
    if (!attribute(child, "type", type) || !attribute(child, "value", value))
      return kWorkflowCannotReadTransaction;
    rule->AddAction(value, static_cast<uint32_t>(ActionTypeFromText(type)));
    return 0;
  });
  if (walk == Walk::kStopped) return result;
  if (walk == Walk::kNextSiblingFailed) return WalkFailure(walk, 0, "get_nextSibling failed");
  if (walk == Walk::kFirstChildFailed) Verify(false, LX_HERE, "SUCCEEDED(hr)");
  return 0;  // later children of the rule are not read
}
