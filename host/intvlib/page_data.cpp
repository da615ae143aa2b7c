// Stored interview data. A record is {u16 segment count, then per segment u32 length and its
// bytes}: a version boundary starts a segment, so a reader knows where the fields of a later
// version begin and a record of an earlier version leaves them as they are.
#include "intvlib/page_data.h"

#include <algorithm>
#include <cstring>

#include "host/appbase.h"
#include "host/toollib/records.h"

namespace Interview {
namespace {

// Converts the memory block of an interview page to a stored record and back, guided by a
// dictionary whose rows give each field's kind and offset. Pack writes the rows in order and opens
// a segment at each version boundary; Unpack walks the same rows, so both must agree on a row's
// stored width. The functions at the end put a two-byte version before the packed bytes and go
// through ReadRecord and WriteRecord. UpdateIVSubsects joins the halves: it unpacks with an old
// dictionary and packs the same block with a new one.
constexpr size_t kAmountSize = 9;  // flag byte, 8-byte magnitude

// Bytes in memory; -1 for a row that is not a field (a version boundary answers 0).
int MemorySize(const IvDictEntry& row) {
  switch (row.kind) {
    case kIvDictChars:
      return row.extra;
    case kIvDictInt16:
      return 2;
    case kIvDictInt32:
    case kIvDictUInt32:
    case kIvDictDate:
    case kIvDictAccount:
    case kIvDictOldAccount:
    case kIvDictUnused4:
      return 4;
    case kIvDictOldAmount:
    case kIvDictAmount:
      return static_cast<int>(kAmountSize);
    case kIvDictByte:
      return 1;
    case kIvDictVersion:
      return 0;
    default:
      // An unknown kind makes DictSpan answer 0, so Pack and Unpack refuse the whole dictionary
      // before they touch a field.
      return -1;
  }
}

// Writes the low byte first whatever the machine's own order, so 0x1234 in two bytes becomes 34
// 12; GetLE is the inverse.
void PutLE(std::vector<unsigned char>& out, uint64_t value, size_t n) {
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

uint64_t GetLE(const unsigned char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = n; i-- > 0;) v = v << 8 | p[i];
  return v;
}

void PackRow(const IvDictEntry& row, const unsigned char* field, std::vector<unsigned char>& out) {
  switch (row.kind) {
    case kIvDictChars:
      out.insert(out.end(), field, field + row.extra);
      break;
    case kIvDictUnused4:
      // Four zero bytes hold the place, so the fields after it keep their position in the segment.
      PutLE(out, 0, 4);
      break;
    case kIvDictOldAmount: {
      // The old layout kept signed cents in 32 bits; a larger amount is kept at its limit.
      uint64_t magnitude = GetLE(field + 1, 8);
      int64_t cents = static_cast<int64_t>(std::min<uint64_t>(magnitude, 0x7FFFFFFF));
      // Bit 0x20 stores 0 whatever the magnitude holds, and bit 0x01 negates: flag 0x01 with
      // magnitude 1500 is stored as -1500.
      if ((field[0] & 0x20) || magnitude == 0) cents = 0;
      if (field[0] & 0x01) cents = -cents;
      PutLE(out, static_cast<uint32_t>(static_cast<int32_t>(cents)), 4);
      break;
    }
    case kIvDictAmount:
      out.insert(out.end(), field, field + kAmountSize);
      break;
    default:
      out.insert(out.end(), field, field + MemorySize(row));
      break;
  }
}

// Bytes a row takes in the stored form.
size_t StoredSize(const IvDictEntry& row) {
  // The one kind whose stored width differs from its width in memory: 4 bytes against 9. Unpack
  // steps by this width, so it has to match what PackRow writes.
  if (row.kind == kIvDictOldAmount) return 4;
  return static_cast<size_t>(std::max(MemorySize(row), 0));
}

void UnpackRow(const IvDictEntry& row, const unsigned char* p, unsigned char* field) {
  switch (row.kind) {
    case kIvDictUnused4:
      break;
    case kIvDictOldAmount: {
      auto cents = static_cast<int32_t>(GetLE(p, 4));
      // Widened to 64 bits before the sign changes, because the lowest 32-bit value has no
      // positive counterpart in 32 bits.
      uint64_t magnitude = static_cast<uint64_t>(cents < 0 ? -static_cast<int64_t>(cents) : cents);
      field[0] = cents == 0 ? 0x20 : (cents < 0 ? 0x01 : 0x00);
      for (size_t i = 0; i < 8; ++i)
        field[1 + i] = static_cast<unsigned char>(magnitude >> (8 * i));
      break;
    }
    default:
      std::memcpy(field, p, StoredSize(row));
      break;
  }
}

}  // namespace

// The span is the furthest end of a field, not a sum, so gaps and overlaps don't matter: 4 bytes
// at offset 8 and 9 bytes at offset 12 give 21.
uint32_t DictSpan(const IvDictEntry* dict, size_t count) {
  uint32_t span = 0;
  for (size_t i = 0; i < count; ++i) {
    int n = MemorySize(dict[i]);
    if (n < 0 || dict[i].offset < 0 || dict[i].extra < 0) return 0;
    if (dict[i].kind != kIvDictVersion)
      span = std::max(span, static_cast<uint32_t>(dict[i].offset) + static_cast<uint32_t>(n));
  }
  return span;
}

bool Pack(const IvDictEntry* dict, size_t count, const void* data, uint32_t size,
          std::vector<unsigned char>& out) {
  out.clear();
  uint32_t span = DictSpan(dict, count);
  // An empty dictionary passes and packs to one empty segment, but one made only of version
  // boundaries has span 0 and is refused.
  if (!data || (count && span == 0) || span > size) return false;
  // Rows before the first boundary go into this first segment, so a dictionary with two boundaries
  // packs to three segments.
  std::vector<std::vector<unsigned char>> segments(1);
  const auto* base = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < count; ++i) {
    if (dict[i].kind == kIvDictVersion) {
      segments.emplace_back();
      continue;
    }
    PackRow(dict[i], base + dict[i].offset, segments.back());
  }
  PutLE(out, segments.size(), 2);
  for (const std::vector<unsigned char>& s : segments) {
    PutLE(out, s.size(), 4);
    out.insert(out.end(), s.begin(), s.end());
  }
  return true;
}

// A false answer can come after some fields were already written to data, so the caller should not
// use the block then.
bool Unpack(const IvDictEntry* dict, size_t count, const unsigned char* bytes, size_t length,
            void* data, uint32_t size) {
  uint32_t span = DictSpan(dict, count);
  if (!data || (count && span == 0) || span > size || length < 2) return false;
  auto* base = static_cast<unsigned char*>(data);
  size_t segments = static_cast<size_t>(GetLE(bytes, 2));
  size_t at = 2;
  size_t row = 0;
  for (size_t s = 0; s < segments; ++s) {
    // Here at never exceeds length, so the unsigned subtraction cannot wrap; comparing the
    // remainder also avoids overflow in at + n.
    if (length - at < 4) return false;
    size_t n = static_cast<size_t>(GetLE(bytes + at, 4));
    at += 4;
    if (length - at < n) return false;
    const unsigned char* p = bytes + at;
    size_t used = 0;
    // The rows of this segment, up to the next version boundary; a segment of a later version
    // that this dictionary does not know is passed over.
    for (; row < count && dict[row].kind != kIvDictVersion; ++row) {
      size_t stored = StoredSize(dict[row]);
      if (n - used < stored) return false;
      UnpackRow(dict[row], p + used, base + dict[row].offset);
      used += stored;
    }
    if (row < count) ++row;  // past the boundary
    // Moves by the segment's own length rather than by the bytes used, so surplus bytes at its end
    // don't shift the next segment.
    at += n;
  }
  return true;
}

short ReadRecord(short kind, int64_t key, int32_t number, std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (!SystemIsOpen()) return kDBAbsent;
  NoFlipRecordBuffer buffer;
  DBRecord record(kind, key, number);
  short found = record.Read(buffer);
  if (found == kDBFound) bytes = buffer.Bytes();
  return found;
}

bool WriteRecord(short kind, int64_t key, int32_t number, const std::vector<unsigned char>& bytes) {
  if (!SystemIsOpen()) return false;
  CompanyWriteScope write;
  if (!write.Began()) return false;
  DBRecord record(kind, key, number);
  NoFlipRecordBuffer buffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
  bool ok = record.Write(buffer) != 0;
  return write.End(ok);
}

}  // namespace Interview

// Passes on the answer of ReadRecord when nothing was found, and gives 0 for a record that is too
// short or does not unpack. The version is set before unpacking, so it can be filled in even when
// the answer is 0.
short ReadIVSubsectData(short subsection, const IvDictEntry* dict, size_t count, void* data,
                        uint32_t size, short* version) {
  using namespace Interview;
  std::vector<unsigned char> stored;
  short found = ReadRecord(kRecordKindPages, subsection, kPageDataNumber, stored);
  if (found != kDBFound) return found;
  if (stored.size() < 2) return 0;
  if (version) *version = static_cast<short>(stored[0] | stored[1] << 8);
  return Unpack(dict, count, stored.data() + 2, stored.size() - 2, data, size) ? kDBFound : 0;
}

bool WriteIVSubsectData(short subsection, short version, const IvDictEntry* dict, size_t count,
                        const void* data, uint32_t size) {
  using namespace Interview;
  std::vector<unsigned char> packed;
  if (!Pack(dict, count, data, size, packed)) return false;
  std::vector<unsigned char> record;
  PutLE(record, static_cast<uint16_t>(version), 2);
  record.insert(record.end(), packed.begin(), packed.end());
  return WriteRecord(kRecordKindPages, subsection, kPageDataNumber, record);
}

short UpdateIVSubsects(const IvUpdateEntry* entries, size_t count, uint32_t /*flags*/) {
  using namespace Interview;
  short rewritten = 0;
  for (size_t i = 0; entries && i < count; ++i) {
    const IvUpdateEntry& e = entries[i];
    std::vector<unsigned char> stored;
    if (ReadRecord(kRecordKindPages, e.subsection, kPageDataNumber, stored) != kDBFound ||
        stored.size() < 2)
      continue;
    auto version = static_cast<short>(stored[0] | stored[1] << 8);
    // Records already at this version or a later one are left alone, so running the same entries
    // again rewrites nothing that succeeded before.
    if (version >= e.version) continue;
    uint32_t size = std::max(DictSpan(e.oldDict, e.oldCount), DictSpan(e.newDict, e.newCount));
    // The block serves both layouts, so a field carries over by its offset, and one that the old
    // dictionary did not fill is packed from zeros.
    std::vector<unsigned char> block(size, 0);
    std::vector<unsigned char> packed;
    if (!Unpack(e.oldDict, e.oldCount, stored.data() + 2, stored.size() - 2, block.data(), size) ||
        !Pack(e.newDict, e.newCount, block.data(), size, packed))
      continue;
    std::vector<unsigned char> record;
    PutLE(record, static_cast<uint16_t>(e.version), 2);
    record.insert(record.end(), packed.begin(), packed.end());
    if (WriteRecord(kRecordKindPages, e.subsection, kPageDataNumber, record)) ++rewritten;
  }
  return rewritten;
}
