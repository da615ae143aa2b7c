// Key forms made of raw bytes: the byte string a key is given as, and the fixed-length views
// of it that ciphers with one key size ask for.
#pragma once

#include "crypto/toolkit/types.h"

// The record behind TkKeyInfoItem; its value is a TkItem.
extern const TkKeyInfoRecord kTkKeyInfoItemRecord;

// 16, 24 or 32 raw key bytes, derived from the byte string when it has exactly that length.
// Their value points at the bytes.
extern const TkKeyInfoRecord TkKeyInfoBytes16;
extern const TkKeyInfoRecord TkKeyInfoBytes24;
extern const TkKeyInfoRecord TkKeyInfoBytes32;
