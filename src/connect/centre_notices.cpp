// The centre's notices, as the centre handed them in.
#include "connect/centre_notices.h"

namespace {

CentreNotices g_notices;

}  // namespace

void SetCentreNotices(const CentreNotices& notices) { g_notices = notices; }

void TellCentreBankChosen(uint32_t bid) {
  if (g_notices.bankChosen) g_notices.bankChosen(bid);
}

void TellCentreEnter(int32_t passes) {
  if (g_notices.enter) g_notices.enter(passes);
}

void TellCentreUpdate(int32_t passes) {
  if (g_notices.update) g_notices.update(passes);
}
