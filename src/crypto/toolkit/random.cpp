// The random algorithm: the generic hash generator, the SHA-1 generator with the FIPS 186-2
// construction, its random-family method object, info type, implementation and chooser.
#include "crypto/toolkit/random.h"

#include <cstring>

#include "crypto/toolkit/bigint_temp.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/os_entropy.h"
#include "crypto/toolkit/toolkit.h"

namespace {

// state = state + addend (both size bytes, big-endian), modulo 2^(8·size); addend may be
// shorter (it is added to the last bytes), extra is added at the lowest byte.
void AddBigEndian(uint8_t* state, uint32_t size, const uint8_t* addend, uint32_t addend_size,
                  uint32_t extra) {
  // The extra amount enters as the first carry. State 00 FF plus addend 01 plus extra 1: the low
  // byte gives 0x101, so 01 is kept and 1 carried, and the result is 01 01. The carry out of the
  // top byte is dropped, which is the modulo.
  uint32_t carry = extra;
  for (uint32_t i = 0; i < size; ++i) {
    uint32_t pos = size - 1 - i;
    uint32_t sum = state[pos] + carry + (i < addend_size ? addend[addend_size - 1 - i] : 0);
    state[pos] = static_cast<uint8_t>(sum);
    carry = sum >> 8;
  }
}

// Gets from the generator to the context around it, which works only while the generator is the
// first member of TkSha1RandomContext.
TkSha1RandomContext* OwnerOf(TkHashGenState* generator) {
  return reinterpret_cast<TkSha1RandomContext*>(generator);
}

void Sha1RandomHashUpdate(TkHashGenState* generator, const uint8_t* bytes, uint32_t count) {
  TkSha1Context* sha1 = &OwnerOf(generator)->sha1;
  TkSha1Update(sha1, bytes, count, sha1->compress);
}

// The generator begins its next message right after this call without an Init, so it relies on
// TkSha1Final leaving the context ready for new input.
void Sha1RandomHashFinal(TkHashGenState* generator, uint8_t* out) {
  TkSha1Context* sha1 = &OwnerOf(generator)->sha1;
  TkSha1Final(sha1, out, sha1->compress);
}

constexpr TkHashGenOps kSha1RandomHash = {Sha1RandomHashUpdate, Sha1RandomHashFinal};

// The implementation table of the random family.
struct RandomImplTable {
  // An implementation's table pointer is cast to this struct, so the order of the entries is fixed
  // for all tables of the family.
  uint32_t (*contextSize)(uint32_t* size, const void* parameters);
  uint32_t (*init)(void* context, const void* parameters);
  uint32_t (*seed)(void* context, const uint8_t* data, uint32_t length);
  uint32_t (*generate)(void* context, uint8_t* out, uint32_t length);
  const void* extra;  // no generator of the toolkit has a fifth entry
  uint32_t (*installCleanup)(TkBuffer* context);
};

// Meaningful after a successful Init; the seed and generate functions check bound before they come
// here.
const RandomImplTable* RandomTable(const TkMethodObject* method) {
  return static_cast<const RandomImplTable*>(method->impl);
}

TkStatus Converted(uint32_t internal) {
  return internal == 0 ? kTkOk : TkInternalToStatus(internal);
}

// Called for a candidate implementation: asks it for its context size, makes room, and lets it
// initialise the context from the method's parameters.
TkStatus RandomMethodBind(TkMethodObject* method, void*, uint32_t, const TkImpl* candidate,
                          TkWorkArea*, TkCallContext*) {
  const auto* table = static_cast<const RandomImplTable*>(candidate->table);
  uint32_t size = 0;
  uint32_t internal = table->contextSize(&size, method->parameters);
  if (internal != 0) return TkInternalToStatus(internal);
  if (TkBufferResize(&method->context, size) != kTkOk) return kTkNoMemory;
  if (table->installCleanup != nullptr) {
    // Installed before init runs, so that memory an init allocates before failing is still
    // released with the buffer.
    internal = table->installCleanup(&method->context);
    if (internal != 0) return TkInternalToStatus(internal);
  }
  return Converted(table->init(method->context.data, method->parameters));
}

TkStatus RandomMethodInit(TkMethodObject* method, TkChooser chooser, TkCallContext* cc) {
  // The random family has no use of its own among the implementation kinds; it is registered in
  // TkImplRandom with the same kTkImplDecrypt, and the two must match for the chooser to find it.
  TkStatus status = TkChooseImpl(method, kTkImplDecrypt, nullptr, 0, chooser, cc);
  if (status == kTkOk) method->bound = &method->impl;
  return status;
}

TkStatus RandomMethodSeed(TkMethodObject* method, const uint8_t* data, uint32_t length,
                          TkCallContext*) {
  if (method->bound == nullptr) return kTkNotInitialised;
  return Converted(RandomTable(method)->seed(method->context.data, data, length));
}

TkStatus RandomMethodGenerate(TkMethodObject* method, uint8_t* out, uint32_t length,
                              TkCallContext*) {
  if (method->bound == nullptr) return kTkNotInitialised;
  return Converted(RandomTable(method)->generate(method->context.data, out, length));
}

const TkRandomOps kRandomMethodOps = {
    {kTkFamilyRandom, kTkVariantPlain, TkMethodDestroy},
    RandomMethodInit,
    RandomMethodSeed,
    RandomMethodGenerate,
    nullptr,
};

TkMethodObject* RandomMethodCreate(TkWorkArea* owner, const TkAlgInfoRecord* algorithm,
                                   void* parameters) {
  auto* method = static_cast<TkMethodObject*>(TkMalloc(sizeof(TkMethodObject)));
  if (method == nullptr) return nullptr;
  // Zeroing leaves bound null, which is how seeding and generating before Init are turned away.
  std::memset(method, 0, sizeof *method);
  TkInitMethodBase(method, owner);
  TkBufferInit(&method->context);
  method->ops = &kRandomMethodOps.head;
  method->bind = RandomMethodBind;
  method->algorithm = algorithm;
  // Borrowed: the parameters belong to the algorithm object's memory, not to the method.
  method->parameters = parameters;
  return method;
}

// The info type keeps copies of q and the seed key in object memory.
TkStatus RandomSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void* parameters) {
  const auto* given = static_cast<const TkRandomParameters*>(parameters);
  // Null parameters are legal and recorded as an entry with a null value, so that creating a
  // method object later still finds the type. TkSha1RandomInit then works without q and without a
  // seed key.
  if (given == nullptr) return TkAddInfo(&object->head, record, nullptr);
  // A seed key is optional, but one that is given has to be 20 to 64 bytes long: at least a SHA-1
  // digest and at most one SHA-1 block, the most TkFips186G takes in.
  if (given->seedKeyLength != 0 && (given->seedKeyLength < 20 || given->seedKeyLength > 64)) {
    return kTkBadParameter;
  }
  if ((given->q == nullptr && given->qLength != 0) ||
      (given->seedKey == nullptr && given->seedKeyLength != 0)) {
    return kTkBadParameter;
  }
  void* block = nullptr;
  TkStatus status = TkMemAlloc(&object->head, &block, sizeof(TkRandomParameters));
  if (status != kTkOk) return status;
  // Filled in stages, with the pointers null until their copies exist. If a copy fails, the blocks
  // made so far stay with the object's memory list, and the entry is not added, so no half-built
  // record can be found.
  auto* copy = static_cast<TkRandomParameters*>(block);
  *copy = TkRandomParameters{nullptr, given->qLength, nullptr, given->seedKeyLength};
  void* bytes = nullptr;
  if (given->qLength != 0) {
    status = TkMemDup(&object->head, &bytes, given->q, given->qLength);
    if (status != kTkOk) return status;
    copy->q = static_cast<const uint8_t*>(bytes);
  }
  if (given->seedKeyLength != 0) {
    status = TkMemDup(&object->head, &bytes, given->seedKey, given->seedKeyLength);
    if (status != kTkOk) return status;
    copy->seedKey = static_cast<const uint8_t*>(bytes);
  }
  return TkAddInfo(&object->head, record, copy);
}

TkMethodObject* RandomNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* parameters = nullptr;
  // Fails, giving null, when the type was not set on the object; a found null value is passed on
  // as "no parameters".
  if (TkFindInfo(&object->head, &parameters, record) != kTkOk) return nullptr;
  return RandomMethodCreate(&object->head.work, record, parameters);
}

TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

constexpr TkAlgInfoClass kRandomClass = {RandomSetInfo, RandomNewMethodObject, NoOtherForm};
const TkAlgInfoRecord kRandomRecord = {&kRandomClass, nullptr, nullptr};

uint32_t Sha1RandomContextSize(uint32_t* size, const void*) {
  *size = sizeof(TkSha1RandomContext);
  return 0;
}

uint32_t Sha1RandomInitEntry(void* context, const void* parameters) {
  return TkSha1RandomInit(static_cast<TkSha1RandomContext*>(context),
                          static_cast<const TkRandomParameters*>(parameters));
}

uint32_t Sha1RandomSeedEntry(void* context, const uint8_t* data, uint32_t length) {
  TkSha1RandomSeed(static_cast<TkSha1RandomContext*>(context), data, length);
  return 0;
}

uint32_t Sha1RandomGenerateEntry(void* context, uint8_t* out, uint32_t length) {
  return TkSha1RandomGenerate(static_cast<TkSha1RandomContext*>(context), out, length);
}

void Sha1RandomCleanupEntry(void* context) {
  TkSha1RandomCleanup(static_cast<TkSha1RandomContext*>(context));
}

// The context buffer holds pointers to memory outside itself, the integer q and the seed key.
// Releasing the buffer alone would leave those behind.
uint32_t Sha1RandomInstallCleanup(TkBuffer* context) {
  context->free = Sha1RandomCleanupEntry;
  return 0;
}

const RandomImplTable kSha1RandomTable = {
    Sha1RandomContextSize,
    Sha1RandomInitEntry,
    Sha1RandomSeedEntry,
    Sha1RandomGenerateEntry,
    nullptr,
    Sha1RandomInstallCleanup,
};

}  // namespace

// Divides one caller-owned buffer of 3 * size bytes into state, output block and increment, 60
// bytes for SHA-1. The block needs no clearing because left is 0, and the increment is made at the
// first seeding. The hash functions are not set here; the caller has to supply them before
// seeding.
void TkHashGenInit(TkHashGenState* generator, uint32_t size, uint8_t* buffer) {
  generator->pending = 0;
  generator->left = 0;
  generator->seedsToGo = 2;
  generator->size = size;
  generator->state = buffer;
  generator->block = buffer + size;
  generator->increment = buffer + 2 * size;
  std::memset(generator->state, 0, size);
}

// Successive calls add to one open message until a generate call closes it into the state. From
// the second seeding on, a new message begins with the old state, so fresh input adds to what was
// there instead of replacing it.
void TkHashGenSeed(TkHashGenState* generator, const uint8_t* bytes, uint32_t count) {
  if (generator->seedsToGo == 2) {
    // The increment is the digest of nothing, made odd.
    generator->hash->update(generator, nullptr, 0);
    generator->hash->final(generator, generator->increment);
    // An odd increment shares no factor with a power of two, so adding it repeatedly passes
    // through every state value before one comes back.
    generator->increment[generator->size - 1] |= 1;
  }
  // Done before the test below, so the second call already sees 0. With pending still set the
  // message is open and holds the earlier bytes, and the state is not fed in again.
  if (generator->seedsToGo > 0) --generator->seedsToGo;
  if (generator->seedsToGo == 0 && generator->pending == 0) {
    generator->hash->update(generator, generator->state, generator->size);
  }
  if (count != 0) generator->hash->update(generator, bytes, count);
  // Set even for an empty input, so the next generate call finishes the message and takes a new
  // state from it.
  generator->pending = 1;
}

void TkHashGenGenerate(TkHashGenState* generator, uint8_t* out, uint32_t count) {
  uint32_t size = generator->size;
  if (generator->pending != 0) {
    // New seed material makes the unused bytes of the last block stale; setting left to 0 discards
    // them.
    generator->pending = 0;
    generator->left = 0;
    generator->hash->final(generator, generator->state);
  }
  // Unused bytes sit at the end of the block. With 5 left and 30 wanted: 5 are copied, then a full
  // block of 20, then 5 of the next, which leaves 15 for the following call. A request equal to
  // what is left makes no new block.
  while (count > generator->left) {
    uint32_t left = generator->left;
    std::memcpy(out, generator->block + size - left, left);
    out += left;
    count -= left;
    generator->hash->update(generator, generator->state, size);
    generator->hash->final(generator, generator->block);
    generator->left = size;
    // Until two seedings have been counted the state steps by 1; afterwards it steps by the odd
    // increment.
    if (generator->seedsToGo == 0) {
      AddBigEndian(generator->state, size, generator->increment, size, 0);
    } else {
      AddBigEndian(generator->state, size, nullptr, 0, 1);
    }
  }
  std::memcpy(out, generator->block + size - generator->left, count);
  generator->left -= count;
}

uint32_t TkSha1RandomInit(TkSha1RandomContext* context, const TkRandomParameters* parameters) {
  // These fields are set before anything can fail, so TkSha1RandomCleanup can run on a context
  // whose initialisation stopped halfway.
  TkBigInit(&context->q);
  context->seedKey = nullptr;
  context->seedKeyLength = 0;
  context->seeded = 0;
  if (parameters != nullptr) {
    if (parameters->qLength != 0) {
      uint32_t code = TkBigFromBytes(parameters->q, parameters->qLength, &context->q);
      if (code != 0) return TkArithToInternal(static_cast<int32_t>(code));
    }
    if (parameters->seedKeyLength != 0) {
      // A private copy, because TkFips186Generate changes the seed key in place while the
      // parameters on the object must stay as given for a later Init.
      context->seedKey = static_cast<uint8_t*>(TkMalloc(parameters->seedKeyLength));
      if (context->seedKey == nullptr) return kTkIntNoMemory;
      std::memcpy(context->seedKey, parameters->seedKey, parameters->seedKeyLength);
      context->seedKeyLength = parameters->seedKeyLength;
    }
  }
  TkHashGenInit(&context->generator, 20, context->buffers);
  TkSha1Init(&context->sha1);
  context->generator.hash = &kSha1RandomHash;
  return 0;
}

void TkSha1RandomSeed(TkSha1RandomContext* context, const uint8_t* bytes, uint32_t count) {
  TkHashGenSeed(&context->generator, bytes, count);
  // An empty seeding goes through the generator but does not count as seed material, so generating
  // stays refused after it.
  if (count != 0) context->seeded = 1;
}

uint32_t TkSha1RandomGenerate(TkSha1RandomContext* context, uint8_t* out, uint32_t count) {
  if (count == 0) return 0;
  // A key of zeros would give the same bytes in every process: refuse until seeded.
  if (context->seeded == 0) return kTkIntNotAvailable;
  TkHashGenState* generator = &context->generator;
  // The same closing step as in TkHashGenGenerate; here the resulting state is not hashed onwards
  // but becomes the key of the FIPS 186-2 construction.
  if (generator->pending != 0) {
    generator->pending = 0;
    generator->left = 0;
    TkSha1Final(&context->sha1, generator->state, context->sha1.compress);
  }
  return TkFips186Generate(context, generator->state, out, count);
}

void TkSha1RandomCleanup(TkSha1RandomContext* context) {
  TkBigFree(&context->q);
  if (context->seedKey != nullptr) TkFree(context->seedKey);  // wiped on release
  context->seedKey = nullptr;
  context->seedKeyLength = 0;
}

uint32_t TkFips186Generate(TkSha1RandomContext* context, uint8_t* key, uint8_t* out,
                           uint32_t count) {
  if (count == 0) return 0;
  uint8_t* v = key;
  uint32_t length = 20;
  // Without a seed key the generator's state itself is the running key and is advanced in place.
  // With one, the state is mixed into its first 20 bytes and the seed key takes over that role at
  // its own length, 20 to 64 bytes.
  if (context->seedKey != nullptr) {
    for (uint32_t i = 0; i < 20 && i < context->seedKeyLength; ++i) context->seedKey[i] ^= key[i];
    v = context->seedKey;
    length = context->seedKeyLength;
  }
  uint8_t w[20];
  // A request of 50 bytes takes 20, 20 and 10. The key advances by the full 20-byte result plus 1
  // in each round, also when only part of it was handed out, so the next call starts from a
  // different key.
  for (uint32_t done = 0; done < count; done += 20) {
    TkFips186G(&context->sha1, nullptr, v, length, w);
    uint32_t take = count - done < 20 ? count - done : 20;
    std::memcpy(out + done, w, take);
    AddBigEndian(v, length, w, 20, 1);
  }
  TkWipe(w, sizeof w);
  // Without q the raw bytes are the result; with it, the whole output is read as one number and
  // replaced.
  if (context->q.length == 0) return 0;
  TkTempInt y, q_minus_one, reduced;
  uint32_t code = TkBigFromBytes(out, count, &y);
  if (code == 0) code = TkBigCopy(&context->q, &q_minus_one);
  if (code == 0) code = TkBigSubWord(1, &q_minus_one);
  // Taking the value modulo q - 1 and adding 1 gives a number from 1 to q - 1, so zero cannot come
  // out. With q = 11, a value of 25 becomes 25 mod 10 = 5 and then 6. Each step runs only if the
  // one before succeeded, and the first error is returned.
  if (code == 0) code = TkBigMod(&y, &q_minus_one, &reduced);
  if (code == 0) code = TkBigAddWord(1, &reduced);
  uint32_t written = 0;
  if (code == 0) code = TkBigToFixedBytes(&reduced, count, count, &written, out);
  return code;
}

// One bare SHA-1 compression over a single zero-filled block. No length padding is added, so the
// result differs from the SHA-1 digest of the same bytes.
void TkFips186G(TkSha1Context* sha1, const uint8_t* initial, const uint8_t* c, uint32_t count,
                uint8_t* out) {
  TkSha1Init(sha1);
  // Null keeps the standard starting values set by TkSha1Init; otherwise 20 bytes are read as five
  // big-endian words in their place.
  if (initial != nullptr) {
    for (int i = 0; i < 5; ++i) {
      sha1->state[i] = (uint32_t{initial[4 * i]} << 24) | (uint32_t{initial[4 * i + 1]} << 16) |
                       (uint32_t{initial[4 * i + 2]} << 8) | initial[4 * i + 3];
    }
  }
  uint8_t block[64] = {};
  // Shorter input leaves zeros behind it, and anything past 64 bytes is ignored.
  std::memcpy(block, c, count > 64 ? 64 : count);
  TkSha1Compress(sha1->state, block, 64);
  TkWordsToBigEndian(out, sha1->state, 5);
  // The block contains the running key, so it does not stay on the stack.
  TkWipe(block, sizeof block);
  // The same SHA-1 context serves seeding, so it is put back to its starting state; the next
  // seeding would otherwise continue from the output just produced.
  TkSha1Init(sha1);
}

extern "C" {

uint32_t TkInfoRandom(const void** record) {
  *record = &kRandomRecord;
  return 0;
}

const TkImpl TkImplRandom = {&kRandomRecord, kTkImplDecrypt, nullptr, &kSha1RandomTable};

// The list ends with the null entry.
const TkImpl* const TkRandomChooser[] = {&TkImplRandom, nullptr};

TkStatus TkRandomSeedFromSystem(TkAlgObject* random, TkCallContext* cc) {
  uint8_t seed[48];
  uint32_t internal = TkSystemEntropy(seed, sizeof seed);
  // The generator is updated only when the kernel delivered all 48 bytes; otherwise the internal
  // code is converted and the object stays as it was.
  TkStatus status =
      internal == 0 ? TkRandomUpdate(random, seed, sizeof seed, cc) : TkInternalToStatus(internal);
  // Runs on both paths, since a failed request may already have filled part of the buffer.
  TkWipe(seed, sizeof seed);
  return status;
}

}  // extern "C"
