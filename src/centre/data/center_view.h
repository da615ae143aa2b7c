// The centre's data loaded as the centre loads it when it opens, on a named institution when one
// is asked for: for the console's view of the centre and its documents.
#pragma once

#include <cstdint>

#include "centre/data/center_data_provider.h"

// The loads of the centre's opening, then, when bankName names another institution, its choice
// as the front end makes it. 0; kLXBCentreUnknownBank for a bank without online accounts;
// kCentreBankNameTooLong; or the code of the load that failed.
int32_t LoadCentreData(COLBCenterData& data, COLBCenterDataProvider& provider,
                       const char* bankName);
// The same with the two histories of sent bill payments, on a provider of its own: the loading
// the centre's documents take (SetCenterDataLoadHook).
int32_t LoadCentreDocumentData(COLBCenterData& data, const char* bankName);
