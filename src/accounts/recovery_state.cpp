// Whether the company file holds an interrupted connection: the engine's recovery record of a
// bank whose requests were sent and whose answers were never taken.
#include "accounts/recovery_state.h"

#include <cstdio>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/olengine/profiles.h"
#include "host/olengine/recovery.h"

#include "accounts/profiles.h"
#include "base/boundary.h"
#include "base/module_instance.h"
#include "base/string_lists.h"
#include "lxonline/entry_points.h"

namespace {

// Answers whether online data may change now, from the engine's request list and its recovery
// record. InErrorRecovery gives the reason as an error code; LXBInterruptedConnection gives the
// bank's name.
constexpr short kWarnConnectionNotCompleted = 26;
constexpr short kWarnBrandingOutOfDate = 51;

}  // namespace

extern "C" int32_t InErrorRecovery(unsigned char showMessages, char* bankName) {
  return Guarded(LX_HERE, "OLB::InErrorRecovery", int32_t{0}, [&]() -> int32_t {
    OlBrandList::TheOlBrandList();
    // Tested before the recovery record, so when both apply the caller gets the profile code and
    // the user sees one warning.
    if (IsBrandingNecessary()) {
      if (showMessages)
        WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnBrandingOutOfDate);
      return kErrBrandingOutOfDate;
    }
    RecoveryInfo info;
    if (GetRecoveryInfo(bankName, info)) {
      if (showMessages)
        WarnMsgO(GetOnlineInstance(), StringList::kWarnings, kWarnConnectionNotCompleted);
      return kErrConnectionNotCompleted;
    }
    return 0;
  });
}

extern "C" short LXBInterruptedConnection(char* bankName, uint32_t size) {
  return Guarded(LX_HERE, "OLB::LXBInterruptedConnection", short{0}, [&]() -> short {
    // Emptied first, so the caller reads an empty name when no connection is found.
    if (bankName && size) bankName[0] = '\0';
    RecoveryInfo info;
    if (!GetRecoveryInfo(nullptr, info)) return 0;
    // The name is cut to the buffer and terminated. Without a buffer the answer is still 1.
    if (bankName && size) std::snprintf(bankName, size, "%s", info.GetBankName().c_str());
    return 1;
  });
}
