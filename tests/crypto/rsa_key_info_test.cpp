// RSA keys in their BER wrappings, as the OpenSSL command line writes them: PKCS #8
// PrivateKeyInfo with two and three primes, and X.509 SubjectPublicKeyInfo.
#include "crypto/toolkit/rsa_key_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "crypto/toolkit/ber.h"
#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::Bytes;
using crypto_test::DataPath;
using crypto_test::FromHex;
using crypto_test::KeyObject;
using crypto_test::ReadFile;
using crypto_test::ToHex;

// The components the OpenSSL command line printed for a key, by name.
std::map<std::string, std::string> ReadComponents(const std::string& name) {
  // A missing file gives an empty map, and the comparisons in the callers then fail against empty
  // strings.
  std::ifstream in(DataPath(name));
  std::map<std::string, std::string> components;
  std::string line;
  while (std::getline(in, line)) {
    // The split is at the first equals sign, so "n=00ab" gives name n and value 00ab. Lines
    // without one are skipped, and a repeated name keeps its last value.
    size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    components[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return components;
}

std::string Hex(const TkItem& item) { return ToHex(item.data, item.length); }

// The item points into der instead of copying it. The reference is not const because TkItem holds
// a mutable pointer.
TkStatus SetKey(KeyObject& key, TkKeyInfoType type, Bytes& der) {
  TkItem item{der.data(), static_cast<uint32_t>(der.size())};
  return TkSetKeyInfo(key.get(), type, &item);
}

// The status comes back through the pointer, so an empty result can be told from an error. The
// value is read as a TkItem, so this may be used only with records of the BER forms.
std::string GetBer(KeyObject& key, const TkKeyInfoRecord* record, TkStatus* status) {
  void* value = nullptr;
  *status = TkGetKeyInfo(key.get(), &value, record);
  return *status == kTkOk ? Hex(*static_cast<TkItem*>(value)) : "";
}

// A key info type is a function that writes the address of its record. Setting a key takes the
// function, while reading one takes the record, hence this conversion.
const TkKeyInfoRecord* RecordOf(TkKeyInfoType type) {
  const void* record = nullptr;
  type(&record);
  return static_cast<const TkKeyInfoRecord*>(record);
}

// Wraps an RSAPrivateKey encoding in a PrivateKeyInfo with the given algorithm.
Bytes Wrap(const Bytes& rsa_private_key, const std::string& oid_hex) {
  // 05 00 is the DER NULL, the parameter value that goes with the RSA identifier.
  Bytes oid = FromHex(oid_hex), null_parameters = FromHex("0500");
  TkItem algorithm{oid.data(), static_cast<uint32_t>(oid.size())};
  TkItem parameters{null_parameters.data(), 2};
  TkItem key{const_cast<uint8_t*>(rsa_private_key.data()),
             static_cast<uint32_t>(rsa_private_key.size())};
  TkItem out{};
  EXPECT_EQ(TkBerEncodePrivateKeyInfo(&out, &algorithm, &parameters, &key), kTkOk);
  // The encoder allocates the output, so it is copied into a vector and then released with TkFree.
  Bytes wrapped(out.data, out.data + out.length);
  TkFree(out.data);
  return wrapped;
}

// The RSAPrivateKey inside a PrivateKeyInfo.
Bytes Unwrap(const Bytes& der) {
  TkItem input{const_cast<uint8_t*>(der.data()), static_cast<uint32_t>(der.size())};
  TkItem algorithm{}, parameters{}, octets{};
  EXPECT_EQ(TkBerDecodePrivateKeyInfo(&algorithm, &parameters, &octets, &input), kTkOk);
  // The octets are copied out so that the result does not depend on the input buffer.
  return Bytes(octets.data, octets.data + octets.length);
}

// One RSA key in three shapes: the private wrapping, the public wrapping and the printed
// components to compare with.
struct KeyFile {
  const char* pkcs8;
  const char* spki;
  const char* components;
  uint32_t primes;
};

const KeyFile kKeyFiles[] = {
    {"rsa1024_pkcs8.der", "rsa1024_spki.der", "rsa1024_pkcs8.txt", 2},
    {"rsa1024_3prime_pkcs8.der", "rsa1024_3prime_spki.der", "rsa1024_3prime_pkcs8.txt", 3},
};

TEST(RsaKeyInfoTest, PrivateKeyInfoGivesOpenSslsComponents) {
  for (const KeyFile& file : kKeyFiles) {
    SCOPED_TRACE(file.pkcs8);
    Bytes der = ReadFile(DataPath(file.pkcs8));
    // Looking up an absent name in the map gives an empty string, so a missing component shows up
    // as a failed comparison.
    auto expected = ReadComponents(file.components);
    KeyObject key;
    ASSERT_EQ(SetKey(key, TkKeyInfoRsaPrivateBer, der), kTkOk);
    void* value = nullptr;
    // The key went in as BER and is read back as separate numbers, which makes the toolkit parse
    // the encoding.
    ASSERT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoRsaPrivate), kTkOk);
    const auto* rsa = static_cast<const TkRsaPrivateKeyValue*>(value);
    ASSERT_EQ(rsa->primeCount, file.primes);
    EXPECT_EQ(Hex(rsa->modulus), expected["n"]);
    EXPECT_EQ(Hex(rsa->publicExponent), expected["e"]);
    EXPECT_EQ(Hex(rsa->privateExponent), expected["d"]);
    for (uint32_t i = 0; i < rsa->primeCount; ++i) {
      // The printed names count from 1, so index 0 is compared with p1, dp1 and c1.
      std::string n = std::to_string(i + 1);
      EXPECT_EQ(Hex(rsa->primes[i]), expected["p" + n]) << i;
      EXPECT_EQ(Hex(rsa->exponents[i]), expected["dp" + n]) << i;
      // There is one coefficient fewer than there are primes: three primes have c1 and c2, and
      // index 2 must not be read.
      if (i + 1 < rsa->primeCount) {
        EXPECT_EQ(Hex(rsa->coefficients[i]), expected["c" + n]) << i;
      }
    }
  }
}

TEST(RsaKeyInfoTest, BerFormsEncodeBackToOpenSslsBytes) {
  for (const KeyFile& file : kKeyFiles) {
    SCOPED_TRACE(file.pkcs8);
    Bytes der = ReadFile(DataPath(file.pkcs8));
    Bytes spki = ReadFile(DataPath(file.spki));
    KeyObject key;
    // Only the private form is set, and both wrappings are then asked from the same key object.
    ASSERT_EQ(SetKey(key, TkKeyInfoRsaPrivateBer, der), kTkOk);
    TkStatus status;
    EXPECT_EQ(GetBer(key, RecordOf(TkKeyInfoRsaPrivateBer), &status), ToHex(der));
    EXPECT_EQ(status, kTkOk);
    // The public key comes from the private components and wraps like OpenSSL's.
    EXPECT_EQ(GetBer(key, RecordOf(TkKeyInfoRsaPublicBer), &status), ToHex(spki));
    EXPECT_EQ(status, kTkOk);
  }
}

TEST(RsaKeyInfoTest, SubjectPublicKeyInfoGivesModulusAndExponent) {
  auto expected = ReadComponents("rsa1024_pkcs8.txt");
  Bytes spki = ReadFile(DataPath("rsa1024_spki.der"));
  KeyObject key;
  ASSERT_EQ(SetKey(key, TkKeyInfoRsaPublicBer, spki), kTkOk);
  void* value = nullptr;
  ASSERT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoRsaPublic), kTkOk);
  const auto* rsa = static_cast<const TkRsaPublicKeyValue*>(value);
  EXPECT_EQ(Hex(rsa->modulus), expected["n"]);
  EXPECT_EQ(Hex(rsa->publicExponent), "010001");
  // A public key cannot supply the private form, whether it is asked for as numbers or, below, as
  // BER.
  EXPECT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoRsaPrivate), kTkKeyFormMissing);
  TkStatus status;
  GetBer(key, RecordOf(TkKeyInfoRsaPrivateBer), &status);
  EXPECT_EQ(status, kTkKeyFormMissing);
  // The two failed requests leave the key object usable: its public form still encodes to the same
  // bytes.
  EXPECT_EQ(GetBer(key, RecordOf(TkKeyInfoRsaPublicBer), &status), ToHex(spki));
}

TEST(RsaKeyInfoTest, AlgorithmIdentifiersOtherThanRsaAreRefused) {
  Bytes spki = ReadFile(DataPath("rsa1024_spki.der"));
  TkItem input{spki.data(), static_cast<uint32_t>(spki.size())};
  TkItem algorithm{}, parameters{}, key_bits{};
  // A valid key is taken apart so that it can be rebuilt with another identifier. The parameters
  // and key bits stay the same, and the identifier alone decides the result.
  ASSERT_EQ(TkBerDecodeSubjectPublicKeyInfo(&algorithm, &parameters, &key_bits, &input), kTkOk);
  struct Case {
    const char* oid;
    TkStatus expected;
  };
  const Case kCases[] = {{"2aa7ceadd1d8340f82", kTkOk},  // rsaEncryption
                         {"55080101", kTkOk},            // the X.500 RSA identifier
                         {"2a8648ce3d0201", kTkKeyNotDerivable},
                         {"2a864886f70d010107", kTkKeyNotDerivable}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.oid);
    Bytes oid = FromHex(c.oid);
    TkItem id{oid.data(), static_cast<uint32_t>(oid.size())};
    TkItem rebuilt{};
    ASSERT_EQ(TkBerEncodeSubjectPublicKeyInfo(&rebuilt, &id, &parameters, &key_bits), kTkOk);
    // Copied before TkFree, because the rebuilt encoding is the toolkit's allocation.
    Bytes public_der(rebuilt.data, rebuilt.data + rebuilt.length);
    TkFree(rebuilt.data);
    KeyObject key;
    EXPECT_EQ(SetKey(key, TkKeyInfoRsaPublicBer, public_der), c.expected);

    // Among the cases only 55080101 starts with the digit 5.
    if (c.oid[0] == '5') continue;  // the X.500 identifier serves public keys only
    Bytes private_der = Wrap(Unwrap(ReadFile(DataPath("rsa1024_pkcs8.der"))), c.oid);
    KeyObject private_key;
    EXPECT_EQ(SetKey(private_key, TkKeyInfoRsaPrivateBer, private_der), c.expected);
  }
}

TEST(RsaKeyInfoTest, MalformedPrivateKeysAreRefused) {
  Bytes der = ReadFile(DataPath("rsa1024_pkcs8.der"));
  // 30 82 is a SEQUENCE whose length takes two bytes. The header is thus four bytes long and the
  // version INTEGER 02 01 00 puts its value at index 6. The edits below rely on these offsets.
  ASSERT_EQ(der[0], 0x30);
  ASSERT_EQ(der[1], 0x82);

  Bytes rsa_key = Unwrap(der);
  // The inner key has the same layout, so index 6 is its version value too.
  ASSERT_EQ(ToHex(Bytes(rsa_key.begin() + 4, rsa_key.begin() + 7)), "020100");
  struct Case {
    const char* name;
    Bytes data;
    TkStatus expected;
  };
  Bytes version2 = rsa_key, version1 = rsa_key;
  version2[6] = 2;
  version1[6] = 1;
  Bytes info_version1 = der;
  info_version1[6] = 1;
  Bytes trailing = der;
  // These bytes lie outside the outer SEQUENCE, whose length is left as it was.
  trailing.insert(trailing.end(), {0xDE, 0xAD});
  // [0] attributes after the key: four more bytes inside the outer SEQUENCE.
  Bytes attributes = der;
  attributes.insert(attributes.end(), {0xA0, 0x02, 0x05, 0x00});
  // The length is big-endian and both bytes are rewritten because the addition can carry: 02 FE is
  // 766, and adding 4 gives 770, or 03 02.
  uint32_t outer = (uint32_t{der[2]} << 8 | der[3]) + 4;
  attributes[2] = static_cast<uint8_t>(outer >> 8);
  attributes[3] = static_cast<uint8_t>(outer);
  // The inner key may have version 0 or 1, even with two primes, while the wrapper refuses version
  // 1. Removing the last byte makes the outer length promise more than is there, which counts as a
  // length error just like empty input.
  const Case kCases[] = {
      {"RSAPrivateKey version 2", Wrap(version2, "2aa7ceadd1d8340f82"), kTkBadData},
      {"RSAPrivateKey version 1", Wrap(version1, "2aa7ceadd1d8340f82"), kTkOk},
      {"PrivateKeyInfo version 1", info_version1, kTkBadData},
      {"bytes after the key", trailing, kTkOk},
      {"attributes", attributes, kTkOk},
      {"cut short", Bytes(der.begin(), der.end() - 1), kTkBadLength},
      {"empty", Bytes(), kTkBadLength},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The table is const and SetKey needs a mutable buffer, so each case works on a copy.
    Bytes data = c.data;
    KeyObject key;
    EXPECT_EQ(SetKey(key, TkKeyInfoRsaPrivateBer, data), c.expected);
  }
  KeyObject key;
  // A null item is a parameter error, unlike the empty item above, which is a length error.
  EXPECT_EQ(TkSetKeyInfo(key.get(), TkKeyInfoRsaPrivateBer, nullptr), kTkBadParameter);
}

}  // namespace
