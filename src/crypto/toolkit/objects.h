// Algorithm and key objects: their memory lists, info caches and work areas, and the frame
// services every info type, key info type and method object stores through.
#pragma once

#include <cstdint>

#include "crypto/toolkit/types.h"

struct TkMemEntry {
  void* data;
  uint32_t length;
  TkFreeFn free;  // always null in a memory list
};

// Owns every block allocated on an object's behalf.
struct TkMemList {
  uint32_t count;
  uint32_t capacity;
  TkMemEntry* entries;
};

struct TkInfoPair {
  const void* type;  // the address of an algorithm or key info record
  void* value;
};

struct TkWorkArea {
  uint64_t reserved;
  void* padOverride;  // a padding function an RSA padding method may leave during Init
  TkBuffer scratch;
};

// The part both object kinds share, in their order.
struct TkObjectHead {
  TkMemList memList;
  uint32_t infoCount;
  TkInfoPair* infoPairs;
  TkWorkArea work;
};

struct TkAlgObject {
  TkObjectHead head;
  TkMethodObject* method;
  uint32_t flags;
  uint32_t tag;
  TkAlgObject* self;  // the object's own address while alive
};

struct TkKeyObject {
  TkObjectHead head;
  uint32_t tag;
  TkKeyObject* self;
};

inline constexpr uint32_t kTkFlagInitialised = 0x01;
inline constexpr uint32_t kTkFlagAdmitIv8 = 0x02;
inline constexpr uint32_t kTkFlagAdmitBytes = 0x04;
inline constexpr uint32_t kTkFlagAdmitCall = 0x08;
inline constexpr uint32_t kTkFlagAdmitIv16 = 0x10;
// The direction a cipher Init chose: an Update or Final of the other direction is refused.
inline constexpr uint32_t kTkFlagEncrypting = 0x20;
inline constexpr uint32_t kTkFlagDecrypting = 0x40;

inline constexpr uint32_t kTkAlgObjectTag = 0x14000000;
inline constexpr uint32_t kTkKeyObjectTag = 0x150000;
// Bits 8-15 of the tag after a keyless digest Init: updates go straight to the implementation.
inline constexpr uint32_t kTkDigestFastMark = 0x0D00;

// TkBuffer operations.
void TkBufferInit(TkBuffer* buffer);
void TkBufferFree(TkBuffer* buffer);
TkStatus TkBufferResize(TkBuffer* buffer, uint32_t n);

// Memory list operations; 518 when memory runs out.
TkStatus TkMemAlloc(TkObjectHead* object, void** out, uint32_t length);
TkStatus TkMemDup(TkObjectHead* object, void** out, const void* source, uint32_t length);
// Records an existing block; when that fails the block is wiped and released and *block is null.
TkStatus TkMemListAdd(TkObjectHead* object, void** block, uint32_t length);
TkStatus TkMemRealloc(TkObjectHead* object, void** block, uint32_t length);
void TkFreeMemList(TkObjectHead* object);
void TkFreeMemBlocks(TkObjectHead* object);
void TkResetObjectMemory(TkObjectHead* object);

// Info cache operations.
TkStatus TkAddInfo(TkObjectHead* object, const void* type, void* value);
TkStatus TkFindInfo(TkObjectHead* object, void** value, const void* type);

TkStatus TkCheckAlgObject(const TkAlgObject* object);
TkStatus TkCheckRandomAlgObject(const TkAlgObject* object);
TkStatus TkCheckKeyObject(const TkKeyObject* key);
// 0, 515 without method object, 517 for a method object of another family.
TkStatus TkCheckMethodObject(const TkAlgObject* object, uint32_t family);
// As TkCheckMethodObject, then 514 before a successful Init.
TkStatus TkCheckMethodReady(const TkAlgObject* object, uint32_t family);
