// "rename-rules [--list or --add FILE or --edit ID FILE or --delete ID or --convert]" keeps the
// bank-feeds renaming rules of the company file as the front end's rules list sends them: one
// "TxnMappingRule" document per file; then lists every stored rule.
#include <cstdio>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"
#include "host/xmltools.h"

#include "console.h"
#include "document_file.h"
#include "output.h"

namespace {

struct Listing {
  int rules = 0;
};

void PrintRule(void* context, const char* document) {
  ++static_cast<Listing*>(context)->rules;
  std::printf("%s\n", Util::XMLDocumentToUtf8(document ? document : "").c_str());
}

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

bool RuleId(const std::string& text, int32_t& id) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  id = static_cast<int32_t>(std::stol(text));
  return id > 0;
}

int CmdRenameRules(Console& console, const ParsedArgs& args) {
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
  if (!file.empty() && !ReadDocumentFile(file, document)) return kExitRefused;
  auto rules = LX_MODULE_ENTRY(console.module(), LXBRenameRules);
  if (!rules) return Fail("the online module cannot keep renaming rules");
  Listing listing;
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
     "list it renames to. FILE holds one TxnMappingRule document as the front end sends it.\n",
     CompanyUse::kExisting,
     true,
     CmdRenameRules},
});

}  // namespace
