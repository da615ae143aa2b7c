// Helpers shared by the toolkit's tests: hex text, fixture files, and objects that destroy
// themselves at the end of a test.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypto/toolkit/toolkit.h"

namespace crypto_test {

using Bytes = std::vector<uint8_t>;

// Digits are read in pairs and an odd last one is dropped: "abc" gives the single byte 0xAB. Text
// that is not hex can make std::stoi throw.
inline Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

inline std::string ToHex(const uint8_t* data, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

inline std::string ToHex(const Bytes& bytes) { return ToHex(bytes.data(), bytes.size()); }

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// LX_TEST_DATA_DIR must be defined as a string literal when the tests are built.
inline std::string DataPath(const std::string& name) {
  return std::string(LX_TEST_DATA_DIR) + "/crypto/" + name;
}

// A file that cannot be opened gives an empty result, not an error, so a test should check for
// that.
inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An algorithm object for the length of a test.
class AlgObject {
 public:
  AlgObject() { status_ = TkCreateAlgObject(&object_); }
  ~AlgObject() { TkDestroyAlgObject(&object_); }
  // A copy would hold the same pointer, and both destructors would destroy it.
  AlgObject(const AlgObject&) = delete;
  AlgObject& operator=(const AlgObject&) = delete;
  TkAlgObject* get() const { return object_; }
  // For calls that take the pointer's address, as create and destroy do. The destructor acts on
  // whatever the slot holds by then.
  TkAlgObject** slot() { return &object_; }
  TkStatus created() const { return status_; }

 private:
  TkAlgObject* object_ = nullptr;
  TkStatus status_;
};

class KeyObject {
 public:
  // A constructor returns nothing, so the status is kept for created().
  KeyObject() { status_ = TkCreateKeyObject(&key_); }
  ~KeyObject() { TkDestroyKeyObject(&key_); }
  KeyObject(const KeyObject&) = delete;
  KeyObject& operator=(const KeyObject&) = delete;
  TkKeyObject* get() const { return key_; }
  TkKeyObject** slot() { return &key_; }
  TkStatus created() const { return status_; }

 private:
  TkKeyObject* key_ = nullptr;
  TkStatus status_;
};

}  // namespace crypto_test
