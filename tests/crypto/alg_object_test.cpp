// Algorithm and key objects: their life cycle, the validity checks, one algorithm per object,
// one key per key object, and the order in which the entry points refuse their arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cipher_test_support.h"
#include "crypto/toolkit/key_info.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"
#include "toy_algorithms.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::KeyObject;
using crypto_test::ToHex;

// Serves as the initialisation vector of the toy cipher and also as 16 bytes of key material. It
// is const, so tests that wrap it in a TkItem cast the const away.
const uint8_t kIv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Destroy takes the address of the caller's pointer so that it can set it to null, which is what
// makes a repeated call through the same variable harmless.
TEST(AlgObjectTest, DestroyEmptiesTheVariableAndIgnoresNull) {
  TkAlgObject* object = nullptr;
  ASSERT_EQ(TkCreateAlgObject(&object), kTkOk);
  EXPECT_EQ(object->tag, 0x14000000u);
  TkDestroyAlgObject(&object);
  EXPECT_EQ(object, nullptr);
  TkDestroyAlgObject(&object);  // a second destroy through the same variable does nothing
  EXPECT_EQ(object, nullptr);

  TkKeyObject* key = nullptr;
  ASSERT_EQ(TkCreateKeyObject(&key), kTkOk);
  // Key objects carry a different tag from algorithm objects, so the two kinds can be told apart.
  EXPECT_EQ(key->tag, 0x150000u);
  TkDestroyKeyObject(&key);
  TkDestroyKeyObject(&key);
  EXPECT_EQ(key, nullptr);
}

// The copy has the same bytes as the live object, tag included, so only its address can give it
// away. The entry points must refuse it, and destroy must not release it or anything it points to.
TEST(AlgObjectTest, CopyOfAnObjectIsRefusedAndNotFreed) {
  AlgObject original;
  // Plain storage with the object's size and alignment, so that the copied bytes can be read as an
  // object without one having been created there.
  alignas(TkAlgObject) unsigned char bytes[sizeof(TkAlgObject)];
  std::memcpy(bytes, original.get(), sizeof bytes);
  auto* copy = reinterpret_cast<TkAlgObject*>(bytes);
  EXPECT_EQ(TkSetAlgInfo(copy, TkInfoSha1, nullptr), kTkInvalidAlgObject);
  EXPECT_EQ(TkDigestInit(copy, nullptr, TkDigestChooser, nullptr), kTkInvalidAlgObject);
  TkDestroyAlgObject(&copy);  // a stack block: freeing it would crash under the sanitizer
  EXPECT_EQ(copy, nullptr);
  // The original still works after its copy was destroyed, which shows that nothing the two share
  // was released.
  EXPECT_EQ(TkSetAlgInfo(original.get(), TkInfoSha1, nullptr), kTkOk);

  KeyObject key;
  alignas(TkKeyObject) unsigned char key_bytes[sizeof(TkKeyObject)];
  std::memcpy(key_bytes, key.get(), sizeof key_bytes);
  auto* key_copy = reinterpret_cast<TkKeyObject*>(key_bytes);
  TkItem item{const_cast<uint8_t*>(kIv), 16};
  EXPECT_EQ(TkSetKeyInfo(key_copy, TkKeyInfoItem, &item), kTkInvalidKeyObject);
  // The algorithm object is valid and has its algorithm by now, so the error can only come from
  // the copied key object.
  EXPECT_EQ(TkDigestInit(original.get(), key_copy, TkDigestChooser, nullptr), kTkInvalidKeyObject);
  TkDestroyKeyObject(&key_copy);
  EXPECT_EQ(key_copy, nullptr);
}

TEST(AlgObjectTest, AnObjectTakesOneAlgorithmForLife) {
  const TkAlgInfoType kTypes[] = {TkInfoSha1, TkInfoMd5, TkInfoSha256, TkInfoBase64};
  for (TkAlgInfoType first : kTypes) {
    AlgObject object;
    // A key type is refused here, and the refusal does not use up the object: the first real
    // algorithm is still accepted on the next line.
    EXPECT_EQ(TkSetAlgInfo(object.get(), TkKeyInfoItem, nullptr), kTkNotAlgInfoType);
    ASSERT_EQ(TkSetAlgInfo(object.get(), first, nullptr), kTkOk);
    // The inner loop also meets the type already set, so even repeating the same algorithm is an
    // error and not a silent success.
    for (TkAlgInfoType second : kTypes) {
      EXPECT_EQ(TkSetAlgInfo(object.get(), second, nullptr), kTkAlgorithmAlreadySet);
    }
  }
  // A method object that cannot be built leaves the information cached: no second algorithm,
  // and no operation either.
  AlgObject broken;
  EXPECT_EQ(TkSetAlgInfo(broken.get(), toy::BrokenInfo, kIv), kTkNoMemory);
  EXPECT_EQ(TkSetAlgInfo(broken.get(), TkInfoSha1, nullptr), kTkAlgorithmAlreadySet);
  EXPECT_EQ(TkDigestInit(broken.get(), nullptr, TkDigestChooser, nullptr), kTkNoAlgorithm);
}

TEST(AlgObjectTest, AKeyObjectTakesOneKey) {
  KeyObject key;
  TkItem item{const_cast<uint8_t*>(kIv), 16};
  EXPECT_EQ(TkSetKeyInfo(nullptr, TkKeyInfoItem, &item), kTkInvalidKeyObject);
  // Neither this failure nor the missing item below it occupies the object, since the valid key is
  // accepted afterwards.
  EXPECT_EQ(TkSetKeyInfo(key.get(), TkInfoSha1, &item), kTkWrongFamily);
  EXPECT_EQ(TkSetKeyInfo(key.get(), TkKeyInfoItem, nullptr), kTkBadParameter);
  ASSERT_EQ(TkSetKeyInfo(key.get(), TkKeyInfoItem, &item), kTkOk);
  EXPECT_EQ(TkSetKeyInfo(key.get(), TkKeyInfoItem, &item), kTkKeyAlreadySet);
  // The same wrong type gave kTkWrongFamily while the object was empty. The check for an existing
  // key therefore comes before the check of the type.
  EXPECT_EQ(TkSetKeyInfo(key.get(), TkInfoSha1, &item), kTkKeyAlreadySet);
}

TEST(AlgObjectTest, KeyFormsAreDerivedOnceAndCached) {
  KeyObject empty;
  void* value = nullptr;
  // The two ways of having no key get different codes: no object at all, and a valid object that
  // was never given a key.
  EXPECT_EQ(TkGetKeyInfo(nullptr, &value, &kTkKeyInfoItemRecord), kTkInvalidKeyObject);
  EXPECT_EQ(TkGetKeyInfo(empty.get(), &value, &kTkKeyInfoItemRecord), kTkNoKey);

  uint8_t bytes[32];
  // Byte i holds i + 1, so the first byte is 1 and the last is 32, and a shifted or shortened copy
  // would show.
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  KeyObject key;
  TkItem item{bytes, 32};
  ASSERT_EQ(TkSetKeyInfo(key.get(), TkKeyInfoItem, &item), kTkOk);
  bytes[0] = 0xEE;  // the key holds its own copy
  ASSERT_EQ(TkGetKeyInfo(key.get(), &value, &kTkKeyInfoItemRecord), kTkOk);
  EXPECT_EQ(static_cast<TkItem*>(value)->data[0], 1);
  // A 32-byte key is not cut down to 16 or 24 bytes; a fixed-length form is given only for a key
  // of exactly that length.
  EXPECT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoBytes16), kTkKeyNotDerivable);
  EXPECT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoBytes24), kTkKeyNotDerivable);
  // Read after the two refused requests, so the count is compared only across the request that
  // succeeds. It grows by one when the 32-byte form is first made and stays the same when that
  // form is asked for again.
  uint32_t cached = key.get()->head.infoCount;
  ASSERT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoBytes32), kTkOk);
  EXPECT_EQ(static_cast<uint8_t*>(value)[31], 32);
  EXPECT_EQ(key.get()->head.infoCount, cached + 1);
  ASSERT_EQ(TkGetKeyInfo(key.get(), &value, &TkKeyInfoBytes32), kTkOk);
  EXPECT_EQ(key.get()->head.infoCount, cached + 1);
}

// Goes through the states in order, no algorithm, algorithm set, then Init done, and checks which
// complaint comes first when several would apply.
TEST(AlgObjectTest, EntryPointsRefuseInTheirOrder) {
  AlgObject empty;
  uint8_t out[32];
  uint32_t length = 0;
  const uint8_t data[1] = {0};
  EXPECT_EQ(TkDigestInit(empty.get(), nullptr, TkDigestChooser, nullptr), kTkNoAlgorithm);
  EXPECT_EQ(TkDigestUpdate(empty.get(), data, 1, nullptr), kTkNoAlgorithm);
  EXPECT_EQ(TkDigestFinal(empty.get(), out, &length, 32, nullptr), kTkNoAlgorithm);
  // A digest chooser makes no sense for encryption or random numbers, but the missing algorithm is
  // reported before the chooser matters.
  EXPECT_EQ(TkEncryptInit(empty.get(), nullptr, TkDigestChooser, nullptr), kTkNoAlgorithm);
  EXPECT_EQ(TkEncodeInit(empty.get()), kTkNoAlgorithm);
  EXPECT_EQ(TkRandomInit(empty.get(), TkDigestChooser, nullptr), kTkNoAlgorithm);
  EXPECT_EQ(TkDigestInit(nullptr, nullptr, TkDigestChooser, nullptr), kTkInvalidAlgObject);

  AlgObject digest;
  ASSERT_EQ(TkSetAlgInfo(digest.get(), TkInfoSha1, nullptr), kTkOk);
  EXPECT_EQ(TkDigestUpdate(digest.get(), data, 1, nullptr), kTkNotInitialised);
  EXPECT_EQ(TkDigestFinal(digest.get(), out, &length, 32, nullptr), kTkNotInitialised);
  // The digest has not been initialised either, yet the answer is the wrong family, so the family
  // is checked before readiness.
  EXPECT_EQ(TkEncryptInit(digest.get(), nullptr, TkDigestChooser, nullptr), kTkWrongFamily);
  EXPECT_EQ(TkEncodeUpdate(digest.get(), out, &length, 32, data, 1), kTkWrongFamily);
  ASSERT_EQ(TkDigestInit(digest.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  // A null data pointer is refused even with length 0, so a caller with nothing to add must still
  // pass a valid pointer or skip the call.
  EXPECT_EQ(TkDigestUpdate(digest.get(), nullptr, 0, nullptr), kTkNullArgument);

  AlgObject cipher;
  // The algorithm is set but no Init follows, so a plain update answers kTkNotInitialised. That is
  // the baseline for the random-object checks below.
  ASSERT_EQ(TkSetAlgInfo(cipher.get(), toy::Info, kIv), kTkOk);
  EXPECT_EQ(TkDigestInit(cipher.get(), nullptr, TkDigestChooser, nullptr), kTkWrongFamily);
  EXPECT_EQ(TkEncryptUpdate(cipher.get(), out, &length, 32, data, 1, nullptr, nullptr),
            kTkNotInitialised);
  // The random-object argument is checked before readiness.
  TkAlgObject* not_an_object = reinterpret_cast<TkAlgObject*>(out);
  std::memset(out, 0, sizeof out);
  EXPECT_EQ(TkEncryptUpdate(cipher.get(), out, &length, 32, data, 1, not_an_object, nullptr),
            kTkInvalidRandomObject);
  EXPECT_EQ(TkDecryptFinal(cipher.get(), out, &length, 32, not_an_object, nullptr),
            kTkInvalidRandomObject);
}

TEST(AlgObjectTest, UpdatesAndFinalsOfTheOtherDirectionAreRefused) {
  using crypto_test::Direction;
  const crypto_test::Bytes key = crypto_test::ToBytes("Secret");
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t out[64];
  uint32_t length = 0;
  // A cipher and the secret-split algorithm, each Init'ed one way and then asked the other.
  for (Direction direction : {Direction::kEncrypt, Direction::kDecrypt}) {
    bool encrypting = direction == Direction::kEncrypt;
    SCOPED_TRACE(encrypting ? "encrypting Init" : "decrypting Init");
    crypto_test::Cipher cipher(TkInfoRc4, nullptr, key, direction);
    ASSERT_EQ(cipher.status(), kTkOk);
    // Picks the entry points opposite to the Init, so that one loop body covers both directions.
    auto other_update = encrypting ? TkDecryptUpdate : TkEncryptUpdate;
    auto other_final = encrypting ? TkDecryptFinal : TkEncryptFinal;
    EXPECT_EQ(other_update(cipher.get(), out, &length, 64, data, 8, nullptr, nullptr),
              kTkNotInitialised);
    EXPECT_EQ(other_final(cipher.get(), out, &length, 64, nullptr, nullptr), kTkNotInitialised);
    crypto_test::Bytes written;
    // The refused calls must not disturb the operation in progress. RC4 is a stream cipher, so
    // eight bytes in give eight bytes out at once.
    EXPECT_EQ(cipher.Update(data, 8, &written), kTkOk);
    EXPECT_EQ(written.size(), 8u);
  }
  AlgObject split;
  uint32_t shares = 2;
  ASSERT_EQ(TkSetAlgInfo(split.get(), TkInfoSecretSplit, &shares), kTkOk);
  // This algorithm takes neither a key nor a chooser; its only parameter is the share count given
  // above.
  ASSERT_EQ(TkEncryptInit(split.get(), nullptr, nullptr, nullptr), kTkOk);
  // The output is null with capacity 0, yet the answer is kTkNotInitialised, so the direction is
  // checked before the output buffer.
  EXPECT_EQ(TkDecryptUpdate(split.get(), nullptr, &length, 0, data, 8, nullptr, nullptr),
            kTkNotInitialised);
  // A new Init turns the object round.
  ASSERT_EQ(TkDecryptInit(split.get(), nullptr, nullptr, nullptr), kTkOk);
  EXPECT_EQ(TkEncryptUpdate(split.get(), out, &length, 64, data, 8, nullptr, nullptr),
            kTkNotInitialised);
}

// The random entry points answer null and uninitialised objects with codes of their own, where the
// digest calls answer the same states with kTkInvalidAlgObject and kTkNotInitialised.
TEST(AlgObjectTest, RandomEntryPointsAnswerTheirOwnCodes) {
  uint8_t out[8];
  EXPECT_EQ(TkRandomInit(nullptr, nullptr, nullptr), kTkInvalidRandomObject);
  EXPECT_EQ(TkRandomUpdate(nullptr, out, 8, nullptr), kTkInvalidRandomObject);
  EXPECT_EQ(TkGenerateRandomBytes(nullptr, out, 8, nullptr), kTkInvalidRandomObject);

  AlgObject random;
  ASSERT_EQ(TkSetAlgInfo(random.get(), toy::RandomInfo, nullptr), kTkOk);
  EXPECT_EQ(TkRandomUpdate(random.get(), out, 8, nullptr), kTkRandomNotInitialised);
  EXPECT_EQ(TkGenerateRandomBytes(random.get(), out, 8, nullptr), kTkRandomNotInitialised);
  // Here a random algorithm meets a digest call, and the general family code comes back rather
  // than a random one.
  EXPECT_EQ(TkDigestInit(random.get(), nullptr, TkDigestChooser, nullptr), kTkWrongFamily);
  ASSERT_EQ(TkRandomInit(random.get(), nullptr, nullptr), kTkOk);
  EXPECT_EQ(TkGenerateRandomBytes(random.get(), out, 8, nullptr), kTkOk);
  // Looks at the last byte, so the fill must have reached the end of the eight bytes asked for.
  EXPECT_EQ(out[7], 0x42);
}

TEST(AlgObjectTest, ChooserWithoutEntriesFindsNoImplementation) {
  // A chooser is a list of implementations closed by a null entry, so this one is valid but empty.
  const TkImpl* const kEmpty[1] = {nullptr};
  AlgObject object;
  ASSERT_EQ(TkSetAlgInfo(object.get(), TkInfoSha256, nullptr), kTkOk);
  EXPECT_EQ(TkDigestInit(object.get(), nullptr, kEmpty, nullptr), kTkNoImplementation);
  // A null chooser is answered like an empty one and is not followed.
  EXPECT_EQ(TkDigestInit(object.get(), nullptr, nullptr, nullptr), kTkNoImplementation);
  // An entry for another algorithm does not count as a match, so a list that is not empty can
  // still fail.
  const TkImpl* const kOnlySha1[2] = {&TkImplSha1, nullptr};
  EXPECT_EQ(TkDigestInit(object.get(), nullptr, kOnlySha1, nullptr), kTkNoImplementation);
}

TEST(AlgObjectTest, KeyedAndKeylessDigestsTakeDifferentPathsToTheSameResult) {
  const uint8_t abc[3] = {'a', 'b', 'c'};
  uint8_t out[20];
  uint32_t length = 0;
  KeyObject empty_key;  // a valid key object: the digest ignores it, but it turns off the fast path
  AlgObject keyed;
  ASSERT_EQ(TkSetAlgInfo(keyed.get(), TkInfoSha1, nullptr), kTkOk);
  ASSERT_EQ(TkDigestInit(keyed.get(), empty_key.get(), TkDigestChooser, nullptr), kTkOk);
  // The second-lowest byte of the tag records the path taken: 0 with a key object, 0x0D when the
  // keyless fast path is on. Checking it makes sure that the two halves of this test really run
  // different code.
  EXPECT_EQ(keyed.get()->tag & 0xFF00, 0u);
  ASSERT_EQ(TkDigestUpdate(keyed.get(), abc, 3, nullptr), kTkOk);
  ASSERT_EQ(TkDigestFinal(keyed.get(), out, &length, 20, nullptr), kTkOk);
  // The published SHA-1 digest of "abc". Both paths are held to it, not merely to each other.
  EXPECT_EQ(ToHex(out, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");

  AlgObject keyless;
  ASSERT_EQ(TkSetAlgInfo(keyless.get(), TkInfoSha1, nullptr), kTkOk);
  ASSERT_EQ(TkDigestInit(keyless.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  EXPECT_EQ(keyless.get()->tag & 0xFF00, 0x0D00u);
  ASSERT_EQ(TkDigestUpdate(keyless.get(), abc, 3, nullptr), kTkOk);
  ASSERT_EQ(TkDigestFinal(keyless.get(), out, &length, 20, nullptr), kTkOk);
  EXPECT_EQ(ToHex(out, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(AlgObjectTest, FailedReinitLeavesNothingToUpdate) {
  AlgObject object;
  ASSERT_EQ(TkSetAlgInfo(object.get(), TkInfoSha1, nullptr), kTkOk);
  ASSERT_EQ(TkDigestInit(object.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  const TkImpl* const kOnlyMd5[2] = {&TkImplMd5, nullptr};
  // The first Init had succeeded, but this failed one does not fall back to it: the running digest
  // is dropped and the object counts as not initialised.
  EXPECT_EQ(TkDigestInit(object.get(), nullptr, kOnlyMd5, nullptr), kTkNoImplementation);
  const uint8_t data[1] = {0};
  uint8_t out[20];
  uint32_t length = 0;
  EXPECT_EQ(TkDigestUpdate(object.get(), data, 1, nullptr), kTkNotInitialised);
  EXPECT_EQ(TkDigestFinal(object.get(), out, &length, 20, nullptr), kTkNotInitialised);
  // Only the operation was lost. The algorithm is still set, so an Init with a suitable chooser
  // makes the object usable again.
  ASSERT_EQ(TkDigestInit(object.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  EXPECT_EQ(TkDigestUpdate(object.get(), data, 1, nullptr), kTkOk);
}

TEST(AlgObjectTest, AlgorithmInfoComesFromTheCache) {
  AlgObject empty;
  void* value = nullptr;
  // The record to look up is a valid one, so the error comes from the empty object.
  EXPECT_EQ(TkGetAlgInfo(empty.get(), &value, &toy::kRecord), kTkNoAlgorithm);
  AlgObject cipher;
  ASSERT_EQ(TkSetAlgInfo(cipher.get(), toy::Info, kIv), kTkOk);
  ASSERT_EQ(TkGetAlgInfo(cipher.get(), &value, &toy::kRecord), kTkOk);
  EXPECT_EQ(0, std::memcmp(value, kIv, 16));
  // The bytes are equal but the address is different: the object returns its own copy and not the
  // caller's array.
  EXPECT_NE(value, static_cast<const void*>(kIv));
  // The object has an algorithm, but this record is not one it can answer for, so the code differs
  // from that of the empty object above.
  EXPECT_EQ(TkGetAlgInfo(cipher.get(), &value, &toy::kOtherRecord), kTkNotSupported);
}

}  // namespace
