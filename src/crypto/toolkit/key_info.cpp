// The byte-string key form and its fixed-length views.
#include "crypto/toolkit/key_info.h"

#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Copies the bytes into key memory and caches a TkItem for the copy.
TkStatus StoreItem(TkKeyObject* key, const uint8_t* bytes, uint32_t length, TkItem** stored) {
  // The key's memory list owns both blocks, the byte copy and the TkItem. A failure halfway
  // therefore needs no cleanup here: what was allocated goes when the key is destroyed.
  void* copy = nullptr;
  TkStatus status = TkMemDup(&key->head, &copy, bytes, length);
  if (status != kTkOk) return status;
  void* record = nullptr;
  status = TkMemAlloc(&key->head, &record, sizeof(TkItem));
  if (status != kTkOk) return status;
  auto* item = static_cast<TkItem*>(record);
  *item = TkItem{static_cast<uint8_t*>(copy), length};
  status = TkAddInfo(&key->head, &kTkKeyInfoItemRecord, item);
  if (status == kTkOk && stored != nullptr) *stored = item;
  return status;
}

TkStatus ItemSetKeyInfo(TkKeyObject* key, const void* parameters) {
  const auto* item = static_cast<const TkItem*>(parameters);
  // Null data with length 0 passes as an empty byte string; null data with any other length is
  // refused.
  if (item == nullptr || (item->data == nullptr && item->length != 0)) return kTkBadParameter;
  return StoreItem(key, item->data, item->length, nullptr);
}

// The byte string is the form the others are derived from, so when it is not cached there is
// nothing to make it from.
TkStatus NeverDerived(void**, TkKeyObject*, const TkKeyInfoRecord*) { return kTkKeyNotDerivable; }

uint32_t LengthOf(const TkKeyInfoRecord* record) {
  if (record == &TkKeyInfoBytes16) return 16;
  if (record == &TkKeyInfoBytes24) return 24;
  // The fallback stands for TkKeyInfoBytes32, the one other record that uses BytesGetKeyInfo.
  return 32;
}

template <uint32_t kLength>
TkStatus BytesSetKeyInfo(TkKeyObject* key, const void* parameters) {
  if (parameters == nullptr) return kTkBadParameter;
  TkItem* item = nullptr;
  // No length comes with the parameters, so the caller must supply at least kLength readable
  // bytes. The byte string form is cached as well, which lets BytesGetKeyInfo find it later.
  TkStatus status = StoreItem(key, static_cast<const uint8_t*>(parameters), kLength, &item);
  if (status != kTkOk) return status;
  const TkKeyInfoRecord* record =
      kLength == 16 ? &TkKeyInfoBytes16 : (kLength == 24 ? &TkKeyInfoBytes24 : &TkKeyInfoBytes32);
  // The view shares the bytes of the stored item; no second copy of the key is made.
  return TkAddInfo(&key->head, record, item->data);
}

TkStatus BytesGetKeyInfo(void** value, TkKeyObject* key, const TkKeyInfoRecord* record) {
  void* found = nullptr;
  TkStatus status = TkGetKeyInfo(key, &found, &kTkKeyInfoItemRecord);
  if (status != kTkOk) return status;
  const auto* item = static_cast<const TkItem*>(found);
  // The length must match exactly, with no cutting or padding: a 20-byte key has none of the three
  // views.
  if (item->length != LengthOf(record)) return kTkKeyNotDerivable;
  *value = item->data;
  return kTkOk;
}

}  // namespace

const TkKeyInfoRecord kTkKeyInfoItemRecord = {ItemSetKeyInfo, NeverDerived};
const TkKeyInfoRecord TkKeyInfoBytes16 = {BytesSetKeyInfo<16>, BytesGetKeyInfo};
const TkKeyInfoRecord TkKeyInfoBytes24 = {BytesSetKeyInfo<24>, BytesGetKeyInfo};
const TkKeyInfoRecord TkKeyInfoBytes32 = {BytesSetKeyInfo<32>, BytesGetKeyInfo};

extern "C" uint32_t TkKeyInfoItem(const void** record) {
  *record = &kTkKeyInfoItemRecord;
  // The value 1 marks a key form; TkSetKeyInfo refuses a type function that returns anything else.
  return 1;
}
