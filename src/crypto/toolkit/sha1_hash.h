// SHA-1 of a text for the module's usage metrics, through the toolkit. The caller owns the
// holder (a slot for one algorithm object) and calls create, update-and-final, destroy.
#pragma once

#include <cstdint>

#include "host/win.h"

struct TkAlgObject;

extern "C" {
// Leaves the holder empty when the digest object cannot be made ready.
LX_EXPORT void Sha1HashCreate(TkAlgObject** holder);
// Writes the 20-byte digest of the bytes; the output is untouched when that fails.
LX_EXPORT void Sha1HashUpdateFinal(TkAlgObject** holder, const uint8_t* bytes, uint32_t length,
                                   uint8_t* digest);
LX_EXPORT void Sha1HashDestroy(TkAlgObject** holder);
}
