// Method objects: what an algorithm object runs its operations through. At Init a method
// walks the caller's chooser, binds the first implementation that fits, and then forwards
// Update and Final to that implementation's table.
#pragma once

#include <cstdint>

#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/types.h"

// Declares a small hand-made class hierarchy: a method object points to a constant operation table
// for its family, and that table's functions forward to an implementation table picked at Init.
// Create fills in the method, Init walks a chooser and calls the method's bind for each matching
// candidate, and Update and Final then work on the context that bind prepared. The bound pointer
// links these steps, as the digest and cipher functions refuse to run while it is null. Derived
// structs and operation tables hold their base as the first member, so a pointer to the base can
// be cast to the full type once family and variant are known.
inline constexpr uint32_t kTkFamilyDigest = 1;
inline constexpr uint32_t kTkFamilyRandom = 2;
inline constexpr uint32_t kTkFamilyEncoder = 3;
inline constexpr uint32_t kTkFamilyCipher = 4;

// Variants within a family, for the auxiliary records that only some methods accept.
inline constexpr uint32_t kTkVariantPlain = 0;
// Marks methods that are laid out as TkIvCipherMethod, so a method with this variant in the cipher
// family may be cast to that type.
inline constexpr uint32_t kTkVariantIvCipher = 1;

using TkMethodDestroyFn = void (*)(TkMethodObject* method);

// Every operation table starts with its family, so the entry points can answer 517.
struct TkMethodOpsHead {
  // Family tells which full table this head belongs to and must be checked before the pointer is
  // cast to, say, TkCipherOps.
  uint32_t family;
  uint32_t variant;
  TkMethodDestroyFn destroy;  // slot 0
};

// A method stores only the address of head, so head has to stay the first member for the cast back
// to the full table to work. The same holds for the other operation tables.
struct TkDigestOps {
  TkMethodOpsHead head;
  TkStatus (*init)(TkMethodObject* m, TkKeyObject* key, TkChooser chooser, TkCallContext* cc);
  TkStatus (*update)(TkMethodObject* m, const uint8_t* data, uint32_t length, TkCallContext* cc);
  TkStatus (*final)(TkMethodObject* m, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                    TkCallContext* cc);
};

// Unlike the digest and cipher tables, the init here takes a chooser but no key.
struct TkRandomOps {
  TkMethodOpsHead head;
  TkStatus (*init)(TkMethodObject* m, TkChooser chooser, TkCallContext* cc);
  TkStatus (*seed)(TkMethodObject* m, const uint8_t* data, uint32_t length, TkCallContext* cc);
  TkStatus (*generate)(TkMethodObject* m, uint8_t* out, uint32_t length, TkCallContext* cc);
  const void* extra;
};

// Neither init takes a chooser or a key, so nothing is passed in from which an implementation
// could be picked.
struct TkEncoderOps {
  TkMethodOpsHead head;
  TkStatus (*encodeInit)(TkMethodObject* m);
  TkStatus (*decodeInit)(TkMethodObject* m);
  TkStatus (*encodeUpdate)(TkMethodObject* m, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                           const uint8_t* in, uint32_t in_length);
  TkStatus (*decodeUpdate)(TkMethodObject* m, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                           const uint8_t* in, uint32_t in_length);
  TkStatus (*encodeFinal)(TkMethodObject* m, uint8_t* out, uint32_t* out_length, uint32_t capacity);
  TkStatus (*decodeFinal)(TkMethodObject* m, uint8_t* out, uint32_t* out_length, uint32_t capacity);
};

// Encryption and decryption have separate slots so that a table can treat them differently; the
// tables for plain and IV ciphers fill both update slots with one function.
struct TkCipherOps {
  TkMethodOpsHead head;
  TkStatus (*blockSize)(TkMethodObject* m, uint32_t* size, const void* key_form);
  TkStatus (*encryptInit)(TkMethodObject* m, TkKeyObject* key, TkChooser chooser,
                          TkCallContext* cc);
  TkStatus (*decryptInit)(TkMethodObject* m, TkKeyObject* key, TkChooser chooser,
                          TkCallContext* cc);
  TkStatus (*encryptUpdate)(TkMethodObject* m, uint8_t* out, uint32_t* out_length,
                            uint32_t capacity, const uint8_t* in, uint32_t in_length,
                            TkAlgObject* random, TkCallContext* cc);
  TkStatus (*decryptUpdate)(TkMethodObject* m, uint8_t* out, uint32_t* out_length,
                            uint32_t capacity, const uint8_t* in, uint32_t in_length,
                            TkAlgObject* random, TkCallContext* cc);
  TkStatus (*encryptFinal)(TkMethodObject* m, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                           TkAlgObject* random, TkCallContext* cc);
  TkStatus (*decryptFinal)(TkMethodObject* m, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                           TkAlgObject* random, TkCallContext* cc);
};

// Implementation tables; every entry answers an internal code.
struct TkDigestImplTable {
  // Called before there is a context: it reports how many bytes the context needs, and bind
  // resizes the buffer to that before calling init.
  uint32_t (*contextSize)(uint32_t* size, const void* parameters, const TkImpl* impl,
                          TkWorkArea* owner);
  uint32_t (*init)(void* context, const void* parameters, const TkImpl* impl, uint32_t flags,
                   TkWorkArea* owner, TkCallContext* cc);
  uint32_t (*update)(void* context, const uint8_t* data, uint32_t length);
  // Writes the digest to out and its length to out_length; TkDigestMethodFinal has ruled out null
  // for both before the call.
  uint32_t (*final)(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity);
  uint32_t (*digestLength)(void* context, uint32_t* length);
};

struct TkCipherImplTable {
  // Receives the key value as well as the parameters, so the context size may depend on either.
  // The key value is null when the candidate names no keyInfo.
  uint32_t (*contextSize)(uint32_t* size, void* key_value, const void* parameters,
                          const TkImpl* impl, TkWorkArea* owner);
  uint32_t (*init)(void* context, void* key_value, const void* parameters, uint32_t flags,
                   const TkImpl* impl, TkWorkArea* owner, TkCallContext* cc);
  uint32_t (*update)(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                     const uint8_t* in, uint32_t in_length, TkCallContext* cc);
  uint32_t (*final)(void* context, uint8_t* out, uint32_t* out_length, uint32_t capacity,
                    TkCallContext* cc);
  uint32_t (*outputLength)(void* context, uint32_t* out_length, uint32_t in_length);
  uint32_t (*blockSize)(void* context, uint32_t* size);
  // Called between the resize and init; a nonzero code makes the bind fail before init has run.
  uint32_t (*installCleanup)(TkBuffer* context);  // may be null
  uint32_t keyLengthId;
};

using TkBindFn = TkStatus (*)(TkMethodObject* method, void* key_value, uint32_t flags,
                              const TkImpl* candidate, TkWorkArea* owner, TkCallContext* cc);

// The common part of every method. It refers to its owner, algorithm and parameters without
// releasing them; what it does own is the context, which TkMethodDestroy frees.
struct TkMethodObject {
  TkMethodDestroyFn destroy;  // TkMethodObjectDestroy
  TkWorkArea* owner;
  // Cleared at the start of every chooser walk and set again by the calling Init, so it reflects
  // the outcome of the latest walk.
  const void** bound;  // null until an implementation is bound, then &impl
  const TkMethodOpsHead* ops;
  // Untyped because it is a TkDigestImplTable or a TkCipherImplTable depending on the family. It
  // can be out of date while bound is null.
  const void* impl;  // the chosen implementation table
  const TkAlgInfoRecord* algorithm;
  // During the rebuild of an IV cipher's parameters, and after a rebuild that failed, this points
  // at the method's own pendingIv instead.
  void* parameters;  // as stored in the owner's info cache
  // Set by the create function and called once for each candidate tried, to prepare the context
  // for it.
  TkBindFn bind;
  TkBuffer context;  // the implementation's context
};

// The base must stay first, because the cipher functions receive a TkMethodObject pointer and cast
// it to this type to reach flags.
struct TkCipherMethod {
  TkMethodObject base;
  uint32_t flags;  // handed to the implementation's init
};

// A cipher method whose initial vector may be replaced between messages.
struct TkIvCipherMethod {
  TkCipherMethod cipher;
  TkAlgObject* pendingOwner;  // the object whose vector was replaced, or null
  // Sixteen bytes is the longest vector TkIvCipherMethodSetPending accepts.
  uint8_t pendingIv[16];
  // Decides what happens to a pending vector. At 0 neither Init nor Final acts on it; at 1 Final
  // writes it into the context, and Init and Final rebuild the owner's parameters; at any other
  // value only the write in Final takes place, and the vector stays pending.
  uint32_t mode;
  // Its SetInfo stores the pending vector with the owner again, so it must be valid whenever mode
  // is 1 and a vector is pending.
  const TkAlgInfoClass* parameterClass;
  uint32_t pendingIvLength;  // 16, or 8 when the vector came through the 8-byte record
};

// Runs slot 0 of the method's operation table.
void TkMethodObjectDestroy(TkMethodObject* method);
// Destroys the method and releases its storage.
void TkReleaseMethodObject(TkMethodObject* method);
// Sets only destroy and owner; the create function has to fill in every other field before the
// method is used.
void TkInitMethodBase(TkMethodObject* method, TkWorkArea* owner);

// On success impl and context are ready but bound is still null: the caller must point it at impl,
// or Update and Final will refuse to run.
TkStatus TkChooseImpl(TkMethodObject* method, uint32_t kind, TkKeyObject* key, uint32_t flags,
                      TkChooser chooser, TkCallContext* cc);

void TkMethodDestroy(TkMethodObject* method);
TkStatus TkMethodUpdate(TkMethodObject* method, const uint8_t* data, uint32_t length,
                        TkCallContext* cc);
TkStatus TkMethodBlockSize(TkMethodObject* method, uint32_t* size, const void* key_form);

// With null storage the method is allocated and should go back through TkReleaseMethodObject.
// Otherwise storage must hold at least a TkMethodObject, and destroying the method leaves that
// memory to the caller.
TkMethodObject* TkDigestMethodCreate(void* storage, TkWorkArea* owner,
                                     const TkAlgInfoRecord* algorithm, void* parameters);
TkStatus TkDigestMethodInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                            TkCallContext* cc);
TkStatus TkDigestMethodBind(TkMethodObject* method, void* key_value, uint32_t flags,
                            const TkImpl* candidate, TkWorkArea* owner, TkCallContext* cc);
TkStatus TkDigestMethodFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                             uint32_t capacity, TkCallContext* cc);

TkMethodObject* TkCipherMethodCreate(void* storage, TkWorkArea* owner,
                                     const TkAlgInfoRecord* algorithm, void* parameters);
TkStatus TkCipherMethodEncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                   TkCallContext* cc);
TkStatus TkCipherMethodDecryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                   TkCallContext* cc);
TkStatus TkCipherMethodBind(TkMethodObject* method, void* key_value, uint32_t flags,
                            const TkImpl* candidate, TkWorkArea* owner, TkCallContext* cc);
TkStatus TkCipherMethodUpdate(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                              uint32_t capacity, const uint8_t* in, uint32_t in_length,
                              TkAlgObject* random, TkCallContext* cc);
TkStatus TkCipherMethodFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                             uint32_t capacity, TkAlgObject* random, TkCallContext* cc);

// Storage, when given, must have room for a whole TkIvCipherMethod. The new method starts with no
// vector pending.
TkMethodObject* TkIvCipherMethodCreate(void* storage, TkWorkArea* owner,
                                       const TkAlgInfoRecord* algorithm, void* parameters,
                                       uint32_t mode, const TkAlgInfoClass* parameter_class);
TkStatus TkIvCipherMethodEncryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                     TkCallContext* cc);
TkStatus TkIvCipherMethodDecryptInit(TkMethodObject* method, TkKeyObject* key, TkChooser chooser,
                                     TkCallContext* cc);
TkStatus TkIvCipherMethodFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                               uint32_t capacity, TkAlgObject* random, TkCallContext* cc);
// Stores a new vector in an IV cipher method, to take effect at the next Init.
TkStatus TkIvCipherMethodSetPending(TkMethodObject* method, TkAlgObject* owner, const uint8_t* iv,
                                    uint32_t length);

// Constant tables shared by all methods created with them; a method only points at one and does
// not release it.
extern const TkDigestOps kTkDigestMethodOps;
extern const TkCipherOps kTkCipherMethodOps;
extern const TkCipherOps kTkIvCipherMethodOps;
