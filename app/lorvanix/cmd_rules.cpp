// "rules [--add FILE or --delete ID or --list [--json]]": the advanced rules of the bank-feeds
// centre. --add saves the first rule of a rules document (the JSON the front end sends: id 0
// for a new rule, a stored rule's id to change it); a document that cannot be read, or a rule
// that is incomplete, stores nothing.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"

namespace {

// A rules document is one rule or a few; a bound keeps a wrong file out of memory.
constexpr std::streamsize kMaxDocumentBytes = 4 << 20;

// Turns a non-zero result of the module's save or delete entry into the sentence given to Fail.
// Two codes have wording of their own. Any other value lands in the default branch with its number
// kept, so -7 ends in "nothing was stored (-7)" and the code can still be traced.
std::string Refusal(int32_t result) {
  switch (result) {
    case -403:
      return "the rules document cannot be read (not JSON, a key missing, a number or status "
             "that does not convert): nothing was stored";
    case -404:
      return "the rule is incomplete (a name, a rank, its conditions with type, test and value) "
             "or names no payee, account, class or customer:job of the company: nothing was "
             "stored";
    default:
      return "the company file refused the change: nothing was stored (" + std::to_string(result) +
             ")";
  }
}

// Callback for the plain listing. The module hands over code page 1252 text, so it is converted to
// UTF-8 and escaped before it reaches the terminal, and a null text prints as an empty line.
void PrintLine(void* /*context*/, const char* text) {
  std::printf("%s\n", EscapeText(Util::Cp1252ToUtf8(text ? text : "")).c_str());
}

// Callback for --json. The text goes out as it comes, without conversion, escaping or an added
// newline, since any of these could alter the JSON document.
void PrintDocument(void* /*context*/, const char* text) { std::fputs(text ? text : "", stdout); }

// Reads the whole file into memory, passes it to the module and reports the id that comes back.
// Every file check comes before the module is called, so an unreadable or oversized file never
// reaches the company file.
int Add(Console& console, const std::string& file) {
  // Opening at the end lets tellg give the size at once; binary mode keeps that count equal to the
  // bytes read.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return Fail("cannot read " + file);
  std::streamsize size = in.tellg();
  if (size < 0) return Fail("cannot read " + file);
  // The bound is inclusive: 4 << 20 is 4194304 bytes, and a file of exactly that size is still
  // taken.
  if (size > kMaxDocumentBytes) return Fail(file + " is larger than 4 MiB");
  std::string document(static_cast<size_t>(size), '\0');
  // The position is still at the end from the size query, so without this seek the read would get
  // nothing.
  in.seekg(0);
  if (!in.read(document.data(), size)) return Fail("cannot read " + file);
  auto save = LX_MODULE_ENTRY(console.module(), LXBAdvancedRulesSave);
  if (!save) return Fail("the online module cannot keep advanced rules");
  // Stays negative unless the module sets an id, which is how a result of 0 with no rule in the
  // document is told from a saved rule.
  int32_t id = -1;
  int32_t result = save(document.c_str(), &id);
  if (result != 0) return Fail(Refusal(result));
  if (id < 0)
    std::printf("the document holds no rule: nothing was stored\n");
  else
    std::printf("rule %d saved\n", id);
  return kExitDone;
}

int Delete(Console& console, const std::string& text) {
  char* end = nullptr;
  long id = std::strtol(text.c_str(), &end, 10);
  // The empty test is needed because strtol leaves end on the terminator for "" as well. *end
  // refuses trailing characters, as in "12x", and the upper bound keeps the cast to int32_t below
  // from changing the id, as it would for 3000000000.
  if (text.empty() || *end || id <= 0 || id > INT32_MAX) return Fail("not a rule id: " + text);
  auto remove = LX_MODULE_ENTRY(console.module(), LXBAdvancedRulesDelete);
  if (!remove) return Fail("the online module cannot keep advanced rules");
  int32_t result = remove(static_cast<int32_t>(id));
  // Has to come before Refusal, which words -404 as an incomplete rule; for a delete it means that
  // the id is unknown.
  if (result == -404) return Fail("no rule has the id " + text);
  if (result != 0) return Fail(Refusal(result));
  std::printf("rule %ld deleted, with its conditions\n", id);
  return kExitDone;
}

int List(Console& console, bool json) {
  auto list = LX_MODULE_ENTRY(console.module(), LXBAdvancedRulesList);
  if (!list) return Fail("the online module cannot keep advanced rules");
  // The callback prints while this call runs, so output may already be on the terminal when a
  // negative count is reported.
  int32_t count = list(json ? 1 : 0, json ? PrintDocument : PrintLine, nullptr);
  if (count < 0) return Fail("the rules cannot be read from the company file");
  // The count line is left out for --json so that standard output holds the document alone.
  if (!json) std::printf("%d rule%s\n", count, count == 1 ? "" : "s");
  return kExitDone;
}

// --list is never tested: listing is what remains when neither --add nor --delete is given, which
// makes it the default.
int CmdRules(Console& console, const ParsedArgs& args) {
  if (args.Given("--add")) return Add(console, args.Value("--add"));
  if (args.Given("--delete")) return Delete(console, args.Value("--delete"));
  return List(console, args.Has("--json"));
}

CommandRegistrar kRulesCommands({
    {470,
     "rules",
     {Option("--add", "FILE",
             "saves the first rule of a rules document (JSON as the front end sends it: \"Id\" 0 "
             "for a new rule, a stored rule's id to change it)")
          .OneOf(1)
          .Writes(),
      Option("--delete", "ID", "deletes the rule with its conditions").OneOf(1).Writes(),
      Flag("--list", "lists the rules (the default)").OneOf(1),
      Flag("--json", "writes the rules document").With("--list")},
     "lists the advanced rules of the bank-feeds centre, after saving or deleting one",
     "An advanced rule gives the downloaded transactions that meet its conditions a payee,\n"
     "account, class or customer:job. Listing drops (and removes from the company file) the\n"
     "rules that name nothing visible any more or have no conditions. FILE holds a rules\n"
     "document in JSON (UTF-8), of which the first rule is saved:\n"
     "  {\"RulesList\": [{\"Name\": \"Groceries\", \"Id\": 0, \"Rank\": 1, \"Status\": true,\n"
     "    \"PayeeName\": \"Green Basket\", \"Account\": \"Checking\", \"Class\": \"\",\n"
     "    \"CustomerJob\": \"\", \"RuleApplyForAllCondition\": 1, \"RuleApplyType\": 3,\n"
     "    \"Conditions\": [{\"ConditionId\": 0, \"ConditionType\": 1,\n"
     "                    \"ConditionRuleType\": 2, \"Value\": \"GREEN\"}]}]}\n"
     "Every key shown is needed. Id: 0 for a new rule, a stored rule's id to change it.\n"
     "PayeeName, Account, Class, CustomerJob: names of the company file (\"\" for none).\n"
     "RuleApplyForAllCondition: 2 every condition must hold, 1 one is enough.\n"
     "RuleApplyType: 1 money in only, 2 money out only, 3 every amount.\n"
     "ConditionId: 0 for a new condition. ConditionType: 1 the payee, 2 the memo, 3 the\n"
     "amount. ConditionRuleType for the payee and memo: 1 is, 2 contains, 3 starts with,\n"
     "4 ends with, 5 does not contain; for the amount (without its sign, \"$\" allowed):\n"
     "6 more than, 7 less than, 8 equal to. Value: the text or amount tested.\n",
     CompanyUse::kExisting,
     true,
     CmdRules},
});

}  // namespace
