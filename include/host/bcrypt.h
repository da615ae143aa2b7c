// CNG, the system's cipher library, as the module calls it: AES in CBC (with block padding)
// and GCM, random bytes, SHA-1 and SHA-256. Results are NTSTATUS values; strings are UTF-16.
#pragma once

#include <cstdint>

#include "host/win.h"

#pragma GCC visibility push(default)

using NTSTATUS = int32_t;
using UCHAR = uint8_t;
using ULONGLONG = uint64_t;

// Handles of algorithm providers, keys and hash states; BCryptGetProperty and
// BCryptSetProperty take any of them.
using BCRYPT_HANDLE = void*;
using BCRYPT_ALG_HANDLE = void*;
using BCRYPT_KEY_HANDLE = void*;
using BCRYPT_HASH_HANDLE = void*;

constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001);
constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000D);
constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS STATUS_DATA_ERROR = static_cast<NTSTATUS>(0xC000003E);
constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BB);
constexpr NTSTATUS STATUS_INVALID_BUFFER_SIZE = static_cast<NTSTATUS>(0xC0000206);
constexpr NTSTATUS STATUS_NOT_FOUND = static_cast<NTSTATUS>(0xC0000225);
constexpr NTSTATUS STATUS_AUTH_TAG_MISMATCH = static_cast<NTSTATUS>(0xC000A002);

inline bool NT_SUCCESS(NTSTATUS status) { return status >= 0; }

// Algorithm names.
inline constexpr WCHAR BCRYPT_AES_ALGORITHM[] = u"AES";
inline constexpr WCHAR BCRYPT_RNG_ALGORITHM[] = u"RNG";
inline constexpr WCHAR BCRYPT_SHA1_ALGORITHM[] = u"SHA1";
inline constexpr WCHAR BCRYPT_SHA256_ALGORITHM[] = u"SHA256";

// Properties: ULONG values, the chaining mode as a UTF-16 text.
inline constexpr WCHAR BCRYPT_OBJECT_LENGTH[] = u"ObjectLength";
inline constexpr WCHAR BCRYPT_BLOCK_LENGTH[] = u"BlockLength";
inline constexpr WCHAR BCRYPT_HASH_LENGTH[] = u"HashDigestLength";
inline constexpr WCHAR BCRYPT_CHAINING_MODE[] = u"ChainingMode";
inline constexpr WCHAR BCRYPT_AUTH_TAG_LENGTH[] = u"AuthTagLength";
inline constexpr WCHAR BCRYPT_CHAIN_MODE_CBC[] = u"ChainingModeCBC";
inline constexpr WCHAR BCRYPT_CHAIN_MODE_GCM[] = u"ChainingModeGCM";

// Flags.
constexpr ULONG BCRYPT_BLOCK_PADDING = 0x00000001;
constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;
constexpr ULONG BCRYPT_AUTH_MODE_CHAIN_CALLS_FLAG = 0x00000001;

struct BCRYPT_AUTH_TAG_LENGTHS_STRUCT {
  ULONG dwMinLength;
  ULONG dwMaxLength;
  ULONG dwIncrement;
};

// The padding information of GCM: the nonce, the additional data and the tag (88 bytes).
struct BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO {
  ULONG cbSize;
  ULONG dwInfoVersion;
  UCHAR* pbNonce;
  ULONG cbNonce;
  UCHAR* pbAuthData;
  ULONG cbAuthData;
  UCHAR* pbTag;
  ULONG cbTag;
  UCHAR* pbMacContext;
  ULONG cbMacContext;
  ULONG cbAAD;
  ULONGLONG cbData;
  ULONG dwFlags;
};
constexpr ULONG BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO_VERSION = 1;

// Zeroes the record and sets its size and version.
void BCRYPT_INIT_AUTH_MODE_INFO(BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO& info);

extern "C" {

NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, const WCHAR* algorithmId,
                                     const WCHAR* implementation, ULONG flags);
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags);
NTSTATUS BCryptGetProperty(BCRYPT_HANDLE object, const WCHAR* property, UCHAR* output,
                           ULONG outputSize, ULONG* result, ULONG flags);
NTSTATUS BCryptSetProperty(BCRYPT_HANDLE object, const WCHAR* property, UCHAR* input,
                           ULONG inputSize, ULONG flags);

// The key object block must hold ObjectLength bytes; AES takes secrets of 16, 24 or 32 bytes.
NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE* key,
                                    UCHAR* keyObject, ULONG keyObjectSize, UCHAR* secret,
                                    ULONG secretSize, ULONG flags);
NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE key);
// With no output, *result receives the size the output needs. CBC takes the 16-byte IV, which
// it leaves holding the last cipher block, and BCRYPT_BLOCK_PADDING; GCM takes padding
// information and neither IV nor flags.
NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE key, UCHAR* input, ULONG inputSize, void* paddingInfo,
                       UCHAR* iv, ULONG ivSize, UCHAR* output, ULONG outputSize, ULONG* result,
                       ULONG flags);
NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE key, UCHAR* input, ULONG inputSize, void* paddingInfo,
                       UCHAR* iv, ULONG ivSize, UCHAR* output, ULONG outputSize, ULONG* result,
                       ULONG flags);

// With BCRYPT_USE_SYSTEM_PREFERRED_RNG the algorithm may be null.
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, UCHAR* buffer, ULONG size, ULONG flags);

// The hash object block may be null (the provider keeps the state).
NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE* hash, UCHAR* hashObject,
                          ULONG hashObjectSize, UCHAR* secret, ULONG secretSize, ULONG flags);
NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hash, UCHAR* input, ULONG inputSize, ULONG flags);
// The output must be exactly HashDigestLength bytes.
NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hash, UCHAR* output, ULONG outputSize, ULONG flags);
NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hash);

}  // extern "C"

#pragma GCC visibility pop
