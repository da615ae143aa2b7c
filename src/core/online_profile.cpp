// The online profile is made on first use; until then there is nothing to delete.
#include "core/online_profile.h"

// Not built yet: the online profile and its status cache.
void COnlineProfile::Delete() {}
