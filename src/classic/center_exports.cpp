// The classic centre registers its toolbar handler, XML providers, URL commands and
// check-reorder sink here as each of them is built; the commands stay in the host's map
// after stop, the handler and the sink are deleted. The alias store is told of the names
// list's changes from start to stop.
#include "classic/center_exports.h"

#include "host/win.h"

#include "classic/alias_store.h"

// Not built yet: the classic centre's toolbar handler, XML providers, URL commands and sink;
// today it hooks the aliases to the host's name list.
extern "C" LX_EXPORT void OnlineBankingCenterInitMod() { RegisterAliasHooks(); }

// Not built yet: the release of the classic centre's toolbar handler and sink; today it
// unhooks the aliases.
extern "C" LX_EXPORT void OnlineBankingCenterTermMod() { UnregisterAliasHooks(); }
