// The update packages' key pair, packages and signatures, made with OpenSSL: an Ed25519 key
// pair (the public key as the delivery service reads it, PEM), a package (the JSON document of
// a channel's version and files) and its signature (base64 of the Ed25519 signature of the
// package's bytes, beside it as PACKAGE.sig).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace UpdateKey {

struct KeyPair {
  std::string publicPem;
  std::string privatePem;
};

bool Generate(KeyPair* pair, std::string* error);
// DIR/update_public.key and DIR/update_private.key (the latter readable by its owner only).
bool WriteKeyFiles(const std::string& dir, const KeyPair& pair, std::string* error);

// The package of the channel's version: its files by their path in the channel's folder and
// their bytes.
std::string MakePackage(const std::string& channel, const std::string& version,
                        const std::vector<std::pair<std::string, std::string>>& files);
// The signature text of the bytes with the private key (PEM); empty with the reason on failure.
std::string Sign(const std::string& bytes, const std::string& privatePem, std::string* error);

}  // namespace UpdateKey
