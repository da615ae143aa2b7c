// OpenSSL's big numbers as the oracle for the toolkit's integers: conversions both ways and
// random operands with the shapes that find carry and borrow faults.
#pragma once

#include <openssl/bn.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypto/toolkit/bigint.h"

namespace crypto_test {

// A toolkit integer for the length of a test.
class Big {
 public:
  Big() { TkBigInit(&value_); }
  explicit Big(const std::vector<uint8_t>& bytes) : Big() { Set(bytes); }
  ~Big() { TkBigFree(&value_); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  TkBigInt* get() { return &value_; }
  const TkBigInt* get() const { return &value_; }
  void Set(const std::vector<uint8_t>& bytes) {
    static const uint8_t kZero = 0;
    TkBigFromBytes(bytes.empty() ? &kZero : bytes.data(),
                   bytes.empty() ? 1 : static_cast<uint32_t>(bytes.size()), &value_);
  }
  std::vector<uint8_t> Bytes() const {
    uint32_t count = 0;
    TkBigToBytes(&value_, 0, &count, nullptr);
    std::vector<uint8_t> out(count);
    TkBigToBytes(&value_, count, &count, out.data());
    return out;
  }
  std::string Hex() const;

 private:
  TkBigInt value_;
};

// An OpenSSL number for the length of a test.
class Bn {
 public:
  Bn() : bn_(BN_new()) {}
  explicit Bn(const std::vector<uint8_t>& bytes) : Bn() {
    BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), bn_);
  }
  ~Bn() { BN_free(bn_); }
  Bn(const Bn&) = delete;
  Bn& operator=(const Bn&) = delete;
  BIGNUM* get() const { return bn_; }
  std::string Hex() const {
    char* text = BN_bn2hex(bn_);
    std::string out = text;
    OPENSSL_free(text);
    return out;
  }

 private:
  BIGNUM* bn_;
};

inline std::string Big::Hex() const {
  Bn bn(Bytes());
  return bn.Hex();
}

// Operands of 1 to words·64 bits: random words, runs of all-ones and zero words, powers of two.
class Operands {
 public:
  explicit Operands(uint64_t seed) : rng_(seed) {}
  std::vector<uint8_t> Next(int words) {
    std::vector<uint8_t> bytes(static_cast<size_t>(words) * 8);
    int shape = static_cast<int>(rng_() % 6);
    for (size_t i = 0; i < bytes.size(); ++i) {
      uint8_t random = static_cast<uint8_t>(rng_());
      bytes[i] = shape == 0 ? 0xFF : shape == 1 && i % 16 >= 8 ? 0x00 : random;
    }
    if (shape == 2) {
      std::fill(bytes.begin(), bytes.end(), 0);
      bytes[rng_() % bytes.size()] = static_cast<uint8_t>(1u << (rng_() % 8));
    }
    // A random cut of the top bits gives every bit length.
    int drop = static_cast<int>(rng_() % 64);
    for (int b = 0; b < drop / 8; ++b) bytes[b] = 0;
    bytes[drop / 8] &= static_cast<uint8_t>(0xFF >> (drop % 8));
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t v) { return v == 0; })) bytes.back() = 1;
    return bytes;
  }
  uint64_t Word() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

}  // namespace crypto_test
