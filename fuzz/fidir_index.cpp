// The directory folder's index.ini as a user or another program may leave it: the updater
// reads its frequency and the day of the last update.
#include <cstdint>
#include <cstdio>
#include <string>

#include "directory/fi_directory_update.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::WriteInput("lx-fuzz-index", "index.ini", data, size);
  COLBUpdateFIDIR& updater = COLBUpdateFIDIR::GetInstance(LxFuzz::Folder("lx-fuzz-index"));
  int32_t frequency = 0;
  DateType32 last;
  updater.ReadUpdateSettings(DateType32(6, 16, 2026), frequency, last);
  return 0;
}
