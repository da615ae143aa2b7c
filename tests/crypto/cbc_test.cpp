// The CBC chaining engines' buffering and hold-back rules, every block cipher in pieces of
// every size 1 to 65 with and without padding, and initialisation vectors replaced between
// messages.
#include "crypto/toolkit/cbc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cipher_test_support.h"
#include "crypto/toolkit/aux_info.h"
#include "crypto/toolkit/toolkit.h"

namespace {

using crypto_test::Bytes;
using crypto_test::Direction;
using crypto_test::RunCipher;
using crypto_test::ToHex;

// A block "cipher" that is its own inverse, so the engine's chaining shows plainly.
uint32_t Flip(void*, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < 16; ++i) out[i] = in[i] ^ 0x5A;
  return 0;
}

// The first argument is ignored, so these tests need no key and give the engine nullptr.
uint32_t Flip8(void*, uint8_t* out, const uint8_t* in) {
  for (int i = 0; i < 8; ++i) out[i] = in[i] ^ 0x5A;
  return 0;
}

// One engine context lives through a test while output_ gathers what each successful call yields.
// Start leaves output_ alone, so a test that compares two runs has to clear it between them.
class Cbc8Test : public ::testing::Test {
 protected:
  void Start(uint32_t flags) { TkCbc8SetIv(&context_, iv_, flags); }

  // Output bytes of one update, or the code as a negative number.
  int64_t Encrypt(const Bytes& in) { return Step(true, in); }
  int64_t Decrypt(const Bytes& in) { return Step(false, in); }

  int64_t DecryptFinal() {
    uint8_t out[16];
    uint32_t written = 99;
    uint32_t code = TkCbc8DecryptFinal(&context_, nullptr, Flip8, out, &written, sizeof out);
    // The code is widened before the minus sign, because negating it as an unsigned value would
    // wrap to a large positive number that looks like a byte count.
    if (code != 0) return -static_cast<int64_t>(code);
    output_.insert(output_.end(), out, out + written);
    return written;
  }

  int64_t Step(bool encrypt, const Bytes& in) {
    // An update can give more than it was handed, since bytes waiting from earlier calls come out
    // too: 7 waiting and 9 new give 16.
    std::vector<uint8_t> out(in.size() + 16);
    uint32_t written = 0;
    auto update = encrypt ? TkCbc8EncryptUpdate : TkCbc8DecryptUpdate;
    uint32_t code =
        update(&context_, nullptr, Flip8, out.data(), &written, static_cast<uint32_t>(out.size()),
               in.data(), static_cast<uint32_t>(in.size()));
    if (code != 0) return -static_cast<int64_t>(code);
    // Output is kept only on success; a refused update adds nothing to output_.
    output_.insert(output_.end(), out.begin(), out.begin() + written);
    return written;
  }

  const uint8_t iv_[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  TkCbc8Context context_{};
  Bytes output_;
};

TEST_F(Cbc8Test, EncryptionOutputsWholeBlocksAndRefusesAPartialOneAtFinal) {
  Start(0);
  EXPECT_EQ(Encrypt(Bytes(7, 1)), 0);
  // The 7 bytes that waited and these 9 make exactly two blocks, and both come out at once:
  // encryption holds no full block back.
  EXPECT_EQ(Encrypt(Bytes(9, 2)), 16);
  EXPECT_EQ(TkCbc8EncryptFinal(&context_), 0u);
  Bytes first = output_;
  // After the final call the chain is back at the vector: the same input, the same output.
  output_.clear();
  Encrypt(Bytes(7, 1));
  Encrypt(Bytes(9, 2));
  EXPECT_EQ(output_, first);
  // 17 bytes are two blocks and one byte over. The final call refuses that byte, yet still empties
  // the buffer.
  EXPECT_EQ(Encrypt(Bytes(17, 3)), 16);
  EXPECT_EQ(TkCbc8EncryptFinal(&context_), kTkIntBadLength);
  EXPECT_EQ(context_.buffered, 0u);
}

TEST_F(Cbc8Test, DecryptionHoldsBackByFlags) {
  struct Case {
    uint32_t flags;
    int64_t update;
    int64_t final;
  };
  // For 16 bytes in, flags 0 hold nothing back, 1 holds the last block and 2 holds both, so update
  // and final together give 16 in each row.
  const Case kCases[] = {{0, 16, 0}, {1, 8, 8}, {2, 0, 16}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    Start(c.flags);
    EXPECT_EQ(Decrypt(Bytes(16, 7)), c.update);
    EXPECT_EQ(DecryptFinal(), c.final);
  }
  Start(3);  // the 8-byte engine knows no flags 3
  // The refusal shows at the update, because Start passes on no status.
  EXPECT_EQ(Decrypt(Bytes(16, 7)), -int64_t{kTkIntNotAvailable});
}

TEST_F(Cbc8Test, HeldBlocksMoveWholeAcrossUpdates) {
  Bytes cipher(32);
  // Multiplying by 13 gives 32 different byte values, so a block that is lost, repeated or out of
  // place changes the output.
  for (size_t i = 0; i < cipher.size(); ++i) cipher[i] = static_cast<uint8_t>(i * 13);
  Start(2);
  EXPECT_EQ(Decrypt(cipher), 16);
  EXPECT_EQ(DecryptFinal(), 16);
  Bytes whole = output_;
  output_.clear();
  // There is no new Start here: the second run relies on the final call having put the chain back
  // to the vector. Of 24 bytes the first 8 come out and 16 stay held; the next 8 then push out the
  // older held block.
  EXPECT_EQ(Decrypt(Bytes(cipher.begin(), cipher.begin() + 24)), 8);
  EXPECT_EQ(Decrypt(Bytes(cipher.begin() + 24, cipher.end())), 8);
  EXPECT_EQ(DecryptFinal(), 16);
  EXPECT_EQ(output_, whole);
}

// Five bytes are no whole block, so the final call fails. It must still clear the buffer and
// restore the chain, or the next message would begin with leftovers.
TEST_F(Cbc8Test, FinalWithPartBlockFailsAndStartsAgainFromTheVector) {
  Start(1);
  EXPECT_EQ(Decrypt(Bytes(5, 1)), 0);
  EXPECT_EQ(DecryptFinal(), -int64_t{kTkIntBadLength});
  EXPECT_EQ(context_.buffered, 0u);
  EXPECT_EQ(ToHex(context_.chain, 8), ToHex(iv_, 8));
}

TEST_F(Cbc8Test, SmallOutputBuffersChangeNothing) {
  Start(0);
  uint8_t out[8];
  uint32_t written = 0;
  const Bytes in(16, 4);
  EXPECT_EQ(TkCbc8EncryptUpdate(&context_, nullptr, Flip8, out, &written, 8, in.data(), 16),
            kTkIntBufferTooSmall);
  EXPECT_EQ(written, 16u);  // encryption reports what it needs
  // This runs on the same context after the refused encryption, so the checks of buffer and chain
  // below cover both refusals.
  EXPECT_EQ(TkCbc8DecryptUpdate(&context_, nullptr, Flip8, out, &written, 8, in.data(), 16),
            kTkIntBufferTooSmall);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(context_.buffered, 0u);
  EXPECT_EQ(ToHex(context_.chain, 8), ToHex(iv_, 8));
}

// With 32 bytes in, flags 3 release one 16-byte block and keep the other for the final call. The
// 8-byte engine refuses the same flags.
TEST(Cbc16Test, FlagsThreeHoldsOneBlockAndOthersAreRefused) {
  const uint8_t iv[16] = {};
  const Bytes in(32, 9);
  uint8_t out[64];
  uint32_t written = 0;
  TkCbc16Context context{};
  TkCbc16SetIv(&context, iv, 3);
  ASSERT_EQ(TkCbc16DecryptUpdate(&context, nullptr, Flip, out, &written, 64, in.data(), 32), 0u);
  EXPECT_EQ(written, 16u);
  ASSERT_EQ(TkCbc16DecryptFinal(&context, nullptr, Flip, out, &written, 64), 0u);
  EXPECT_EQ(written, 16u);
  TkCbc16SetIv(&context, iv, 2);
  ASSERT_EQ(TkCbc16DecryptUpdate(&context, nullptr, Flip, out, &written, 64, in.data(), 32), 0u);
  // Flags 2 hold two blocks here as well, and 32 bytes are just those two, so nothing comes out
  // yet.
  EXPECT_EQ(written, 0u);
  TkCbc16SetIv(&context, iv, 4);
  EXPECT_EQ(TkCbc16DecryptUpdate(&context, nullptr, Flip, out, &written, 64, in.data(), 32),
            kTkIntNotAvailable);
}

// One row of the cipher table. The parameters go to TkSetAlgInfo unchanged: a bare vector for AES
// and triple DES, a structure holding the vector for RC2 and RC5. The tests derive message lengths
// from pads and block, so both must agree with the type.
struct Kind {
  const char* name;
  TkAlgInfoType type;
  const void* parameters;
  size_t keyLength;
  bool pads;
  size_t block;
};

const uint8_t kIv[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                         0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
const TkRc2Params kRc2{80, kIv};
const TkRc5Params kRc5{16, 12, 32, kIv};

const Kind kKinds[] = {
    {"AES-CBC", TkInfoAesCbc, kIv, 24, false, 16},
    {"AES-CBC padded", TkInfoAesCbcPad, kIv, 16, true, 16},
    {"AES-256-CBC padded", TkInfoAes256CbcPad, kIv, 32, true, 16},
    {"triple DES", TkInfoDes3Cbc, kIv, 24, false, 8},
    {"RC2", TkInfoRc2Cbc, &kRc2, 10, false, 8},
    {"RC5", TkInfoRc5Cbc, &kRc5, 16, false, 8},
    {"RC5 padded", TkInfoRc5CbcPad, &kRc5, 16, true, 8},
};

TEST(CbcPiecesTest, EveryPieceSizeGivesTheWholeMessageResult) {
  // The seed is fixed, so keys and messages are the same in every run and a failure can be
  // repeated.
  std::mt19937 random(2024);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Bytes key = crypto_test::RandomBytes(random, kind.keyLength);
    // Without padding the message must be whole blocks.
    Bytes plain = crypto_test::RandomBytes(random, kind.pads ? 203 : 13 * kind.block);
    TkStatus status = kTkOk;
    Bytes cipher =
        RunCipher(kind.type, kind.parameters, key, Direction::kEncrypt, plain, 0, &status);
    ASSERT_EQ(status, kTkOk);
    // Padding adds between one byte and a whole block: 203 bytes become (12 + 1) * 16 = 208, or
    // (25 + 1) * 8 = 208 with 8-byte blocks. A message of whole blocks would gain one more block.
    size_t padded = kind.pads ? (plain.size() / kind.block + 1) * kind.block : plain.size();
    ASSERT_EQ(cipher.size(), padded);
    // Sizes up to 65 fall below, on and just past the block edges of both block lengths, up to
    // four 16-byte blocks and a byte.
    for (size_t piece = 1; piece <= 65; ++piece) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      ASSERT_EQ(RunCipher(kind.type, kind.parameters, key, Direction::kEncrypt, plain, piece),
                cipher);
      ASSERT_EQ(RunCipher(kind.type, kind.parameters, key, Direction::kDecrypt, cipher, piece),
                plain);
    }
  }
}

TEST(CbcPiecesTest, UpdatesWithoutDataChangeNothing) {
  std::mt19937 random(3);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Bytes key = crypto_test::RandomBytes(random, kind.keyLength);
    Bytes plain = crypto_test::RandomBytes(random, 4 * kind.block);
    Bytes expected = RunCipher(kind.type, kind.parameters, key, Direction::kEncrypt, plain);
    for (Direction direction : {Direction::kEncrypt, Direction::kDecrypt}) {
      // Run makes no update for empty input, so this test drives the object by hand.
      crypto_test::Cipher cipher(kind.type, kind.parameters, key, direction);
      const Bytes& in = direction == Direction::kEncrypt ? plain : expected;
      Bytes out;
      ASSERT_EQ(cipher.Update(nullptr, 0, &out), kTkOk);
      // Three bytes leave a part block waiting, so the empty update that follows meets a buffer in
      // use, unlike the one before.
      ASSERT_EQ(cipher.Update(in.data(), 3, &out), kTkOk);
      ASSERT_EQ(cipher.Update(nullptr, 0, &out), kTkOk);
      ASSERT_EQ(cipher.Update(in.data() + 3, in.size() - 3, &out), kTkOk);
      ASSERT_EQ(cipher.Final(&out), kTkOk);
      EXPECT_EQ(out, direction == Direction::kEncrypt ? expected : plain);
      // Data missing where a length is given is refused.
      EXPECT_EQ(cipher.Init(), kTkOk);
      EXPECT_EQ(cipher.Update(nullptr, 5, &out), kTkNullArgument);
    }
  }
}

TEST(CbcPiecesTest, IncompleteCipherTextIsABadLength) {
  std::mt19937 random(7);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Bytes key = crypto_test::RandomBytes(random, kind.keyLength);
    Bytes cipher =
        RunCipher(kind.type, kind.parameters, key, Direction::kEncrypt, Bytes(2 * kind.block, 1));
    // One byte short of whole blocks: 31 are left of 32 for unpadded AES, 47 of 48 for the padded
    // kinds with 16-byte blocks.
    cipher.pop_back();
    TkStatus status = kTkOk;
    RunCipher(kind.type, kind.parameters, key, Direction::kDecrypt, cipher, 0, &status);
    EXPECT_EQ(status, kTkBadLength);
    // Only kinds without padding can fail this way when encrypting; the others fill the odd byte
    // up to a block.
    if (!kind.pads) {
      RunCipher(kind.type, kind.parameters, key, Direction::kEncrypt, Bytes(kind.block + 1, 1), 0,
                &status);
      EXPECT_EQ(status, kTkBadLength);
    }
  }
}

// A vector given on the live object takes effect at the next Init; until then, and after
// each final call, the object goes on with the vector it has.
TEST(CbcPiecesTest, ReplacedVectorTakesEffectAtTheNextInit) {
  const uint8_t other[16] = {0x5F, 0x5E, 0x5D, 0x5C, 0x5B, 0x5A, 0x59, 0x58,
                             0x57, 0x56, 0x55, 0x54, 0x53, 0x52, 0x51, 0x50};
  const TkRc2Params rc2_other{80, other};
  const TkRc5Params rc5_other{16, 12, 32, other};
  std::mt19937 random(99);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Bytes key = crypto_test::RandomBytes(random, kind.keyLength);
    Bytes plain = crypto_test::RandomBytes(random, 4 * kind.block);
    // RC2 and RC5 take the vector inside their parameters, whose other fields stay as in the
    // table, so the vector is the only difference between the two runs.
    const void* replaced = other;
    if (kind.type == TkInfoRc2Cbc) replaced = &rc2_other;
    if (kind.type == TkInfoRc5Cbc || kind.type == TkInfoRc5CbcPad) replaced = &rc5_other;
    Bytes with_first = RunCipher(kind.type, kind.parameters, key, Direction::kEncrypt, plain);
    Bytes with_other = RunCipher(kind.type, replaced, key, Direction::kEncrypt, plain);
    // If both vectors gave the same cipher text, the comparisons below would prove nothing.
    ASSERT_NE(with_first, with_other);

    crypto_test::Cipher cipher(kind.type, kind.parameters, key, Direction::kEncrypt);
    ASSERT_EQ(cipher.status(), kTkOk);
    Bytes out;
    ASSERT_EQ(cipher.Run(plain, 0, &out), kTkOk);
    EXPECT_EQ(out, with_first);
    out.clear();
    ASSERT_EQ(cipher.Run(plain, 0, &out), kTkOk);  // no new Init: the same vector again
    EXPECT_EQ(out, with_first);
    // The auxiliary type goes by the vector's length, and it takes the bare vector for RC2 and RC5
    // too, not their parameter structures.
    TkAlgInfoType aux = kind.block == 16 ? TkAuxInfoIv16 : TkAuxInfoIv8;
    ASSERT_EQ(TkSetAlgInfo(cipher.get(), aux, other), kTkOk);
    ASSERT_EQ(cipher.Init(), kTkOk);
    out.clear();
    ASSERT_EQ(cipher.Run(plain, 0, &out), kTkOk);
    EXPECT_EQ(out, with_other);
    out.clear();
    // The final call must now go back to the new vector, not to the one the object was made with.
    ASSERT_EQ(cipher.Run(plain, 0, &out), kTkOk);
    EXPECT_EQ(out, with_other);
  }
}

}  // namespace
