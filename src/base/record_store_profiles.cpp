// Bank profiles (engine type 971): records (20, BID, n), where record 0 is the bank-name table
// (a 16-bit count, 65-byte names) and n a name's position. A removed name leaves an empty slot
// for the next new one, so later names keep their positions and their profiles.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/record_store.h"

namespace {

constexpr short kProfileKind = 20;
constexpr size_t kNameSize = 65;
constexpr size_t kKeyOutSize = 256;

struct NameTable {
  std::vector<std::string> names;  // "" for an empty slot
};

// The name as the table keeps it: at most 64 characters.
std::string TableName(const char* name) { return std::string(name, strnlen(name, kNameSize - 1)); }

short ReadTable(int64_t bid, NameTable& table) {
  NoFlipRecordBuffer stored;
  short found = DBRecord(kProfileKind, bid, 0).Read(stored);
  if (found != kDBFound) return found;
  if (stored.Size() < 2) return 0;
  const unsigned char* p = stored.Data();
  auto count = static_cast<int16_t>(p[0] | (p[1] << 8));
  if (count < 0 || stored.Size() < 2 + static_cast<size_t>(count) * kNameSize) return 0;
  for (int16_t i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(p + 2 + static_cast<size_t>(i) * kNameSize);
    table.names.push_back(TableName(name));
  }
  return kDBFound;
}

bool WriteTable(int64_t bid, const NameTable& table) {
  std::vector<unsigned char> bytes(2 + table.names.size() * kNameSize, 0);
  auto count = static_cast<uint16_t>(table.names.size());
  bytes[0] = static_cast<unsigned char>(count);
  bytes[1] = static_cast<unsigned char>(count >> 8);
  for (size_t i = 0; i < table.names.size(); ++i)
    std::memcpy(bytes.data() + 2 + i * kNameSize, table.names[i].data(), table.names[i].size());
  return DBRecord(kProfileKind, bid, 0).Write(bytes.data(), static_cast<uint32_t>(bytes.size())) !=
         0;
}

}  // namespace

int32_t LXBStore::GetIDforBankName(int32_t bid, const char* name, unsigned char create,
                                   unsigned char remove) {
  NameTable table;
  short found = ReadTable(bid, table);
  if (found == kDBAbsent) {
    if (!create || !name || !*name) return -1;
    table.names.push_back(TableName(name));
    return WriteTable(bid, table) ? 1 : -1;
  }
  if (found != kDBFound) return -1;
  if (!name) {
    bool any = std::any_of(table.names.begin(), table.names.end(),
                           [](const std::string& n) { return !n.empty(); });
    return any ? 1 : -1;
  }
  std::string wanted = TableName(name);
  if (wanted.empty()) return -1;
  for (size_t i = 0; i < table.names.size(); ++i) {
    if (table.names[i] != wanted) continue;
    auto position = static_cast<int32_t>(i + 1);
    if (remove) {
      table.names[i].clear();
      while (!table.names.empty() && table.names.back().empty()) table.names.pop_back();
      if (!WriteTable(bid, table)) return -1;
    }
    return position;
  }
  if (!create) return -1;
  auto slot = std::find(table.names.begin(), table.names.end(), std::string());
  size_t index = static_cast<size_t>(slot - table.names.begin());
  if (slot == table.names.end()) {
    if (table.names.size() >= 0x7FFF) return -1;
    table.names.push_back(wanted);
  } else {
    *slot = wanted;
  }
  return WriteTable(bid, table) ? static_cast<int32_t>(index + 1) : -1;
}

short LXBStore::PutBankProfileRecord(uint32_t bid, const char* name, void* data, uint32_t size) {
  if (bid == 0 || (size && !data)) return 0;
  int32_t id = GetIDforBankName(static_cast<int32_t>(bid), name, 1, 0);
  if (id < 1) return 0;
  TagBuff buffer;
  if (buffer.PutU32(100, bid) != kTagOk || buffer.PutText(101, name) != kTagOk ||
      buffer.PutU32(102, size) != kTagOk || buffer.PutRaw(103, data, size) != kTagOk)
    return 0;
  return DBRecord(kProfileKind, bid, id)
      .Write(buffer.GetBufferPointer(), buffer.GetCurrentOffset());
}

short LXBStore::GetBankProfileRecord(uint32_t bid, const char* /*name*/, void** data,
                                     uint32_t* size, uint32_t* recordId, char* nameOut,
                                     short next) {
  short step;
  int64_t key = 0;
  int32_t number = 0;
  if (static_cast<int32_t>(bid) > 0) {
    if (!next || !m_profileKey) {
      m_profileKey = std::make_unique<DBKey>(kProfileKind, bid);
      step = m_profileKey->First();
    } else {
      step = m_profileKey->Next();
    }
    while (step == kDBFound && m_profileKey->GetNumber() == 0) step = m_profileKey->Next();
    if (step != kDBFound) {
      m_profileKey.reset();
      return 0;
    }
    key = bid;
    number = m_profileKey->GetNumber();
  } else {
    if (!next || !m_profileIndex) {
      m_profileIndex = std::make_unique<DBIndex>(kProfileKind);
      step = m_profileIndex->First();
    } else {
      step = m_profileIndex->Next();
    }
    while (step == kDBFound && m_profileIndex->GetNumber() == 0) step = m_profileIndex->Next();
    if (step != kDBFound) {
      m_profileIndex.reset();
      return 0;
    }
    key = m_profileIndex->GetKey();
    number = m_profileIndex->GetNumber();
  }
  unsigned char* work = AllocMem();
  uint32_t stored = 0;
  short result = 0;
  if (DBRecord(kProfileKind, key, number).Read(work, kStoreBufferSize, &stored) == kDBFound) {
    char name[kKeyOutSize];
    result = Deliver(work, std::min(stored, kStoreBufferSize), data, size, recordId,
                     nameOut ? name : nullptr);
    if (result && nameOut) std::memcpy(nameOut, name, kKeyOutSize);
  }
  FreeBuffer(work);
  return result;
}

short LXBStore::DeleteBankProfileRecord(uint32_t bid, const char* name) {
  if (bid == 0) return 0;
  int32_t id = GetIDforBankName(static_cast<int32_t>(bid), name, 0, 1);
  if (id < 1) return 0;
  return DBRecord(kProfileKind, bid, id).Delete() == kDBFound ? 1 : 0;
}
