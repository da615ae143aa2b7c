// A name is an online payee once the engine's payee store holds a payee under the name's
// record number (engine records 949, one per payee id).
#include "payments/online_payee.h"

#include "core/boundary.h"
#include "core/record_store.h"

namespace {

constexpr short kEngineTypePayee = 949;

}  // namespace

bool IsPayeeOnline(const CName* payee) {
  return Guarded(LX_HERE, "OLB::IsPayeeOnline", false, [&] {
    if (!payee || !payee->IsValid()) return false;
    LXBStore store(nullptr, 0);
    uint32_t id = 0;
    void* data = nullptr;
    uint32_t size = 0;
    auto number = static_cast<uint32_t>(payee->GetRecNum());
    if (!store.GetRecord(kEngineTypePayee, number, nullptr, &data, &size, &id, nullptr, 0, 0))
      return false;
    store.FreeBuffer(data);
    return true;
  });
}
