// Owned blocks, memory lists and info caches: everything an object stores lives in its memory
// list and is wiped when the list lets it go.
#include <cstring>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/objects.h"

namespace {

constexpr uint32_t kMemListGrowth = 10;

// Searches by address. The result points into the entries array, so it must not be kept across a
// TkMemListAdd, which may replace that array. Null is refused first because emptied slots hold
// null.
TkMemEntry* FindEntry(TkObjectHead* object, const void* block) {
  if (block == nullptr) return nullptr;
  TkMemList& list = object->memList;
  for (uint32_t i = 0; i < list.count; ++i) {
    if (list.entries[i].data == block) return &list.entries[i];
  }
  return nullptr;
}

void ReleaseEntry(TkMemEntry* entry) {
  // The wipe relies on the recorded length, so each change of a block's size must also update its
  // entry.
  TkWipe(entry->data, entry->length);
  TkFree(entry->data);
  entry->data = nullptr;
  entry->length = 0;
}

// A bigger block for a listed one that keeps the old block when no new one can be had.
TkStatus GrowKeeping(TkObjectHead* object, void** block, uint32_t old_length, uint32_t new_length) {
  // The new block is obtained before the old one is touched, so a failure here leaves the caller's
  // data and its entry as they were.
  void* grown = TkMalloc(new_length);
  if (grown == nullptr) return kTkNoMemory;
  if (*block != nullptr)
    TkMemCopy(grown, *block, old_length < new_length ? old_length : new_length);
  TkMemEntry* entry = FindEntry(object, *block);
  if (entry == nullptr) {
    TkStatus status = TkMemListAdd(object, &grown, new_length);
    // TkMemListAdd has already released the new block on failure, and *block still has its earlier
    // value.
    if (status != kTkOk) return status;
    *block = grown;
    return kTkOk;
  }
  // The old block is wiped and freed only after its contents were copied. Its slot then takes the
  // new block, so repeated growth adds no entries.
  ReleaseEntry(entry);
  entry->data = grown;
  entry->length = new_length;
  *block = grown;
  return kTkOk;
}

}  // namespace

void TkBufferInit(TkBuffer* buffer) {
  buffer->data = nullptr;
  buffer->length = 0;
  buffer->free = nullptr;
}

void TkBufferFree(TkBuffer* buffer) {
  // The callback runs while the contents are still intact. It must not free the block itself,
  // because that happens two lines below.
  if (buffer->free != nullptr && buffer->data != nullptr) buffer->free(buffer->data);
  TkWipe(buffer->data, buffer->length);
  TkFree(buffer->data);
  buffer->data = nullptr;
  buffer->length = 0;
}

TkStatus TkBufferResize(TkBuffer* buffer, uint32_t n) {
  // The callback runs even when the block is then kept for an unchanged length, so the old
  // contents are given up either way.
  if (buffer->free != nullptr && buffer->data != nullptr) buffer->free(buffer->data);
  if (buffer->data != nullptr && buffer->length == n) return kTkOk;
  // The contents are not kept: a context is initialised again after every resize.
  TkWipe(buffer->data, buffer->length);
  TkFree(buffer->data);
  buffer->data = static_cast<uint8_t*>(TkMalloc(n));
  if (buffer->data == nullptr) {
    buffer->length = 0;
    return kTkNoMemory;
  }
  // A new block starts zeroed; one kept for an equal length is not cleared here.
  std::memset(buffer->data, 0, n);
  buffer->length = n;
  return kTkOk;
}

TkStatus TkMemListAdd(TkObjectHead* object, void** block, uint32_t length) {
  TkMemList& list = object->memList;
  // The array grows by ten slots at a time: the eleventh block finds a capacity of 10 and moves
  // the list to one of 20.
  if (list.count + 1 > list.capacity) {
    uint32_t capacity = list.count + kMemListGrowth;
    auto* entries = static_cast<TkMemEntry*>(TkMalloc(capacity * sizeof(TkMemEntry)));
    if (entries == nullptr) {
      // The list takes ownership of the block even when it cannot record it: the block is wiped
      // and freed and the caller's pointer cleared. Callers just pass the status on and must not
      // free it themselves.
      TkWipe(*block, length);
      TkFree(*block);
      *block = nullptr;
      return kTkNoMemory;
    }
    if (list.count != 0) std::memcpy(entries, list.entries, list.count * sizeof(TkMemEntry));
    TkFree(list.entries);
    list.entries = entries;
    list.capacity = capacity;
  }
  list.entries[list.count++] = TkMemEntry{*block, length, nullptr};
  return kTkOk;
}

TkStatus TkMemAlloc(TkObjectHead* object, void** out, uint32_t length) {
  *out = TkMalloc(length);
  if (*out == nullptr) return kTkNoMemory;
  // From here the block belongs to the object, and on failure *out is null again.
  return TkMemListAdd(object, out, length);
}

TkStatus TkMemDup(TkObjectHead* object, void** out, const void* source, uint32_t length) {
  TkStatus status = TkMemAlloc(object, out, length);
  // With length 0 the source is not read, so it may be null.
  if (status == kTkOk && length != 0) TkMemCopy(*out, source, length);
  return status;
}

TkStatus TkMemRealloc(TkObjectHead* object, void** block, uint32_t length) {
  // Looked up before the resize, since the block may move and entries are found by address.
  TkMemEntry* entry = FindEntry(object, *block);
  void* resized = TkRealloc(*block, length);
  if (resized == nullptr) {
    // The old block went with the failed resize; its entry must not release it again.
    if (entry != nullptr) {
      entry->data = nullptr;
      entry->length = 0;
    }
    *block = nullptr;
    return kTkNoMemory;
  }
  *block = resized;
  if (entry != nullptr) {
    entry->data = resized;
    entry->length = length;
    return kTkOk;
  }
  // A block that was not listed, or a null one, joins the list here and is owned by the object
  // from now on.
  return TkMemListAdd(object, block, length);
}

void TkFreeMemBlocks(TkObjectHead* object) {
  TkMemList& list = object->memList;
  for (uint32_t i = 0; i < list.count; ++i) ReleaseEntry(&list.entries[i]);
  // The entries array and its capacity stay, so the object can store new blocks without allocating
  // the list again.
  list.count = 0;
}

void TkFreeMemList(TkObjectHead* object) {
  // The blocks go first, because their addresses are known only from the array freed next.
  TkFreeMemBlocks(object);
  TkFree(object->memList.entries);
  object->memList.entries = nullptr;
  object->memList.capacity = 0;
}

void TkResetObjectMemory(TkObjectHead* object) {
  TkFreeMemBlocks(object);
  // The pair array was itself a listed block and has just been freed, so the cache must forget it,
  // or TkFindInfo would read released memory.
  object->infoCount = 0;
  object->infoPairs = nullptr;
}

TkStatus TkAddInfo(TkObjectHead* object, const void* type, void* value) {
  // Grown one pair at a time; a failed growth keeps the pairs already cached.
  void* pairs = object->infoPairs;
  uint32_t count = object->infoCount;
  TkStatus status =
      GrowKeeping(object, &pairs, count * sizeof(TkInfoPair), (count + 1) * sizeof(TkInfoPair));
  if (status != kTkOk) return status;
  // The object is updated only after the growth succeeded. Only the value pointer is stored, so
  // what it points at must live as long as the cache.
  object->infoPairs = static_cast<TkInfoPair*>(pairs);
  object->infoPairs[count] = TkInfoPair{type, value};
  object->infoCount = count + 1;
  return kTkOk;
}

TkStatus TkFindInfo(TkObjectHead* object, void** value, const void* type) {
  // TkAddInfo does not look for an existing type, so if one was added twice, the earlier pair is
  // found. On a miss *value is left untouched.
  for (uint32_t i = 0; i < object->infoCount; ++i) {
    if (object->infoPairs[i].type == type) {
      *value = object->infoPairs[i].value;
      return kTkOk;
    }
  }
  return kTkInfoMissing;
}
