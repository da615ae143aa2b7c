// The stored form of an alert record: the fields of its table in table order, little-endian;
// the flag group as its count and one byte a flag, texts as their length and characters.
// A reader with a shorter table takes the flags it knows and passes over the rest, so the
// base table reads the common part of every alert's record. The user ids (the bank's
// customer ids) are stored enciphered with the company's data access key, and a new key
// re-enciphers them through the alerts' own readers and writers.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/preflib.h"
#include "host/toollib/records.h"

#include "base/boundary.h"
#include "base/log.h"
#include "base/sensitive_data.h"
#include "payments/alerts.h"

namespace {

enum EntryKind : int16_t {
  kText = 1,
  kSealedText = 24,
  kInt16 = 3,
  kInt32 = 4,
  kDate = 10,
  kFlagsBegin = 21,
  kFlagsEnd = 22,
  kFlag = 23,
};

bool Fits(const std::vector<uint8_t>& image, int16_t offset, size_t width) {
  return offset >= 0 && static_cast<size_t>(offset) + width <= image.size();
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetLE(const uint8_t* in, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
  return value;
}

int WidthOf(int16_t kind) {
  switch (kind) {
    case kInt16:
      return 2;
    case kInt32:
    case kDate:
      return 4;
    default:
      return 0;
  }
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Take(size_t n, const uint8_t** at) {
    if (m_size - m_pos < n) return false;
    *at = m_data + m_pos;
    m_pos += n;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// The room of an enciphered text in a record.
constexpr size_t kSealedRoom = 512;

}  // namespace

bool PackAlertRecord(const AlertRecordLayout& layout, const std::vector<uint8_t>& image,
                     std::vector<uint8_t>& record) {
  record.clear();
  if (image.size() != layout.imageSize) return false;
  for (const AlertFieldEntry* e = layout.entries; e->kind || e->length || e->offset; ++e) {
    if (e->kind == kFlagsBegin) {
      std::vector<uint8_t> flags;
      for (++e; e->kind == kFlag; ++e) {
        if (!Fits(image, e->offset, 1)) return false;
        flags.push_back(image[static_cast<size_t>(e->offset)] ? 1 : 0);
      }
      if (e->kind != kFlagsEnd) return false;
      record.push_back(static_cast<uint8_t>(flags.size()));
      record.insert(record.end(), flags.begin(), flags.end());
    } else if (e->kind == kText) {
      if (e->length <= 0 || !Fits(image, e->offset, static_cast<size_t>(e->length))) return false;
      const char* text = reinterpret_cast<const char*>(image.data() + e->offset);
      size_t n = strnlen(text, static_cast<size_t>(e->length) - 1);
      PutLE(record, static_cast<uint32_t>(n), 2);
      record.insert(record.end(), text, text + n);
    } else if (e->kind == kSealedText) {
      if (e->length <= 0 || !Fits(image, e->offset, static_cast<size_t>(e->length))) return false;
      std::string plain(reinterpret_cast<const char*>(image.data() + e->offset),
                        strnlen(reinterpret_cast<const char*>(image.data() + e->offset),
                                static_cast<size_t>(e->length) - 1));
      char sealed[kSealedRoom] = {};
      bool ok = plain.empty() || EncryptData(plain.c_str(), sealed, sizeof sealed);
      WipeSensitiveBuffer(plain.data(), plain.size());
      if (!ok) return false;
      size_t n = strnlen(sealed, sizeof sealed);
      PutLE(record, static_cast<uint32_t>(n), 2);
      record.insert(record.end(), sealed, sealed + n);
    } else if (int width = WidthOf(e->kind)) {
      if (!Fits(image, e->offset, static_cast<size_t>(width))) return false;
      PutLE(record, GetLE(image.data() + e->offset, width), width);
    } else {
      return false;
    }
  }
  return true;
}

bool UnpackAlertRecord(const AlertRecordLayout& layout, const uint8_t* data, size_t size,
                       std::vector<uint8_t>& image) {
  if (!data || image.size() != layout.imageSize) return false;
  Reader in(data, size);
  const uint8_t* at = nullptr;
  for (const AlertFieldEntry* e = layout.entries; e->kind || e->length || e->offset; ++e) {
    if (e->kind == kFlagsBegin) {
      if (!in.Take(1, &at)) return false;
      size_t stored = *at;
      size_t index = 0;
      for (++e; e->kind == kFlag; ++e, ++index) {
        if (!Fits(image, e->offset, 1)) return false;
        uint8_t value = 0;
        if (index < stored) {
          if (!in.Take(1, &at)) return false;
          value = *at ? 1 : 0;
        }
        image[static_cast<size_t>(e->offset)] = value;
      }
      if (e->kind != kFlagsEnd) return false;
      if (stored > index && !in.Take(stored - index, &at)) return false;
    } else if (e->kind == kText) {
      if (e->length <= 0 || !Fits(image, e->offset, static_cast<size_t>(e->length))) return false;
      if (!in.Take(2, &at)) return false;
      size_t n = GetLE(at, 2);
      if (n >= static_cast<size_t>(e->length) || !in.Take(n, &at)) return false;
      uint8_t* field = image.data() + e->offset;
      std::memset(field, 0, static_cast<size_t>(e->length));
      std::memcpy(field, at, n);
    } else if (e->kind == kSealedText) {
      if (e->length <= 0 || !Fits(image, e->offset, static_cast<size_t>(e->length))) return false;
      if (!in.Take(2, &at)) return false;
      size_t n = GetLE(at, 2);
      if (n >= kSealedRoom || !in.Take(n, &at)) return false;
      std::string sealed(reinterpret_cast<const char*>(at), n);
      uint8_t* field = image.data() + e->offset;
      std::memset(field, 0, static_cast<size_t>(e->length));
      if (n) {
        // A value that cannot be deciphered reads as empty.
        DecryptedText plain(sealed.c_str(), static_cast<size_t>(e->length));
        std::strncpy(reinterpret_cast<char*>(field), plain.c_str(),
                     static_cast<size_t>(e->length) - 1);
      }
    } else if (int width = WidthOf(e->kind)) {
      if (!Fits(image, e->offset, static_cast<size_t>(width)) ||
          !in.Take(static_cast<size_t>(width), &at))
        return false;
      std::memcpy(image.data() + e->offset, at, static_cast<size_t>(width));
    } else {
      return false;
    }
  }
  return true;
}

unsigned char ReEncryptAlerts(unsigned char* oldKey, ULONG oldKeyLength, unsigned char* newKey) {
  return Guarded(LX_HERE, "ReEncryptAlerts", static_cast<unsigned char>(0), [&] {
    if (!oldKey || !newKey) return static_cast<unsigned char>(0);
    KeyChangeScope keys(oldKey, oldKeyLength, newKey);
    DBKey records(OLBAlert::kAlertRecordKind, OLBAlert::kAlertRecordType);
    OLBAlert image;
    NoFlipRecordBuffer buffer;
    for (short status = records.First(); status == kDBFound; status = records.Next()) {
      int32_t number = records.GetNumber();
      if (records.Read(buffer) != kDBFound) return static_cast<unsigned char>(0);
      std::vector<uint8_t> fields = image.Image();
      if (!UnpackAlertRecord(image.GetRecordLayout(), buffer.Data(), buffer.Size(), fields)) {
        LogError(LX_HERE, "ReEncryptAlerts : alert record %d cannot be read", number);
        return static_cast<unsigned char>(0);
      }
      image.Image() = std::move(fields);
      std::unique_ptr<OLBAlert> alert(NewAlertOfKind(image.GetKind()));
      if (!alert) continue;  // a kind no one reads: nothing of it is ever shown
      size_t unreadable = keys.Unreadable();
      // Read under either key and written under the new one by the alert's own code; a value
      // neither key opens would be written empty, so the step fails instead.
      if (!alert->ReadFromDB(number) || keys.Unreadable() != unreadable ||
          !alert->WriteToDB(number)) {
        LogError(LX_HERE, "ReEncryptAlerts : Error in re-encryptiong alert record %d", number);
        return static_cast<unsigned char>(0);
      }
    }
    return static_cast<unsigned char>(1);
  });
}
