// "matching" is registered so that the host's menus find it; the matching window opens
// through its own commands.
#include "classic/matching_command.h"

#include "host/uicmd.h"

#include "core/module_queries.h"

// Not built yet: the matching window the command opens.
void RegisterMatchingCommand() {
  LXCommands.Add(
      new LXGenericCommand(GetOnlineInstance(), "matching",
                           [](const CArguments&, const LXCommandMap*) -> long { return 0; }));
}
