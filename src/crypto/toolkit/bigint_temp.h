// An integer that lives for one call: initialised when made, wiped and freed on every way out.
#pragma once

#include "crypto/toolkit/bigint.h"

struct TkTempInt : TkBigInt {
  TkTempInt() { TkBigInit(this); }
  ~TkTempInt() { TkBigFree(this); }
  TkTempInt(const TkTempInt&) = delete;
  TkTempInt& operator=(const TkTempInt&) = delete;
};
