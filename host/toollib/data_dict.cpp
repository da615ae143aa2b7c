// Data-dictionary record buffers: structures stored field by field in dictionary order, so a
// record keeps its meaning whatever the padding and an older layout reads with its own
// dictionary. Stored data is checked against the dictionary before anything is copied.
#include "host/toollib/data_dict.h"

#include <algorithm>
#include <cstring>

#include "host/toollib/records.h"

namespace {

// Bytes a field takes in memory; -1 for a row that is not a field.
int MemorySize(const DataDictField& row) {
  switch (row.code) {
    case kDDCharArray:
      return row.count;
    case kDDInt16:
      return 2;
    case kDDInt32:
    case kDDElementRef:
    case kDDOldElementRef:
      return 4;
    case kDDUInt8:
      return 1;
    case kDDFiller:
      return 0;
    case kDDArrayPointer:
      return static_cast<int>(sizeof(void*));
    default:
      return -1;
  }
}

// Bytes a field takes in the stored form.
size_t StoredSize(const DataDictField& row) {
  if (row.code == kDDFiller) return static_cast<size_t>(row.count);
  if (row.code == kDDArrayPointer) return 0;
  return static_cast<size_t>(MemorySize(row));
}

void PackRow(const DataDictField& row, const unsigned char* base, std::vector<unsigned char>& out) {
  size_t at = out.size();
  size_t n = StoredSize(row);
  out.resize(at + n, 0);
  if (row.code == kDDFiller || n == 0) return;
  const unsigned char* field = base + row.offset;
  if (row.code == kDDCharArray || row.code == kDDUInt8) {
    std::memcpy(out.data() + at, field, n);
    return;
  }
  uint32_t value = 0;
  if (n == 2) {
    uint16_t v16;
    std::memcpy(&v16, field, 2);
    value = v16;
  } else {
    std::memcpy(&value, field, 4);
  }
  for (size_t i = 0; i < n; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

bool UnpackRow(const DataDictField& row, const unsigned char*& p, const unsigned char* end,
               unsigned char* base) {
  size_t n = StoredSize(row);
  if (static_cast<size_t>(end - p) < n) return false;
  if (row.code != kDDFiller && n) {
    unsigned char* field = base + row.offset;
    if (row.code == kDDCharArray || row.code == kDDUInt8) {
      std::memcpy(field, p, n);
    } else {
      uint32_t value = 0;
      for (size_t i = 0; i < n; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
      if (n == 2) {
        auto v16 = static_cast<uint16_t>(value);
        std::memcpy(field, &v16, 2);
      } else {
        std::memcpy(field, &value, 4);
      }
    }
  }
  p += n;
  return true;
}

bool RowsFit(const std::vector<DataDictField>& rows, uint32_t size) {
  for (const DataDictField& row : rows) {
    int n = MemorySize(row);
    if (n < 0 || row.count < 0 || row.offset < 0) return false;
    if (n > 0 && static_cast<uint32_t>(row.offset) + static_cast<uint32_t>(n) > size) return false;
  }
  return true;
}

}  // namespace

DataDictInfo::DataDictInfo(const DataDictField* rows, size_t count, uint32_t headerSize)
    : m_headerSize(headerSize) {
  if (!rows) return;
  size_t i = 0;
  for (; i < count; ++i) {
    const DataDictField& row = rows[i];
    if (row.code == kDDEndOfEntry) return;  // an entry without array pointer
    m_header.push_back(row);
    if (m_countRow < 0 && (row.code == kDDInt16 || row.code == kDDInt32))
      m_countRow = static_cast<int16_t>(m_header.size() - 1);
    if (row.code == kDDArrayPointer) {
      m_arrayRow = row.offset;
      ++i;
      break;
    }
  }
  if (m_arrayRow >= 0) {
    bool ended = false;
    for (; i < count; ++i) {
      const DataDictField& row = rows[i];
      if (row.code == kDDEndOfEntry) {
        m_entrySize = row.count > 0 ? static_cast<uint32_t>(row.count) : 0;
        ended = i + 1 == count;
        break;
      }
      if (row.code == kDDArrayPointer) return;  // no nested arrays
      m_entry.push_back(row);
    }
    if (!ended || m_entrySize == 0 || m_countRow < 0 || !RowsFit(m_entry, m_entrySize)) return;
  } else if (i != count) {
    return;
  }
  m_valid = RowsFit(m_header, m_headerSize);
}

uint32_t DataDictInfo::CountOf(const void* header) const {
  if (!HasArray() || !header || m_countRow < 0) return 0;
  const DataDictField& row = m_header[static_cast<size_t>(m_countRow)];
  const auto* field = static_cast<const unsigned char*>(header) + row.offset;
  if (row.code == kDDInt16) {
    int16_t v;
    std::memcpy(&v, field, 2);
    return v > 0 ? static_cast<uint32_t>(v) : 0;
  }
  int32_t v;
  std::memcpy(&v, field, 4);
  return v > 0 ? static_cast<uint32_t>(v) : 0;
}

bool DataDictRecordBuffer::Pack(const void* header, std::vector<unsigned char>& bytes) const {
  bytes.clear();
  if (!m_info.IsValid() || !header) return false;
  const auto* base = static_cast<const unsigned char*>(header);
  for (const DataDictField& row : m_info.HeaderRows()) PackRow(row, base, bytes);
  if (!m_info.HasArray()) return true;
  uint32_t count = m_info.CountOf(header);
  const unsigned char* entries = nullptr;
  std::memcpy(&entries, base + m_info.ArrayPointerOffset(), sizeof entries);
  if (count && !entries) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* entry = entries + static_cast<size_t>(i) * m_info.EntrySize();
    for (const DataDictField& row : m_info.EntryRows()) PackRow(row, entry, bytes);
  }
  return true;
}

short DataDictRecordBuffer::Unpack(const unsigned char* bytes, uint32_t size, void* header,
                                   uint32_t capacity, bool withEntries) const {
  if (!m_info.IsValid() || !header || (size && !bytes)) return 0;
  const unsigned char* p = bytes;
  const unsigned char* end = bytes + size;
  auto* base = static_cast<unsigned char*>(header);
  for (const DataDictField& row : m_info.HeaderRows())
    if (!UnpackRow(row, p, end, base)) return 0;
  if (!withEntries || !m_info.HasArray()) return kDBFound;
  uint32_t count = std::min(m_info.CountOf(header), capacity);
  unsigned char* entries = nullptr;
  std::memcpy(&entries, base + m_info.ArrayPointerOffset(), sizeof entries);
  if (count && !entries) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    unsigned char* entry = entries + static_cast<size_t>(i) * m_info.EntrySize();
    for (const DataDictField& row : m_info.EntryRows())
      if (!UnpackRow(row, p, end, entry)) return 0;
  }
  return kDBFound;
}

short DataDictRecordBuffer::ReadHeader(DBRecord& record, void* header) {
  NoFlipRecordBuffer buffer;
  short found = record.Read(buffer);
  if (found != kDBFound) return found;
  return Unpack(buffer.Data(), buffer.Size(), header, 0, false);
}

short DataDictRecordBuffer::Read(DBRecord& record, void* header, uint32_t capacity) {
  NoFlipRecordBuffer buffer;
  short found = record.Read(buffer);
  if (found != kDBFound) return found;
  return Unpack(buffer.Data(), buffer.Size(), header, capacity, true);
}

unsigned char DataDictRecordBuffer::Write(DBRecord& record, const void* header) {
  std::vector<unsigned char> bytes;
  if (!Pack(header, bytes)) return 0;
  return record.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
