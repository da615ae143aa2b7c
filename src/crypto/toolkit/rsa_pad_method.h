// The method family of RSA with a block padding: it collects the caller's data, pads one
// modulus-sized block and hands it to the raw RSA operation, or runs the raw operation and
// takes the data out of the padding again.
#pragma once

#include <cstdint>

#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/types.h"

// What the OAEP types keep in their objects and copy into their method objects.
struct TkOaepBlock {
  const char* hashName;  // the names always in this form, whichever form the caller used
  const void* hashParameters;
  const char* maskName;
  const char* maskHashName;
  const void* maskHashParameters;
  const char* sourceName;
  const uint8_t* label;  // null when the caller gave none
  uint32_t labelLength;
  const TkImpl* hash;
  uint32_t hashLength;
  TkStatus (*mask)(const uint8_t* seed, uint32_t seed_length, const TkImpl* hash,
                   const void* parameters, uint8_t* target, uint32_t target_length);
  const TkImpl* maskHash;
  uint32_t maskHashLength;
  uint32_t identifierForms;  // one bit per algorithm field the caller gave as an identifier
};

// The encoding pair: pad turns the buffered message into one full block in place; unpad
// finds the message inside a block of the given length.
struct TkRsaPadOps {
  TkStatus (*pad)(TkMethodObject* method, TkAlgObject* random, TkCallContext* cc);
  TkStatus (*unpad)(TkMethodObject* method, TkItem* out, uint32_t length);
};

struct TkRsaPadMethod {
  TkCipherMethod cipher;
  uint8_t* block;
  uint32_t blockSize;
  uint32_t buffered;  // message bytes at the start of block
  uint32_t limit;     // most input bytes one operation accepts
  const TkRsaPadOps* padOps;
  TkRsaPadOps ownOps;  // used when the implementation supplied its own pad or unpad
  TkOaepBlock oaep;
  uint32_t hasOaep;
};

// A padding method on the raw algorithm record; the creator sets padOps (and the OAEP block).
TkMethodObject* TkRsaPadMethodCreate(void* storage, TkWorkArea* owner,
                                     const TkAlgInfoRecord* algorithm);
