// The bundled sample company: a few bank and credit-card accounts.
#pragma once

#include <string>

// Adds the sample's accounts to the open company file, which must have none yet.
bool FillSampleCompany(std::string& error);
