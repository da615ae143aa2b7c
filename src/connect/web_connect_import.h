// Web Connect import through the session: a statement file the user fetched from a bank's
// site, or OFX data the customer centre hands over, is read by a local engine session that
// stores its statements, then the result is shown, new downloads are categorized in the
// advanced bank-feeds mode and the download notifications go out.
#pragma once

#include <cstdint>

#include "host/win.h"

// What an import does in the advanced bank-feeds mode, which the bank-feeds service owns:
// whether the new downloads are categorized, whether the user is signed in to the maker's
// account, the sign-in itself, and the categorization of every downloaded transaction without
// an account. The shell hands them in at module start and takes them back at stop; while unset,
// an import asks for no sign-in and categorizes nothing.
struct ImportCategorization {
  bool (*enabled)() = nullptr;
  bool (*signedIn)() = nullptr;
  bool (*signIn)() = nullptr;
  bool (*categorizeAll)() = nullptr;
};
void SetImportCategorization(const ImportCategorization& hooks);
const ImportCategorization& GetImportCategorization();

// The console host's import of a statement file, LXBImportWebConnectFile, is declared in
// lxonline/entry_points.h.
