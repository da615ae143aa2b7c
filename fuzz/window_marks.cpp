// The marks of matched register lines as a damaged company file may hold them: the first input
// byte says how many records the rest is split into (and whether the last is numbered at the
// top of the range), then marks are kept after them, forgotten and taken back as the matching
// window does. Nothing may crash, and whatever cannot be read is left as it is.
#include "matching/window_marks.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "host/toollib/records.h"

#include "fuzz_module.h"

namespace {

constexpr int32_t kAccount = 7;

void ForgetAll() {
  DBKey key(kLineMarksRecordKind, LineMarksKey(kAccount));
  std::vector<int32_t> numbers;
  for (const DBKey::Record& record : key.ReadAll()) numbers.push_back(record.number);
  DBRecord::DeleteAll(kLineMarksRecordKind, LineMarksKey(kAccount), numbers);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  LxFuzz::StartModule("/tmp/lx-fuzz-marks-XXXXXX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::CheckpointWait wait;
  if (size == 0 || size - 1 > 4 * MAX_CI_RECORD_SIZE) return 0;
  const size_t records = 1 + data[0] % 4;
  const bool atTop = (data[0] & 0x80) != 0;
  const size_t share = (size - 1 + records - 1) / records;
  for (size_t i = 0, at = 1; i < records; ++i) {
    const size_t end = std::min(size, at + share);
    const int32_t number = atTop && i + 1 == records ? INT32_MAX : static_cast<int32_t>(i + 1);
    DBRecord(kLineMarksRecordKind, LineMarksKey(kAccount), number)
        .Write(data + at, static_cast<uint32_t>(end - at));
    at = end;
  }
  KeepLineMarks(kAccount, {{5}, {{6, "memo"}}});
  ForgetClearedMark(kAccount, 5);
  ForgetLineMarks(kAccount, {1, 2, 6});
  size_t left = 0;
  TakeBackLineMarks(kAccount, nullptr, nullptr, {}, &left);
  ForgetAll();
  return 0;
}
