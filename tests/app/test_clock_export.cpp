// Every console the tests of this folder start, however they start it, runs on the tests' day.
#include "support/test_clock.h"

namespace {

[[maybe_unused]] const bool kExported = (LxTest::ExportTestClock(), true);

}  // namespace
