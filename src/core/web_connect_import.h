// Web Connect import through the session: a statement file the user fetched from a bank's
// site, or OFX data the customer centre hands over, is read by a local engine session that
// stores its statements, then the result is shown, new downloads are categorized in the
// advanced bank-feeds mode and the download notifications go out.
#pragma once

#include <cstdint>

#include "host/win.h"

#include "lxonline/entry_points.h"

// Categorization of the new downloads in the advanced bank-feeds mode: switched on by the
// kill switch [AdvancedOnlineBanking] CategorizationEnabled. Without a categorizer (tests set
// one) a run fails, and says so.
bool IsCategorizationEnabled();
bool CategorizeAllTransactions();
void SetDownloadCategorizer(bool (*categorize)());

// The console host's import of a statement file, LXBImportWebConnectFile, is declared in
// lxonline/entry_points.h.
