// "matching" is registered so that the host's menus find it; the matching window opens
// through its own commands.
#include "classic/matching_command.h"

#include "host/uicmd.h"

#include "core/module_queries.h"

void RegisterMatchingCommand() {
  LXCommands.Add(
      new LXGenericCommand(GetOnlineInstance(), "matching",
                           [](const CArguments&, const LXCommandMap*) -> long { return 0; }));
}
