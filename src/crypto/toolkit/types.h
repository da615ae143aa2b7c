// The toolkit's basic records: byte strings, owned blocks, call contexts, and the constant
// records through which info types, key info types and implementations describe themselves.
#pragma once

#include <cstdint>

#include "crypto/toolkit/status.h"

struct TkItem {
  uint8_t* data;
  uint32_t length;
};

// Passed through to long computations, which stop with 519 when the callback answers non-zero.
struct TkCallContext {
  uint32_t (*callback)(void* argument);
  void* argument;
};

using TkFreeFn = void (*)(void* data);

// An owned block; the free function does type-specific clean-up before the zero fill.
struct TkBuffer {
  uint8_t* data;
  uint32_t length;
  TkFreeFn free;
};

struct TkAlgObject;
struct TkKeyObject;
struct TkMethodObject;
struct TkWorkArea;
struct TkAlgInfoRecord;
struct TkKeyInfoRecord;
struct TkImpl;

// Descriptor functions: store the address of the type's constant record and answer 0 for an
// algorithm info type, 1 for a key info type.
using TkAlgInfoType = uint32_t (*)(const void** record);
using TkKeyInfoType = uint32_t (*)(const void** record);

// A list of implementations ended by null; the walk takes the first that fits.
using TkChooser = const TkImpl* const*;

struct TkAlgInfoClass {
  TkStatus (*SetInfo)(const TkAlgInfoRecord* record, TkAlgObject* object, const void* parameters);
  // The method object serving the object's operations, or null.
  TkMethodObject* (*NewMethodObject)(const TkAlgInfoRecord* record, TkAlgObject* object);
  TkStatus (*GetInfo)(const TkAlgInfoRecord* record, void** value, TkAlgObject* object);
};

using TkSaveStateFn = TkStatus (*)(TkAlgObject* object, TkItem* state);
using TkRestoreStateFn = TkStatus (*)(TkAlgObject* object, const void* unused, const TkItem* state,
                                      TkChooser chooser);

struct TkAlgInfoRecord {
  const TkAlgInfoClass* infoClass;
  TkSaveStateFn saveState;
  TkRestoreStateFn restoreState;
};

struct TkKeyInfoRecord {
  TkStatus (*SetKeyInfo)(TkKeyObject* key, const void* parameters);
  // Derives this form from forms the key holds; the caller caches the value.
  TkStatus (*GetKeyInfo)(void** value, TkKeyObject* key, const TkKeyInfoRecord* record);
};

inline constexpr uint32_t kTkImplDecrypt = 0;
inline constexpr uint32_t kTkImplEncrypt = 1;

struct TkImpl {
  const TkAlgInfoRecord* algorithm;
  uint32_t kind;                   // kTkImplEncrypt, or kTkImplDecrypt for everything else
  const TkKeyInfoRecord* keyInfo;  // the key form the implementation needs, or null
  const void* table;               // the family's implementation table
};
