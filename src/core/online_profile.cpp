// The online profile is made on first use; until then there is nothing to delete.
#include "core/online_profile.h"

void COnlineProfile::Delete() {}
