// RSA with OAEP and PKCS #1 v1.5 padding: the PKCS #1 vectors that the vectors package
// ships (encryption and decryption, signature verification), messages between the toolkit
// and OpenSSL both ways, damaged blocks that must all answer 524, the length limits, the
// directions the OAEP types refuse, and the OAEP parameters by name, identifier and in BER.
#include "crypto/toolkit/rsa_padding.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crypto/toolkit/memory.h"
#include "crypto/toolkit/method_object.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"
#include "rsa_test_support.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::DataPath;
using crypto_test::FromHex;
using crypto_test::GeneratedKey;
using crypto_test::KeyObject;
using crypto_test::OpenSslOp;
using crypto_test::OpenSslRsa;
using crypto_test::ReadFile;
using crypto_test::Result;
using crypto_test::RunRsa;
using crypto_test::SeededRandom;
using crypto_test::SetKey;
using crypto_test::ToBytes;
using crypto_test::ToHex;

// If this directory is absent the files do not open, and the tests that read them skip.
const std::string kVectors = "/usr/lib/python3/dist-packages/cryptography_vectors/asymmetric/RSA/";

// A random algorithm that hands out given bytes in order, so that padding can be compared
// with vectors made from known seeds.
struct Script {
  // The position moves forward with each request, so successive requests get successive bytes.
  Bytes bytes;
  size_t position = 0;
};

Script* ScriptOf(TkMethodObject* method) { return static_cast<Script*>(method->parameters); }

// Init and seeding succeed without doing anything, so that the output depends on the script alone.
TkStatus ScriptInit(TkMethodObject*, TkChooser, TkCallContext*) { return kTkOk; }
TkStatus ScriptSeed(TkMethodObject*, const uint8_t*, uint32_t, TkCallContext*) { return kTkOk; }
TkStatus ScriptGenerate(TkMethodObject* method, uint8_t* out, uint32_t length, TkCallContext*) {
  Script* script = ScriptOf(method);
  // A request is met in full or not at all. With a 20-byte script, a first request for 20 moves
  // the position to 20; one more byte would need 21, so it fails and the position stays. A padding
  // that asks for more than the vector's seed therefore makes the encryption fail.
  if (script->position + length > script->bytes.size()) return kTkFailed;
  std::memcpy(out, script->bytes.data() + script->position, length);
  script->position += length;
  return kTkOk;
}

// The entries are matched by position: the common head with family, variant and destroy function,
// then init, seed and generate. The order must follow TkRandomOps.
const TkRandomOps kScriptOps = {{kTkFamilyRandom, kTkVariantPlain, TkMethodDestroy},
                                ScriptInit,
                                ScriptSeed,
                                ScriptGenerate,
                                nullptr};

// TkAddInfo receives a bare pointer with no size, so the Script itself is not copied and must live
// as long as the object uses it. The cast drops const because ScriptGenerate advances the
// position.
TkStatus ScriptSetInfo(const TkAlgInfoRecord* record, TkAlgObject* object, const void* script) {
  return TkAddInfo(&object->head, record, const_cast<void*>(script));
}

TkMethodObject* ScriptNewMethodObject(const TkAlgInfoRecord* record, TkAlgObject* object) {
  void* script = nullptr;
  // The lookup uses the record under which ScriptSetInfo stored the script, and so finds the same
  // pointer.
  TkFindInfo(&object->head, &script, record);
  auto* method = static_cast<TkMethodObject*>(TkMalloc(sizeof(TkMethodObject)));
  // Zeroed first, so that fields not set below start out null; TkInitMethodBase must come after
  // this, or its work would be wiped.
  std::memset(method, 0, sizeof *method);
  TkInitMethodBase(method, &object->head.work);
  // The head is the first member of the table, so its address also leads to the functions behind
  // it.
  method->ops = &kScriptOps.head;
  method->parameters = script;
  return method;
}

TkStatus NoOtherForm(const TkAlgInfoRecord*, void**, TkAlgObject*) { return kTkNotSupported; }

// Setting the info, building the method object and asking for another form go through these three
// functions, in this order.
const TkAlgInfoClass kScriptClass = {ScriptSetInfo, ScriptNewMethodObject, NoOtherForm};
const TkAlgInfoRecord kScriptRecord = {&kScriptClass, nullptr, nullptr};

// Has the same shape as the toolkit's own info types, so it can be passed to TkSetAlgInfo like
// TkInfoRandom.
uint32_t ScriptInfo(const void** record) {
  *record = &kScriptRecord;
  return 0;
}

class ScriptedRandom {
 public:
  // The bytes are copied into the member first, because the object is then given the member's
  // address. A null chooser is enough, since ScriptInit ignores it.
  explicit ScriptedRandom(const Bytes& bytes) {
    script_.bytes = bytes;
    TkSetAlgInfo(object_.get(), ScriptInfo, &script_);
    TkRandomInit(object_.get(), nullptr, nullptr);
  }
  TkAlgObject* get() const { return object_.get(); }

 private:
  // Declared before object_ so that it is destroyed after it: members go in reverse order, and
  // object_ refers to this script.
  Script script_;
  AlgObject object_;
};

// The "# Name:" blocks of hex of the PKCS #1 vector files: keys and their examples.
struct VectorKey {
  // The key's numbers are stored under the names used in the file; each example holds its Message,
  // Seed and Encryption.
  std::map<std::string, Bytes> fields;
  std::vector<std::map<std::string, Bytes>> examples;
};

// Header lines choose where the following hex goes, and target remembers that place between lines.
// Hex that comes before the first modulus has no target and is dropped.
std::vector<VectorKey> ReadVectorFile(const std::string& path) {
  std::ifstream in(path);
  std::vector<VectorKey> keys;
  std::string line, field;
  std::map<std::string, Bytes>* target = nullptr;
  while (std::getline(in, line)) {
    // Files with CR LF line ends leave a CR behind after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("# ", 0) == 0) {
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      // For "# Modulus:" the colon is at index 9, so 7 characters from index 2 give "Modulus". A
      // line without a colon is an ordinary remark and leaves the target alone.
      field = line.substr(2, colon - 2);
      // A modulus opens a new key only when the previous key already has its Coefficient. A
      // modulus repeated before that belongs to the same key, and its field is cleared and filled
      // again.
      if (field == "Modulus" && (keys.empty() || keys.back().fields.count("Coefficient"))) {
        keys.emplace_back();
      }
      if (keys.empty()) continue;
      // Message opens an example, and Seed and Encryption join the latest one, so Message has to
      // come first in the file.
      if (field == "Message") keys.back().examples.emplace_back();
      bool example = field == "Message" || field == "Seed" || field == "Encryption";
      // Set again at each field header, also because adding a key or an example may move the
      // vector's elements and leave an old pointer dangling.
      target = example ? &keys.back().examples.back() : &keys.back().fields;
      (*target)[field].clear();
      continue;
    }
    if (target == nullptr || line.empty() || line[0] == '#' || line[0] == '=') continue;
    std::istringstream hex(line);
    std::string byte;
    // Each group of digits is one byte, so "a8 b3" adds two. Further lines append to the same
    // field, which joins values that run over several lines.
    while (hex >> byte)
      (*target)[field].push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
  }
  return keys;
}

// Makes a view, not a copy: the bytes must outlive the use of the item. The cast is there because
// TkItem has no const form.
TkItem ItemOf(const Bytes& bytes) {
  return TkItem{const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())};
}

// Private and public key objects from a vector key's components.
void KeysOf(VectorKey& key, KeyObject& private_key, KeyObject& public_key) {
  // Looking up a missing name adds an empty entry, which is why the key is not const. Adding
  // entries to a std::map does not move the others, so items made earlier stay valid.
  auto& f = key.fields;
  TkItem primes[2] = {ItemOf(f["Prime 1"]), ItemOf(f["Prime 2"])};
  TkItem exponents[2] = {ItemOf(f["Prime exponent 1"]), ItemOf(f["Prime exponent 2"])};
  TkItem coefficient[1] = {ItemOf(f["Coefficient"])};
  TkRsaPrivateKeyValue parts{ItemOf(f["Modulus"]),
                             ItemOf(f["Public exponent"]),
                             ItemOf(f["Exponent"]),
                             2,
                             primes,
                             exponents,
                             coefficient};
  ASSERT_EQ(TkSetKeyInfo(private_key.get(), TkKeyInfoRsaPrivateParts, &parts), kTkOk);
  TkRsaPublicKeyValue public_parts{ItemOf(f["Modulus"]), ItemOf(f["Public exponent"])};
  ASSERT_EQ(TkSetKeyInfo(public_key.get(), TkKeyInfoRsaPublicParts, &public_parts), kTkOk);
}

// Pairs a vector file with the info types for the two directions, since public and private
// operations have separate types.
struct VectorCase {
  const char* file;
  TkAlgInfoType encrypt;
  TkAlgInfoType decrypt;
};

TEST(RsaPaddingTest, Pkcs1VectorsEncryptAndDecryptWhenPackageIsPresent) {
  const VectorCase kFiles[] = {
      {"pkcs1v15crypt-vectors.txt", TkInfoRsaPkcs1Public, TkInfoRsaPkcs1Private},
      {"pkcs-1v2-1d2-vec/oaep-vect.txt", TkInfoRsaOaepPublic, TkInfoRsaOaepPrivate}};
  size_t checked = 0;
  for (const VectorCase& file : kFiles) {
    auto keys = ReadVectorFile(kVectors + file.file);
    for (size_t k = 0; k < keys.size(); ++k) {
      KeyObject private_key, public_key;
      KeysOf(keys[k], private_key, public_key);
      for (size_t e = 0; e < keys[k].examples.size(); ++e) {
        auto& example = keys[k].examples[e];
        SCOPED_TRACE(std::string(file.file) + " key " + std::to_string(k + 1) + " example " +
                     std::to_string(e + 1));
        // Decryption needs no random object and comes first; it checks the unpadding without
        // relying on the toolkit's own encryption.
        auto decrypted =
            RunRsa(file.decrypt, nullptr, private_key.get(), false, example["Encryption"], nullptr);
        ASSERT_EQ(decrypted.status, kTkOk);
        EXPECT_EQ(ToHex(decrypted.out), ToHex(example["Message"]));
        // Padding built from the vector's own seed makes the encryption repeatable, so the
        // ciphertext can be compared byte for byte.
        ScriptedRandom seed(example["Seed"]);
        auto encrypted =
            RunRsa(file.encrypt, nullptr, public_key.get(), true, example["Message"], seed.get());
        ASSERT_EQ(encrypted.status, kTkOk);
        EXPECT_EQ(ToHex(encrypted.out), ToHex(example["Encryption"]));
        ++checked;
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
  // The exact total catches a parser that loses examples, and also the case where just one of the
  // two files is present.
  EXPECT_EQ(checked, 360u);
}

// FIPS 186 signature verification: block type 1 removed with the public key must give the
// DigestInfo of the message exactly for the signatures that pass.
TEST(RsaPaddingTest, SignatureVerificationVectorsWhenPackageIsPresent) {
  std::ifstream in(kVectors + "FIPS_186-2/SigVer15_186-3.rsp");
  if (!in) GTEST_SKIP() << "cryptography vectors package not installed";
  // Each prefix is the DER that stands before the digest, and its last byte is the digest length:
  // 14 is 20 bytes for SHA-1, 1c is 28, 20 is 32, 30 is 48 and 40 is 64.
  const std::map<std::string, std::pair<const char*, const EVP_MD*>> kDigests = {
      {"SHA1", {"3021300906052b0e03021a05000414", EVP_sha1()}},
      {"SHA224", {"302d300d06096086480165030402040500041c", EVP_sha224()}},
      {"SHA256", {"3031300d060960864801650304020105000420", EVP_sha256()}},
      {"SHA384", {"3041300d060960864801650304020205000430", EVP_sha384()}},
      {"SHA512", {"3051300d060960864801650304020305000440", EVP_sha512()}}};
  std::map<std::string, std::string> v;
  std::string line;
  size_t passed = 0, failed = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq), value = line.substr(eq + 3);
    // The latest value of each name is kept, so a modulus or exponent given once applies to the
    // cases that follow until it is replaced.
    v[name] = value;
    // Result closes a case: by then the other values it needs have been read.
    if (name != "Result") continue;
    SCOPED_TRACE(v["SHAAlg"] + " " + v["Msg"].substr(0, 16) + " " + value);
    Bytes n = FromHex(v["n"]), e = FromHex(v["e"]), msg = FromHex(v["Msg"]);
    TkRsaPublicKeyValue parts{ItemOf(n), ItemOf(e)};
    KeyObject key;
    ASSERT_EQ(TkSetKeyInfo(key.get(), TkKeyInfoRsaPublicParts, &parts), kTkOk);
    // The false argument selects the decrypting direction, which with the public key means
    // removing block type 1 from the signature.
    auto recovered =
        RunRsa(TkInfoRsaPkcs1Public, nullptr, key.get(), false, FromHex(v["S"]), nullptr);
    // at() throws on a digest name not in the table, so an unknown algorithm cannot pass
    // unnoticed.
    const auto& digest = kDigests.at(v["SHAAlg"]);
    Bytes expected = FromHex(digest.first);
    uint8_t hash[EVP_MAX_MD_SIZE];
    unsigned int hash_length = 0;
    EVP_Digest(msg.data(), msg.size(), hash, &hash_length, digest.second, nullptr);
    expected.insert(expected.end(), hash, hash + hash_length);
    bool verified = recovered.status == kTkOk && recovered.out == expected;
    // Only the first letter decides, so any text after it in the value does not matter.
    if (value[0] == 'P') {
      EXPECT_TRUE(verified);
      ++passed;
    } else {
      EXPECT_FALSE(verified);
      // A bad signature may still unpad, to something other than the expected DigestInfo, or may
      // fail as bad data. Another status would mean that the operation itself went wrong.
      EXPECT_TRUE(recovered.status == kTkOk || recovered.status == kTkBadData);
      ++failed;
    }
  }
  // These lower bounds catch a file that was opened but hardly parsed.
  EXPECT_GT(passed, 50u);
  EXPECT_GT(failed, 50u);
}

// Encryption padding is random, so the two sides' ciphertexts cannot be compared. Instead each
// side decrypts what the other produced.
TEST(RsaPaddingTest, MessagesGoBothWaysBetweenTheToolkitAndOpenSsl) {
  SeededRandom random;
  const Bytes label = ToBytes("a label");
  // The remaining fields stay zero and so keep their defaults; the label is the one difference
  // from passing null parameters.
  TkOaepParameters labelled{};
  labelled.label = ItemOf(label);
  for (int primes : {2, 3}) {
    SCOPED_TRACE(std::to_string(primes) + " primes");
    // A reference is enough here: the key stays with the test support code.
    const auto& generated = GeneratedKey(2048, primes);
    KeyObject private_key, public_key;
    ASSERT_EQ(SetKey(private_key, TkKeyInfoRsaPrivateBer, generated.pkcs8), kTkOk);
    ASSERT_EQ(SetKey(public_key, TkKeyInfoRsaPublicBer, generated.spki), kTkOk);
    Bytes message = ToBytes("pay 1,234.56 to the supplier");

    // PKCS #1 v1.5 encryption.
    Bytes c = OpenSslRsa(generated.pkey, OpenSslOp::kEncrypt, RSA_PKCS1_PADDING, message);
    auto r = RunRsa(TkInfoRsaPkcs1Private, nullptr, private_key.get(), false, c, nullptr);
    ASSERT_EQ(r.status, kTkOk);
    EXPECT_EQ(r.out, message);
    r = RunRsa(TkInfoRsaPkcs1Public, nullptr, public_key.get(), true, message, random.get());
    ASSERT_EQ(r.status, kTkOk);
    EXPECT_EQ(OpenSslRsa(generated.pkey, OpenSslOp::kDecrypt, RSA_PKCS1_PADDING, r.out), message);

    // OAEP with SHA-1, with and without a label.
    for (const TkOaepParameters* parameters : {static_cast<const TkOaepParameters*>(nullptr),
                                               static_cast<const TkOaepParameters*>(&labelled)}) {
      // Null parameters correspond to the empty label on the OpenSSL side.
      Bytes used = parameters != nullptr ? label : Bytes{};
      c = OpenSslRsa(generated.pkey, OpenSslOp::kEncrypt, RSA_PKCS1_OAEP_PADDING, message, used);
      r = RunRsa(TkInfoRsaOaepPrivate, parameters, private_key.get(), false, c, nullptr);
      ASSERT_EQ(r.status, kTkOk);
      EXPECT_EQ(r.out, message);
      r = RunRsa(TkInfoRsaOaepPublic, parameters, public_key.get(), true, message, random.get());
      ASSERT_EQ(r.status, kTkOk);
      EXPECT_EQ(
          OpenSslRsa(generated.pkey, OpenSslOp::kDecrypt, RSA_PKCS1_OAEP_PADDING, r.out, used),
          message);
    }

    // Block type 1: made by the private key, removed by the public key.
    r = RunRsa(TkInfoRsaPkcs1Private, nullptr, private_key.get(), true, message, nullptr);
    // No random object was passed, because block type 1 is padded with fixed FF bytes.
    ASSERT_EQ(r.status, kTkOk);
    EXPECT_EQ(OpenSslRsa(generated.pkey, OpenSslOp::kVerifyRecover, RSA_PKCS1_PADDING, r.out),
              message);
    Bytes s = OpenSslRsa(generated.pkey, OpenSslOp::kSign, RSA_PKCS1_PADDING, message);
    r = RunRsa(TkInfoRsaPkcs1Public, nullptr, public_key.get(), false, s, nullptr);
    ASSERT_EQ(r.status, kTkOk);
    EXPECT_EQ(r.out, message);
  }
}

// Damaged blocks, made with the private key's padding removed: each is put together by hand
// and raised to e with OpenSSL, then given to the toolkit's decryption.
class DamagedBlockTest : public ::testing::Test {
 protected:
  // The key has 1024 bits, and the 128-byte blocks built below depend on that. EXPECT_EQ is used
  // because ASSERT_EQ cannot return from a constructor.
  DamagedBlockTest() : generated_(GeneratedKey(1024, 2)) {
    EXPECT_EQ(SetKey(private_key_, TkKeyInfoRsaPrivateBer, generated_.pkcs8), kTkOk);
  }

  Result Decrypt(TkAlgInfoType type, const Bytes& block, const TkOaepParameters* p = nullptr) {
    // With no padding OpenSSL encrypts the block exactly as built, so the toolkit's private
    // operation gets the same block back. The block's number must be below the modulus, which a
    // first byte of 00 or 01 ensures, as a 1024-bit modulus has its top bit set.
    Bytes c = OpenSslRsa(generated_.pkey, OpenSslOp::kEncrypt, RSA_NO_PADDING, block);
    EXPECT_EQ(c.size(), 128u);
    return RunRsa(type, p, private_key_.get(), false, c, nullptr);
  }

  // 00 02 PS 00 M with a padding string of the given length.
  static Bytes Type2(size_t padding, size_t message) {
    // The filler is not zero, so the separator is the first 00 after the block type. With a
    // padding of 8 it is at index 10, and 117 message bytes follow: 2 + 8 + 1 + 117 = 128.
    Bytes block(128, 0x5A);
    block[0] = 0x00;
    block[1] = 0x02;
    block[2 + padding] = 0x00;
    EXPECT_EQ(2 + padding + 1 + message, 128u);
    return block;
  }

  // MGF1 with SHA-1, from OpenSSL's digest.
  static Bytes Mgf1(const Bytes& seed, size_t length) {
    Bytes mask;
    // Each round hashes the seed followed by a four-byte big-endian counter and adds 20 bytes. A
    // mask of 107 bytes takes six rounds, 120 bytes, and is then cut to length.
    for (uint32_t counter = 0; mask.size() < length; ++counter) {
      Bytes input = seed;
      for (int shift = 24; shift >= 0; shift -= 8)
        input.push_back(static_cast<uint8_t>(counter >> shift));
      uint8_t digest[20];
      unsigned int digest_length = 0;
      EVP_Digest(input.data(), input.size(), digest, &digest_length, EVP_sha1(), nullptr);
      mask.insert(mask.end(), digest, digest + 20);
    }
    mask.resize(length);
    return mask;
  }

  // 00 ‖ masked seed ‖ masked (lHash ‖ zeros ‖ separator ‖ message), with a chosen first
  // byte, label and separator; a separator of 0 leaves zeros to the end.
  static Bytes Oaep(uint8_t first, const Bytes& label, uint8_t separator, size_t message) {
    Bytes block(128, 0);
    uint8_t lhash[20];
    unsigned int length = 0;
    EVP_Digest(label.data(), label.size(), lhash, &length, EVP_sha1(), nullptr);
    // The block is 1 + 20 + 107 bytes: first byte, seed and data block. The data block begins with
    // the 20-byte label hash.
    Bytes db(107, 0);
    std::memcpy(db.data(), lhash, 20);
    if (separator != 0) {
      // For a 30-byte message the separator is at 107 - 30 - 1 = 76 and the message at 77 to 106.
      // At 86 bytes the separator is at 20, right after the label hash, with no zeros between
      // them.
      db[107 - message - 1] = separator;
      for (size_t i = 107 - message; i < 107; ++i) db[i] = static_cast<uint8_t>(i);
    }
    Bytes seed(20, 0x77);
    // The order matters: the data block is masked from the clear seed, and the seed is then masked
    // from the masked data block. A decoder undoes this in reverse, recovering the seed first.
    Bytes db_mask = Mgf1(seed, 107);
    for (size_t i = 0; i < 107; ++i) db[i] ^= db_mask[i];
    Bytes seed_mask = Mgf1(db, 20);
    for (size_t i = 0; i < 20; ++i) seed[i] ^= seed_mask[i];
    // The first byte is not covered by either mask, so it can be spoiled without disturbing the
    // rest.
    block[0] = first;
    std::memcpy(block.data() + 1, seed.data(), 20);
    std::memcpy(block.data() + 21, db.data(), 107);
    return block;
  }

  // Bound in the initialiser list, before the constructor body reads the key's encoding from it.
  const crypto_test::OpenSslKey& generated_;
  KeyObject private_key_;
};

TEST_F(DamagedBlockTest, EveryBadType2BlockAnswersBadData) {
  struct Case {
    const char* name;
    Bytes block;
    TkStatus expected;
    size_t length;
  };
  // The first two blocks begin as valid ones and get one wrong byte each. The third has the right
  // start but no 00 after it, so it has no separator.
  Bytes first = Type2(20, 105), second = Type2(20, 105), no_zero(128, 0x5A);
  first[0] = 0x01;
  second[1] = 0x01;
  no_zero[0] = 0x00;
  no_zero[1] = 0x02;
  // At least 8 padding bytes are required, so the longest message is 128 - 11 = 117. Padding of 7
  // with 118 bytes is laid out correctly and still refused. The refusals share one status, so a
  // caller cannot tell which check failed.
  const Case kCases[] = {
      {"padding of 8 bytes", Type2(8, 117), kTkOk, 117},
      {"separator last", Type2(125, 0), kTkOk, 0},
      {"first byte not zero", first, kTkBadData, 0},
      {"block type 1", second, kTkBadData, 0},
      {"no separator", no_zero, kTkBadData, 0},
      {"padding of 7 bytes", Type2(7, 118), kTkBadData, 0},
      {"no padding at all", Type2(0, 125), kTkBadData, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto r = Decrypt(TkInfoRsaPkcs1Private, c.block);
    EXPECT_EQ(r.status, c.expected);
    // The length is compared only for accepted blocks; in the other rows it is a filler.
    if (c.expected == kTkOk) {
      EXPECT_EQ(r.out.size(), c.length);
    }
  }
}

TEST_F(DamagedBlockTest, EveryBadOaepBlockAnswersBadData) {
  const Bytes empty, other = ToBytes("other");
  struct Case {
    const char* name;
    Bytes block;
    TkStatus expected;
  };
  // The longest message is 128 - 2 * 20 - 2 = 86 bytes. Each damaged row changes one thing against
  // the valid one: first byte, label hash or separator. As above, the refusals share one status.
  const Case kCases[] = {
      {"valid", Oaep(0x00, empty, 0x01, 30), kTkOk},
      {"longest message", Oaep(0x00, empty, 0x01, 86), kTkOk},
      {"first byte not zero", Oaep(0x01, empty, 0x01, 30), kTkBadData},
      {"another label", Oaep(0x00, other, 0x01, 30), kTkBadData},
      {"separator 02", Oaep(0x00, empty, 0x02, 30), kTkBadData},
      {"no separator", Oaep(0x00, empty, 0x00, 0), kTkBadData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decrypt(TkInfoRsaOaepPrivate, c.block).status, c.expected);
  }
  // The label used for decoding must be the one used for encoding.
  TkOaepParameters labelled{};
  labelled.label = ItemOf(other);
  // The same label on both sides decodes; the next check leaves the label out of the block and
  // must fail.
  EXPECT_EQ(Decrypt(TkInfoRsaOaepPrivate, Oaep(0x00, other, 0x01, 30), &labelled).status, kTkOk);
  EXPECT_EQ(Decrypt(TkInfoRsaOaepPrivate, Oaep(0x00, empty, 0x01, 30), &labelled).status,
            kTkBadData);
}

// The unpad functions on their own accept what the method's length check then refuses.
TEST(RsaPaddingTest, PaddingFunctionsAcceptShortPaddingStrings) {
  // Built by hand with just the block and its size set, so the unpad functions run without a key
  // or a cipher operation.
  TkRsaPadMethod pad{};
  Bytes block(128, 0xFF);
  pad.block = block.data();
  pad.blockSize = 128;
  block[0] = 0x00;
  block[1] = 0x02;
  // The separator follows the block type at once, so the padding is empty and 128 - 3 = 125
  // message bytes remain.
  block[2] = 0x00;
  TkItem out{};
  EXPECT_EQ(TkPkcs1Type2Unpad(&pad.cipher.base, &out, 128), kTkOk);
  EXPECT_EQ(out.length, 125u);
  block[1] = 0x01;
  block[2] = 0xFF;
  // Now the block starts 00 01 FF FF FF 00, which leaves 128 - 6 = 122 bytes of message.
  block[5] = 0x00;
  EXPECT_EQ(TkPkcs1Type1Unpad(&pad.cipher.base, &out, 128), kTkOk);
  EXPECT_EQ(out.length, 122u);
  block[5] = 0x07;  // the run of FF ends in a byte other than 00
  // A 00 further on does not help: the run of FF must itself end in 00.
  block[9] = 0x00;
  EXPECT_EQ(TkPkcs1Type1Unpad(&pad.cipher.base, &out, 128), kTkBadData);
}

TEST(RsaPaddingTest, LengthsRandomnessAndDirections) {
  KeyObject private_key, public_key;
  ASSERT_EQ(SetKey(private_key, TkKeyInfoRsaPrivateBer, ReadFile(DataPath("rsa1024_pkcs8.der"))),
            kTkOk);
  ASSERT_EQ(SetKey(public_key, TkKeyInfoRsaPublicBer, ReadFile(DataPath("rsa1024_spki.der"))),
            kTkOk);
  SeededRandom random;
  struct Case {
    const char* name;
    TkAlgInfoType type;
    size_t length;
    TkStatus expected;
  };
  // The limits follow from the 128-byte modulus: 128 - 11 = 117 for PKCS #1 and 128 - 42 = 86 for
  // OAEP, each tried with one byte more for the public types.
  const Case kCases[] = {{"PKCS #1 117", TkInfoRsaPkcs1Public, 117, kTkOk},
                         {"PKCS #1 118", TkInfoRsaPkcs1Public, 118, kTkBadLength},
                         {"type 1 117", TkInfoRsaPkcs1Private, 117, kTkOk},
                         {"OAEP 86", TkInfoRsaOaepPublic, 86, kTkOk},
                         {"OAEP 87", TkInfoRsaOaepPublic, 87, kTkBadLength}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Block type 1 is made with the private key; the other two types encrypt with the public one.
    TkKeyObject* key = c.type == TkInfoRsaPkcs1Private ? private_key.get() : public_key.get();
    auto r = RunRsa(c.type, nullptr, key, true, Bytes(c.length, 0x61), random.get());
    EXPECT_EQ(r.status, c.expected);
    if (c.expected != kTkOk) continue;
    // And back: the longest message unpads again.
    TkAlgInfoType back = c.type == TkInfoRsaPkcs1Public  ? TkInfoRsaPkcs1Private
                         : c.type == TkInfoRsaOaepPublic ? TkInfoRsaOaepPrivate
                                                         : TkInfoRsaPkcs1Public;
    // The way back uses the other half of the key pair.
    TkKeyObject* back_key = back == TkInfoRsaPkcs1Public ? public_key.get() : private_key.get();
    auto again = RunRsa(back, nullptr, back_key, false, r.out, nullptr);
    ASSERT_EQ(again.status, kTkOk);
    EXPECT_EQ(again.out, Bytes(c.length, 0x61));
  }
  // Fresh random bytes every time, and none without a random object.
  Bytes message = ToBytes("same");
  // Block type 1 is not in this list, since its padding uses no random bytes.
  for (TkAlgInfoType type : {TkInfoRsaPkcs1Public, TkInfoRsaOaepPublic}) {
    auto one = RunRsa(type, nullptr, public_key.get(), true, message, random.get());
    auto two = RunRsa(type, nullptr, public_key.get(), true, message, random.get());
    ASSERT_EQ(one.status, kTkOk);
    EXPECT_NE(one.out, two.out);
    EXPECT_EQ(RunRsa(type, nullptr, public_key.get(), true, message, nullptr).status,
              kTkInvalidRandomObject);
  }
  // The directions the OAEP types do not offer.
  Bytes block(128, 0x01);
  // The block has the full 128 bytes, so its length cannot be the reason for the refusal.
  EXPECT_EQ(RunRsa(TkInfoRsaOaepPublic, nullptr, public_key.get(), false, block, nullptr).status,
            kTkInfoMissing);
  EXPECT_EQ(
      RunRsa(TkInfoRsaOaepPrivate, nullptr, private_key.get(), true, message, random.get()).status,
      kTkInfoMissing);
  // A block shorter than a whole one, and an output buffer too small for the message.
  auto r = RunRsa(TkInfoRsaPkcs1Public, nullptr, public_key.get(), true, message, random.get());
  ASSERT_EQ(r.status, kTkOk);
  // 100 of the 128 bytes are passed, which is refused for its length.
  EXPECT_EQ(RunRsa(TkInfoRsaPkcs1Private, nullptr, private_key.get(), false,
                   Bytes(r.out.begin(), r.out.begin() + 100), nullptr)
                .status,
            kTkBadLength);
  // RunRsa does not expose the output size, so this part calls the operations directly.
  AlgObject object;
  ASSERT_EQ(TkSetAlgInfo(object.get(), TkInfoRsaPkcs1Private, nullptr), kTkOk);
  ASSERT_EQ(TkDecryptInit(object.get(), private_key.get(), TkDecryptChooser, nullptr), kTkOk);
  uint8_t out[128];
  uint32_t length = 0;
  ASSERT_EQ(TkDecryptUpdate(object.get(), out, &length, 128, r.out.data(), 128, nullptr, nullptr),
            kTkOk);
  EXPECT_EQ(TkDecryptFinal(object.get(), out, &length, 3, nullptr, nullptr), kTkBufferTooSmall);
  // The message "same" has 4 bytes and the buffer was given as 3. The length reports what is
  // needed, so a caller can find out the right size.
  EXPECT_EQ(length, 4u);

  // A modulus of 10 bytes is too small for any padding.
  Bytes small_n = FromHex("c3e4a9d7b3f1e2a90d6f"), e = FromHex("010001");
  TkRsaPublicKeyValue parts{ItemOf(small_n), ItemOf(e)};
  KeyObject small;
  ASSERT_EQ(TkSetKeyInfo(small.get(), TkKeyInfoRsaPublicParts, &parts), kTkOk);
  // OAEP with SHA-1 takes 42 bytes for itself, far more than the 10 available.
  EXPECT_EQ(RunRsa(TkInfoRsaOaepPublic, nullptr, small.get(), true, message, random.get()).status,
            kTkInfoMissing);
}

TEST(RsaPaddingTest, OaepParametersByNameOrIdentifier) {
  KeyObject public_key;
  ASSERT_EQ(SetKey(public_key, TkKeyInfoRsaPublicBer, ReadFile(DataPath("rsa1024_spki.der"))),
            kTkOk);
  Bytes sha1 = FromHex("2b0e03021a"), mgf1 = FromHex("2a864886f70d010108"),
        specified = FromHex("2a864886f70d010109");
  // A length of 0 marks a null-terminated name and a non-zero one counts its characters. "sha1"
  // appears both ways, with 0 and with 4, and both must be understood.
  TkOaepParameters names{{"sha1", 0}, {"mgf1", 0}, {"sha1", 4}, {"specifiedParameters", 0}, {}};
  // Binary identifiers need their length, 5 or 9 bytes here, as they have no terminator.
  TkOaepParameters identifiers{
      {sha1.data(), 5}, {mgf1.data(), 9}, {sha1.data(), 5}, {specified.data(), 9}, {}};
  Bytes seed(20, 0x42), message = ToBytes("m");
  std::string expected;
  for (const TkOaepParameters* p :
       {static_cast<const TkOaepParameters*>(nullptr), static_cast<const TkOaepParameters*>(&names),
        static_cast<const TkOaepParameters*>(&identifiers)}) {
    // A new script for each pass, because the 20 bytes are used up by one encryption. With equal
    // seeds, equal parameters must give equal ciphertexts.
    ScriptedRandom random(seed);
    auto r = RunRsa(TkInfoRsaOaepPublic, p, public_key.get(), true, message, random.get());
    ASSERT_EQ(r.status, kTkOk);
    // The first pass, with null parameters, sets the value that the other two spellings must
    // match.
    if (expected.empty()) expected = ToHex(r.out);
    EXPECT_EQ(ToHex(r.out), expected);
  }
  // "sha" is included to show that the beginning of a known name is not enough.
  for (const char* other : {"sha256", "md5", "sha"}) {
    SCOPED_TRACE(other);
    TkOaepParameters p = names;
    p.hash = TkOaepAlgorithm{other, 0};
    AlgObject object;
    EXPECT_EQ(TkSetAlgInfo(object.get(), TkInfoRsaOaepPublic, &p), kTkBadParameter);
  }
  TkOaepParameters wrong_mask = names;
  // This identifier is known, but belongs to the label source and not to the mask, so each field
  // checks for its own algorithm.
  wrong_mask.mask = TkOaepAlgorithm{specified.data(), 9};
  AlgObject object;
  EXPECT_EQ(TkSetAlgInfo(object.get(), TkInfoRsaOaepPrivate, &wrong_mask), kTkBadParameter);
}

// Asks for the object's parameters in the BER form, whichever OAEP type they were set with. A
// failure returns an empty string and leaves the reason in status.
std::string AlgorithmIdentifierOf(TkAlgObject* object, TkStatus* status) {
  const void* record = nullptr;
  TkInfoRsaOaepBer(&record);
  void* value = nullptr;
  *status = TkGetAlgInfo(object, &value, static_cast<const TkAlgInfoRecord*>(record));
  if (*status != kTkOk) return "";
  const auto* item = static_cast<const TkItem*>(value);
  return ToHex(item->data, item->length);
}

TEST(RsaPaddingTest, OaepAlgorithmIdentifiersInBer) {
  // Tag 06, length 9 and the nine bytes of the identifier: 11 bytes in all, which the outer
  // lengths below count on.
  const std::string oid = "06092a864886f70d010107";
  // The parts take 13, 26 and 20 bytes, together 59 or 3b. With its two header bytes the sequence
  // has 61, and with the 11 of the identifier the outer length is 72 or 48 in hex.
  const std::string labelled_params =
      "303b"
      "a00b300906052b0e03021a0500"
      "a1183016"
      "06092a864886f70d010108300906052b0e03021a0500"
      "a2123010"
      "06092a864886f70d010109"
      "0403616263";
  struct Case {
    const char* name;
    std::string input;
    TkStatus expected;
    std::string output;
  };
  // Absent parameters and an empty sequence both mean the defaults, and both are written back as
  // 3000. The truncated case keeps 20 bytes of the parameters, so 31 bytes follow a header that
  // promises 72.
  const Case kCases[] = {
      {"defaults", "300d" + oid + "3000", kTkOk, "300d" + oid + "3000"},
      {"no parameters", "300b" + oid, kTkOk, "300d" + oid + "3000"},
      {"label abc", "3048" + oid + labelled_params, kTkOk, "3048" + oid + labelled_params},
      {"another identifier", "300d06092a864886f70d0101083000", kTkNotSupported, ""},
      {"sha256 hash", "301e" + oid + "3011a00f300d06096086480165030402010500", kTkBadParameter, ""},
      {"truncated", "3048" + oid + labelled_params.substr(0, 40), kTkBadLength, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes der = FromHex(c.input);
    TkItem item = ItemOf(der);
    AlgObject object;
    ASSERT_EQ(TkSetAlgInfo(object.get(), TkInfoRsaOaepBer, &item), c.expected);
    // Refused input has set no parameters to read back.
    if (c.expected != kTkOk) continue;
    TkStatus status;
    EXPECT_EQ(AlgorithmIdentifierOf(object.get(), &status), c.output);
    EXPECT_EQ(status, kTkOk);
  }

  // The BER type decrypts like the private OAEP type with the same parameters.
  const auto& generated = GeneratedKey(1024, 2);
  KeyObject private_key;
  ASSERT_EQ(SetKey(private_key, TkKeyInfoRsaPrivateBer, generated.pkcs8), kTkOk);
  Bytes message = ToBytes("labelled"), label = ToBytes("abc");
  // OpenSSL gets the label directly and the toolkit only through the BER, so decryption succeeds
  // only if the label was read from the encoding.
  Bytes c = OpenSslRsa(generated.pkey, OpenSslOp::kEncrypt, RSA_PKCS1_OAEP_PADDING, message, label);
  Bytes der = FromHex("3048" + oid + labelled_params);
  TkItem item = ItemOf(der);
  auto r = RunRsa(TkInfoRsaOaepBer, &item, private_key.get(), false, c, nullptr);
  ASSERT_EQ(r.status, kTkOk);
  EXPECT_EQ(r.out, message);

  // The private type's own parameters come out in the same form.
  TkOaepParameters with_label{};
  with_label.label = ItemOf(label);
  AlgObject object;
  ASSERT_EQ(TkSetAlgInfo(object.get(), TkInfoRsaOaepPrivate, &with_label), kTkOk);
  TkStatus status;
  // Parameters set as a structure must give the same bytes as those parsed from BER above.
  EXPECT_EQ(AlgorithmIdentifierOf(object.get(), &status), "3048" + oid + labelled_params);
  AlgObject plain;
  ASSERT_EQ(TkSetAlgInfo(plain.get(), TkInfoRsaOaepPrivate, nullptr), kTkOk);
  // Null parameters are the defaults, so they encode as an empty sequence with no fields written
  // out.
  EXPECT_EQ(AlgorithmIdentifierOf(plain.get(), &status), "300d" + oid + "3000");
}

}  // namespace
