// What the content engine's tests share: key pairs made for the test run (the public and the
// private key as the three shares of their base64 text), settings records filled with them,
// and one engine call with its status and result.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "crypto/content/content_status.h"
#include "crypto/content/secure_content_engine.h"
#include "crypto/toolkit/memory.h"
#include "product_key.h"

namespace content_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct TestKey {
  ProductKey::KeyPair pair;
  std::vector<Bytes> publicShares;
  std::vector<Bytes> privateShares;
};

// One key pair of the size for the whole run.
inline const TestKey& Key(uint32_t bits = 1024) {
  static std::map<uint32_t, TestKey> keys;
  auto found = keys.find(bits);
  if (found != keys.end()) return found->second;
  TestKey made;
  std::string error;
  EXPECT_TRUE(ProductKey::Generate(bits, &made.pair, &error)) << error;
  EXPECT_TRUE(ProductKey::SplitIntoShares(made.pair.publicKey, &made.publicShares, &error));
  EXPECT_TRUE(ProductKey::SplitIntoShares(made.pair.privateKey, &made.privateShares, &error));
  return keys.emplace(bits, made).first->second;
}

// Both key halves as shares (the RSA classes take the group their scheme needs).
inline void SetKeyShares(SCE::SecureProperty& settings, const TestKey& key) {
  for (uint32_t i = 0; i < 3; ++i) {
    settings.SetProperty(3 + i, key.publicShares[i].data(),
                         static_cast<uint32_t>(key.publicShares[i].size()));
    settings.SetProperty(6 + i, key.privateShares[i].data(),
                         static_cast<uint32_t>(key.privateShares[i].size()));
  }
  if (key.pair.bits != 1024) settings.SetModulusBits(key.pair.bits);
}

struct Outcome {
  int32_t status;
  Bytes bytes;
  bool handedOut;
};

// One engine call; the result block is copied out and freed.
inline Outcome RunEngine(bool protect, SCE::SecureProperty& settings, const Bytes& in,
                         const char* keyFile = nullptr) {
  SCE::SecureContentEngine* engine = SCE::SecureContentEngine::GetInstance();
  uint8_t* result = nullptr;
  uint32_t length = 0;
  int32_t status = protect
                       ? engine->Protect(settings, in.data(), static_cast<uint32_t>(in.size()),
                                         &result, &length, keyFile)
                       : engine->Unprotect(settings, in.data(), static_cast<uint32_t>(in.size()),
                                           &result, &length, keyFile);
  Outcome outcome{status, {}, result != nullptr};
  if (result != nullptr) {
    outcome.bytes.assign(result, result + length);
    TkFree(result);
  }
  SCE::SecureContentEngine::ReleaseInstance();
  return outcome;
}

}  // namespace content_test
