// The encryption adapters: the toolkit's AES-CBC and CNG's agree byte for byte, GCM's layout
// and its checks, and every CNG failure reported with its own code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content_test_support.h"
#include "crypto/content/cng_adapters.h"
#include "crypto/content/content_status.h"
#include "crypto/content/encrypt_adapters.h"
#include "crypto/content/key.h"
#include "crypto/toolkit/toolkit.h"
#include "hostenv/cng_doors.h"

namespace {

using content_test::Bytes;

// A null buffer gives empty bytes, so a failed Process and an empty result look alike; tests that
// expect a failure check the status as well.
Bytes Of(const Buffer* b) {
  return b ? Bytes(b->GetData(), b->GetData() + b->GetLength()) : Bytes();
}

class AdaptersTest : public ::testing::Test {
 protected:
  // The armed failure and the reported block length are set through Host and not held in the
  // fixture, so they are reset here even when a test stops early at a failed assertion.
  void TearDown() override {
    Host::CngFailCall("", 0, 0);
    Host::CngReportBlockLength(0);
  }

  // Creation is expected to succeed even when a CNG failure is armed, so the errors under test
  // have to surface in Process and are read from the adapter afterwards. The input, session and
  // key buffers are declared before the adapter and so outlive it.
  Bytes Run(bool encrypt, uint32_t provider, uint32_t mode, const Bytes& in,
            int32_t* status = nullptr) {
    Buffer input(in.data(), static_cast<uint32_t>(in.size()));
    Key session(TkKeyInfoItem, key_.data(), static_cast<uint32_t>(key_.size()));
    Buffer key_bytes(key_.data(), static_cast<uint32_t>(key_.size()));
    int32_t made = 0;
    auto adapter = encrypt ? MakeEncryptor(&input, &session, &key_bytes, iv_, provider, mode,
                                           TkInfoAes256CbcPad, &made)
                           : MakeDecryptor(&input, &session, &key_bytes, iv_, provider, mode,
                                           TkInfoAes256CbcPad, &made);
    EXPECT_EQ(made, SCE::kSuccess);
    std::unique_ptr<Buffer> out(adapter->Process());
    if (status != nullptr) *status = out ? SCE::kSuccess : adapter->GetStatus();
    return Of(out.get());
  }

  // 32 bytes make an AES-256 key. It is a member and not a constant so that a test can shorten it
  // before calling Run.
  Bytes key_ = Bytes(32, 0x5A);
  uint8_t iv_[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
};

TEST_F(AdaptersTest, ToolkitAndCngCbcAgree) {
  // The sizes lie on both sides of the 16-byte block. Padding always adds at least one byte, so 15
  // gives 16, but 16 gives 32, as does 17, and 100 gives 112.
  for (size_t n : {1u, 15u, 16u, 17u, 100u}) {
    SCOPED_TRACE(n);
    Bytes plain(n, 'p');
    Bytes by_toolkit = Run(true, kProviderToolkit, kCngModeNone, plain);
    Bytes by_cng = Run(true, kProviderCng, kCngModeCbc, plain);
    EXPECT_EQ(by_toolkit.size(), (n / 16 + 1) * 16);
    EXPECT_EQ(by_toolkit, by_cng);
    // Each side decrypts what the other encrypted, so a padding or IV error shared by one side's
    // encryptor and decryptor can't hide.
    EXPECT_EQ(Run(false, kProviderCng, kCngModeCbc, by_toolkit), plain);
    EXPECT_EQ(Run(false, kProviderToolkit, kCngModeNone, by_cng), plain);
  }
  int32_t status = 0;
  // An unknown provider, here 3, or an unknown CNG mode, here 7, gives no adapter, and the reason
  // comes back only through the status argument.
  EXPECT_EQ(MakeEncryptor(nullptr, nullptr, nullptr, iv_, 3, 0, TkInfoAesCbcPad, &status), nullptr);
  EXPECT_EQ(status, SCE::kNoProvider);
  EXPECT_EQ(
      MakeDecryptor(nullptr, nullptr, nullptr, iv_, kProviderCng, 7, TkInfoAesCbcPad, &status),
      nullptr);
  EXPECT_EQ(status, SCE::kNoProvider);
}

TEST_F(AdaptersTest, GcmCarriesTagAndNonceAndChecksThem) {
  Bytes one = Run(true, kProviderCng, kCngModeGcm, Bytes{'x'});
  ASSERT_EQ(one.size(), 29u);  // 16 tag, 12 nonce, 1 cipher byte
  EXPECT_EQ(Run(false, kProviderCng, kCngModeGcm, one), Bytes{'x'});
  // A fresh nonce each time.
  Bytes two = Run(true, kProviderCng, kCngModeGcm, Bytes{'x'});
  // Bytes 16 to 27 are the nonce. Key, IV and plaintext are the same in both runs, and GCM loses
  // its protection if a nonce repeats under one key.
  EXPECT_NE(Bytes(one.begin() + 16, one.begin() + 28), Bytes(two.begin() + 16, two.begin() + 28));
  int32_t status = 0;
  // 28 bytes hold a tag and a nonce but no cipher byte, which is reported as incomplete and not as
  // a tag mismatch.
  Run(false, kProviderCng, kCngModeGcm, Bytes(one.begin(), one.begin() + 28), &status);
  EXPECT_EQ(status, SCE::kCngGcmIncomplete);
  // One flipped bit in each part: offset 0 is in the tag, 20 in the nonce and 28 is the cipher
  // byte. Each pass damages a new copy, so the changes don't add up.
  for (size_t at : {size_t{0}, size_t{20}, size_t{28}}) {
    SCOPED_TRACE(at);
    Bytes damaged = one;
    damaged[at] ^= 1;
    EXPECT_TRUE(Run(false, kProviderCng, kCngModeGcm, damaged, &status).empty());
    EXPECT_EQ(status, SCE::kCngTagMismatch);
  }
}

TEST_F(AdaptersTest, CngFailuresKeepTheirCodes) {
  struct Case {
    // The function and nth pick out one call within a run. BCryptEncrypt, for example, is called
    // first for the output size and then for the data, and each call has its own code.
    const char* function;
    int nth;
    bool encrypt;
    int32_t expected;
  };
  const Case kCases[] = {
      {"BCryptOpenAlgorithmProvider", 1, true, SCE::kCngOpenFailed},
      {"BCryptGetProperty", 1, true, SCE::kCngObjectLengthFailed},
      {"BCryptGetProperty", 2, true, SCE::kCngBlockLengthFailed},
      {"BCryptSetProperty", 1, true, SCE::kCngChainingModeFailed},
      {"BCryptGenerateSymmetricKey", 1, true, SCE::kCngKeyFailed},
      {"BCryptEncrypt", 1, true, SCE::kCngEncryptSizeFailed},
      {"BCryptEncrypt", 2, true, SCE::kEncryptFailed},
      {"BCryptDecrypt", 1, false, SCE::kCngDecryptSizeFailed},
      {"BCryptDecrypt", 2, false, SCE::kDecryptFailed},
  };
  // Made before any failure is armed, so the decrypt cases start from valid input: 20 bytes padded
  // to 32.
  Bytes cipher = Run(true, kProviderCng, kCngModeCbc, Bytes(20, 'c'));
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.nth));
    Host::CngFailCall(c.function, c.nth, STATUS_UNSUCCESSFUL);
    int32_t status = 0;
    EXPECT_TRUE(
        Run(c.encrypt, kProviderCng, kCngModeCbc, c.encrypt ? Bytes(20, 'c') : cipher, &status)
            .empty());
    EXPECT_EQ(status, c.expected);
  }
  // The last case leaves its failure armed; it is cleared so that the block length is the only
  // thing wrong in the next run. AES blocks are 16 bytes, so 32 is too long.
  Host::CngFailCall("", 0, 0);
  Host::CngReportBlockLength(32);
  int32_t status = 0;
  EXPECT_TRUE(Run(true, kProviderCng, kCngModeCbc, Bytes(5, 'c'), &status).empty());
  EXPECT_EQ(status, SCE::kCngBlockTooLong);
  Host::CngReportBlockLength(0);
  // The CNG adapters take exactly 32 key bytes.
  key_.resize(16);
  EXPECT_TRUE(Run(true, kProviderCng, kCngModeGcm, Bytes(5, 'c'), &status).empty());
  EXPECT_EQ(status, SCE::kCngKeyFailed);
}

TEST_F(AdaptersTest, AFailedCngAdapterRunsNoMore) {
  // Built directly and not through Run, because the test has to call the same adapter more than
  // once.
  Buffer input(reinterpret_cast<const uint8_t*>("plain"), 5);
  Buffer key_bytes(key_.data(), 32);
  CNGCBCEncrypt adapter(&input, &key_bytes, iv_);
  // Only the first BCryptEncrypt call is set to fail, so the unchanged size code after the second
  // Run shows that the first error is kept.
  Host::CngFailCall("BCryptEncrypt", 1, STATUS_UNSUCCESSFUL);
  EXPECT_FALSE(adapter.Run());
  EXPECT_EQ(adapter.GetStatus(), SCE::kCngEncryptSizeFailed);
  EXPECT_FALSE(adapter.Run());  // not ready: nothing is tried
  EXPECT_EQ(adapter.GetStatus(), SCE::kCngEncryptSizeFailed);
  EXPECT_EQ(adapter.Process(), nullptr);
}

}  // namespace
