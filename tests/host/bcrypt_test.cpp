// CNG over OpenSSL as callers see it: AES-CBC with padding and chained IVs, AES-GCM with its
// tag, hashing, random bytes, properties, handles and the test door's failures.
#include "host/bcrypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostenv/cng_doors.h"

namespace {

using Bytes = std::vector<UCHAR>;

std::string Hex(const UCHAR* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}
std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

class BCryptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(BCryptOpenAlgorithmProvider(&aes_, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  }
  void TearDown() override {
    if (key_) BCryptDestroyKey(key_);
    BCryptCloseAlgorithmProvider(aes_, 0);
    Host::CngFailCall("", 0, 0);
  }
  void MakeKey(const WCHAR* mode, Bytes secret) {
    ASSERT_EQ(BCryptSetProperty(
                  aes_, BCRYPT_CHAINING_MODE, reinterpret_cast<UCHAR*>(const_cast<WCHAR*>(mode)),
                  static_cast<ULONG>(std::char_traits<char16_t>::length(mode) * 2), 0),
              STATUS_SUCCESS);
    Bytes object(64);
    ASSERT_EQ(BCryptGenerateSymmetricKey(aes_, &key_, object.data(), 64, secret.data(),
                                         static_cast<ULONG>(secret.size()), 0),
              STATUS_SUCCESS);
  }
  BCRYPT_ALG_HANDLE aes_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr;
};

TEST_F(BCryptTest, CbcWithPaddingChainsItsIv) {
  // SP 800-38A F.2.5 (CBC-AES256), first two blocks, then the padding block.
  MakeKey(BCRYPT_CHAIN_MODE_CBC, {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                                  0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                                  0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4});
  Bytes iv(16);
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<UCHAR>(i);
  Bytes plain = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e,
                 0x11, 0x73, 0x93, 0x17, 0x2a, 0xae, 0x2d, 0x8a, 0x57, 0x1e, 0x03,
                 0xac, 0x9c, 0x9e, 0xb7, 0x6f, 0xac, 0x45, 0xaf, 0x8e, 0x51};
  ULONG size = 0;
  ASSERT_EQ(BCryptEncrypt(key_, plain.data(), 32, nullptr, iv.data(), 16, nullptr, 0, &size, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(size, 32u);
  ASSERT_EQ(BCryptEncrypt(key_, plain.data(), 32, nullptr, iv.data(), 16, nullptr, 0, &size,
                          BCRYPT_BLOCK_PADDING),
            STATUS_SUCCESS);
  EXPECT_EQ(size, 48u);
  Bytes out(48), small(40);
  EXPECT_EQ(BCryptEncrypt(key_, plain.data(), 32, nullptr, iv.data(), 16, small.data(), 40, &size,
                          BCRYPT_BLOCK_PADDING),
            STATUS_BUFFER_TOO_SMALL);
  Bytes chained = iv;
  ASSERT_EQ(
      BCryptEncrypt(key_, plain.data(), 16, nullptr, chained.data(), 16, out.data(), 16, &size, 0),
      STATUS_SUCCESS);
  EXPECT_EQ(Hex(out.data(), 16), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
  // The IV now holds the last cipher block: the next call goes on where this one stopped.
  ASSERT_EQ(BCryptEncrypt(key_, plain.data() + 16, 16, nullptr, chained.data(), 16, out.data() + 16,
                          16, &size, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(Hex(out.data() + 16, 16), "9cfc4e967edb808d679f777bc6702c7d");

  Bytes cipher(48);
  Bytes fresh = iv;
  ASSERT_EQ(BCryptEncrypt(key_, plain.data(), 32, nullptr, fresh.data(), 16, cipher.data(), 48,
                          &size, BCRYPT_BLOCK_PADDING),
            STATUS_SUCCESS);
  Bytes back(48);
  fresh = iv;
  ASSERT_EQ(BCryptDecrypt(key_, cipher.data(), 48, nullptr, fresh.data(), 16, back.data(), 48,
                          &size, BCRYPT_BLOCK_PADDING),
            STATUS_SUCCESS);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + size), plain);
  // Broken padding, a length that is not whole blocks, an IV of another length.
  cipher[47] ^= 0x55;
  fresh = iv;
  EXPECT_EQ(BCryptDecrypt(key_, cipher.data(), 48, nullptr, fresh.data(), 16, back.data(), 48,
                          &size, BCRYPT_BLOCK_PADDING),
            STATUS_DATA_ERROR);
  EXPECT_EQ(BCryptDecrypt(key_, cipher.data(), 47, nullptr, iv.data(), 16, back.data(), 48, &size,
                          BCRYPT_BLOCK_PADDING),
            STATUS_INVALID_BUFFER_SIZE);
  EXPECT_EQ(BCryptEncrypt(key_, plain.data(), 32, nullptr, iv.data(), 8, out.data(), 48, &size,
                          BCRYPT_BLOCK_PADDING),
            STATUS_INVALID_PARAMETER);
}

TEST_F(BCryptTest, GcmTagAndNonce) {
  // GCM's published test case 14: AES-256, zero key, zero nonce, one zero block.
  MakeKey(BCRYPT_CHAIN_MODE_GCM, Bytes(32, 0));
  Bytes nonce(12, 0), tag(16), plain(16, 0), cipher(16);
  BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
  BCRYPT_INIT_AUTH_MODE_INFO(info);
  EXPECT_EQ(info.cbSize, 88u);
  info.pbNonce = nonce.data();
  info.cbNonce = 12;
  info.pbTag = tag.data();
  info.cbTag = 16;
  ULONG size = 0;
  ASSERT_EQ(BCryptEncrypt(key_, plain.data(), 16, &info, nullptr, 0, cipher.data(), 16, &size, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(Hex(cipher), "cea7403d4d606b6e074ec5d3baf39d18");
  EXPECT_EQ(Hex(tag), "d0d1c8a799996bf0265b98b5d48ab919");
  Bytes back(16, 0xEE);
  ASSERT_EQ(BCryptDecrypt(key_, cipher.data(), 16, &info, nullptr, 0, back.data(), 16, &size, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(back, plain);
  tag[0] ^= 1;
  Bytes untouched(16, 0xEE);
  EXPECT_EQ(
      BCryptDecrypt(key_, cipher.data(), 16, &info, nullptr, 0, untouched.data(), 16, &size, 0),
      STATUS_AUTH_TAG_MISMATCH);
  EXPECT_EQ(untouched, Bytes(16, 0xEE));
  // GCM takes no IV or padding flag, and a 12-byte nonce.
  EXPECT_EQ(BCryptEncrypt(key_, plain.data(), 16, &info, nullptr, 0, cipher.data(), 16, &size,
                          BCRYPT_BLOCK_PADDING),
            STATUS_INVALID_PARAMETER);
  info.cbNonce = 16;
  EXPECT_EQ(BCryptEncrypt(key_, plain.data(), 16, &info, nullptr, 0, cipher.data(), 16, &size, 0),
            STATUS_INVALID_PARAMETER);
}

TEST_F(BCryptTest, PropertiesHandlesAndTheDoor) {
  ULONG value = 0, written = 0;
  ASSERT_EQ(BCryptGetProperty(aes_, BCRYPT_BLOCK_LENGTH, reinterpret_cast<UCHAR*>(&value),
                              sizeof value, &written, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(value, 16u);
  ASSERT_EQ(BCryptGetProperty(aes_, BCRYPT_OBJECT_LENGTH, nullptr, 0, &written, 0), STATUS_SUCCESS);
  EXPECT_EQ(written, sizeof(ULONG));
  WCHAR mode[32] = {};
  ASSERT_EQ(BCryptGetProperty(aes_, BCRYPT_CHAINING_MODE, reinterpret_cast<UCHAR*>(mode),
                              sizeof mode, &written, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(std::u16string(mode), u"ChainingModeCBC");
  EXPECT_EQ(
      BCryptSetProperty(aes_, BCRYPT_CHAINING_MODE,
                        reinterpret_cast<UCHAR*>(const_cast<char16_t*>(u"ChainingModeECB")), 30, 0),
      STATUS_NOT_SUPPORTED);
  BCRYPT_ALG_HANDLE other = nullptr;
  EXPECT_EQ(BCryptOpenAlgorithmProvider(&other, u"DES", nullptr, 0), STATUS_NOT_FOUND);
  // Keys of AES's lengths only; destroyed handles are refused.
  Bytes object(64), secret(20);
  BCRYPT_KEY_HANDLE key = nullptr;
  EXPECT_EQ(BCryptGenerateSymmetricKey(aes_, &key, object.data(), 64, secret.data(), 20, 0),
            STATUS_INVALID_PARAMETER);
  ASSERT_EQ(BCryptGenerateSymmetricKey(aes_, &key, object.data(), 64, secret.data(), 16, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(BCryptDestroyKey(key), STATUS_SUCCESS);
  EXPECT_EQ(BCryptDestroyKey(key), STATUS_INVALID_HANDLE);
  // The door: the second call of a function fails, and another block length is reported.
  Host::CngFailCall("BCryptGetProperty", 2, STATUS_NOT_SUPPORTED);
  EXPECT_EQ(BCryptGetProperty(aes_, BCRYPT_BLOCK_LENGTH, reinterpret_cast<UCHAR*>(&value), 4,
                              &written, 0),
            STATUS_SUCCESS);
  EXPECT_EQ(BCryptGetProperty(aes_, BCRYPT_BLOCK_LENGTH, reinterpret_cast<UCHAR*>(&value), 4,
                              &written, 0),
            STATUS_NOT_SUPPORTED);
  Host::CngReportBlockLength(32);
  BCRYPT_ALG_HANDLE wide = nullptr;
  ASSERT_EQ(BCryptOpenAlgorithmProvider(&wide, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  BCryptGetProperty(wide, BCRYPT_BLOCK_LENGTH, reinterpret_cast<UCHAR*>(&value), 4, &written, 0);
  EXPECT_EQ(value, 32u);
  BCryptCloseAlgorithmProvider(wide, 0);
  Host::CngReportBlockLength(0);
}

TEST(BCryptHashTest, DigestsAndRandomBytes) {
  BCRYPT_ALG_HANDLE sha = nullptr;
  ASSERT_EQ(BCryptOpenAlgorithmProvider(&sha, BCRYPT_SHA256_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  BCRYPT_HASH_HANDLE hash = nullptr;
  ASSERT_EQ(BCryptCreateHash(sha, &hash, nullptr, 0, nullptr, 0, 0), STATUS_SUCCESS);
  UCHAR abc[] = {'a', 'b', 'c'};
  ASSERT_EQ(BCryptHashData(hash, abc, 1, 0), STATUS_SUCCESS);
  ASSERT_EQ(BCryptHashData(hash, abc + 1, 2, 0), STATUS_SUCCESS);
  Bytes digest(32);
  EXPECT_EQ(BCryptFinishHash(hash, digest.data(), 20, 0), STATUS_INVALID_PARAMETER);
  ASSERT_EQ(BCryptFinishHash(hash, digest.data(), 32, 0), STATUS_SUCCESS);
  EXPECT_EQ(Hex(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(BCryptHashData(hash, abc, 3, 0), STATUS_INVALID_HANDLE);
  EXPECT_EQ(BCryptDestroyHash(hash), STATUS_SUCCESS);
  BCryptCloseAlgorithmProvider(sha, 0);

  Bytes a(32), b(32);
  ASSERT_EQ(BCryptGenRandom(nullptr, a.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG),
            STATUS_SUCCESS);
  ASSERT_EQ(BCryptGenRandom(nullptr, b.data(), 32, BCRYPT_USE_SYSTEM_PREFERRED_RNG),
            STATUS_SUCCESS);
  EXPECT_NE(a, b);
  EXPECT_EQ(BCryptGenRandom(nullptr, a.data(), 32, 0), STATUS_INVALID_HANDLE);
}

}  // namespace
