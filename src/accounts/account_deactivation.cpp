// Account deactivation: the engine forgets the account.
#include "accounts/account_deactivation.h"

#include "host/olengine/caches.h"

#include "core/boundary.h"

// Not built yet: keeping the last download date in "AcctStatmentPref" and telling the
// bank-feeds bridge to drop a Web Connect provider's account; only the engine's account goes.
void LXBDeleteAccount(const CAccnt& account) {
  GuardedVoid(LX_HERE, "OLB::LXBDeleteAccount", [&] {
    if (!account.IsValid()) return;
    OlEbDeleteAccount(account.GetRecNum());
  });
}
