// The feature flags file as another program may leave it in the settings folder: the input is
// "features.json", read for the credit-card banks' feature as the known-bank list reads it, and
// for a feature of any name. Nothing may crash; a BID the list takes is a number of 32 bits.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "host/vexil.h"
#include "hostenv/folders.h"

#include "accounts/known_banks.h"
#include "fuzz_files.h"

namespace {

constexpr const char* kPrefix = "lx-fuzz-features";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Host::SetSettingsDir(LxFuzz::Folder(kPrefix));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::WriteInput(kPrefix, "features.json", data, size);
  LXKnownBidInfo::LXBIDsInit();
  for (LXKnownBidInfo* bank = LXKnownBidInfo::KnownBIDs(); bank; bank = bank->Next())
    (void)bank->GetBID();
  if (std::shared_ptr<const Vexil::Feature> feature = Vexil::Feature::FindByID("")) {
    if (const Vexil::Parameter* parameter = feature->GetParameterByName("")) {
      int64_t number = 0;
      if (const Vexil::Value* value = parameter->GetValueByName(""))
        if (value->GetDataAsInt(number) && (number < INT32_MIN || number > UINT32_MAX))
          std::abort();
    }
  }
  return 0;
}
