// The content engine's status codes: 7000 for success, the negative codes for what failed.
#pragma once

#include <cstdint>

namespace SCE {

constexpr int32_t kSuccess = 7000;
constexpr int32_t kNoMemory = -7001;
constexpr int32_t kDigestFailed = -7004;
// Making the IV or the session key failed, the RSA key could not be loaded, or key material
// that the content does not carry was not given.
constexpr int32_t kNoKeyMaterial = -7005;
constexpr int32_t kEncodeFailed = -7006;
constexpr int32_t kDecodeFailed = -7007;
constexpr int32_t kEncryptFailed = -7008;
constexpr int32_t kDecryptFailed = -7009;
constexpr int32_t kJoinFailed = -7010;
constexpr int32_t kSplitFailed = -7011;
constexpr int32_t kBadHeader = -7013;
constexpr int32_t kDigestMismatch = -7014;
constexpr int32_t kNoObject = -7015;
constexpr int32_t kTooShort = -7016;
constexpr int32_t kTooLong = -7017;
constexpr int32_t kAdapterFailed = -7021;
constexpr int32_t kCngOpenFailed = -7022;
constexpr int32_t kCngObjectLengthFailed = -7023;
constexpr int32_t kCngBlockLengthFailed = -7024;
constexpr int32_t kCngBlockTooLong = -7025;
constexpr int32_t kCngChainingModeFailed = -7026;
constexpr int32_t kCngKeyFailed = -7027;
constexpr int32_t kCngSetupException = -7028;
constexpr int32_t kCngEncryptSizeFailed = -7029;
constexpr int32_t kCngEncryptException = -7030;
constexpr int32_t kCngDecryptSizeFailed = -7031;
constexpr int32_t kCngDecryptException = -7032;
constexpr int32_t kCngTagMismatch = -7033;
constexpr int32_t kNoProvider = -7034;
constexpr int32_t kCngGcmIncomplete = -7035;

}  // namespace SCE
