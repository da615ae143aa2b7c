// "alias NAME [--add TEXT or --delete TEXT or --rename NEW or --merge-into NAME or
// --delete-name]" lists the aliases of a name of the names list (the texts under which it appears
// on bank statements), after adding or deleting one, or after changing the name as the names list
// does. Aliases are kept in lower case, at most 79 characters.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/codepage.h"

#include "console.h"
#include "output.h"

namespace {

// The aliases listed: the names list's own (in key form, host text).
void PrintAlias(void* context, const char* alias) {
  std::printf("  %s\n", Util::Cp1252ToUtf8(alias ? alias : "").c_str());
  static_cast<std::vector<std::string>*>(context)->push_back(alias ? alias : "");
}

struct FeedsAliases {
  std::string qualifiedName;        // the name's, host text
  std::vector<std::string> listed;  // the names list's aliases, key form
  std::vector<std::string> shown;   // lines to print
  bool header = false;              // the next line holds the column names
};

// A row of the bank feeds' aliases (alias, test, name, state; host text): the name's aliases
// that the names list does not hold as well, with their test.
void CollectFeedsAlias(void* context, const char* text) {
  auto& feeds = *static_cast<FeedsAliases*>(context);
  std::string line = text ? text : "";
  if (!line.empty() && line[0] == '#') {
    feeds.header = true;
    return;
  }
  if (feeds.header) {
    feeds.header = false;
    return;
  }
  std::vector<std::string> cells = Cells(line);
  if (cells.size() < 3 || cells[2] != feeds.qualifiedName) return;
  std::string key = cells[0];
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  bool exact = cells[1] == "Matches Exactly";
  for (const std::string& a : feeds.listed)
    if (exact && a == key) return;
  feeds.shown.push_back("  " + Util::Cp1252ToUtf8(cells[1]) + " \"" + Util::Cp1252ToUtf8(cells[0]) +
                        "\"");
}

// The bank feeds' own aliases of the name (a payee that contains a text, one learned when rows
// were recorded), after the names list's.
void PrintFeedsAliases(Console& console, const CName& name, std::vector<std::string> listed) {
  auto list = LX_MODULE_ENTRY(console.module(), LXBFeedsListRules);
  if (!list) return;
  FeedsAliases feeds;
  feeds.qualifiedName = name.GetQualifiedName().c_str();
  feeds.listed = std::move(listed);
  list(kLXBFeedsListAliases, CollectFeedsAlias, &feeds);
  if (feeds.shown.empty()) return;
  std::printf("In the bank feeds alone:\n");
  for (const std::string& line : feeds.shown) std::printf("%s\n", line.c_str());
}

std::string Refusal(int32_t result, const std::string& text) {
  switch (result) {
    case -11:
      return "an alias needs a text";
    case -12:
      return text + " is an alias already";
    case -13:
      return text + " is a name of the names list";
    case -14:
      return "the name cannot take aliases";
    case -15:
      return "the name is in use by another user";
    default:
      return "the alias could not be written";
  }
}

// A change of the name itself, made as the names list makes it, so that the host tells the
// online module through its hooks and every alias store follows: the name that remains, or 0
// when the name is gone (after saying why on standard error when refused).
int32_t ChangeName(CName& name, const std::string& option, const std::string& value,
                   bool& refused) {
  refused = false;
  if (option == "--rename") {
    if (std::string refusal = TextNotHeld("the name", value); !refusal.empty()) {
      refused = true;
      Fail(refusal);
      return 0;
    }
    name.SetName(Util::Utf8ToCp1252(value).c_str());
    if (name.Save()) return name.GetRecNum();
    refused = true;
    Fail("the name cannot become " + value + " (empty, too long, or another name's)");
    return 0;
  }
  if (option == "--merge-into") {
    CName kept;
    if (!kept.StringToItem(Util::Utf8ToCp1252(value).c_str())) {
      refused = true;
      Fail("no name " + value + " in the names list");
      return 0;
    }
    if (kept.GetRecNum() != name.GetRecNum() &&
        CName::NameMerge(name.GetRecNum(), kept.GetRecNum()))
      return kept.GetRecNum();
    refused = true;
    Fail("the name cannot be merged into " + value);
    return 0;
  }
  if (!name.Delete()) {
    refused = true;
    Fail("the name cannot be deleted while register transactions use it");
  }
  return 0;
}

int CmdAlias(Console& console, const ParsedArgs& parsed) {
  const std::string given = parsed.Value("NAME");
  int32_t action = parsed.Given("--add") ? 1 : parsed.Given("--delete") ? 2 : 0;
  std::string text = parsed.Value(action == 1 ? "--add" : "--delete");
  std::string nameChange;
  for (const char* option : {"--rename", "--merge-into", "--delete-name"}) {
    if (!parsed.Given(option)) continue;
    nameChange = option;
    text = parsed.Value(option);
  }
  // The alias is kept in the company file's text: a letter it has no place for would become
  // another text than the one typed.
  if (action == 1)
    if (std::string refusal = TextNotHeld("the alias", text); !refusal.empty())
      return Fail(refusal);
  CName name;
  if (!name.StringToItem(Util::Utf8ToCp1252(given).c_str()))
    return Fail("no name " + given + " in the names list");
  auto aliases = LX_MODULE_ENTRY(console.module(), LXBNameAliases);
  if (!aliases) return Fail("the online module cannot keep aliases");
  if (!nameChange.empty()) {
    bool refused = false;
    int32_t remaining = ChangeName(name, nameChange, text, refused);
    if (refused) return kExitRefused;
    if (remaining == 0) {
      std::printf("Deleted %s with its aliases and renaming rules.\n", given.c_str());
      return kExitDone;
    }
    name = CName(remaining);
    action = 0;
    text.clear();
  }
  std::printf("Aliases of %s:\n", Util::Cp1252ToUtf8(name.GetName().c_str()).c_str());
  std::vector<std::string> listed;
  int32_t result =
      aliases(name.GetRecNum(), action, Util::Utf8ToCp1252(text).c_str(), PrintAlias, &listed);
  if (result == kLXBAliasNotOfName) return Fail(text + " is not an alias of " + given);
  if (result < 0) return Fail(Refusal(result, text));
  if (result == 0) std::printf("  (none)\n");
  std::fflush(stdout);
  PrintFeedsAliases(console, name, std::move(listed));
  return kExitDone;
}

CommandRegistrar kAliasCommands({
    {116,
     "alias",
     {Word("NAME").Required(), Option("--add", "TEXT", "adds an alias first").OneOf(1).Writes(),
      Option("--delete", "TEXT", "deletes an alias first").OneOf(1).Writes(),
      Option("--rename", "NEW", "gives the name the text NEW first").OneOf(1).Writes(),
      Option("--merge-into", "NAME", "merges the name into NAME first; NAME's aliases are listed")
          .OneOf(1)
          .Writes(),
      Flag("--delete-name", "deletes the name with its aliases and renaming rules")
          .OneOf(1)
          .Writes()},
     "lists the aliases of a name, after adding or deleting one, or changes the name as the "
     "names list does",
     "The aliases of a name are the texts under which it appears on bank statements; they are\n"
     "kept in lower case, 79 characters at most, and the bank feeds use them as well (as\n"
     "renaming rules). The name's aliases the bank feeds keep alone (a payee that contains a\n"
     "text, learned when rows were recorded) are listed after them. A change of the name itself\n"
     "reaches every alias store and the bank-feeds renaming rules, as a change in the names\n"
     "list does.\n",
     CompanyUse::kExisting,
     true,
     CmdAlias},
});

}  // namespace
