// Stored payees as a damaged company file may hold them: the input is written as a payee
// record of the engine's payee file, then it is read by id, by a walk over the file and for
// its extended address, as the payment forms read it. Nothing may crash.
#include <cstdint>
#include <memory>

#include "host/olengine/adapters.h"
#include "host/olengine/payees.h"
#include "host/olengine/store.h"

#include "fuzz_module.h"

namespace {

constexpr short kEngineTypePayee = 949;
constexpr uint32_t kId = 7;
constexpr size_t kMaxRecord = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  LxFuzz::StartModule("/tmp/lx-fuzz-payee-XXXXXX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LxFuzz::CheckpointWait wait;
  if (size > kMaxRecord) return 0;
  std::unique_ptr<AppStore> store(EngineClasses().NewAppStore(nullptr, 0));
  if (!store) return 0;
  std::vector<uint8_t> record(data, data + size);
  if (!store->PutRecord(static_cast<uint32_t>(record.size()), kEngineTypePayee, kId, nullptr,
                        record.data(), kVEBSearchDefault, 0))
    return 0;
  {
    PayeeFileScope file;
    BpPayee payee;
    if (GetPayeeById(static_cast<int32_t>(kId), &payee) == 1) {
      payee.GetName();
      payee.GetAddress();
      payee.GetDaysWith(1, OEString());
    }
    EpExtendedPayeeAddr address{};
    epGetExtendedPayeeAddrById(static_cast<int32_t>(kId), &address);
    BpPayee named;
    GetPayeeInfo("Payee", 1, nullptr, &named);
  }
  {
    PayeeWalk walk;
    BpPayee payee;
    while (walk.Next(&payee)) payee.GetName();
  }
  store->DeleteRecord(kEngineTypePayee, kId, nullptr, 0);
  return 0;
}
