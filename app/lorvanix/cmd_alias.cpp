// "alias NAME [--add TEXT | --delete TEXT | --rename NEW | --merge-into NAME | --delete-name]"
// lists the aliases of a name of the names list (the texts under which it appears on bank
// statements), after adding or deleting one, or after changing the name as the names list does.
// Aliases are kept in lower case, at most 79 characters.
#include <cstdio>
#include <string>
#include <vector>

#include "host/listlib.h"
#include "host/utilcore/codepage.h"

#include "console.h"

namespace {

void PrintAlias(void* /*context*/, const char* alias) {
  std::printf("  %s\n", Util::Cp1252ToUtf8(alias ? alias : "").c_str());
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

int CmdAlias(Console& console, const std::vector<std::string>& args) {
  const char* usage =
      "alias NAME [--add TEXT | --delete TEXT | --rename NEW | --merge-into NAME | --delete-name]";
  if (args.empty() || args.size() > 3) return Fail(usage);
  int32_t action = 0;
  std::string text;
  std::string nameChange;
  if (args.size() == 2) {
    if (args[1] != "--delete-name") return Fail(usage);
    nameChange = args[1];
  } else if (args.size() == 3) {
    if (args[1] == "--add")
      action = 1;
    else if (args[1] == "--delete")
      action = 2;
    else if (args[1] == "--rename" || args[1] == "--merge-into")
      nameChange = args[1];
    else
      return Fail(usage);
    text = args[2];
  }
  if (action != 0 || !nameChange.empty()) {
    std::string refusal = ReadOnlyRefusal("alias " + args[1]);
    if (!refusal.empty()) return Fail(refusal);
  }
  CName name;
  if (!name.StringToItem(Util::Utf8ToCp1252(args[0]).c_str()))
    return Fail("no name " + args[0] + " in the names list");
  auto aliases = LX_MODULE_ENTRY(console.module(), LXBNameAliases);
  if (!aliases) return Fail("the online module cannot keep aliases");
  if (!nameChange.empty()) {
    bool refused = false;
    int32_t remaining = ChangeName(name, nameChange, text, refused);
    if (refused) return kExitRefused;
    if (remaining == 0) {
      std::printf("Deleted %s with its aliases and renaming rules.\n", args[0].c_str());
      return kExitDone;
    }
    name = CName(remaining);
    action = 0;
    text.clear();
  }
  std::printf("Aliases of %s:\n", Util::Cp1252ToUtf8(name.GetName().c_str()).c_str());
  int32_t result =
      aliases(name.GetRecNum(), action, Util::Utf8ToCp1252(text).c_str(), PrintAlias, nullptr);
  if (result == kLXBAliasNotOfName) return Fail(text + " is not an alias of " + args[0]);
  if (result < 0) return Fail(Refusal(result, text));
  if (result == 0) std::printf("  (none)\n");
  return kExitDone;
}

CommandRegistrar kAliasCommands({
    {116, "alias",
     "NAME [--add TEXT or --delete TEXT or --rename NEW or --merge-into NAME or --delete-name]",
     "lists the aliases of a name, after adding or deleting one, or changes the name as the "
     "names list does",
     "The aliases of a name are the texts under which it appears on bank statements; they are\n"
     "kept in lower case, 79 characters at most. A change of the name itself reaches every\n"
     "alias store and the bank-feeds renaming rules, as a change in the names list does.\n\n"
     "options:\n"
     "  --add TEXT          adds an alias first\n"
     "  --delete TEXT       deletes an alias first\n"
     "  --rename NEW        gives the name the text NEW first\n"
     "  --merge-into NAME   merges the name into NAME first; NAME's aliases are listed\n"
     "  --delete-name       deletes the name with its aliases and renaming rules\n",
     CompanyUse::kExisting, true, CmdAlias},
});

}  // namespace
