// The secret-split algorithm through the cipher entry points: each encryption update writes
// the next share of the same secret, each decryption update collects a share, and the
// decryption final joins them. It needs no implementation from a chooser; splitting takes its
// coefficients from the random object given to the first update.
#include <cstring>

#include "crypto/toolkit/cipher_info.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/secret_split.h"
#include "crypto/toolkit/symmetric.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// Runs threshold splitting behind the cipher operation table. Both init entries reset one counter,
// which then drives everything: at zero, the next update sizes the work buffer and fixes the share
// length, and later updates must match what that first one recorded. Splitting fills the buffer
// with random coefficients and turns out one share per update, while joining packs the incoming
// shares into it back to back. The finals check the counter against the threshold n, which is
// stored with the algorithm object beforehand and read when the method object is created.
struct SecretSplitMethod {
  TkMethodObject head;
  uint32_t n;
  uint32_t count;  // shares produced or collected in this cycle
  const uint8_t* secret;
  uint32_t secretLength;
  uint32_t shareLength;
  TkBuffer work;  // random coefficients when splitting, collected shares when joining
  TkSplitState split;
};

// The cast relies on head being the first member, so both pointers have the same address; keep
// head first.
SecretSplitMethod* Split(TkMethodObject* method) {
  return reinterpret_cast<SecretSplitMethod*>(method);
}

// The parts added by this method are released before the base destroy call, which gets the object
// last. The split state is wiped because it points at the coefficients.
void TkSecretSplitMethodDestroy(TkMethodObject* method) {
  SecretSplitMethod* split = Split(method);
  TkBufferFree(&split->work);
  TkWipe(&split->split, sizeof split->split);
  TkMethodDestroy(method);
}

TkStatus NoBlockSize(TkMethodObject*, uint32_t*, const void*) { return kTkInfoMissing; }

// Serves both directions. Zeroing the count is enough, since the first update of a cycle sets up
// every other field it needs; the key and the chooser are ignored.
TkStatus StartCycle(TkMethodObject* method, TkKeyObject*, TkChooser, TkCallContext*) {
  Split(method)->count = 0;
  return kTkOk;
}

// The first successful call fixes the polynomials for the whole cycle, and later calls only
// evaluate them at the next index. With n = 3 and a 16-byte secret, 32 coefficients are drawn and
// each share has 17 bytes.
TkStatus TkSecretSplitShare(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                            uint32_t capacity, const uint8_t* secret, uint32_t length,
                            TkAlgObject* random, TkCallContext* cc) {
  SecretSplitMethod* split = Split(method);
  // The count rises only after a share is written, so a call that merely asks for the size leaves
  // it at zero and the next call draws new coefficients. No share exists by then that could
  // disagree with them.
  if (split->count == 0) {
    if (secret == nullptr || length == 0) return kTkBadData;
    if (out_length == nullptr) return kTkNullArgument;
    // Multiplied in 64 bits so that a product too large for the 32-bit buffer size is caught
    // instead of wrapping.
    uint64_t coefficients = uint64_t{split->n - 1} * length;
    if (coefficients > UINT32_MAX) return kTkBadLength;
    if (TkBufferResize(&split->work, static_cast<uint32_t>(coefficients)) != kTkOk) {
      return kTkNoMemory;
    }
    TkStatus status =
        TkGenerateRandomBytes(random, split->work.data, static_cast<uint32_t>(coefficients), cc);
    if (status != kTkOk) return status;
    if (TkSplitInit(&split->split, static_cast<int32_t>(split->n), split->work.data) != 0) {
      return kTkFailed;
    }
    split->secret = secret;
    split->secretLength = length;
    split->shareLength = length + 1;
  }
  // The secret is compared by address and length, not by content. The caller must keep the same
  // memory unchanged for the whole cycle, or the shares will belong to different secrets.
  if (secret != split->secret || length != split->secretLength) return kTkBadData;
  *out_length = split->shareLength;
  if (out == nullptr || capacity < split->shareLength) return kTkBufferTooSmall;
  uint32_t internal = TkSplitMakeShare(&split->split, out, secret, length);
  if (internal == kTkIntShareCeiling) return kTkSharesInconsistent;
  if (internal != 0) return kTkFailed;
  ++split->count;
  return kTkOk;
}

// Fewer than n shares could never give the secret back, so that is an error. The count is kept
// then, and the caller can make more shares and call again.
TkStatus TkSecretSplitFinal(TkMethodObject* method, uint8_t*, uint32_t* out_length, uint32_t,
                            TkAlgObject*, TkCallContext*) {
  SecretSplitMethod* split = Split(method);
  if (out_length == nullptr) return kTkNullArgument;
  *out_length = 0;
  if (split->count == 0 || split->count < split->n) return kTkSharesInconsistent;
  split->count = 0;
  return kTkOk;
}

// The first share sets the length for all of them and reserves room for n. With n = 3 and 17-byte
// shares that is 51 bytes, and the second share goes to offset 17.
TkStatus TkSecretJoinAddShare(TkMethodObject* method, uint8_t*, uint32_t* out_length, uint32_t,
                              const uint8_t* share, uint32_t length, TkAlgObject*, TkCallContext*) {
  SecretSplitMethod* split = Split(method);
  if (out_length != nullptr) *out_length = 0;
  if (share == nullptr || length == 0) return kTkBadData;
  if (split->count == 0) {
    uint64_t room = uint64_t{split->n} * length;
    if (room > UINT32_MAX) return kTkBadLength;
    split->shareLength = length;
    if (TkBufferResize(&split->work, static_cast<uint32_t>(room)) != kTkOk) return kTkNoMemory;
  }
  // Tested before the length, so a surplus share is accepted and ignored whatever its size, and
  // the copy below stays inside the buffer.
  if (split->count >= split->n) return kTkOk;  // shares beyond n are not needed
  if (length != split->shareLength) return kTkBadLength;
  TkMemCopy(split->work.data + split->count * split->shareLength, share, length);
  ++split->count;
  return kTkOk;
}

// The needed length is reported before the capacity is tested, and a buffer that is too small
// leaves the collected shares in place for another try. Shares of 17 bytes give a 16-byte secret.
TkStatus TkSecretJoinFinal(TkMethodObject* method, uint8_t* out, uint32_t* out_length,
                           uint32_t capacity, TkAlgObject*, TkCallContext*) {
  SecretSplitMethod* split = Split(method);
  if (split->count != split->n) return kTkSharesMissing;
  if (out_length == nullptr) return kTkNullArgument;
  uint32_t length = split->shareLength - 1;
  *out_length = length;
  if (length > capacity || (out == nullptr && length != 0)) return kTkBufferTooSmall;
  if (TkSplitJoin(out, split->n, split->shareLength, split->work.data) != 0) return kTkBadData;
  split->count = 0;
  return kTkOk;
}

// Entries are positional: encryption and decryption alternate for init, update and final, with the
// splitting function first in each pair.
const TkCipherOps kSecretSplitOps = {
    {kTkFamilyCipher, kTkVariantPlain, TkSecretSplitMethodDestroy},
    NoBlockSize,
    StartCycle,
    StartCycle,
    TkSecretSplitShare,
    TkSecretJoinAddShare,
    TkSecretSplitFinal,
    TkSecretJoinFinal,
};

// Builds the object in the given storage, or allocates it when storage is null. The threshold is
// copied into n, but the parameters pointer is kept as well, so that memory must outlive the
// object.
TkMethodObject* TkSecretSplitMethodCreate(void* storage, TkWorkArea* owner,
                                          const TkAlgInfoRecord* algorithm,
                                          const uint32_t* parameters) {
  void* place = storage;
  if (place == nullptr) {
    place = TkMalloc(sizeof(SecretSplitMethod));
    if (place == nullptr) return nullptr;
  }
  std::memset(place, 0, sizeof(SecretSplitMethod));
  auto* split = static_cast<SecretSplitMethod*>(place);
  TkInitMethodBase(&split->head, owner);
  TkBufferInit(&split->head.context);
  TkBufferInit(&split->work);
  split->head.ops = &kSecretSplitOps.head;
  split->head.algorithm = algorithm;
  split->head.parameters = const_cast<uint32_t*>(parameters);
  split->n = *parameters;
  return &split->head;
}

// The range matches what TkSplitInit accepts; share indexes run from 1 to 255, so a larger
// threshold could never be met.
TkStatus SecretSplitSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object,
                            const void* parameters) {
  const auto* n = static_cast<const uint32_t*>(parameters);
  if (n == nullptr || *n < 2 || *n > 255) return kTkBadParameter;
  void* copy = nullptr;
  TkStatus status = TkMemDup(&object->head, &copy, n, sizeof *n);
  if (status != kTkOk) return status;
  return TkAddInfo(&object->head, record, copy);
}

// Without a stored threshold there is nothing to build from, and the result is null.
TkMethodObject* SecretSplitNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* n = TkCachedInfo(object, record);
  if (n == nullptr) return nullptr;
  return TkSecretSplitMethodCreate(nullptr, &object->head.work, record,
                                   static_cast<const uint32_t*>(n));
}

const TkAlgInfoClass kSecretSplitClass = {SecretSplitSetInfo, SecretSplitNewMethodObject,
                                          TkInfoNotOffered};
const TkAlgInfoRecord kSecretSplitRecord = {&kSecretSplitClass, nullptr, nullptr};

}  // namespace

extern "C" uint32_t TkInfoSecretSplit(const void** record) {
  *record = &kSecretSplitRecord;
  return 0;
}
