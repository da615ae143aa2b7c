// The centre's documents as the console asks for them: a centre data filled by the loading the
// centre hands in, written by the document's name; and the table reader run on a document.
#pragma once

#include <cstdint>

#include "centre/model/center_data.h"

// Fills the centre data for the institution of the name (host text; "" for the loading's own
// choice); 0 or the loading's code. The room that loads the centre hands it in.
using CenterDataLoadHook = int32_t (*)(COLBCenterData& data, const char* bankName);
void SetCenterDataLoadHook(CenterDataLoadHook hook);
CenterDataLoadHook GetCenterDataLoadHook();

// The code for a document name no writer has.
constexpr int32_t kCenterUnknownDocument = -1;
