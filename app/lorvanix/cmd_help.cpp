// "help [COMMAND]": the list of commands, or one command's usage and options. Touches no file.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "output.h"

namespace {

int CmdHelp(Console& /*console*/, const std::vector<std::string>& args) {
  if (args.empty()) {
    Page(GeneralHelp());
    return kExitDone;
  }
  size_t words = 0;
  const CommandSpec* command = FindCommand(args, words);
  if (command && words == args.size()) {
    Page(CommandHelp(*command));
    return kExitDone;
  }
  std::vector<const CommandSpec*> subcommands = SubcommandsOf(args[0]);
  if (!command && args.size() == 1 && !subcommands.empty()) {
    std::string text;
    for (size_t i = 0; i < subcommands.size(); ++i)
      text += (i ? "\n" : "") + CommandHelp(*subcommands[i]);
    Page(text);
    return kExitDone;
  }
  std::string asked;
  for (const std::string& a : args) asked += (asked.empty() ? "" : " ") + a;
  Fail("no command " + asked + " to explain");
  Advise("lorvanix --help lists the commands");
  return kExitRefused;
}

CommandRegistrar kHelpCommands({
    {1000, "help", "[COMMAND]", "prints this list, or the usage and options of one command",
     "Nothing is opened or written; \"lorvanix COMMAND --help\" does the same.\n",
     CompanyUse::kNone, false, CmdHelp},
});

}  // namespace
