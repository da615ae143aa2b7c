// Saved digest and RC4 states: a state taken in the middle of a message and restored into a
// fresh object continues it as if nothing had happened; states of another algorithm, of the
// wrong length or with impossible contents are refused.
#include "crypto/toolkit/saved_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cipher_test_support.h"
#include "crypto/toolkit/sha256.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::ToHex;

// An algorithm info type is a function that hands out the address of its record. Going through the
// record lets one test reach the save and restore functions of each digest without naming them.
const TkAlgInfoRecord* RecordOf(TkAlgInfoType type) {
  const void* record = nullptr;
  type(&record);
  return static_cast<const TkAlgInfoRecord*>(record);
}

// The buffer fits the longest digest used here, SHA-256 with 32 bytes. MD5 writes 16 and SHA-1
// writes 20, so the text is made from written and not from the buffer size.
std::string Digest(TkAlgObject* object) {
  uint8_t out[32];
  uint32_t written = 0;
  EXPECT_EQ(TkDigestFinal(object, out, &written, sizeof out, nullptr), kTkOk);
  return ToHex(out, written);
}

TEST(SavedStateTest, RestoredDigestsContinueTheMessage) {
  Bytes message(300);
  // Since 7 is odd, the first 256 values are all different (1, 8, 15 and so on, modulo 256), so a
  // lost, repeated or misplaced byte changes the digest.
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 7 + 1);
  for (TkAlgInfoType type : {TkInfoMd5, TkInfoSha1, TkInfoSha256}) {
    // All three digests work on 64-byte blocks. The cuts cover an empty start, a partly filled
    // block, one byte before, at and after the block edge, and 200 = 3 * 64 + 8, where whole
    // blocks have gone by and 8 bytes are waiting.
    for (size_t cut : {0u, 1u, 3u, 63u, 64u, 65u, 200u}) {
      SCOPED_TRACE(cut);
      AlgObject whole;
      ASSERT_EQ(TkSetAlgInfo(whole.get(), type, nullptr), kTkOk);
      ASSERT_EQ(TkDigestInit(whole.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
      ASSERT_EQ(TkDigestUpdate(whole.get(), message.data(), 300, nullptr), kTkOk);
      std::string expected = Digest(whole.get());

      AlgObject first;
      ASSERT_EQ(TkSetAlgInfo(first.get(), type, nullptr), kTkOk);
      ASSERT_EQ(TkDigestInit(first.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
      ASSERT_EQ(TkDigestUpdate(first.get(), message.data(), static_cast<uint32_t>(cut), nullptr),
                kTkOk);
      TkItem state{};
      ASSERT_EQ(RecordOf(type)->saveState(first.get(), &state), kTkOk);
      AlgObject second;
      // The second object gets neither TkSetAlgInfo nor TkDigestInit: the restore sets the
      // algorithm and the running state by itself, and would refuse an object that already had an
      // algorithm.
      ASSERT_EQ(RecordOf(type)->restoreState(second.get(), nullptr, &state, TkDigestChooser),
                kTkOk);
      ASSERT_EQ(TkDigestUpdate(second.get(), message.data() + cut, static_cast<uint32_t>(300 - cut),
                               nullptr),
                kTkOk);
      EXPECT_EQ(Digest(second.get()), expected);
      // A second restore into the same object is refused: it already holds the algorithm.
      EXPECT_EQ(RecordOf(type)->restoreState(second.get(), nullptr, &state, TkDigestChooser),
                kTkAlgorithmAlreadySet);
    }
  }
}

TEST(SavedStateTest, AbcInTwoPartsWithASaveBetween) {
  AlgObject first;
  ASSERT_EQ(TkSetAlgInfo(first.get(), TkInfoSha1, nullptr), kTkOk);
  ASSERT_EQ(TkDigestInit(first.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  ASSERT_EQ(TkDigestUpdate(first.get(), reinterpret_cast<const uint8_t*>("ab"), 2, nullptr), kTkOk);
  TkItem state{};
  ASSERT_EQ(TkSaveSha1State(first.get(), &state), kTkOk);
  // A SHA-1 state opens with these eight bytes, which mark the algorithm it belongs to.
  EXPECT_EQ(ToHex(state.data, 8), "2b0e03021a000000");
  TkItem again{};
  // Nothing was added between the two saves, so the shared block still holds the state after "ab"
  // and the first item remains usable for the restore below.
  ASSERT_EQ(TkSaveSha1State(first.get(), &again), kTkOk);
  EXPECT_EQ(again.data, state.data);  // the object keeps one block for its saves
  AlgObject second;
  ASSERT_EQ(TkRestoreSha1State(second.get(), nullptr, &state, TkDigestChooser), kTkOk);
  ASSERT_EQ(TkDigestUpdate(second.get(), reinterpret_cast<const uint8_t*>("c"), 1, nullptr), kTkOk);
  // The well-known SHA-1 digest of "abc", so the "ab" from before the save and the "c" after it
  // both counted.
  EXPECT_EQ(Digest(second.get()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(SavedStateTest, Rc4StateContinuesTheKeyStream) {
  Bytes key = crypto_test::ToBytes("Secret");
  Bytes plain = crypto_test::ToBytes("Attack at dawn");
  crypto_test::Cipher cipher(TkInfoRc4, nullptr, key, crypto_test::Direction::kEncrypt);
  Bytes out;
  // Six bytes, "Attack", move the key stream to position 6, and the state is saved there. The
  // remaining eight bytes, " at dawn", go through restored objects.
  ASSERT_EQ(cipher.Update(plain.data(), 6, &out), kTkOk);
  TkItem state{};
  ASSERT_EQ(TkSaveRc4State(cipher.get(), &state), kTkOk);
  EXPECT_EQ(state.length, 8u + 1304u);
  AlgObject restored;
  ASSERT_EQ(TkRestoreRc4State(restored.get(), nullptr, &state, TkEncryptChooser), kTkOk);
  uint8_t rest[8];
  uint32_t written = 0;
  ASSERT_EQ(
      TkEncryptUpdate(restored.get(), rest, &written, 8, plain.data() + 6, 8, nullptr, nullptr),
      kTkOk);
  out.insert(out.end(), rest, rest + written);
  // The six bytes from the first object and the eight from the restored one together must equal
  // the encryption of all 14 bytes in one run. A key stream that started again at 0 would spoil
  // the last eight.
  EXPECT_EQ(ToHex(out), "45a01f645fc35b383552544b9bf5");
  // RC4 is its own inverse: a restored stream deciphers as well.
  AlgObject deciphering;
  // The same saved state is used a second time: the first restore and the encryption after it did
  // not change it. This stream also starts at position 6, so it matches out from offset 6.
  ASSERT_EQ(TkRestoreRc4State(deciphering.get(), nullptr, &state, TkEncryptChooser), kTkOk);
  ASSERT_EQ(
      TkDecryptUpdate(deciphering.get(), rest, &written, 8, out.data() + 6, 8, nullptr, nullptr),
      kTkOk);
  EXPECT_EQ(std::string(rest, rest + written), " at dawn");
}

TEST(SavedStateTest, RefusedStates) {
  AlgObject sha256;
  ASSERT_EQ(TkSetAlgInfo(sha256.get(), TkInfoSha256, nullptr), kTkOk);
  TkItem state{};
  // Setting the algorithm is not enough for a save. Until TkDigestInit has run there is no running
  // state to copy.
  EXPECT_EQ(TkSaveSha256State(sha256.get(), &state), kTkNotInitialised);
  AlgObject empty;
  EXPECT_EQ(TkSaveSha256State(empty.get(), &state), kTkNoAlgorithm);
  // Asking a SHA-256 object for a SHA-1 state gives the same status as asking an object with no
  // algorithm at all.
  EXPECT_EQ(TkSaveSha1State(sha256.get(), &state), kTkNoAlgorithm);
  ASSERT_EQ(TkDigestInit(sha256.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  ASSERT_EQ(TkSaveSha256State(sha256.get(), &state), kTkOk);
  // The saved block belongs to the digest object, so the test takes its own copy before making the
  // altered versions.
  Bytes saved(state.data, state.data + state.length);

  struct Case {
    const char* name;
    TkRestoreStateFn restore;
    Bytes bytes;
  };
  Bytes short_state(saved.begin(), saved.end() - 1);
  Bytes other_tag = saved;
  // Only this one byte differs from a good state; the length and the context behind it stay valid,
  // so the tag check alone must refuse it.
  other_tag[8] = 0x02;  // SHA-384's identifier
  // A buffered count past the block cannot come from a save.
  Bytes overfull = saved;
  // A full 64-byte block is processed at once, so a real count runs from 0 to 63 and 64 is the
  // smallest impossible value.
  uint32_t buffered = 64;
  // In a SHA-256 state the context starts at offset 16, after the tag. memcpy writes the field
  // without relying on the alignment of the byte vector.
  std::memcpy(overfull.data() + 16 + offsetof(TkSha256Context, buffered), &buffered, 4);
  const Case kCases[] = {
      {"another algorithm's state", TkRestoreSha1State, saved},
      {"one byte short", TkRestoreSha256State, short_state},
      {"another tag", TkRestoreSha256State, other_tag},
      {"buffered count past the block", TkRestoreSha256State, overfull},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh object, so that the status can only come from the state and not from
    // an algorithm set earlier.
    AlgObject target;
    Bytes bytes = c.bytes;
    TkItem item{bytes.data(), static_cast<uint32_t>(bytes.size())};
    EXPECT_EQ(c.restore(target.get(), nullptr, &item, TkDigestChooser), kTkBadParameter);
  }
  AlgObject target;
  EXPECT_EQ(TkRestoreSha256State(target.get(), nullptr, nullptr, TkDigestChooser), kTkBadParameter);
}

}  // namespace
