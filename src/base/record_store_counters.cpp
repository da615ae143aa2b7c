// The store's id counters: records of one 32-bit value for processing-centre ids, transfer and
// payee ids, mail ids and the conversion tries. A counter whose new value cannot be stored
// hands out nothing (0 or -1), so no id is ever given twice.
#include "host/toollib/data_dict.h"
#include "host/toollib/records.h"
#include "host/utilcore/diagnostics.h"

#include "base/boundary.h"
#include "base/record_store.h"

namespace {

constexpr DataDictField kCounterRows[] = {{kDDInt32, 0, 0}};

const DataDictInfo& CounterDictionary() {
  static const DataDictInfo info(kCounterRows, 1, sizeof(uint32_t));
  return info;
}

struct Counter {
  short kind;
  int64_t key;
  int32_t number;
};

constexpr Counter kNpcId{6, 0, 58};
constexpr Counter kTransferId{6, 0, 60};
constexpr Counter kMailId{1, 303, 0};
constexpr Counter kConversionTries{6, 0, 73};

constexpr uint32_t kFirstNpcId = 20000;
constexpr uint32_t kNpcIdLimit = 29999;
constexpr uint32_t kFirstTransferId = 10000;
constexpr uint32_t kLastTransferId = 99999;

uint32_t Read(const Counter& c, uint32_t absent) {
  DBRecord record(c.kind, c.key, c.number);
  DataDictRecordBuffer buffer(CounterDictionary());
  uint32_t value = 0;
  return buffer.ReadHeader(record, &value) == kDBFound ? value : absent;
}

unsigned char Write(const Counter& c, uint32_t value) {
  DBRecord record(c.kind, c.key, c.number);
  DataDictRecordBuffer buffer(CounterDictionary());
  return buffer.Write(record, &value);
}

}  // namespace

int32_t LXBStore::GetNextNPCId(short count, int32_t /*unused*/, short* remaining) {
  return Guarded(LX_HERE, "OLB::LXBStore::GetNextNPCId", int32_t{-1}, [&]() -> int32_t {
    if (count < 0 || count > 10000) return -1;
    uint32_t first = Read(kNpcId, kFirstNpcId);
    uint32_t next = first + static_cast<uint32_t>(count);
    if (next >= kNpcIdLimit) {
      first = 1;
      next = static_cast<uint32_t>(count) + 1;
    }
    if (remaining) *remaining = static_cast<short>(kNpcIdLimit - first);
    if (count != 0 && !Write(kNpcId, next)) return -1;
    return static_cast<int32_t>(first);
  });
}

short LXBStore::SetNextNPCId(int32_t value) {
  return Guarded(LX_HERE, "OLB::LXBStore::SetNextNPCId", short{0}, [&]() -> short {
    uint32_t stored = value > static_cast<int32_t>(kNpcIdLimit) ? 1 : static_cast<uint32_t>(value);
    return Write(kNpcId, stored);
  });
}

uint32_t LXBStore::GetNextXferID() {
  return Guarded(LX_HERE, "OLB::LXBStore::GetNextXferID", uint32_t{0}, [&]() -> uint32_t {
    uint32_t next = Read(kTransferId, kFirstTransferId) + 1;
    if (next > kLastTransferId) next = 1;
    return Write(kTransferId, next) ? next : 0;
  });
}

unsigned char LXBStore::SetNextXferID(uint32_t value) {
  return Guarded(LX_HERE, "OLB::LXBStore::SetNextXferID", static_cast<unsigned char>(0),
                 [&] { return Write(kTransferId, value > kLastTransferId ? 1 : value); });
}

int32_t LXBStore::GetNextNPCPayeeId() {
  LXBStore store(nullptr, 0);  // payee ids and transfer ids share one counter
  return static_cast<int32_t>(store.GetNextXferID());
}

uint32_t LXBStore::GetNextEmailID() {
  return Guarded(LX_HERE, "OLB::LXBStore::GetNextEmailID", uint32_t{0}, [&]() -> uint32_t {
    uint32_t next = Read(kMailId, 0) + 1;
    return Write(kMailId, next) ? next : 0;
  });
}

uint32_t LXBStore::GetVConvTries() {
  return Guarded(LX_HERE, "OLB::LXBStore::GetVConvTries", uint32_t{0},
                 [] { return Read(kConversionTries, 0); });
}

unsigned char LXBStore::SetVConvTries(uint32_t value) {
  return Guarded(
      LX_HERE, "OLB::LXBStore::SetVConvTries", static_cast<unsigned char>(0),
      [&]() -> unsigned char {
        if (value == 0) {
          DBRecord(kConversionTries.kind, kConversionTries.key, kConversionTries.number).Delete();
          return 0;
        }
        return Write(kConversionTries, value);
      });
}
