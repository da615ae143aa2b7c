// A cipher object for tests: the algorithm, a key set as a byte string, an Init over the
// system's chooser of the direction, and updates that gather the output.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace crypto_test {

enum class Direction { kEncrypt, kDecrypt };

class Cipher {
 public:
  Cipher(TkAlgInfoType type, const void* parameters, const Bytes& key, Direction direction,
         TkChooser chooser = nullptr)
      : direction_(direction) {
    status_ = object_.created() != kTkOk ? object_.created() : key_.created();
    if (status_ != kTkOk) return;
    status_ = TkSetAlgInfo(object_.get(), type, parameters);
    if (status_ != kTkOk) return;
    key_bytes_ = key;
    TkItem item{key_bytes_.data(), static_cast<uint32_t>(key_bytes_.size())};
    status_ = TkSetKeyInfo(key_.get(), TkKeyInfoItem, &item);
    if (status_ != kTkOk) return;
    status_ = Init(chooser);
  }

  TkStatus Init(TkChooser chooser = nullptr) {
    if (direction_ == Direction::kEncrypt) {
      return TkEncryptInit(object_.get(), key_.get(), chooser ? chooser : TkEncryptChooser,
                           nullptr);
    }
    return TkDecryptInit(object_.get(), key_.get(), chooser ? chooser : TkDecryptChooser, nullptr);
  }

  // The status of setting up the object and its first Init.
  TkStatus status() const { return status_; }
  TkAlgObject* get() const { return object_.get(); }

  TkStatus Update(const uint8_t* in, size_t length, Bytes* out) {
    std::vector<uint8_t> room(length + 64);
    uint32_t written = 0;
    auto update = direction_ == Direction::kEncrypt ? TkEncryptUpdate : TkDecryptUpdate;
    TkStatus status =
        update(object_.get(), room.data(), &written, static_cast<uint32_t>(room.size()), in,
               static_cast<uint32_t>(length), nullptr, nullptr);
    if (status == kTkOk) out->insert(out->end(), room.begin(), room.begin() + written);
    return status;
  }

  TkStatus Final(Bytes* out) {
    uint8_t room[64];
    uint32_t written = 0;
    auto final = direction_ == Direction::kEncrypt ? TkEncryptFinal : TkDecryptFinal;
    TkStatus status = final(object_.get(), room, &written, sizeof room, nullptr, nullptr);
    if (status == kTkOk) out->insert(out->end(), room, room + written);
    return status;
  }

  // The whole input in pieces of the given size (0: one piece), then Final; the first failure.
  TkStatus Run(const Bytes& in, size_t piece, Bytes* out) {
    if (piece == 0) piece = std::max<size_t>(in.size(), 1);
    for (size_t at = 0; at < in.size(); at += piece) {
      TkStatus status = Update(in.data() + at, std::min(piece, in.size() - at), out);
      if (status != kTkOk) return status;
    }
    return Final(out);
  }

 private:
  AlgObject object_;
  KeyObject key_;
  Bytes key_bytes_;
  Direction direction_;
  TkStatus status_;
};

// One whole message through a fresh object; the output, or the failing status in *status.
inline Bytes RunCipher(TkAlgInfoType type, const void* parameters, const Bytes& key,
                       Direction direction, const Bytes& in, size_t piece = 0,
                       TkStatus* status = nullptr) {
  Cipher cipher(type, parameters, key, direction);
  Bytes out;
  TkStatus result = cipher.status();
  if (result == kTkOk) result = cipher.Run(in, piece, &out);
  if (status != nullptr) *status = result;
  return out;
}

inline Bytes RandomBytes(std::mt19937& random, size_t length) {
  Bytes bytes(length);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// A CAVP response file as its records: each "NAME = value" line, a record per COUNT (or per
// the key given), with the section ([ENCRYPT], [P-256], ...) under "SECTION" and, where a
// section stands right inside another ([P-256] then [B.4.2 ...]), the outer one under "OUTER".
inline std::vector<std::map<std::string, std::string>> ReadCavp(
    const std::string& path, const std::string& first = "COUNT") {
  std::vector<std::map<std::string, std::string>> records;
  std::ifstream in(path);
  std::string line, section, outer;
  bool any_since_section = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[') {
      outer = any_since_section ? "" : section;
      section = line.substr(1, line.size() - 2);
      any_since_section = false;
      continue;
    }
    size_t equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    std::string name = line.substr(0, equals);
    if (name == first) {
      records.push_back({{"SECTION", section}});
      if (!outer.empty()) records.back()["OUTER"] = outer;
    }
    any_since_section = true;
    if (!records.empty()) records.back()[name] = line.substr(equals + 3);
  }
  return records;
}

// Where the Debian package of published cipher vectors puts them, when it is installed.
inline std::string PackagedVectors(const std::string& name) {
  return "/usr/lib/python3/dist-packages/cryptography_vectors/ciphers/" + name;
}

}  // namespace crypto_test
