// The tunings of the partial-match view of the advanced bank feeds ([AdvancedOnlineBanking] of
// the data INI, else of the configuration engine), read once per process.
#pragma once

#include <cstdint>

#include "host/win.h"

// The largest number of partial matches kept per downloaded transaction: the data INI's
// [AdvancedOnlineBanking] NumberOfTxnToShowForPartaillyMatchedTab, else the configuration
// engine's value of the same section and key; a number above 1 replaces 5. Read once.
extern "C" LX_EXPORT uint32_t GetNumberOFPartialTxnToShow();
// A tuning of [AdvancedOnlineBanking] read as GetNumberOFPartialTxnToShow reads its own: kept
// when above minimum, else fallback; a configuration text without a number logs logText.
uint32_t ReadPartialMatchTuning(const char* key, uint32_t fallback, int32_t minimum,
                                const char* logText);
// Tests read the tuning again, as a new process would.
void ResetPartialTxnToShowForTest();
