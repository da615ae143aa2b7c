// Web Connect import through the session: a statement file the user fetched from a bank's
// site, or OFX data the customer centre hands over, is read by a local engine session that
// stores its statements, then the result is shown, new downloads are categorized in the
// advanced bank-feeds mode and the download notifications go out.
#pragma once

#include <cstdint>

#include "host/win.h"

// Categorization of the new downloads in the advanced bank-feeds mode: switched on by the
// kill switch [AdvancedOnlineBanking] CategorizationEnabled. Without a categorizer (tests set
// one) a run fails, and says so.
bool IsCategorizationEnabled();
bool CategorizeAllTransactions();
void SetDownloadCategorizer(bool (*categorize)());

// The console host's import of a statement file: exclusive use of online banking for the Web
// Connect import, the host in Web Connect mode, the import with its messages; result receives
// the run's summary or error (host text). Answers the engine's status, -1 when the module is
// not started and -2 when exclusive use was not granted.
extern "C" LX_EXPORT int32_t LXBImportWebConnectFile(const char* path, char* result, uint32_t size);
