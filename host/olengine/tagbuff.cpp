// The engine's tagged buffer. Stored records are read through it, so every length is checked
// against the bytes present before anything is copied.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "host/olengine/values.h"

namespace {

constexpr unsigned char kMagic = 'T';
constexpr unsigned char kVersion = 1;
constexpr size_t kHeaderSize = 2;
constexpr size_t kEntryHeaderSize = 3;  // tag u16, kind u8
constexpr uint32_t kMaxBufferSize = 64u * 1024 * 1024;
constexpr uint32_t kDateSize = 12;

// The value size of a fixed kind, 0 for the counted kinds, -1 for an unknown kind.
int FixedSize(unsigned char kind) {
  switch (kind) {
    case kTagU8:
      return 1;
    case kTagI16:
    case kTagU16:
      return 2;
    case kTagI32:
    case kTagU32:
      return 4;
    case kTagU64:
      return 8;
    case kTagDate:
      return kDateSize;
    case kTagText:
    case kTagString:
    case kTagRaw:
    case kTagNested:
      return 0;
    default:
      return -1;
  }
}

bool IsTextKind(TagKind kind) { return kind == kTagText || kind == kTagString; }
bool IsBlockKind(TagKind kind) { return kind == kTagRaw || kind == kTagNested; }

uint64_t LoadLE(const unsigned char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

void StoreLE(unsigned char* p, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

TagBuff::TagBuff() : TagBuff(0, kTagBuffGrowable) {}

TagBuff::TagBuff(uint32_t capacity, short flags)
    : m_capacity(capacity), m_growable((flags & kTagBuffGrowable) != 0) {
  Clear();
}

TagBuff::TagBuff(uint32_t length, const void* data, short /*flags*/) : m_growable(false) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (length == 0 || !data) {
    Clear();  // nothing stored: a valid buffer without values
  } else {
    m_bytes.assign(bytes, bytes + length);
    m_valid = length >= kHeaderSize && bytes[0] == kMagic && bytes[1] == kVersion;
  }
  m_capacity = static_cast<uint32_t>(m_bytes.size());
  Rewind();
}

void TagBuff::Clear() {
  m_bytes.assign({kMagic, kVersion});
  m_valid = true;
  Rewind();
}

void TagBuff::Reset() { Clear(); }

void TagBuff::Rewind() {
  m_readPos = kHeaderSize;
  m_hasCurrent = false;
  m_currentLength = 0;
}

short TagBuff::GetNextTag(uint16_t* tag) {
  m_hasCurrent = false;
  if (!m_valid) return kTagCorrupt;
  size_t size = m_bytes.size();
  if (m_readPos >= size) return kTagNotFound;
  if (size - m_readPos < kEntryHeaderSize) return kTagCorrupt;
  const unsigned char* p = m_bytes.data() + m_readPos;
  auto found = static_cast<uint16_t>(LoadLE(p, 2));
  unsigned char kind = p[2];
  int fixed = FixedSize(kind);
  if (fixed < 0) return kTagCorrupt;
  size_t value = m_readPos + kEntryHeaderSize;
  uint64_t length = static_cast<uint64_t>(fixed);
  if (fixed == 0) {
    if (size - value < 4) return kTagCorrupt;
    length = LoadLE(m_bytes.data() + value, 4);
    value += 4;
  }
  if (length > size - value) return kTagCorrupt;
  m_currentValue = value;
  m_currentNext = value + static_cast<size_t>(length);
  m_currentKind = static_cast<TagKind>(kind);
  m_currentLength = static_cast<uint32_t>(length);
  m_hasCurrent = true;
  m_readPos = m_currentNext;
  if (tag) *tag = found;
  return kTagOk;
}

short TagBuff::FindTag(uint16_t tag) {
  Rewind();
  uint16_t found = 0;
  short result;
  while ((result = GetNextTag(&found)) == kTagOk) {
    if (found == tag) return kTagOk;
  }
  m_hasCurrent = false;
  Rewind();
  return result == kTagCorrupt ? kTagCorrupt : kTagNotFound;
}

short TagBuff::SkipTag() {
  if (!m_hasCurrent) return kTagNotFound;
  m_hasCurrent = false;
  m_readPos = m_currentNext;
  return kTagOk;
}

short TagBuff::ReadInteger(int64_t low, uint64_t high, uint64_t* value, bool* negative) {
  if (!m_hasCurrent) return kTagNotFound;
  const unsigned char* p = m_bytes.data() + m_currentValue;
  int64_t signedValue = 0;
  uint64_t unsignedValue = 0;
  bool isSigned = false;
  switch (m_currentKind) {
    case kTagU8:
    case kTagU16:
    case kTagU32:
    case kTagU64:
      unsignedValue = LoadLE(p, m_currentLength);
      break;
    case kTagI16:
      signedValue = static_cast<int16_t>(LoadLE(p, 2));
      isSigned = true;
      break;
    case kTagI32:
      signedValue = static_cast<int32_t>(LoadLE(p, 4));
      isSigned = true;
      break;
    default:
      return kTagWrongKind;
  }
  if (isSigned && signedValue < 0) {
    if (signedValue < low) return kTagWrongKind;
    *negative = true;
    *value = static_cast<uint64_t>(signedValue);
  } else {
    uint64_t v = isSigned ? static_cast<uint64_t>(signedValue) : unsignedValue;
    if (v > high) return kTagWrongKind;
    *negative = false;
    *value = v;
  }
  m_hasCurrent = false;
  m_readPos = m_currentNext;
  return kTagOk;
}

#define LX_TAGBUFF_READ(T)                                                                      \
  short TagBuff::Read(T& out) {                                                                 \
    uint64_t v = 0;                                                                             \
    bool negative = false;                                                                      \
    short r = ReadInteger(static_cast<int64_t>(std::numeric_limits<T>::min()),                  \
                          static_cast<uint64_t>(std::numeric_limits<T>::max()), &v, &negative); \
    if (r == kTagOk) out = static_cast<T>(v);                                                   \
    return r;                                                                                   \
  }

LX_TAGBUFF_READ(uint8_t)
LX_TAGBUFF_READ(int16_t)
LX_TAGBUFF_READ(uint16_t)
LX_TAGBUFF_READ(int32_t)
LX_TAGBUFF_READ(uint32_t)
LX_TAGBUFF_READ(uint64_t)

#undef LX_TAGBUFF_READ

short TagBuff::ReadDate(OEDateTime& out) {
  if (!m_hasCurrent) return kTagNotFound;
  if (m_currentKind != kTagDate) return kTagWrongKind;
  const unsigned char* p = m_bytes.data() + m_currentValue;
  int parts[6];
  for (int i = 0; i < 6; ++i) parts[i] = static_cast<int16_t>(LoadLE(p + 2 * i, 2));
  out = OEDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  return SkipTag();
}

short TagBuff::ReadText(char* buffer, uint32_t size) {
  if (!m_hasCurrent) return kTagNotFound;
  if (!IsTextKind(m_currentKind)) return kTagWrongKind;
  if (!buffer || size == 0) return kTagNoRoom;
  uint32_t n = std::min(m_currentLength, size - 1);
  std::memcpy(buffer, m_bytes.data() + m_currentValue, n);
  buffer[n] = '\0';
  return SkipTag();
}

short TagBuff::ReadString(OEString& out) {
  if (!m_hasCurrent) return kTagNotFound;
  if (!IsTextKind(m_currentKind)) return kTagWrongKind;
  std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_currentValue), m_currentLength);
  out = text.c_str();
  return SkipTag();
}

short TagBuff::ReadRaw(void* buffer, uint32_t capacity, uint32_t* length) {
  if (!m_hasCurrent) return kTagNotFound;
  if (!IsBlockKind(m_currentKind)) return kTagWrongKind;
  if (m_currentLength > capacity || (m_currentLength && !buffer)) return kTagNoRoom;
  if (m_currentLength) std::memcpy(buffer, m_bytes.data() + m_currentValue, m_currentLength);
  if (length) *length = m_currentLength;
  return SkipTag();
}

short TagBuff::ReadNested(TagBuff& out) {
  if (!m_hasCurrent) return kTagNotFound;
  if (!IsBlockKind(m_currentKind)) return kTagWrongKind;
  TagBuff nested(m_currentLength, m_bytes.data() + m_currentValue, 0);
  if (!nested.IsValid()) return kTagCorrupt;
  out = nested;
  return SkipTag();
}

short TagBuff::Append(uint16_t tag, TagKind kind, const void* value, uint32_t length,
                      bool counted) {
  if (!m_valid) return kTagCorrupt;
  size_t add = kEntryHeaderSize + (counted ? 4 : 0) + length;
  size_t limit = m_growable ? kMaxBufferSize : std::max<size_t>(m_capacity, kHeaderSize);
  if (add > limit || m_bytes.size() > limit - add) return kTagNoRoom;
  size_t at = m_bytes.size();
  m_bytes.resize(at + add);
  unsigned char* p = m_bytes.data() + at;
  StoreLE(p, tag, 2);
  p[2] = kind;
  p += kEntryHeaderSize;
  if (counted) {
    StoreLE(p, length, 4);
    p += 4;
  }
  if (length) std::memcpy(p, value, length);
  return kTagOk;
}

short TagBuff::PutU8(uint16_t tag, uint8_t value) { return Append(tag, kTagU8, &value, 1, false); }

short TagBuff::PutI16(uint16_t tag, int16_t value) {
  unsigned char b[2];
  StoreLE(b, static_cast<uint16_t>(value), 2);
  return Append(tag, kTagI16, b, 2, false);
}

short TagBuff::PutU16(uint16_t tag, uint16_t value) {
  unsigned char b[2];
  StoreLE(b, value, 2);
  return Append(tag, kTagU16, b, 2, false);
}

short TagBuff::PutI32(uint16_t tag, int32_t value) {
  unsigned char b[4];
  StoreLE(b, static_cast<uint32_t>(value), 4);
  return Append(tag, kTagI32, b, 4, false);
}

short TagBuff::PutU32(uint16_t tag, uint32_t value) {
  unsigned char b[4];
  StoreLE(b, value, 4);
  return Append(tag, kTagU32, b, 4, false);
}

short TagBuff::PutU64(uint16_t tag, uint64_t value) {
  unsigned char b[8];
  StoreLE(b, value, 8);
  return Append(tag, kTagU64, b, 8, false);
}

short TagBuff::PutDate(uint16_t tag, const OEDateTime& value) {
  unsigned char b[kDateSize];
  const int16_t parts[6] = {value.GetYear(), value.GetMonth(),  value.GetDay(),
                            value.GetHour(), value.GetMinute(), value.GetSecond()};
  for (int i = 0; i < 6; ++i) StoreLE(b + 2 * i, static_cast<uint16_t>(parts[i]), 2);
  return Append(tag, kTagDate, b, kDateSize, false);
}

short TagBuff::PutText(uint16_t tag, const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > kMaxBufferSize) return kTagNoRoom;
  return Append(tag, kTagText, text, static_cast<uint32_t>(n), true);
}

short TagBuff::PutString(uint16_t tag, const OEString& value) {
  return Append(tag, kTagString, value.c_str(), static_cast<uint32_t>(value.GetLength()), true);
}

short TagBuff::PutRaw(uint16_t tag, const void* data, uint32_t length) {
  if (length && !data) return kTagNoRoom;
  return Append(tag, kTagRaw, data, length, true);
}

short TagBuff::PutNested(uint16_t tag, const TagBuff& value) {
  if (!value.IsValid()) return kTagCorrupt;
  return Append(tag, kTagNested, value.GetBufferPointer(), value.GetCurrentOffset(), true);
}

short TagBuff::ReplaceU32(uint16_t tag, uint32_t value) {
  short found = FindTag(tag);
  if (found != kTagOk) return found;
  size_t entry = m_currentValue - kEntryHeaderSize - (FixedSize(m_currentKind) == 0 ? 4 : 0);
  unsigned char fresh[kEntryHeaderSize + 4];
  StoreLE(fresh, tag, 2);
  fresh[2] = kTagU32;
  StoreLE(fresh + kEntryHeaderSize, value, 4);
  std::vector<unsigned char> bytes(m_bytes.begin(), m_bytes.begin() + static_cast<long>(entry));
  bytes.insert(bytes.end(), fresh, fresh + sizeof fresh);
  bytes.insert(bytes.end(), m_bytes.begin() + static_cast<long>(m_currentNext), m_bytes.end());
  m_bytes = std::move(bytes);
  m_capacity = std::max<uint32_t>(m_capacity, static_cast<uint32_t>(m_bytes.size()));
  Rewind();
  return kTagOk;
}
