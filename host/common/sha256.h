// SHA-256 and HMAC-SHA-256 (FIPS 180-4, RFC 2104) of our own, for the data access key's id,
// which every open of a company file computes: the first digest through OpenSSL starts its
// configuration and providers, which costs a listing more than all its other work.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Sha256 {

constexpr size_t kDigestSize = 32;

// The HMAC of the text under the key into mac; the key's blocks are wiped afterwards.
void Hmac(const unsigned char* key, size_t keySize, const unsigned char* text, size_t textSize,
          unsigned char mac[kDigestSize]);

}  // namespace Sha256
