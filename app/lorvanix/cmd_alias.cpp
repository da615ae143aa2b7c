// "alias NAME [--add TEXT | --delete TEXT]" lists the aliases of a name of the names list (the
// texts under which it appears on bank statements), after adding or deleting one. Aliases are
// kept in lower case, at most 79 characters.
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

int CmdAlias(Console& console, const std::vector<std::string>& args) {
  const char* usage = "alias NAME [--add TEXT | --delete TEXT]";
  if (args.empty() || (args.size() != 1 && args.size() != 3)) return Fail(usage);
  int32_t action = 0;
  std::string text;
  if (args.size() == 3) {
    if (args[1] == "--add")
      action = 1;
    else if (args[1] == "--delete")
      action = 2;
    else
      return Fail(usage);
    text = args[2];
  }
  if (action != 0) {
    std::string refusal = ReadOnlyRefusal(action == 1 ? "alias --add" : "alias --delete");
    if (!refusal.empty()) return Fail(refusal);
  }
  CName name;
  if (!name.StringToItem(Util::Utf8ToCp1252(args[0]).c_str()))
    return Fail("no name " + args[0] + " in the names list");
  auto aliases = LX_MODULE_ENTRY(console.module(), LXBNameAliases);
  if (!aliases) return Fail("the online module cannot keep aliases");
  std::printf("Aliases of %s:\n", Util::Cp1252ToUtf8(name.GetName().c_str()).c_str());
  int32_t result =
      aliases(name.GetRecNum(), action, Util::Utf8ToCp1252(text).c_str(), PrintAlias, nullptr);
  if (result == kLXBAliasNotOfName) return Fail(text + " is not an alias of " + args[0]);
  if (result < 0) return Fail(Refusal(result, text));
  if (result == 0) std::printf("  (none)\n");
  return kExitDone;
}

CommandRegistrar kAliasCommands({
    {116, "alias", "NAME [--add TEXT or --delete TEXT]",
     "lists the aliases of a name, after adding or deleting one",
     "The aliases of a name are the texts under which it appears on bank statements; they are\n"
     "kept in lower case, 79 characters at most.\n\n"
     "options:\n"
     "  --add TEXT      adds an alias first\n"
     "  --delete TEXT   deletes an alias first\n",
     CompanyUse::kExisting, true, CmdAlias},
});

}  // namespace
