// hostmain: the host's main module as the module calls it: the hosting provider the host runs
// under (a remote desktop service that hosts Lorvanix for its users).
#pragma once

#pragma GCC visibility push(default)

// The provider of lxw.ini's [Hosting] Provider; "NA" when the host runs on the user's own
// computer.
const char* HostingProviderName();

#pragma GCC visibility pop
