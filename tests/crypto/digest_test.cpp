// The three digests through the toolkit's entry points, against RFC 1321 and the NIST CAVP
// short-message and Monte Carlo vectors, plus the buffering and finishing rules.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crypto/toolkit/sha1.h"
#include "crypto/toolkit/sha256.h"
#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::FromHex;
using crypto_test::ToBytes;
using crypto_test::ToHex;

struct DigestKind {
  const char* name;
  TkAlgInfoType type;
  uint32_t length;
};

const DigestKind kMd5{"MD5", TkInfoMd5, 16};
const DigestKind kSha1{"SHA-1", TkInfoSha1, 20};
const DigestKind kSha256{"SHA-256", TkInfoSha256, 32};

// A digest object set up and initialised without key over the system's digest chooser.
class Digester {
 public:
  // The checks here are EXPECT because gtest's ASSERT macros return from the function, which a
  // constructor does not allow; a failed setup is reported and the test runs on.
  explicit Digester(const DigestKind& kind) : length_(kind.length) {
    EXPECT_EQ(TkSetAlgInfo(object_.get(), kind.type, nullptr), kTkOk);
    EXPECT_EQ(TkDigestInit(object_.get(), nullptr, TkDigestChooser, nullptr), kTkOk);
  }
  // A failed ASSERT leaves only this method, so the caller still goes on to its next step. The
  // length is narrowed to 32 bits, so one call must stay below 4 GiB.
  void Update(const uint8_t* data, size_t length) {
    ASSERT_EQ(TkDigestUpdate(object_.get(), data, static_cast<uint32_t>(length), nullptr), kTkOk);
  }
  // The buffer fits the longest of the three digests, SHA-256's 32 bytes; written then decides how
  // many of them become hex, 16 for MD5.
  std::string Final() {
    uint8_t out[32] = {};
    uint32_t written = 0;
    EXPECT_EQ(TkDigestFinal(object_.get(), out, &written, sizeof out, nullptr), kTkOk);
    EXPECT_EQ(written, length_);
    return ToHex(out, written);
  }
  // Hashes a whole message without a new Init, so repeated calls on one object depend on Final
  // having reset it.
  std::string Of(const Bytes& message) {
    static const uint8_t kNothing = 0;  // a null data pointer is refused even for no bytes
    Update(message.empty() ? &kNothing : message.data(), message.size());
    return Final();
  }
  TkAlgObject* get() const { return object_.get(); }

 private:
  AlgObject object_;
  uint32_t length_;
};

struct Vector {
  Bytes message;
  std::string digest;
};

// Reads "Len =", "Msg =" and "MD =" lines; Len counts bits and Len = 0 carries a dummy byte.
std::vector<Vector> ReadShortMessages(const std::string& name) {
  std::ifstream in(crypto_test::DataPath(name));
  std::vector<Vector> vectors;
  std::string line;
  size_t bits = 0;
  Bytes message;
  while (std::getline(in, line)) {
    // A carriage return left on the line would become part of the expected digest and make the
    // string comparison fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // rfind with position 0 matches only at the start of the line. The value is kept for the Msg
    // line, which has to come after its Len.
    if (line.rfind("Len = ", 0) == 0) bits = std::stoul(line.substr(6));
    if (line.rfind("Msg = ", 0) == 0) {
      message = FromHex(line.substr(6));
      // Len = 24 keeps three bytes; Len = 0 with Msg = 00 decodes to one byte, which this cuts to
      // none.
      message.resize(bits / 8);
    }
    // MD closes a record, so the message read before it is stored here together with the digest.
    if (line.rfind("MD = ", 0) == 0) vectors.push_back({message, line.substr(5)});
  }
  return vectors;
}

void CheckShortMessages(const DigestKind& kind, const std::string& file, size_t expected_count) {
  std::vector<Vector> vectors = ReadShortMessages(file);
  // Without the count, a file that could not be opened would give no vectors and the loop below
  // would pass without a comparison.
  ASSERT_EQ(vectors.size(), expected_count) << file;
  Digester digester(kind);
  for (const Vector& v : vectors) {
    SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(v.message.size()) + " bytes");
    EXPECT_EQ(digester.Of(v.message), v.digest);
  }
}

TEST(DigestTest, Md5MatchesRfc1321Suite) { CheckShortMessages(kMd5, "md5_rfc1321.txt", 7); }

TEST(DigestTest, Sha1MatchesCavpShortMessages) {
  CheckShortMessages(kSha1, "SHA1ShortMsg.rsp", 65);
}

TEST(DigestTest, Sha256MatchesCavpShortMessages) {
  CheckShortMessages(kSha256, "SHA256ShortMsg.rsp", 65);
}

// The SHAVS Monte Carlo test: each digest hashes the three before it, a thousand times a round.
void CheckMonteCarlo(const DigestKind& kind, const std::string& file) {
  std::ifstream in(crypto_test::DataPath(file));
  std::string line;
  Bytes seed;
  std::vector<std::string> expected;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Seed = ", 0) == 0) seed = FromHex(line.substr(7));
    if (line.rfind("MD = ", 0) == 0) expected.push_back(line.substr(5));
  }
  ASSERT_EQ(expected.size(), 100u);
  ASSERT_EQ(seed.size(), kind.length);
  Digester digester(kind);
  for (size_t round = 0; round < expected.size(); ++round) {
    // Each round starts with three copies of the seed, so a message is 60 bytes for SHA-1 and 96
    // for SHA-256; with padding, both take two blocks.
    Bytes md[3] = {seed, seed, seed};
    // Starting at 3, after the three seeds, the loop makes 1000 digests.
    for (int i = 3; i < 1003; ++i) {
      Bytes message;
      for (const Bytes& part : md) message.insert(message.end(), part.begin(), part.end());
      Bytes next = FromHex(digester.Of(message));
      // The window slides by one, oldest first: each slot must be moved out before it is
      // overwritten.
      md[0] = std::move(md[1]);
      md[1] = std::move(md[2]);
      md[2] = std::move(next);
    }
    seed = md[2];
    // The last digest is both the round's result and the next seed, so one mismatch would spoil
    // all later rounds; ASSERT stops at the first.
    ASSERT_EQ(ToHex(seed), expected[round]) << kind.name << " round " << round;
  }
}

TEST(DigestTest, Sha1MatchesCavpMonteCarlo) { CheckMonteCarlo(kSha1, "SHA1Monte.rsp"); }

TEST(DigestTest, Sha256MatchesCavpMonteCarlo) { CheckMonteCarlo(kSha256, "SHA256Monte.rsp"); }

// The long-message vectors come with the vectors package when it is installed.
TEST(DigestTest, LongMessagesMatchCavpWhenPackageIsPresent) {
  const std::string base = "/usr/lib/python3/dist-packages/cryptography_vectors/hashes/";
  struct Case {
    const DigestKind* kind;
    const char* path;
  };
  const Case kCases[] = {{&kSha1, "SHA1/SHA1LongMsg.rsp"}, {&kSha256, "SHA2/SHA256LongMsg.rsp"}};
  size_t checked = 0;
  for (const Case& c : kCases) {
    std::ifstream in(base + c.path);
    // Each file may be absent on its own; the test is skipped only if neither gave a vector.
    if (!in) continue;
    std::string line;
    size_t bits = 0;
    Bytes message;
    Digester digester(*c.kind);
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("Len = ", 0) == 0) bits = std::stoul(line.substr(6));
      if (line.rfind("Msg = ", 0) == 0) message = FromHex(line.substr(6));
      if (line.rfind("MD = ", 0) == 0) {
        // The message is not cut to Len here, so the two must agree before the digest is compared.
        ASSERT_EQ(message.size() * 8, bits);
        EXPECT_EQ(digester.Of(message), line.substr(5)) << c.kind->name << " " << bits;
        ++checked;
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "cryptography vectors package not installed";
}

TEST(DigestTest, PiecesOfEverySizeGiveTheOneShotDigest) {
  Bytes message(1000);
  // As 131 is odd, the byte values repeat only after 256 positions. Neighbouring 64-byte blocks
  // therefore differ, and a block lost, repeated or swapped by the buffering changes the input.
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 131 + 7);
  for (const DigestKind* kind : {&kMd5, &kSha1, &kSha256}) {
    std::string whole = Digester(*kind).Of(message);
    Digester digester(*kind);
    // Sizes 1 to 130 fall below, on and just past one block (64) and two blocks (128). The last
    // piece may be shorter: in pieces of 130 the eighth has 90 bytes.
    for (size_t piece = 1; piece <= 130; ++piece) {
      SCOPED_TRACE(std::string(kind->name) + " in pieces of " + std::to_string(piece));
      for (size_t pos = 0; pos < message.size(); pos += piece) {
        digester.Update(message.data() + pos, std::min(piece, message.size() - pos));
      }
      ASSERT_EQ(digester.Final(), whole);
    }
  }
}

TEST(DigestTest, UnalignedInputGivesTheAlignedDigest) {
  alignas(16) uint8_t storage[4 * 64 + 8];
  for (size_t i = 0; i < sizeof storage; ++i) storage[i] = static_cast<uint8_t>(i ^ 0x5A);
  for (const DigestKind* kind : {&kMd5, &kSha1, &kSha256}) {
    Bytes aligned(storage + 1, storage + 1 + 4 * 64);
    std::string expected = Digester(*kind).Of(aligned);
    Digester digester(*kind);
    digester.Update(storage + 1, 4 * 64);  // an odd address: copied block by block
    EXPECT_EQ(digester.Final(), expected) << kind->name;
  }
}

TEST(DigestTest, FinalLeavesTheObjectReadyForTheNextMessage) {
  const std::string kAbc[] = {"900150983cd24fb0d6963f7d28e17f72",
                              "a9993e364706816aba3e25717850c26c9cd0d89d",
                              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"};
  const DigestKind* kinds[] = {&kMd5, &kSha1, &kSha256};
  for (int i = 0; i < 3; ++i) {
    Digester digester(*kinds[i]);
    std::string first = digester.Of(ToBytes("some earlier message"));
    EXPECT_EQ(first, Digester(*kinds[i]).Of(ToBytes("some earlier message")));
    // No new Init: the keyless object hashes the next message at once.
    EXPECT_EQ(digester.Of(ToBytes("abc")), kAbc[i]) << kinds[i]->name;
  }
}

TEST(DigestTest, FinalRefusesSmallOutputBuffers) {
  uint8_t out[32];
  {
    Digester md5(kMd5);
    uint32_t written = 0;
    // MD5 reports the length it needs before refusing.
    EXPECT_EQ(TkDigestFinal(md5.get(), out, &written, 15, nullptr), kTkBufferTooSmall);
    EXPECT_EQ(written, 16u);
  }
  {
    Digester sha1(kSha1);
    // The preset 77 shows that SHA-1, unlike MD5, leaves written untouched when it refuses;
    // SHA-256 is checked in the same way below.
    uint32_t written = 77;
    EXPECT_EQ(TkDigestFinal(sha1.get(), out, &written, 19, nullptr), kTkBufferTooSmall);
    EXPECT_EQ(written, 77u);
  }
  {
    Digester sha256(kSha256);
    uint32_t written = 77;
    EXPECT_EQ(TkDigestFinal(sha256.get(), out, &written, 31, nullptr), kTkBufferTooSmall);
    EXPECT_EQ(written, 77u);
  }
}

// Records the last block a SHA-1 context compresses.
uint8_t g_last_sha1_block[64];
// Here last points at the final block itself, not past it, so 64 bytes can be read from it. The
// real compression still runs, keeping the state correct.
void RecordSha1Block(TkSha1Context* context, const uint8_t* first, const uint8_t* last,
                     uint32_t* workspace) {
  std::memcpy(g_last_sha1_block, last, 64);
  TkSha1CompressBlocks(context, first, last, workspace);
}

uint8_t g_last_sha256_block[64];
void RecordSha256Block(TkSha256Context* context, const uint8_t* data, uint32_t count) {
  // count is in bytes: for 128 the last block starts at offset 64. It must be at least 64.
  std::memcpy(g_last_sha256_block, data + count - 64, 64);
  TkSha256Compress(context, data, count);
}

TEST(DigestTest, LengthPastFourGigabitsCarriesIntoTheHighWord) {
  uint8_t block[64] = {};
  uint8_t out[32];
  // 2^29 - 64 bytes already counted, then one more block: 2^32 bits in all.
  TkSha1Context sha1;
  TkSha1Init(&sha1);
  // SHA-1 counts bytes and converts to bits only for the padding. Setting the counter directly
  // spares hashing half a gigabyte; the digest itself is meaningless and is not compared.
  sha1.countLow = (1u << 29) - 64;
  TkSha1Update(&sha1, block, 64, RecordSha1Block);
  EXPECT_EQ(sha1.countHigh, 0u);
  EXPECT_EQ(sha1.countLow, 1u << 29);
  TkSha1Final(&sha1, out, RecordSha1Block);
  // The byte count is a multiple of 64, so the padding fills a block of its own, whose last eight
  // bytes hold the big-endian bit length, here 2^32.
  EXPECT_EQ(ToHex(g_last_sha1_block + 56, 8), "0000000100000000");
  // Past 2^32 bytes the byte count itself wraps into its high word.
  TkSha1Init(&sha1);
  // 0xFFFFFFC0 is 2^32 - 64, so one block wraps the low word to 0. The bit length is then 2^35,
  // which puts 8 in the high half of the length field.
  sha1.countLow = 0xFFFFFFC0u;
  TkSha1Update(&sha1, block, 64, RecordSha1Block);
  EXPECT_EQ(sha1.countHigh, 1u);
  EXPECT_EQ(sha1.countLow, 0u);
  TkSha1Final(&sha1, out, RecordSha1Block);
  EXPECT_EQ(ToHex(g_last_sha1_block + 56, 8), "0000000800000000");

  TkSha256Context sha256;
  TkSha256Init(&sha256);
  // The compression function is held in the context, so the recorder is put in after Init.
  sha256.compress = RecordSha256Block;
  // SHA-256 counts bits, low word first: 0xFFFFFE00 is 2^32 - 512, and one block of 512 bits
  // carries into bits[1].
  sha256.bits[0] = 0xFFFFFE00u;
  TkSha256Update(&sha256, block, 64);
  EXPECT_EQ(sha256.bits[1], 1u);
  EXPECT_EQ(sha256.bits[0], 0u);
  sha256.compress = RecordSha256Block;
  TkSha256Final(&sha256, out);
  EXPECT_EQ(ToHex(g_last_sha256_block + 56, 8), "0000000100000000");
}

TEST(DigestTest, Sha1CompressionTakesSeveralBlocksInOneCall) {
  // The padded empty message from the standard initial value gives the empty digest.
  uint8_t padded[64] = {0x80};
  // This entry point takes a bare state and whole blocks, with no counting or padding, so the
  // block is padded by hand: 0x80, then zeros, which also encode the length 0.
  uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  TkSha1Compress(state, padded, 64);
  uint8_t digest[20];
  TkWordsToBigEndian(digest, state, 5);
  EXPECT_EQ(ToHex(digest, 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

  uint8_t blocks[128];
  for (int i = 0; i < 128; ++i) blocks[i] = static_cast<uint8_t>(i * 7);
  // Any equal starting state will do. The second call on apart continues from the state the first
  // left, which is what a two-block call must do internally.
  uint32_t together[5] = {1, 2, 3, 4, 5};
  uint32_t apart[5] = {1, 2, 3, 4, 5};
  TkSha1Compress(together, blocks, 128);
  TkSha1Compress(apart, blocks, 64);
  TkSha1Compress(apart, blocks + 64, 64);
  EXPECT_EQ(0, std::memcmp(together, apart, sizeof together));
}

}  // namespace
