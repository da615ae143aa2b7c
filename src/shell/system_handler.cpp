// A company file that is opened again at once gets the online housekeeping, when the user has
// been online before.
#include "shell/system_handler.h"

#include "host/preflib.h"

#include "accounts/enumeration.h"
#include "base/boundary.h"
#include "base/log.h"
#include "connect/recovery.h"

void COnlineSystemHandler::OnNotify(const CNotifyDataOpenSystem* data) {
  GuardedVoid(LX_HERE, "OLB::COnlineSystemHandler::OnNotify", [data] {
    if (!data || !data->OpenAgainSoon() || !GetPDynPrefs()->GetOnlineEver()) return;
    LogProgress(LX_HERE, "OLB::COnlineSystemHandler: housekeeping of the reopened company file");
    OnlineHousekeeping();
    GetNumBanksWithOnlineAccnts(kServiceEither);
  });
}
