// toollib: data-dictionary record buffers: structures stored field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/toollib/records.h"

#pragma GCC visibility push(default)

// A field dictionary describes a structure in memory row by row {code, count, offset}, and
// the record buffer stores its fields one after the other, little-endian, in row order:
// code 1 count bytes, 2 two bytes, 4 four bytes, 18 and 43 (a list element) its record number
// in four bytes, 19 one byte, 26 count filler bytes (written as 0, never read into memory).
// A header row of code 30 holds a pointer at its offset to an array of entries, stored after
// the header; it is the header's last row, and the header's first row of code 2 or 4 counts
// the entries. The rows after it describe one entry and end with code 31, whose count is the
// entry's size in memory.

enum DataDictCode : int16_t {
  kDDCharArray = 1,
  kDDInt16 = 2,
  kDDInt32 = 4,
  kDDElementRef = 18,
  kDDUInt8 = 19,
  kDDFiller = 26,
  kDDArrayPointer = 30,
  kDDEndOfEntry = 31,
  kDDOldElementRef = 43,
};

struct DataDictField {
  int16_t code;
  int16_t count;
  int16_t offset;
};

class DataDictInfo {
 public:
  // The rows (header rows, then for an array the entry rows up to their end row) and the
  // size of the header structure in memory.
  DataDictInfo(const DataDictField* rows, size_t count, uint32_t headerSize);
  // False when the rows are not a dictionary of this form.
  bool IsValid() const { return m_valid; }
  uint32_t HeaderSize() const { return m_headerSize; }
  bool HasArray() const { return m_arrayRow >= 0; }
  uint32_t EntrySize() const { return m_entrySize; }
  // The entry count stored in a header in memory (0 without array or when negative).
  uint32_t CountOf(const void* header) const;
  const std::vector<DataDictField>& HeaderRows() const { return m_header; }
  const std::vector<DataDictField>& EntryRows() const { return m_entry; }
  int16_t ArrayPointerOffset() const { return m_arrayRow; }

 private:
  std::vector<DataDictField> m_header;
  std::vector<DataDictField> m_entry;
  uint32_t m_headerSize = 0;
  uint32_t m_entrySize = 0;
  int16_t m_arrayRow = -1;  // offset of the array pointer
  int16_t m_countRow = -1;  // index into m_header
  bool m_valid = false;
};

class DataDictRecordBuffer {
 public:
  explicit DataDictRecordBuffer(const DataDictInfo& info) : m_info(info) {}
  // Reads the header only (the array pointer field is left as it is). 100 found, 2 absent,
  // 0 when the record is not of this dictionary.
  short ReadHeader(DBRecord& record, void* header);
  // Reads header and entries: the header's array pointer must point at room for capacity
  // entries; at most that many are read, and the pointer is kept.
  short Read(DBRecord& record, void* header, uint32_t capacity);
  // Writes the header and, through its array pointer, its entries. A non-zero byte on success.
  unsigned char Write(DBRecord& record, const void* header);
  // The stored form itself (for conversions and tests); false on a dictionary mismatch.
  bool Pack(const void* header, std::vector<unsigned char>& bytes) const;
  short Unpack(const unsigned char* bytes, uint32_t size, void* header, uint32_t capacity,
               bool withEntries) const;

 private:
  const DataDictInfo& m_info;
};

#pragma GCC visibility pop
