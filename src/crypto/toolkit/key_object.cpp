// Key objects: a cache of one key's forms. The first form is set once; the others are derived
// on demand and cached beside it until the key is destroyed.
#include <cstring>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/toolkit.h"

TkStatus TkCheckKeyObject(const TkKeyObject* key) {
  // Null means no key and is valid here, as CheckInit needs. Callers that cannot do without a key
  // test for null themselves.
  if (key == nullptr) return kTkOk;
  if (key->self != key || ((key->tag >> 16) & 0xFF) != 0x15) return kTkInvalidKeyObject;
  return kTkOk;
}

extern "C" {

TkStatus TkCreateKeyObject(TkKeyObject** key) {
  if (key == nullptr) return kTkNullArgument;
  auto* created = static_cast<TkKeyObject*>(TkMalloc(sizeof(TkKeyObject)));
  if (created == nullptr) {
    *key = nullptr;
    return kTkNoMemory;
  }
  // Zeroing leaves the info cache and the memory list empty, so TkSetKeyInfo sees a key without a
  // form and the first stored block makes the list allocate its entries.
  std::memset(created, 0, sizeof *created);
  TkBufferInit(&created->head.work.scratch);
  created->tag = kTkKeyObjectTag;
  created->self = created;
  *key = created;
  return kTkOk;
}

void TkDestroyKeyObject(TkKeyObject** key) {
  if (key == nullptr || *key == nullptr) return;
  TkKeyObject* doomed = *key;
  *key = nullptr;
  if (TkCheckKeyObject(doomed) != kTkOk) return;
  // The object stops being valid before its memory is released.
  doomed->self = nullptr;
  TkBufferFree(&doomed->head.work.scratch);
  // Frees every cached form and the pair array too, since all of them were entered in this list.
  TkFreeMemList(&doomed->head);
  TkFree(doomed);
}

TkStatus TkSetKeyInfo(TkKeyObject* key, TkKeyInfoType type, const void* parameters) {
  if (key == nullptr || TkCheckKeyObject(key) != kTkOk) return kTkInvalidKeyObject;
  const void* found = nullptr;
  uint32_t kind = type != nullptr ? type(&found) : 0;
  // Tested before the type, so a second set reports kTkKeyAlreadySet even if its type is also
  // wrong. A null type leaves kind at 0 and ends as kTkWrongFamily.
  if (key->head.infoCount != 0) return kTkKeyAlreadySet;
  if (kind != 1 || found == nullptr) return kTkWrongFamily;
  const auto* record = static_cast<const TkKeyInfoRecord*>(found);
  return record->SetKeyInfo(key, parameters);
}

TkStatus TkGetKeyInfo(TkKeyObject* key, void** value, const TkKeyInfoRecord* record) {
  if (key == nullptr) return kTkInvalidKeyObject;
  if (value == nullptr || record == nullptr) return kTkNullArgument;
  if (key->head.infoCount == 0) return kTkNoKey;
  // A form asked for again yields the cached pointer, which stays the key's property.
  if (TkFindInfo(&key->head, value, record) == kTkOk) return kTkOk;
  void* derived = nullptr;
  TkStatus status = record->GetKeyInfo(&derived, key, record);
  if (status != kTkOk) return status;
  // A derived form is handed out only once it is cached; if either step fails, *value is not set
  // to it.
  status = TkAddInfo(&key->head, record, derived);
  if (status != kTkOk) return status;
  *value = derived;
  return kTkOk;
}

}  // extern "C"
