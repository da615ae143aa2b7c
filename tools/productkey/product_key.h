// The product metadata key pair and the protected product metadata file, made by our own
// tooling: a fresh RSA key pair, the public key as the three shares the module reads from its
// key file, and the file's content in the layout the module's content engine reads (tag
// 0xCACAFE80). The private key never goes into the module or the repository.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ProductKey {

struct KeyPair {
  uint32_t bits = 0;
  std::string privateKey;  // base64 of the PKCS #8 PrivateKeyInfo (DER), one line
  std::string publicKey;   // base64 of the SubjectPublicKeyInfo (DER), one line
};

bool Generate(uint32_t bits, KeyPair* pair, std::string* error);

// Three shares of the text, all three needed to join it again; each the text's length and
// one byte, its index.
bool SplitIntoShares(const std::string& text, std::vector<std::vector<uint8_t>>* shares,
                     std::string* error);

// The key file the module reads: section [ProductMetadataKey] with ModulusBits and Share1 to
// Share3 (base64 of each share).
std::string PublicKeyFileText(uint32_t bits, const std::vector<std::vector<uint8_t>>& shares);

// Writes dir/product_metadata.key (the public key file) and dir/product_metadata_private.key
// (the private key's base64 text, readable by its owner only).
bool WriteKeyFiles(const std::string& dir, const KeyPair& pair, std::string* error);

// The protected content of the plain metadata text: base64 of the RSA block (the SHA-1 digest
// of the text and a fresh 24-byte AES key, padded as PKCS #1 block type 1 with the private
// key), then base64 of the text under AES-192-CBC with PKCS #7 padding and the format's fixed
// IV. privateKey is the base64 text of a PKCS #8 key (PEM armour lines are skipped).
bool Protect(const std::string& plain, const std::string& privateKey, std::string* content,
             std::string* error);

// The format's fixed IV (16 bytes).
extern const uint8_t kMetadataIv[16];

}  // namespace ProductKey
