// The public key that checks the product metadata file. It is no part of the module: a key
// file (an INI file, section [ProductMetadataKey]) holds the modulus size and the three shares
// of the key's base64 text, as the content engine takes them; the engine's own entry reads
// such a file too, so the reader sits here, below the product information.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProductPublicKey {
  uint32_t modulusBits = 0;
  std::vector<uint8_t> shares[3];
};

// False when the file is missing, a share is missing or not base64, the shares differ in
// length or the modulus size is not one of 1024 to 16384 bits (0 or absent: 1024).
bool LoadProductKey(const std::string& path, ProductPublicKey* key);
