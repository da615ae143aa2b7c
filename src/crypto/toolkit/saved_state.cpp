// Saved digest and RC4 states. The saved bytes are the context as it lies in memory; on the
// way back the context keeps the compression function its own Init chose, and a buffered
// count that could not have been saved is refused, so restored bytes never steer a call or an
// index out of the context.
#include "crypto/toolkit/saved_state.h"

#include <cstring>

#include "crypto/toolkit/md5.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/rc4.h"
#include "crypto/toolkit/sha1.h"
#include "crypto/toolkit/sha256.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// The DER contents of each algorithm's object identifier, zero-filled to the tag length.
constexpr uint8_t kSha1Tag[8] = {0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x00, 0x00, 0x00};
constexpr uint8_t kMd5Tag[8] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05};
constexpr uint8_t kSha256Tag[16] = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
constexpr uint8_t kRc4Tag[8] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x03, 0x04};

struct Kind {
  TkAlgInfoType type;
  const uint8_t* tag;
  uint32_t tagLength;
  // Copies saved context bytes over a freshly initialised context; false refuses them.
  bool (*adopt)(void* context, const uint8_t* saved);
};

template <typename Context>
Context Copied(const uint8_t* saved) {
  Context copy;
  std::memcpy(&copy, saved, sizeof copy);
  return copy;
}

bool AdoptSha1(void* context, const uint8_t* saved) {
  auto* sha1 = static_cast<TkSha1Context*>(context);
  TkSha1Context copy = Copied<TkSha1Context>(saved);
  copy.compress = sha1->compress;
  *sha1 = copy;
  TkWipe(&copy, sizeof copy);
  return true;
}

// Contexts with a count of buffered bytes, which must lie inside their 64-byte block.
template <typename Context>
bool AdoptBuffered(void* context, const uint8_t* saved) {
  auto* running = static_cast<Context*>(context);
  Context copy = Copied<Context>(saved);
  bool fits = copy.buffered < 64;
  if (fits) {
    copy.compress = running->compress;
    *running = copy;
  }
  TkWipe(&copy, sizeof copy);
  return fits;
}

bool AdoptRc4(void* context, const uint8_t* saved) {
  std::memcpy(context, saved, sizeof(TkRc4Context));
  return true;
}

const Kind kSha1{TkInfoSha1, kSha1Tag, sizeof kSha1Tag, AdoptSha1};
const Kind kMd5{TkInfoMd5, kMd5Tag, sizeof kMd5Tag, AdoptBuffered<TkMd5Context>};
const Kind kSha256{TkInfoSha256, kSha256Tag, sizeof kSha256Tag, AdoptBuffered<TkSha256Context>};
const Kind kRc4{TkInfoRc4, kRc4Tag, sizeof kRc4Tag, AdoptRc4};

const TkAlgInfoRecord* RecordOf(const Kind& kind) {
  const void* record = nullptr;
  kind.type(&record);
  return static_cast<const TkAlgInfoRecord*>(record);
}

TkStatus Save(const Kind& kind, TkAlgObject* object, TkItem* state) {
  if (TkCheckAlgObject(object) != kTkOk) return kTkInvalidAlgObject;
  if (state == nullptr) return kTkNullArgument;
  TkMethodObject* method = object->method;
  if (method == nullptr || method->algorithm != RecordOf(kind)) return kTkNoAlgorithm;
  if (!(object->flags & kTkFlagInitialised) || method->bound == nullptr) return kTkNotInitialised;
  uint32_t length = kind.tagLength + method->context.length;
  // Later saves of the object reuse the block cached under the tag.
  void* block = nullptr;
  if (TkFindInfo(&object->head, &block, kind.tag) != kTkOk) {
    TkStatus status = TkMemAlloc(&object->head, &block, length);
    if (status != kTkOk) return status;
    status = TkAddInfo(&object->head, kind.tag, block);
    if (status != kTkOk) return status;
  }
  auto* bytes = static_cast<uint8_t*>(block);
  std::memcpy(bytes, kind.tag, kind.tagLength);
  std::memcpy(bytes + kind.tagLength, method->context.data, method->context.length);
  *state = TkItem{bytes, length};
  return kTkOk;
}

// The input must be the tag and exactly one context of the freshly initialised object.
TkStatus Adopt(const Kind& kind, TkAlgObject* object, const TkItem* state) {
  TkMethodObject* method = object->method;
  if (state == nullptr || state->data == nullptr ||
      state->length != kind.tagLength + method->context.length ||
      std::memcmp(state->data, kind.tag, kind.tagLength) != 0) {
    return kTkBadParameter;
  }
  if (!kind.adopt(method->context.data, state->data + kind.tagLength)) return kTkBadParameter;
  return kTkOk;
}

TkStatus RestoreDigest(const Kind& kind, TkAlgObject* object, const TkItem* state,
                       TkChooser chooser) {
  TkStatus status = TkSetAlgInfo(object, kind.type, nullptr);
  if (status != kTkOk) return status;
  status = TkDigestInit(object, nullptr, chooser, nullptr);
  if (status != kTkOk) return status;
  return Adopt(kind, object, state);
}

}  // namespace

TkStatus TkSaveSha1State(TkAlgObject* object, TkItem* state) { return Save(kSha1, object, state); }
TkStatus TkSaveMd5State(TkAlgObject* object, TkItem* state) { return Save(kMd5, object, state); }
TkStatus TkSaveSha256State(TkAlgObject* object, TkItem* state) {
  return Save(kSha256, object, state);
}
TkStatus TkSaveRc4State(TkAlgObject* object, TkItem* state) { return Save(kRc4, object, state); }

TkStatus TkRestoreSha1State(TkAlgObject* object, const void*, const TkItem* state,
                            TkChooser chooser) {
  return RestoreDigest(kSha1, object, state, chooser);
}

TkStatus TkRestoreMd5State(TkAlgObject* object, const void*, const TkItem* state,
                           TkChooser chooser) {
  return RestoreDigest(kMd5, object, state, chooser);
}

TkStatus TkRestoreSha256State(TkAlgObject* object, const void*, const TkItem* state,
                              TkChooser chooser) {
  return RestoreDigest(kSha256, object, state, chooser);
}

TkStatus TkRestoreRc4State(TkAlgObject* object, const void*, const TkItem* state,
                           TkChooser chooser) {
  TkKeyObject* key = nullptr;
  TkStatus status = TkCreateKeyObject(&key);
  if (status == kTkOk) {
    uint8_t zeros[4] = {};
    TkItem item{zeros, sizeof zeros};
    status = TkSetKeyInfo(key, TkKeyInfoItem, &item);
  }
  if (status == kTkOk) status = TkSetAlgInfo(object, TkInfoRc4, nullptr);
  if (status == kTkOk) status = TkEncryptInit(object, key, chooser, nullptr);
  if (status == kTkOk) status = Adopt(kRc4, object, state);
  // RC4 is its own inverse: a restored stream serves either direction, as the saved one did.
  if (status == kTkOk) object->flags |= kTkFlagDecrypting;
  TkDestroyKeyObject(&key);
  return status;
}
