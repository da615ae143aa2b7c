// A company file that is opened again at once gets the online housekeeping, when the user has
// been online before.
#include "core/system_handler.h"

#include "host/preflib.h"

#include "accounts/enumeration.h"
#include "accounts/recovery.h"

void COnlineSystemHandler::OnNotify(const CNotifyDataOpenSystem* data) {
  if (!data || !data->OpenAgainSoon() || !GetPDynPrefs()->GetOnlineEver()) return;
  OnlineHousekeeping();
  GetNumBanksWithOnlineAccnts(kServiceEither);
}
