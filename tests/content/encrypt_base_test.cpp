// The cipher base's settings: IVs and session keys from the engine's settings, derived keys,
// the provider, the RSA key's form by scheme, and what the engine hands on.
#include "crypto/content/encrypt_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "content_test_support.h"
#include "crypto/content/cipher_classes.h"
#include "crypto/content/content_status.h"
#include "crypto/content/digest.h"
#include "crypto/content/secure_content_engine.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using content_test::Bytes;

Bytes Of(const Buffer* b) {
  return b ? Bytes(b->GetData(), b->GetData() + b->GetLength()) : Bytes();
}

// A fresh instance of the class for the test, released at its end.
template <typename T>
struct Fresh {
  T* object = T::GetInstance();
  ~Fresh() { object->Release(); }
  T* operator->() { return object; }
};

TEST(EncryptBaseTest, ShortIvsAreFilledUp) {
  Fresh<SCE::AESEncryption> aes;
  aes->SetBuffer(SCE::kSetIv, reinterpret_cast<const uint8_t*>("12345"), 5);
  Bytes expected = {'1', '2', '3', '4', '5'};
  expected.resize(16, 0xBB);
  EXPECT_EQ(Bytes(aes->Iv(), aes->Iv() + 16), expected);
  aes->SetBuffer(SCE::kSetIv, reinterpret_cast<const uint8_t*>("0123456789abcdefXXXX"), 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(aes->Iv()), 16), "0123456789abcdef");
}

TEST(EncryptBaseTest, SessionKeysFromKeyMaterial) {
  struct Case {
    uint32_t given;
    uint32_t length;
  };
  for (const Case& c :
       {Case{10, 16}, Case{16, 16}, Case{20, 24}, Case{24, 24}, Case{30, 32}, Case{40, 32}}) {
    SCOPED_TRACE(c.given);
    Fresh<SCE::AESEncryption> aes;
    Bytes material(c.given);
    for (uint32_t i = 0; i < c.given; ++i) material[i] = static_cast<uint8_t>(i + 1);
    aes->SetBuffer(SCE::kSetKey, material.data(), c.given);
    Bytes expected(material.begin(), material.begin() + std::min(c.given, c.length));
    expected.resize(c.length, 0xAA);
    EXPECT_EQ(Of(aes->SessionKeyBytes()), expected);
    EXPECT_EQ(aes->KeyLength(), c.length);
  }
  // The AES-256 classes always take 32 bytes.
  Fresh<SCE::AES256Encryption> aes256;
  aes256->SetBuffer(SCE::kSetKey, reinterpret_cast<const uint8_t*>("short"), 5);
  EXPECT_EQ(aes256->KeyLength(), 32u);
  EXPECT_EQ(aes256->SessionKeyBytes()->GetLength(), 32u);
}

TEST(EncryptBaseTest, KeysDerivedByDigest) {
  auto derived = [](TkAlgInfoType type, const std::string& material) {
    Bytes salted(material.begin(), material.end());
    salted.insert(salted.end(), SCE::kKeySalt, SCE::kKeySalt + 8);
    Buffer in(salted.data(), static_cast<uint32_t>(salted.size()));
    Digest digest(type);
    std::unique_ptr<Buffer> d(digest.DigestBuffer(&in));
    return Of(d.get());
  };
  for (const std::string& material : {std::string("k"), std::string(70, 'm')}) {
    SCOPED_TRACE(material.size());
    Fresh<SCE::AESEncryption> aes;
    aes->SetValue(SCE::kSetModeFlags, SCE::kFlagKeyByDigest);
    aes->SetBuffer(SCE::kSetKey, reinterpret_cast<const uint8_t*>(material.data()),
                   static_cast<uint32_t>(material.size()));
    Bytes expected = derived(TkInfoSha1, material);
    expected.insert(expected.end(), SCE::kKeyFill, SCE::kKeyFill + 4);
    EXPECT_EQ(Of(aes->SessionKeyBytes()), expected);
    Fresh<SCE::AES256Encryption> aes256;
    aes256->SetValue(SCE::kSetModeFlags, SCE::kFlagKeyByDigest);
    aes256->SetBuffer(SCE::kSetKey, reinterpret_cast<const uint8_t*>(material.data()),
                      static_cast<uint32_t>(material.size()));
    EXPECT_EQ(Of(aes256->SessionKeyBytes()), derived(TkInfoSha256, material));
  }
  // A later key length changes what is made or split, not the key made.
  Fresh<SCE::AESEncryption> aes;
  aes->SetBuffer(SCE::kSetKey, reinterpret_cast<const uint8_t*>("0123456789"), 10);
  aes->SetValue(SCE::kSetKeyLength, 24);
  EXPECT_EQ(aes->KeyLength(), 24u);
  EXPECT_EQ(aes->SessionKeyBytes()->GetLength(), 16u);
}

TEST(EncryptBaseTest, ProviderAndRsaKeyForm) {
  Fresh<SCE::AES256CNGEncryption> cng;
  cng->SetValue(SCE::kSetCipherAlgorithm, 4);
  EXPECT_EQ(cng->Provider(), kProviderToolkit);
  cng->SetValue(SCE::kSetCipherAlgorithm, 3);
  EXPECT_EQ(cng->Provider(), kProviderCng);
  EXPECT_EQ(cng->CngMode(), kCngModeGcm);
  EXPECT_EQ(cng->SignatureTextLength(), 80u);
  Fresh<SCE::AES256Encryption> aes256;
  EXPECT_EQ(aes256->SignatureTextLength(), 64u);
  Fresh<SCE::AESEncryption> aes;
  EXPECT_EQ(aes->SignatureTextLength(), 44u);

  // A private scheme joins the private shares, a public one the public shares.
  const content_test::TestKey& key = content_test::Key();
  struct Case {
    TkAlgInfoType scheme;
    bool privateShares;
    bool loads;
  };
  for (const Case& c :
       {Case{TkInfoRsaOaepPrivate, true, true}, Case{TkInfoRsaOaepPrivate, false, false},
        Case{TkInfoRsaPkcs1Public, false, true}, Case{TkInfoRsaPkcs1Public, true, false}}) {
    Fresh<SCE::RSAEncryption> rsa;
    rsa->SetAlgorithm(SCE::kSetRsaScheme, c.scheme);
    const auto& shares = c.privateShares ? key.privateShares : key.publicShares;
    uint32_t first = c.privateShares ? SCE::kSetPrivateShare1 : SCE::kSetPublicShare1;
    for (uint32_t i = 0; i < 3; ++i) {
      rsa->SetBuffer(first + i, shares[i].data(), static_cast<uint32_t>(shares[i].size()));
    }
    EXPECT_EQ(rsa->LoadRsaKey(nullptr) == SCE::kSuccess, c.loads);
  }
}

// The engine hands every block on with its own length, and a block whose first byte is zero
// is a block like any other.
TEST(EncryptBaseTest, TheEngineHandsOnWhatWasGiven) {
  SCE::SecureProperty settings(0xCABEEF21, 2);
  settings.SetProperty(SCE::kSetIv, reinterpret_cast<const uint8_t*>("\0abcd"), 5);
  settings.SetProperty(SCE::kSetKey, reinterpret_cast<const uint8_t*>("\0key"), 4);
  SCE::SecureContentEngine engine;
  SCE::ISecureObject* object = engine.CreateSecureObject(settings, nullptr, 0);
  ASSERT_NE(object, nullptr);
  auto* base = dynamic_cast<SCE::EncryptBase*>(object);
  Bytes iv = {0, 'a', 'b', 'c', 'd'};
  iv.resize(16, 0xBB);
  EXPECT_EQ(Bytes(base->Iv(), base->Iv() + 16), iv);
  Bytes key = {0, 'k', 'e', 'y'};
  key.resize(16, 0xAA);
  EXPECT_EQ(Of(base->SessionKeyBytes()), key);
  EXPECT_EQ(base->ModeFlags(), 0x1111u);
  object->Release();

  // The product metadata format: the fixed IV and a 24-byte session key whatever is given.
  SCE::SecureProperty metadata(SCE::kTagProductMetadata, 1);
  metadata.SetProperty(SCE::kSetIv, reinterpret_cast<const uint8_t*>("another IV here!"), 16);
  object = engine.CreateSecureObject(metadata, nullptr, 0);
  base = dynamic_cast<SCE::EncryptBase*>(object);
  EXPECT_EQ(Bytes(base->Iv(), base->Iv() + 16), Bytes(SCE::kMetadataIv, SCE::kMetadataIv + 16));
  EXPECT_EQ(base->KeyLength(), 24u);
  EXPECT_EQ(base->RsaScheme(), TkInfoRsaPkcs1Public);
  object->Release();
}

}  // namespace
