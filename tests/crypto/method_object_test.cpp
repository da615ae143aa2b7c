// The chooser walk, the binding of implementations, the conversion of their internal codes,
// and the auxiliary records that change a live object.
#include "crypto/toolkit/method_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/toolkit/aux_info.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"
#include "toy_algorithms.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::KeyObject;
using crypto_test::ToHex;

// The two vectors are chosen to be told apart in one output byte. With key byte 0x0F, kIv1 gives
// 0x11 ^ 0x0F = 0x1E and kIv2 gives 0x22 ^ 0x0F = 0x2D.
const uint8_t kIv1[16] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                          0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
const uint8_t kIv2[16] = {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22,
                          0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22};
uint8_t kKeyBytes[16] = {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                         0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};

// Every test starts with an object that has the toy algorithm with kIv1, and a key object of 16
// bytes. Nothing is bound yet, so a test must call TkEncryptInit before it uses EncryptZero or
// FinalVector.
class ToyCipherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TkSetAlgInfo(object_.get(), toy::Info, kIv1), kTkOk);
    TkItem key{kKeyBytes, 16};
    ASSERT_EQ(TkSetKeyInfo(key_.get(), TkKeyInfoItem, &key), kTkOk);
  }

  // Encrypts one zero byte: the output is the first vector byte XOR the first key byte.
  uint8_t EncryptZero() {
    const uint8_t zero = 0;
    uint8_t out = 0;
    uint32_t length = 0;
    EXPECT_EQ(TkEncryptUpdate(object_.get(), &out, &length, 1, &zero, 1, nullptr, nullptr), kTkOk);
    return out;
  }

  // The vector the implementation context holds when Final runs.
  std::string FinalVector() {
    uint8_t out[16];
    uint32_t length = 0;
    // The toy Final writes out the vector it finds in its context, which makes that state visible.
    // It also ends the message, so tests run Init again before they encrypt more.
    EXPECT_EQ(TkEncryptFinal(object_.get(), out, &length, 16, nullptr, nullptr), kTkOk);
    return ToHex(out, length);
  }

  AlgObject object_;
  KeyObject key_;
};

TEST_F(ToyCipherTest, WalkTakesTheFirstImplementationThatFits) {
  // The array has four slots and the rows fill two at most. The rest are null by aggregate
  // initialisation, and that null is what ends the chooser.
  struct Case {
    const char* name;
    const TkImpl* entries[4];
    TkStatus expected;
  };
  // With a single candidate, the status tells why that one failed. With two, a refusal or an
  // underivable key form sends the walk on to kEncrypt, while kNoMemory stops it although kEncrypt
  // would have fitted.
  const Case kCases[] = {
      {"another algorithm only", {&toy::kOtherAlgorithm}, kTkNoImplementation},
      {"decryption only", {&toy::kDecrypt}, kTkNoImplementation},
      {"key form the key cannot give", {&toy::kNeeds32Bytes}, kTkKeyNotDerivable},
      {"a refusal is remembered", {&toy::kRefusing}, kTkInfoMissing},
      {"after a refusal the next is bound", {&toy::kRefusing, &toy::kEncrypt}, kTkOk},
      {"after an underivable key form", {&toy::kNeeds32Bytes, &toy::kEncrypt}, kTkOk},
      {"memory ends the walk", {&toy::kNoMemory, &toy::kEncrypt}, kTkNoMemory},
  };
  // All rows share one object and one key, so a failed Init must leave both fit for the next
  // attempt.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TkEncryptInit(object_.get(), key_.get(), c.entries, nullptr), c.expected);
  }
}

TEST_F(ToyCipherTest, InitTwiceRebindsTheSameContext) {
  const TkImpl* const kChooser[2] = {&toy::kEncrypt, nullptr};
  ASSERT_EQ(TkEncryptInit(object_.get(), key_.get(), kChooser, nullptr), kTkOk);
  // The context address is remembered to show that a second Init with the same implementation
  // works in the same block and does not allocate another.
  const uint8_t* context = object_.get()->method->context.data;
  EXPECT_EQ(EncryptZero(), 0x11 ^ 0x0F);
  ASSERT_EQ(TkEncryptInit(object_.get(), key_.get(), kChooser, nullptr), kTkOk);
  EXPECT_EQ(object_.get()->method->context.data, context);
  EXPECT_EQ(EncryptZero(), 0x11 ^ 0x0F);  // the new Init started the message again
}

// A candidate that installs a clean-up for its context and then refuses; the walk goes on to
// one that installs none.
int g_cleanups = 0;
void CountingCleanup(void*) { ++g_cleanups; }
// The hook receives the context buffer itself, so it can set the clean-up function there.
// Returning 0 reports success, and the walk then goes on to the candidate's Init.
uint32_t InstallCounting(TkBuffer* context) {
  context->free = CountingCleanup;
  return 0;
}
// The arguments are ignored. The point is an internal error that lets the walk continue, unlike
// running out of memory.
uint32_t RefusingInit(void*, void*, const void*, uint32_t, const TkImpl*, TkWorkArea*,
                      TkCallContext*) {
  return kTkIntParameterRange;
}
constexpr TkCipherImplTable kCleanupThenRefuse = {
    toy::ContextSize,  RefusingInit,   toy::Update,     toy::Final,
    toy::OutputLength, toy::BlockSize, InstallCounting, 0};
// It carries the toy algorithm's own record and the encrypt mode, so the walk accepts it as a
// match and gets as far as its Init. A mismatch there would skip it before any clean-up was
// installed.
constexpr TkImpl kCleanupCandidate = {&toy::kRecord, kTkImplEncrypt, nullptr, &kCleanupThenRefuse};

TEST_F(ToyCipherTest, LaterCandidateDoesNotInheritAnEarlierCleanup) {
  const TkImpl* const kChooser[3] = {&kCleanupCandidate, &toy::kEncrypt, nullptr};
  // The counter is a global and outlives a single test, so it starts from 0 here.
  g_cleanups = 0;
  ASSERT_EQ(TkEncryptInit(object_.get(), key_.get(), kChooser, nullptr), kTkOk);
  EXPECT_EQ(g_cleanups, 1);  // the refusing candidate's context went through its own clean-up
  EXPECT_EQ(EncryptZero(), 0x11 ^ 0x0F);
  // The object is destroyed inside the test so that the counter can still be read afterwards. Had
  // the context bound to kEncrypt kept the earlier function, the count would now be 2.
  TkDestroyAlgObject(object_.slot());
  EXPECT_EQ(g_cleanups, 1);  // the bound context is not released through it
}

TEST_F(ToyCipherTest, NewVectorTakesEffectAtTheNextInit) {
  const TkImpl* const kChooser[2] = {&toy::kEncrypt, nullptr};
  ASSERT_EQ(TkEncryptInit(object_.get(), key_.get(), kChooser, nullptr), kTkOk);
  EXPECT_EQ(EncryptZero(), 0x11 ^ 0x0F);
  EXPECT_EQ(FinalVector(), ToHex(kIv1, 16));

  // The auxiliary record does not replace the algorithm. It changes the vector stored with the
  // object, and the next Init copies that into the context: the output goes from 0x1E to 0x2D.
  ASSERT_EQ(TkSetAlgInfo(object_.get(), TkAuxInfoIv16, kIv2), kTkOk);
  ASSERT_EQ(TkEncryptInit(object_.get(), key_.get(), kChooser, nullptr), kTkOk);
  EXPECT_EQ(EncryptZero(), 0x22 ^ 0x0F);
  void* parameters = nullptr;
  // Reading the parameters back shows that the object's stored vector changed, and not only the
  // one in the context.
  ASSERT_EQ(TkGetAlgInfo(object_.get(), &parameters, &toy::kRecord), kTkOk);
  EXPECT_EQ(ToHex(static_cast<uint8_t*>(parameters), 16), ToHex(kIv2, 16));
}

TEST_F(ToyCipherTest, VectorGivenMidMessageReplacesTheContextsAtFinal) {
  const TkImpl* const kChooser[2] = {&toy::kEncrypt, nullptr};
  ASSERT_EQ(TkEncryptInit(object_.get(), key_.get(), kChooser, nullptr), kTkOk);
  // The vector arrives after Init and before any data. The running context goes on with kIv1, the
  // new vector reaches it when Final is called, and the following Init starts from kIv2.
  ASSERT_EQ(TkSetAlgInfo(object_.get(), TkAuxInfoIv16, kIv2), kTkOk);
  EXPECT_EQ(EncryptZero(), 0x11 ^ 0x0F);  // this message keeps its vector
  EXPECT_EQ(FinalVector(), ToHex(kIv2, 16));
  ASSERT_EQ(TkEncryptInit(object_.get(), key_.get(), kChooser, nullptr), kTkOk);
  EXPECT_EQ(EncryptZero(), 0x22 ^ 0x0F);
}

TEST(AuxiliaryInfoTest, RecordsAreAdmittedOnlyAsTheFlagsAllow) {
  AlgObject digest;
  // A digest takes no vector, and its flags are looked at before the parameters: the calls with a
  // null parameter below also answer that an algorithm is already set.
  ASSERT_EQ(TkSetAlgInfo(digest.get(), TkInfoSha1, nullptr), kTkOk);
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoIv16, kIv2), kTkAlgorithmAlreadySet);
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoIv8, kIv2), kTkAlgorithmAlreadySet);
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoCall, nullptr), kTkAlgorithmAlreadySet);
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoBytes, nullptr), kTkAlgorithmAlreadySet);

  AlgObject cipher;
  ASSERT_EQ(TkSetAlgInfo(cipher.get(), toy::Info, kIv1), kTkOk);
  // The toy cipher admits the 16-byte vector record but not the 8-byte one. For the admitted
  // record the parameter is checked next, so null gives a different status.
  EXPECT_EQ(TkSetAlgInfo(cipher.get(), TkAuxInfoIv8, kIv2), kTkAlgorithmAlreadySet);
  EXPECT_EQ(TkSetAlgInfo(cipher.get(), TkAuxInfoIv16, nullptr), kTkBadParameter);

  AlgObject empty;  // before any algorithm the records' own checks answer
  EXPECT_EQ(TkSetAlgInfo(empty.get(), TkAuxInfoIv16, kIv2), kTkNoAlgorithm);
}

TEST(AuxiliaryInfoTest, ContextRecordsCheckTheirParameters) {
  AlgObject digest;
  ASSERT_EQ(TkSetAlgInfo(digest.get(), TkInfoSha1, nullptr), kTkOk);
  // In the rows below, a count of 513 or a mode of 4 is out of range. Rows with count 0 or mode 3
  // ask for no change and succeed, and {5, 1} is in range but asks for a real one.
  struct Case {
    TkAuxContextLimits limits;
    TkStatus expected;
  };
  // No context of this toolkit has room for the limits, so real changes are not offered.
  const Case kCases[] = {
      {{513, 0}, kTkBadParameter}, {{1, 4}, kTkBadParameter}, {{0, 3}, kTkOk}, {{0, 1}, kTkOk},
      {{512, 3}, kTkOk},           {{5, 1}, kTkNotSupported}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.limits.count) + "/" + std::to_string(c.limits.mode));
    EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoContextLimits, &c.limits), c.expected);
  }
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoContextLimits, nullptr), kTkBadParameter);

  TkAuxContextOptions options{257, 0, nullptr, 0, 0};
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoContextOptions, &options), kTkBadParameter);
  options = {10, 3, nullptr, 0, 0};
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoContextOptions, &options), kTkBadParameter);
  // This set and the next differ only in the fourth field, 1024 against 0. The first is refused as
  // a bad parameter, while the second passes the checks and is then answered as not supported.
  options = {10, 2, nullptr, 1024, 2};
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoContextOptions, &options), kTkBadParameter);
  options = {10, 2, nullptr, 0, 2};
  EXPECT_EQ(TkSetAlgInfo(digest.get(), TkAuxInfoContextOptions, &options), kTkNotSupported);
  // The digest still works after all of these.
  const uint8_t abc[3] = {'a', 'b', 'c'};
  uint8_t out[20];
  uint32_t length = 0;
  ASSERT_EQ(TkDigestInit(digest.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  ASSERT_EQ(TkDigestUpdate(digest.get(), abc, 3, nullptr), kTkOk);
  ASSERT_EQ(TkDigestFinal(digest.get(), out, &length, 20, nullptr), kTkOk);
  // This is the well-known SHA-1 value of "abc". It shows that none of the refused records
  // disturbed the algorithm or its state.
  EXPECT_EQ(ToHex(out, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(InternalToStatusTest, EveryInternalCodeHasItsStatus) {
  // The index is the internal code and the entry is the public status as a plain number, so a
  // renumbered status shows up here. The mapping cannot be reversed: codes 2, 8, 14 and 21 all
  // become 520.
  const TkStatus kExpected[22] = {0,   519, 520, 521, 522, 524, 525, 533, 520, 535, 536,
                                  534, 528, 527, 520, 513, 518, 547, 523, 550, 551, 520};
  for (uint32_t internal = 0; internal < 22; ++internal) {
    EXPECT_EQ(TkInternalToStatus(internal), kExpected[internal]) << internal;
  }
  // A code beyond the table must fall back to the general failure and not index past the end.
  EXPECT_EQ(TkInternalToStatus(0xFFFFFFFFu), kTkFailed);
}

}  // namespace
