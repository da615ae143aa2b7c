// "rename-rules [--list or --add FILE or --edit ID FILE or --delete ID or --convert]" keeps the
// bank-feeds renaming rules of the company file as the front end's rules list sends them: one
// "TxnMappingRule" document per file; then lists every stored rule.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "host/msxml.h"
#include "host/utilcore/codepage.h"
#include "host/xmltools.h"

#include "console.h"
#include "document_file.h"
#include "output.h"

namespace {

// The count that CmdRenameRules passes through the module as an untyped context and PrintRule
// raises, so that an empty list can be told from a printed one.
struct Listing {
  int rules = 0;
};

// Gives "" when the element has no such attribute, so a missing attribute and an empty one look
// the same to the callers.
std::string Attribute(const MSXML2::IXMLDOMNode& element, const char* name) {
  MSXML2::IXMLDOMNode attribute;
  std::string value;
  if (element.getNamedItem(name, &attribute) == S_OK) attribute.get_nodeValue(&value);
  return value;
}

// Each element child of the node at the path ("Conditions"), in document order.
std::vector<MSXML2::IXMLDOMNode> Children(const MSXML2::IXMLDOMNode& rule, const char* path) {
  std::vector<MSXML2::IXMLDOMNode> children;
  MSXML2::IXMLDOMNode parent;
  // A rule without the named part gives an empty list, which RuleWords puts into words; it is not
  // treated as an error.
  if (rule.selectSingleNode(path, &parent) != S_OK) return children;
  MSXML2::IXMLDOMNode child;
  for (HRESULT hr = parent.get_firstChild(&child); hr == S_OK && child;) {
    MSXML2::DOMNodeType type = MSXML2::NODE_INVALID;
    child.get_nodeType(&type);
    // Text and comment nodes between the elements, such as the line breaks of an indented
    // document, are passed over.
    if (type == MSXML2::NODE_ELEMENT) children.push_back(child);
    MSXML2::IXMLDOMNode next;
    hr = child.get_nextSibling(&next);
    child = next;
  }
  return children;
}

// A condition's operation in words, as the rule reader knows the keywords.
std::string OperationWords(const std::string& keyword) {
  // Pairs of the stored keyword and its wording. The comparison is exact and case-sensitive, so
  // "contains" in lower case matches no row and falls through to the text for a test that never
  // holds.
  const char* const kWords[][2] = {{"MATCHES EXACTLY", "is exactly"},
                                   {"CONTAINS", "contains"},
                                   {"STARTS WITH", "starts with"},
                                   {"ENDS WITH", "ends with"},
                                   {"DOES NOT CONTAIN", "does not contain"}};
  for (const auto& w : kWords)
    if (keyword == w[0]) return w[1];
  return "(test \"" + keyword + "\", which never holds)";
}

// A stored rule as a bookkeeper reads it: its id and name, which downloaded payees it takes
// and what it does with them. A document that does not read as a rule is shown as it is.
std::string RuleWords(const std::string& xml) {
  MSXML2::IXMLDOMDocument2 document;
  bool loaded = false;
  MSXML2::IXMLDOMElement rule;
  // Both the call's result and the loaded flag must be good before the root element is asked for.
  // On failure the caller gets the text back unchanged.
  if (document.loadXML(xml, &loaded) != S_OK || !loaded ||
      document.get_documentElement(&rule) != S_OK)
    return xml;
  std::string text = "rule " + Attribute(rule, "Id") + ": " + Attribute(rule, "RuleName") + "\n";
  std::vector<MSXML2::IXMLDOMNode> conditions = Children(rule, "Conditions");
  text +=
      conditions.empty() ? "  takes no downloaded payee\n" : "  takes a downloaded payee that\n";
  // Conditions after the first begin with "or", since one that holds is enough. The field is named
  // only when it is not the usual Description: CONTAINS with the value GRN BSKT prints as:
  // contains "GRN BSKT".
  for (size_t i = 0; i < conditions.size(); ++i) {
    std::string field = Attribute(conditions[i], "type");
    text += std::string("    ") + (i ? "or " : "") +
            (field == "Description" ? "" : "(in its " + field + ") ") +
            OperationWords(Attribute(conditions[i], "operation")) + " \"" +
            Attribute(conditions[i], "value") + "\"\n";
  }
  for (const MSXML2::IXMLDOMNode& action : Children(rule, "Actions")) {
    std::string type = Attribute(action, "type");
    std::string value = Attribute(action, "value");
    // The type is lowered so that "Rename" and "RENAME" are both recognised. The cast to unsigned
    // char is needed because tolower is undefined for negative values, which bytes above 127 can
    // be where char is signed.
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (type == "rename")
      text += "  and renames it " + value + "\n";
    else
      text += "  and does " + type + " with \"" + value + "\"\n";
  }
  return text;
}

// The callback the module is given for the stored rules; the context must be the Listing of
// CmdRenameRules. A null document is counted too and read as empty text.
void PrintRule(void* context, const char* document) {
  ++static_cast<Listing*>(context)->rules;
  std::string xml = Util::XMLDocumentToUtf8(document ? document : "");
  // Texts of the document may hold control characters: each line is shown escaped.
  std::string words = RuleWords(xml);
  // The text is split at its line breaks before escaping, so the breaks themselves are not
  // escaped. For "ab\ncd" the first pass prints 0 to 2 and moves start to 3; the second finds no
  // break, prints up to 5 and sets start to 6, which ends the loop. A final line break adds no
  // blank line.
  for (size_t start = 0; start < words.size();) {
    size_t end = words.find('\n', start);
    if (end == std::string::npos) end = words.size();
    std::printf("%s\n", EscapeText(words.substr(start, end - start)).c_str());
    start = end + 1;
  }
}

// Words for a result other than 0. A result without a case of its own is shown by its number, so
// it can still be told apart.
std::string Refusal(int32_t result) {
  switch (result) {
    case kLXBRulesOtherId:
      return "the document's Id is not the rule named";
    case kLXBRulesNoRule:
      return "no renaming rule has that id";
    case -1:
      return "the rule could not be stored";
    case -128:
      return "the company file's aliases could not be read or written";
    case -131:
      return "the file is not a renaming rule the front end sends (see the log)";
    default:
      return "refused (result " + std::to_string(result) + ")";
  }
}

// Takes digits only, so signs and spaces are refused. At most nine digits means at most 999999999,
// which fits an int32_t and keeps stol from throwing. "007" gives 7, while "0" is refused, as that
// id marks a rule still to be added.
bool RuleId(const std::string& text, int32_t& id) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  id = static_cast<int32_t>(std::stol(text));
  return id > 0;
}

int CmdRenameRules(Console& console, const ParsedArgs& args) {
  // Listing is the default, so --list needs no branch below. The chain takes the first option it
  // finds, and the OneOf(1) group in the registration covers the same options.
  int32_t action = kLXBRulesList;
  int32_t id = 0;
  std::string file;
  if (args.Given("--add")) {
    action = kLXBRulesAdd;
    file = args.Value("--add");
  } else if (args.Given("--edit")) {
    action = kLXBRulesEdit;
    file = args.Value("FILE");
    if (!RuleId(args.Value("--edit"), id)) return Fail("--edit takes the id of a rule: 1, 2, ...");
  } else if (args.Given("--delete")) {
    action = kLXBRulesDelete;
    if (!RuleId(args.Value("--delete"), id))
      return Fail("--delete takes the id of a rule: 1, 2, ...");
  } else if (args.Has("--convert")) {
    action = kLXBRulesConvert;
  }
  std::string document;
  // Only --add and --edit set a file; the other actions send an empty document. The file is read
  // before the module is called, so one that cannot be read changes no rule.
  if (!file.empty() && !ReadDocumentFile(file, document)) return kExitRefused;
  auto rules = LX_MODULE_ENTRY(console.module(), LXBRenameRules);
  if (!rules) return Fail("the online module cannot keep renaming rules");
  Listing listing;
  // A single call carries out the action and hands rules to PrintRule. The count is read right
  // afterwards, so this relies on the callbacks being finished when the call returns.
  int32_t result = rules(action, id, document.c_str(), PrintRule, &listing);
  if (result != 0) return Fail(Refusal(result));
  if (listing.rules == 0) std::printf("(no renaming rules)\n");
  return kExitDone;
}

CommandRegistrar kRenameRulesCommands({
    {460,
     "rename-rules",
     {Flag("--list", "lists the stored rules (the default)").OneOf(1),
      Option("--add", "FILE", "stores a new rule").OneOf(1).Writes(),
      Option("--edit", "ID", "rewrites rule ID from FILE (the document's Id must be ID)")
          .OneOf(1)
          .Writes(),
      Word("FILE").Required().With("--edit"),
      Option("--delete", "ID", "deletes rule ID").OneOf(1).Writes(),
      Flag("--convert", "turns the names' aliases into rules, once per company file")
          .OneOf(1)
          .Writes()},
     "keeps the bank-feeds renaming rules, then lists them",
     "A renaming rule gives downloaded payees that meet its conditions the name of the names\n"
     "list it renames to; one condition that holds is enough. FILE holds one rule, an XML\n"
     "document in UTF-8:\n"
     "  <TxnMappingRule Id=\"0\" RuleName=\"Groceries\">\n"
     "    <Conditions>\n"
     "      <Condition type=\"Description\" NextLogicalOperator=\"OR\" operation=\"CONTAINS\"\n"
     "                 value=\"GRN BSKT\"/>\n"
     "    </Conditions>\n"
     "    <Actions><Action type=\"Rename\" value=\"Green Basket\"/></Actions>\n"
     "  </TxnMappingRule>\n"
     "Id is 0 for --add and the rule's id for --edit. operation is MATCHES EXACTLY,\n"
     "CONTAINS, STARTS WITH, ENDS WITH or DOES NOT CONTAIN; value is the downloaded payee's\n"
     "text it tests; the Rename action's value is a name of the names list. Escape & < > \"\n"
     "in values as &amp; &lt; &gt; &quot;.\n",
     CompanyUse::kExisting,
     true,
     CmdRenameRules},
});

}  // namespace
