// Web Connect import through the session: a statement file the user fetched from a bank's
// site, or OFX data the customer centre hands over, is read by a local engine session that
// stores its statements, then the result is shown, new downloads are categorized in the
// advanced bank-feeds mode and the download notifications go out.
#pragma once

#include <cstdint>

#include "host/win.h"

#include "lxonline/entry_points.h"

// Categorization of the new downloads in the advanced bank-feeds mode: IsCategorizationEnabled
// and CategorizeAllTransactions.
#include "connect/advanced_bank_feeds.h"

// The console host's import of a statement file, LXBImportWebConnectFile, is declared in
// lxonline/entry_points.h.
