// "matching" is registered so that the host's menus find it; the matching window opens
// through its own commands.
#include "matching/matching_command.h"

#include "host/uicmd.h"

#include "base/module_instance.h"

// The window itself opens from the statement's inbox item.
void RegisterMatchingCommand() {
  LXCommands.Add(
      new LXGenericCommand(GetOnlineInstance(), "matching",
                           [](const CArguments&, const LXCommandMap*) -> long { return 0; }));
}
