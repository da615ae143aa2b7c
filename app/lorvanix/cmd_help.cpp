// "help [COMMAND]": the list of commands, or one command's usage and options. Touches no file.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "output.h"

namespace {

int CmdHelp(Console& /*console*/, const ParsedArgs& args) {
  std::vector<std::string> asked;
  // The order matters: the command word goes in first, so asked[0] below is the command and
  // asked[1], if present, its subcommand.
  for (const char* word : {"COMMAND", "SUBCOMMAND"})
    if (args.Given(word)) asked.push_back(args.Value(word));
  if (asked.empty()) {
    Page(GeneralHelp());
    return kExitDone;
  }
  size_t words = 0;
  const CommandSpec* command = FindCommand(asked, words);
  // Every word asked must be used up by the match: with two words asked and words left at 1, the
  // request is refused rather than answered for the shorter command.
  if (command && words == asked.size()) {
    Page(CommandHelp(*command));
    return kExitDone;
  }
  if (!command && asked.size() == 1 && !SubcommandsOf(asked[0]).empty()) {
    Page(SubcommandsHelp(asked[0]));
    return kExitDone;
  }
  // asked[0] exists because the empty case returned above; asked[1] is read only when two words
  // were given.
  Fail("no command " + asked[0] + (asked.size() > 1 ? " " + asked[1] : "") + " to explain");
  Advise("lorvanix --help lists the commands");
  return kExitRefused;
}

CommandRegistrar kHelpCommands({
    {1000,
     "help",
     {Word("COMMAND"), Word("SUBCOMMAND")},
     "prints this list, or the usage and options of one command",
     "Nothing is opened or written; \"lorvanix COMMAND --help\" does the same.\n",
     CompanyUse::kNone,
     false,
     CmdHelp},
});

}  // namespace
