// CNG over OpenSSL: AES-CBC with block padding and AES-GCM with a 12-byte nonce (EVP), the
// system's random bytes, SHA-1 and SHA-256, with the NTSTATUS answers CNG gives. Handles are
// checked against the live ones, so a destroyed or foreign handle answers
// STATUS_INVALID_HANDLE instead of being followed. Key bytes are wiped when a key goes.
#include "host/bcrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "hostenv/door_hooks.h"

// Answers the CNG calls for AES, random bytes and hashing through OpenSSL. Opening a provider
// makes an Algorithm, from which keys and hashes copy what they need, so they go on working after
// it is closed. New objects are entered in g_live under g_mutex, and later calls look their
// handles up there before using them. Encryption and decryption share Run, which picks the CBC or
// GCM path by the key's own mode. That mode is taken from the algorithm when the key is generated,
// so it has to be set before that or on the key itself.
bool (*DoorHooks::cngGate)(const char* function, NTSTATUS* status) = nullptr;
// A nonzero answer replaces the block length that a newly opened AES provider reports; the ciphers
// still work in 16-byte blocks.
ULONG (*DoorHooks::cngBlockLength)() = nullptr;

namespace {

// The tag at the head of an object tells what a bare handle points to. Live compares it before
// casting down, so a hash handle passed as a key is refused.
enum class Type : uint32_t { kAlgorithm = 0x414C4731, kKey = 0x4B455931, kHash = 0x48534831 };
enum class Kind { kAes, kRng, kSha1, kSha256 };
enum class Mode { kCbc, kGcm };

// Common base of the three handle types. It has no virtual destructor, so an object must be
// deleted through its own type, as the close and destroy calls do.
struct Object {
  Type type;
};

struct Algorithm : Object {
  Kind kind;
  // Keys copy this when they are generated; changing it later does not reach keys that already
  // exist.
  Mode mode = Mode::kCbc;
  // Only reported by BCryptGetProperty; the cipher code does not read it.
  ULONG blockLength = 16;
};

struct Key : Object {
  Mode mode;
  std::vector<uint8_t> secret;
  // The body runs before the vector frees its storage, so the bytes are still there to be wiped.
  // The secret is assigned once and never grows, so no earlier buffer is left behind with a copy.
  ~Key() { OPENSSL_cleanse(secret.data(), secret.size()); }
};

struct Hash : Object {
  // Owned by the hash. It may still be null when a creation fails, which EVP_MD_CTX_free accepts.
  EVP_MD_CTX* context = nullptr;
  ULONG digestLength = 0;
  // Once set, BCryptHashData and BCryptFinishHash answer STATUS_INVALID_HANDLE; only destroying
  // the hash is left.
  bool finished = false;
  ~Hash() { EVP_MD_CTX_free(context); }
};

// The least size a caller's own object buffer must have. The buffer is only measured: keys and
// hashes are allocated with new, and a null buffer is accepted too.
constexpr ULONG kAesObjectLength = 64;
constexpr ULONG kHashObjectLength = 256;
// Smallest, largest and step in bytes, so tags of 12, 13, 14, 15 and 16 bytes are taken.
constexpr BCRYPT_AUTH_TAG_LENGTHS_STRUCT kGcmTagLengths = {12, 16, 1};

std::mutex g_mutex;
// Holds the address of each object from Register to Unregister, without owning it. Read and
// changed only under g_mutex.
std::set<const Object*> g_live;

// Whether a test's door fails this call; the status it answers then.
bool Injected(const char* function, NTSTATUS* status) {
  // Without a hook this is false and status stays unwritten, so callers read status only after
  // true.
  return DoorHooks::cngGate && DoorHooks::cngGate(function, status);
}

// T and type must name the same kind, since the tag check is what makes the cast valid. The lock
// covers the lookup alone, so the caller must keep the object from being destroyed while it uses
// the result.
template <typename T>
T* Live(void* handle, Type type) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* object = static_cast<Object*>(handle);
  // The order matters: the set is asked by address first, and only a live object has its type
  // read.
  if (handle == nullptr || g_live.count(object) == 0 || object->type != type) return nullptr;
  return static_cast<T*>(object);
}

// For the property calls, which take more than one type of handle and look at the type themselves.
Object* AnyLive(void* handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* object = static_cast<Object*>(handle);
  return handle != nullptr && g_live.count(object) != 0 ? object : nullptr;
}

void Register(Object* object) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_live.insert(object);
}

// Must come before the delete, so that no lookup finds an address whose memory is gone.
void Unregister(Object* object) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_live.erase(object);
}

// Counts 16-bit units, not bytes, which is why callers multiply by 2.
size_t Length(const WCHAR* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Only a may be null. The lengths are compared first, so memcmp does not read past the shorter
// text.
bool Same(const WCHAR* a, const WCHAR* b) {
  return a != nullptr && Length(a) == Length(b) && std::memcmp(a, b, Length(b) * 2) == 0;
}

// A UTF-16 value of size bytes, with or without its terminating zero.
bool SameValue(const UCHAR* value, ULONG size, const WCHAR* expected) {
  size_t n = Length(expected);
  // For an expected text of 15 units, a size of 30 or 32 bytes is accepted and any other refused.
  if (value == nullptr || (size != n * 2 && size != n * 2 + 2)) return false;
  if (std::memcmp(value, expected, n * 2) != 0) return false;
  return size == n * 2 || (value[n * 2] == 0 && value[n * 2 + 1] == 0);
}

// The size goes to *result before the buffer is looked at, so a null output asks for the size, and
// a caller whose buffer is too small learns how much is needed.
NTSTATUS PutProperty(const void* value, ULONG size, UCHAR* output, ULONG outputSize,
                     ULONG* result) {
  if (result == nullptr) return STATUS_INVALID_PARAMETER;
  *result = size;
  if (output == nullptr) return STATUS_SUCCESS;
  if (outputSize < size) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(output, value, size);
  return STATUS_SUCCESS;
}

// The default case stands for 32 bytes, since BCryptGenerateSymmetricKey lets only 16, 24 and 32
// through.
const EVP_CIPHER* Cipher(Mode mode, size_t keyLength) {
  switch (keyLength) {
    case 16:
      return mode == Mode::kCbc ? EVP_aes_128_cbc() : EVP_aes_128_gcm();
    case 24:
      return mode == Mode::kCbc ? EVP_aes_192_cbc() : EVP_aes_192_gcm();
    default:
      return mode == Mode::kCbc ? EVP_aes_256_cbc() : EVP_aes_256_gcm();
  }
}

// Frees the context on each way out of a run. Copying is off because two owners would free it
// twice.
struct CipherContext {
  EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(c); }
  CipherContext() = default;
  CipherContext(const CipherContext&) = delete;
  CipherContext& operator=(const CipherContext&) = delete;
};

// A buffer that is wiped when it goes.
struct Secret : std::vector<uint8_t> {
  using std::vector<uint8_t>::vector;
  ~Secret() { OPENSSL_cleanse(data(), size()); }
};

// Checks the arguments, answers a size query, then works in a private buffer. The caller's iv and
// output change only after the cipher has succeeded and the result is known to fit.
NTSTATUS CbcRun(Key* key, bool encrypt, const UCHAR* input, ULONG inputSize, UCHAR* iv,
                ULONG ivSize, UCHAR* output, ULONG outputSize, ULONG* result, ULONG flags) {
  if (result == nullptr || (input == nullptr && inputSize != 0)) return STATUS_INVALID_PARAMETER;
  if ((flags & ~BCRYPT_BLOCK_PADDING) != 0) return STATUS_INVALID_PARAMETER;
  if (iv == nullptr || ivSize != 16) return STATUS_INVALID_PARAMETER;
  bool padding = (flags & BCRYPT_BLOCK_PADDING) != 0;
  // Only padded encryption can fill up a partial block; the other cases need whole 16-byte blocks.
  if ((!padding || !encrypt) && inputSize % 16 != 0) return STATUS_INVALID_BUFFER_SIZE;
  // Padding adds 1 to 16 bytes: 20 bytes of input need (1 + 1) * 16 = 32, 16 bytes also need 32,
  // and empty input needs 16. For decryption the input size is an upper bound, as the padding is
  // not known yet.
  ULONG needed = encrypt && padding ? (inputSize / 16 + 1) * 16 : inputSize;
  if (output == nullptr) {
    *result = needed;
    return STATUS_SUCCESS;
  }
  // Decryption is not refused here because its text may be shorter: 32 bytes that unpad to 20 fit
  // a 20-byte output. Its check follows once the length is known.
  if (encrypt && outputSize < needed) return STATUS_BUFFER_TOO_SMALL;
  CipherContext context;
  if (context.c == nullptr) return STATUS_NO_MEMORY;
  // The spare block leaves room for what the update and final calls may write beyond the input
  // size. Being separate from output, it also lets input and output be the same buffer.
  Secret out(needed + 16);
  int written = 0, last = 0;
  bool ok =
      EVP_CipherInit_ex(context.c, Cipher(Mode::kCbc, key->secret.size()), nullptr,
                        key->secret.data(), iv, encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(context.c, padding ? 1 : 0) == 1 &&
      EVP_CipherUpdate(context.c, out.data(), &written, input, static_cast<int>(inputSize)) == 1;
  if (!ok) return STATUS_UNSUCCESSFUL;
  // With padding on, decryption holds the last block back until this call, so bad padding shows up
  // here and not in the update.
  if (EVP_CipherFinal_ex(context.c, out.data() + written, &last) != 1) {
    return encrypt ? STATUS_UNSUCCESSFUL : STATUS_DATA_ERROR;  // a broken padding
  }
  ULONG produced = static_cast<ULONG>(written + last);
  if (outputSize < produced) return STATUS_BUFFER_TOO_SMALL;
  // The IV block goes on as the last cipher block, so calls can be chained.
  if (encrypt && produced >= 16) std::memmove(iv, out.data() + produced - 16, 16);
  // Taken from input before output is written: when both are the same buffer, the copy below would
  // replace the cipher block that the next call needs.
  if (!encrypt && inputSize >= 16) std::memmove(iv, input + inputSize - 16, 16);
  std::memcpy(output, out.data(), produced);
  *result = produced;
  return STATUS_SUCCESS;
}

// The nonce, tag and additional data come in the structure behind padding, so a separate iv is
// refused. Each call handles a whole message, and the text keeps its length.
NTSTATUS GcmRun(Key* key, bool encrypt, const UCHAR* input, ULONG inputSize, void* padding,
                const UCHAR* iv, ULONG ivSize, UCHAR* output, ULONG outputSize, ULONG* result,
                ULONG flags) {
  auto* info = static_cast<BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO*>(padding);
  if (result == nullptr || info == nullptr || flags != 0 || iv != nullptr || ivSize != 0 ||
      (input == nullptr && inputSize != 0)) {
    return STATUS_INVALID_PARAMETER;
  }
  // BCRYPT_INIT_AUTH_MODE_INFO sets both values; a structure that did not go through it or an
  // equal setup is refused.
  if (info->cbSize != sizeof *info ||
      info->dwInfoVersion != BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION) {
    return STATUS_INVALID_PARAMETER;
  }
  // A chained message would need state between calls, but the context here lives for one call
  // only.
  if (info->dwFlags & BCRYPT_AUTH_MODE_CHAIN_CALLS_FLAG) return STATUS_NOT_SUPPORTED;
  if (info->pbNonce == nullptr || info->cbNonce != 12 || info->pbTag == nullptr ||
      info->cbTag < kGcmTagLengths.dwMinLength || info->cbTag > kGcmTagLengths.dwMaxLength ||
      (info->pbAuthData == nullptr && info->cbAuthData != 0)) {
    return STATUS_INVALID_PARAMETER;
  }
  // The size query comes after the structure checks, so it too needs a nonce and a tag buffer. The
  // answer leaves the tag out, as that goes to pbTag.
  if (output == nullptr) {
    *result = inputSize;
    return STATUS_SUCCESS;
  }
  if (outputSize < inputSize) return STATUS_BUFFER_TOO_SMALL;
  CipherContext context;
  if (context.c == nullptr) return STATUS_NO_MEMORY;
  Secret out(inputSize + 16);
  int written = 0, last = 0, aad = 0;
  // The steps depend on their order: the cipher is chosen first, then the nonce length, then key
  // and nonce are loaded. Additional data goes in before the text, with a null output so that it
  // is only authenticated.
  bool ok =
      EVP_CipherInit_ex(context.c, Cipher(Mode::kGcm, key->secret.size()), nullptr, nullptr,
                        nullptr, encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.c, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
      EVP_CipherInit_ex(context.c, nullptr, nullptr, key->secret.data(), info->pbNonce,
                        encrypt ? 1 : 0) == 1 &&
      (info->cbAuthData == 0 || EVP_CipherUpdate(context.c, nullptr, &aad, info->pbAuthData,
                                                 static_cast<int>(info->cbAuthData)) == 1) &&
      EVP_CipherUpdate(context.c, out.data(), &written, input, static_cast<int>(inputSize)) == 1;
  if (!ok) return STATUS_UNSUCCESSFUL;
  // The expected tag has to be set before the final call, which compares it. When encrypting, the
  // tag exists only after the final call and is fetched then.
  if (!encrypt) {
    if (EVP_CIPHER_CTX_ctrl(context.c, EVP_CTRL_GCM_SET_TAG, static_cast<int>(info->cbTag),
                            info->pbTag) != 1) {
      return STATUS_UNSUCCESSFUL;
    }
    if (EVP_CipherFinal_ex(context.c, out.data() + written, &last) != 1) {
      return STATUS_AUTH_TAG_MISMATCH;  // nothing of the plain text leaves
    }
  } else if (EVP_CipherFinal_ex(context.c, out.data() + written, &last) != 1 ||
             EVP_CIPHER_CTX_ctrl(context.c, EVP_CTRL_GCM_GET_TAG, static_cast<int>(info->cbTag),
                                 info->pbTag) != 1) {
    return STATUS_UNSUCCESSFUL;
  }
  std::memcpy(output, out.data(), inputSize);
  *result = inputSize;
  return STATUS_SUCCESS;
}

// The hook is asked before the handle is checked, so a test can fail the call whatever the handle
// is. It gets the public function's name and can tell the two directions apart.
NTSTATUS Run(const char* function, bool encrypt, BCRYPT_KEY_HANDLE handle, UCHAR* input,
             ULONG inputSize, void* padding, UCHAR* iv, ULONG ivSize, UCHAR* output,
             ULONG outputSize, ULONG* result, ULONG flags) {
  NTSTATUS injected;
  if (Injected(function, &injected)) return injected;
  Key* key = Live<Key>(handle, Type::kKey);
  if (key == nullptr) return STATUS_INVALID_HANDLE;
  if (key->mode == Mode::kGcm) {
    return GcmRun(key, encrypt, input, inputSize, padding, iv, ivSize, output, outputSize, result,
                  flags);
  }
  if (padding != nullptr) return STATUS_INVALID_PARAMETER;
  return CbcRun(key, encrypt, input, inputSize, iv, ivSize, output, outputSize, result, flags);
}

}  // namespace

// Clearing first leaves the pointers null and the flags zero; the caller then adds nonce, tag and
// any additional data.
void BCRYPT_INIT_AUTH_MODE_INFO(BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO& info) {
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  info.dwInfoVersion = BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION;
}

extern "C" {

NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, const WCHAR* algorithmId,
                                     const WCHAR* implementation, ULONG flags) {
  NTSTATUS injected;
  if (Injected("BCryptOpenAlgorithmProvider", &injected)) return injected;
  if (algorithm == nullptr || algorithmId == nullptr) return STATUS_INVALID_PARAMETER;
  *algorithm = nullptr;
  // Null and an empty name both mean the default implementation; there is no other to choose.
  if (implementation != nullptr && implementation[0] != 0) return STATUS_NOT_FOUND;
  if (flags != 0) return STATUS_NOT_SUPPORTED;  // no HMAC or reusable-hash providers here
  Kind kind;
  if (Same(algorithmId, BCRYPT_AES_ALGORITHM)) {
    kind = Kind::kAes;
  } else if (Same(algorithmId, BCRYPT_RNG_ALGORITHM)) {
    kind = Kind::kRng;
  } else if (Same(algorithmId, BCRYPT_SHA1_ALGORITHM)) {
    kind = Kind::kSha1;
  } else if (Same(algorithmId, BCRYPT_SHA256_ALGORITHM)) {
    kind = Kind::kSha256;
  } else {
    return STATUS_NOT_FOUND;
  }
  auto* made = new (std::nothrow) Algorithm;
  if (made == nullptr) return STATUS_NO_MEMORY;
  made->type = Type::kAlgorithm;
  made->kind = kind;
  ULONG reported = DoorHooks::cngBlockLength ? DoorHooks::cngBlockLength() : 0;
  // Zero from the hook, or no hook, keeps 16. The other kinds ignore the hook's value.
  if (kind == Kind::kAes && reported != 0) made->blockLength = reported;
  Register(made);
  *algorithm = made;
  return STATUS_SUCCESS;
}

// Keys and hashes hold no pointer to their algorithm, so those already made stay usable.
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE handle, ULONG /*flags*/) {
  Algorithm* algorithm = Live<Algorithm>(handle, Type::kAlgorithm);
  if (algorithm == nullptr) return STATUS_INVALID_HANDLE;
  Unregister(algorithm);
  delete algorithm;
  return STATUS_SUCCESS;
}

// First gathers what the object's type can report, then matches the property name. A property that
// does not fit the object falls through to STATUS_NOT_SUPPORTED.
NTSTATUS BCryptGetProperty(BCRYPT_HANDLE handle, const WCHAR* property, UCHAR* output,
                           ULONG outputSize, ULONG* result, ULONG flags) {
  NTSTATUS injected;
  if (Injected("BCryptGetProperty", &injected)) return injected;
  Object* object = AnyLive(handle);
  if (object == nullptr) return STATUS_INVALID_HANDLE;
  if (property == nullptr || flags != 0) return STATUS_INVALID_PARAMETER;
  bool aes = false, hash = false;
  Mode mode = Mode::kCbc;
  // A key handle keeps this 16 even if its algorithm was given another length to report.
  ULONG digest = 0, block = 16;
  if (object->type == Type::kAlgorithm) {
    auto* algorithm = static_cast<Algorithm*>(object);
    aes = algorithm->kind == Kind::kAes;
    hash = algorithm->kind == Kind::kSha1 || algorithm->kind == Kind::kSha256;
    mode = algorithm->mode;
    block = algorithm->blockLength;
    // The 32 is also set for AES and RNG, but is not reported there because hash is false.
    digest = algorithm->kind == Kind::kSha1 ? 20 : 32;
  } else if (object->type == Type::kKey) {
    aes = true;
    mode = static_cast<Key*>(object)->mode;
  } else {
    hash = true;
    digest = static_cast<Hash*>(object)->digestLength;
  }
  if (Same(property, BCRYPT_OBJECT_LENGTH) && object->type == Type::kAlgorithm && (aes || hash)) {
    ULONG length = aes ? kAesObjectLength : kHashObjectLength;
    return PutProperty(&length, sizeof length, output, outputSize, result);
  }
  if (Same(property, BCRYPT_BLOCK_LENGTH) && (aes || hash)) {
    // SHA-1 and SHA-256 both take their input in 64-byte blocks.
    ULONG length = aes ? block : 64;
    return PutProperty(&length, sizeof length, output, outputSize, result);
  }
  if (Same(property, BCRYPT_HASH_LENGTH) && hash) {
    return PutProperty(&digest, sizeof digest, output, outputSize, result);
  }
  if (Same(property, BCRYPT_CHAINING_MODE) && aes) {
    const WCHAR* name = mode == Mode::kCbc ? BCRYPT_CHAIN_MODE_CBC : BCRYPT_CHAIN_MODE_GCM;
    // The size counts the terminating zero: a name of 15 units gives (15 + 1) * 2 = 32 bytes.
    return PutProperty(name, static_cast<ULONG>((Length(name) + 1) * 2), output, outputSize,
                       result);
  }
  if (Same(property, BCRYPT_AUTH_TAG_LENGTH) && aes && mode == Mode::kGcm) {
    return PutProperty(&kGcmTagLengths, sizeof kGcmTagLengths, output, outputSize, result);
  }
  return STATUS_NOT_SUPPORTED;
}

NTSTATUS BCryptSetProperty(BCRYPT_HANDLE handle, const WCHAR* property, UCHAR* input,
                           ULONG inputSize, ULONG flags) {
  NTSTATUS injected;
  if (Injected("BCryptSetProperty", &injected)) return injected;
  Object* object = AnyLive(handle);
  if (object == nullptr) return STATUS_INVALID_HANDLE;
  if (property == nullptr || flags != 0) return STATUS_INVALID_PARAMETER;
  // Points into the object whose mode may change. It stays null for hashes and for algorithms
  // other than AES, which have no chaining mode.
  Mode* mode = nullptr;
  if (object->type == Type::kAlgorithm && static_cast<Algorithm*>(object)->kind == Kind::kAes) {
    mode = &static_cast<Algorithm*>(object)->mode;
  } else if (object->type == Type::kKey) {
    mode = &static_cast<Key*>(object)->mode;
  }
  if (mode == nullptr || !Same(property, BCRYPT_CHAINING_MODE)) return STATUS_NOT_SUPPORTED;
  if (SameValue(input, inputSize, BCRYPT_CHAIN_MODE_CBC)) {
    *mode = Mode::kCbc;
  } else if (SameValue(input, inputSize, BCRYPT_CHAIN_MODE_GCM)) {
    *mode = Mode::kGcm;
  } else {
    return input == nullptr ? STATUS_INVALID_PARAMETER : STATUS_NOT_SUPPORTED;
  }
  return STATUS_SUCCESS;
}

NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE handle, BCRYPT_KEY_HANDLE* key,
                                    UCHAR* keyObject, ULONG keyObjectSize, UCHAR* secret,
                                    ULONG secretSize, ULONG flags) {
  NTSTATUS injected;
  if (Injected("BCryptGenerateSymmetricKey", &injected)) return injected;
  Algorithm* algorithm = Live<Algorithm>(handle, Type::kAlgorithm);
  if (algorithm == nullptr || algorithm->kind != Kind::kAes) return STATUS_INVALID_HANDLE;
  if (key == nullptr || secret == nullptr || flags != 0) return STATUS_INVALID_PARAMETER;
  *key = nullptr;
  // A caller's buffer must be large enough even though the key is not placed in it.
  if (keyObject != nullptr && keyObjectSize < kAesObjectLength) return STATUS_BUFFER_TOO_SMALL;
  if (secretSize != 16 && secretSize != 24 && secretSize != 32) return STATUS_INVALID_PARAMETER;
  auto* made = new (std::nothrow) Key;
  if (made == nullptr) return STATUS_NO_MEMORY;
  made->type = Type::kKey;
  made->mode = algorithm->mode;
  // The key keeps its own copy, so the caller may wipe or free its bytes after the call.
  made->secret.assign(secret, secret + secretSize);
  Register(made);
  *key = made;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE handle) {
  Key* key = Live<Key>(handle, Type::kKey);
  if (key == nullptr) return STATUS_INVALID_HANDLE;
  Unregister(key);
  delete key;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE key, UCHAR* input, ULONG inputSize, void* paddingInfo,
                       UCHAR* iv, ULONG ivSize, UCHAR* output, ULONG outputSize, ULONG* result,
                       ULONG flags) {
  return Run("BCryptEncrypt", true, key, input, inputSize, paddingInfo, iv, ivSize, output,
             outputSize, result, flags);
}

NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE key, UCHAR* input, ULONG inputSize, void* paddingInfo,
                       UCHAR* iv, ULONG ivSize, UCHAR* output, ULONG outputSize, ULONG* result,
                       ULONG flags) {
  return Run("BCryptDecrypt", false, key, input, inputSize, paddingInfo, iv, ivSize, output,
             outputSize, result, flags);
}

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE handle, UCHAR* buffer, ULONG size, ULONG flags) {
  NTSTATUS injected;
  if (Injected("BCryptGenRandom", &injected)) return injected;
  if (flags & ~BCRYPT_USE_SYSTEM_PREFERRED_RNG) return STATUS_INVALID_PARAMETER;
  // The two ways exclude each other: with the flag the handle must be null, without it a live RNG
  // provider is required.
  if (flags & BCRYPT_USE_SYSTEM_PREFERRED_RNG) {
    if (handle != nullptr) return STATUS_INVALID_PARAMETER;
  } else {
    Algorithm* algorithm = Live<Algorithm>(handle, Type::kAlgorithm);
    if (algorithm == nullptr || algorithm->kind != Kind::kRng) return STATUS_INVALID_HANDLE;
  }
  if (buffer == nullptr && size != 0) return STATUS_INVALID_PARAMETER;
  if (size == 0) return STATUS_SUCCESS;
  return RAND_bytes(buffer, static_cast<int>(size)) == 1 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE handle, BCRYPT_HASH_HANDLE* hash, UCHAR* hashObject,
                          ULONG hashObjectSize, UCHAR* secret, ULONG secretSize, ULONG flags) {
  NTSTATUS injected;
  if (Injected("BCryptCreateHash", &injected)) return injected;
  Algorithm* algorithm = Live<Algorithm>(handle, Type::kAlgorithm);
  if (algorithm == nullptr || (algorithm->kind != Kind::kSha1 && algorithm->kind != Kind::kSha256))
    return STATUS_INVALID_HANDLE;
  if (hash == nullptr || flags != 0) return STATUS_INVALID_PARAMETER;
  *hash = nullptr;
  if (secret != nullptr || secretSize != 0) return STATUS_NOT_SUPPORTED;  // no HMAC here
  if (hashObject != nullptr && hashObjectSize < kHashObjectLength) return STATUS_BUFFER_TOO_SMALL;
  auto* made = new (std::nothrow) Hash;
  if (made == nullptr) return STATUS_NO_MEMORY;
  made->type = Type::kHash;
  made->context = EVP_MD_CTX_new();
  bool sha1 = algorithm->kind == Kind::kSha1;
  made->digestLength = sha1 ? 20 : 32;
  // The hash is not registered yet, so deleting it is enough to undo the creation.
  if (made->context == nullptr ||
      EVP_DigestInit_ex(made->context, sha1 ? EVP_sha1() : EVP_sha256(), nullptr) != 1) {
    delete made;
    return STATUS_NO_MEMORY;
  }
  Register(made);
  *hash = made;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE handle, UCHAR* input, ULONG inputSize, ULONG flags) {
  Hash* hash = Live<Hash>(handle, Type::kHash);
  if (hash == nullptr || hash->finished) return STATUS_INVALID_HANDLE;
  if ((input == nullptr && inputSize != 0) || flags != 0) return STATUS_INVALID_PARAMETER;
  if (inputSize == 0) return STATUS_SUCCESS;
  return EVP_DigestUpdate(hash->context, input, inputSize) == 1 ? STATUS_SUCCESS
                                                                : STATUS_UNSUCCESSFUL;
}

NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE handle, UCHAR* output, ULONG outputSize, ULONG flags) {
  Hash* hash = Live<Hash>(handle, Type::kHash);
  if (hash == nullptr || hash->finished) return STATUS_INVALID_HANDLE;
  // The size must match exactly, 20 bytes for SHA-1 and 32 for SHA-256. A refusal here leaves the
  // hash open, so the caller can try again.
  if (output == nullptr || outputSize != hash->digestLength || flags != 0) {
    return STATUS_INVALID_PARAMETER;
  }
  // Set before the final call, so the hash counts as finished even if that call fails.
  hash->finished = true;
  return EVP_DigestFinal_ex(hash->context, output, nullptr) == 1 ? STATUS_SUCCESS
                                                                 : STATUS_UNSUCCESSFUL;
}

NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE handle) {
  Hash* hash = Live<Hash>(handle, Type::kHash);
  if (hash == nullptr) return STATUS_INVALID_HANDLE;
  Unregister(hash);
  delete hash;
  return STATUS_SUCCESS;
}

}  // extern "C"
