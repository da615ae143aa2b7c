// toollib: entries of a module's string lists and texts with parameters.
#pragma once

#include <cstddef>

#include "host/utilcore/tstring.h"
#include "host/win.h"

#pragma GCC visibility push(default)

// One entry of a string list of a module's resources; an absent entry gives "".
char* GetIndStringC(char* buffer, HINSTANCE instance, short list, short index, size_t size = 256);
Util::TString GetIndString(HINSTANCE instance, short list, short index);

// Replaces "%1", "%2" and "%3" in the text (a buffer of size bytes) by the parameters (null
// gives ""); the result is cut to fit the buffer.
void ParamString(char* text, size_t size, const char* p1, const char* p2 = nullptr,
                 const char* p3 = nullptr);

#pragma GCC visibility pop
