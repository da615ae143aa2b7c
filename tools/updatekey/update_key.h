// The update packages' key pair, packages and signatures, made with OpenSSL: an Ed25519 key
// pair (the public key as the delivery service reads it, PEM), a package (the JSON document of
// a channel's version and files) and its signature (base64 of the Ed25519 signature of the
// package's bytes, beside it as PACKAGE.sig).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace UpdateKey {

struct KeyPair {
  std::string publicPem;
  std::string privatePem;
};

bool Generate(KeyPair* pair, std::string* error);
// DIR/update_public.key and DIR/update_private.key, DIR made first when missing. The private
// key is made readable by its owner only from its first byte on; an existing key file of
// either name is never overwritten (false, with the reason).
bool WriteKeyFiles(const std::string& dir, const KeyPair& pair, std::string* error);

// What a package says of itself, under its signature.
struct PackageInfo {
  std::string channel;
  std::string version;
  uint32_t sequence = 1;  // the channel's order: above every version it replaces
  int32_t release = 0;    // the release number a maintenance release brings
  bool restart = false;   // installed at the host's next start
};
// The package of the channel's version: its files by their path in the channel's folder and
// their bytes.
std::string MakePackage(const PackageInfo& info,
                        const std::vector<std::pair<std::string, std::string>>& files);
// The signature text of the bytes with the private key (PEM); empty with the reason on failure.
std::string Sign(const std::string& bytes, const std::string& privatePem, std::string* error);

}  // namespace UpdateKey
