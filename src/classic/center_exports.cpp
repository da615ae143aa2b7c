// The classic centre registers its toolbar handler, XML providers, URL commands and
// check-reorder sink here as each of them is built; the commands stay in the host's map
// after stop, the handler and the sink are deleted.
#include "classic/center_exports.h"

#include "host/win.h"

// Not built yet: the classic centre's toolbar handler, XML providers, URL commands and sink.
extern "C" LX_EXPORT void OnlineBankingCenterInitMod() {}

// Not built yet: the release of the classic centre's toolbar handler and sink.
extern "C" LX_EXPORT void OnlineBankingCenterTermMod() {}
