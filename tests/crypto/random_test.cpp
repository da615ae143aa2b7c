// The random algorithm: parameter checks, the refusal of a generator never seeded, seed
// material hashed as one stream, the output blocks and the FIPS 186-2 key update, the seed
// key, the reduction by q, and seeding from the system.
#include "crypto/toolkit/random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/toolkit/toolkit.h"
#include "crypto_test_support.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::FromHex;
using crypto_test::ToBytes;
using crypto_test::ToHex;

// A random object given its parameters and initialised.
class Generator {
 public:
  // Init runs only when the parameters were accepted, so status() reports the first step that
  // failed.
  explicit Generator(const TkRandomParameters* parameters = nullptr) {
    status_ = TkSetAlgInfo(object_.get(), TkInfoRandom, parameters);
    if (status_ == kTkOk) status_ = TkRandomInit(object_.get(), TkRandomChooser, nullptr);
  }
  TkStatus status() const { return status_; }
  TkAlgObject* get() const { return object_.get(); }
  // ASSERT_EQ needs a void function and leaves only Seed on failure, so the calling test carries
  // on.
  void Seed(const std::string& text) {
    Bytes bytes = ToBytes(text);
    ASSERT_EQ(
        TkRandomUpdate(object_.get(), bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr),
        kTkOk);
  }
  // Returns hex, two digits a byte, so Draw(8) gives 16 characters. EXPECT_EQ is used because
  // ASSERT_EQ cannot return from a function with a result. Callers that expect a failure ignore
  // the returned text.
  std::string Draw(uint32_t count, TkStatus expected = kTkOk) {
    Bytes out(count);
    EXPECT_EQ(TkGenerateRandomBytes(object_.get(), out.data(), count, nullptr), expected);
    return ToHex(out);
  }

 private:
  AlgObject object_;
  TkStatus status_;
};

// Length 0 means no seed key, even with a non-null pointer. Otherwise 20 and 64 are the accepted
// ends, and 19 and 65 fall just outside them.
TEST(RandomTest, SeedKeysOutsideTwentyToSixtyFourBytesAreRefused) {
  uint8_t key[65] = {};
  struct Case {
    uint32_t length;
    TkStatus expected;
  };
  const Case kCases[] = {
      {0, kTkOk}, {19, kTkBadParameter}, {20, kTkOk}, {64, kTkOk}, {65, kTkBadParameter}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    TkRandomParameters parameters{nullptr, 0, key, c.length};
    Generator generator(&parameters);
    EXPECT_EQ(generator.status(), c.expected);
  }
  EXPECT_EQ(Generator(nullptr).status(), kTkOk);
}

TEST(RandomTest, GeneratorNeverSeededGivesNothing) {
  Generator generator;
  // A request for zero bytes succeeds even before seeding; the refusal starts with the first real
  // byte.
  EXPECT_EQ(generator.Draw(0), "");
  generator.Draw(8, kTkNotAvailable);
  // The refused draw leaves the object usable: seeding it afterwards is enough to get output.
  generator.Seed("seed");
  EXPECT_EQ(generator.Draw(8).size(), 16u);
  // The object checks come first.
  uint8_t out[4];
  EXPECT_EQ(TkGenerateRandomBytes(nullptr, out, 4, nullptr), kTkInvalidRandomObject);
  // This object has its algorithm set but no Init, which answers with a different status than an
  // initialised generator without a seed.
  AlgObject uninitialised;
  ASSERT_EQ(TkSetAlgInfo(uninitialised.get(), TkInfoRandom, nullptr), kTkOk);
  EXPECT_EQ(TkGenerateRandomBytes(uninitialised.get(), out, 4, nullptr), kTkRandomNotInitialised);
  // The chooser list ends at the null entry and offers just SHA-1, so Init finds no random
  // generator in it.
  const TkImpl* const no_generator[] = {&TkImplSha1, nullptr};
  EXPECT_EQ(TkRandomInit(uninitialised.get(), no_generator, nullptr), kTkNoImplementation);
}

TEST(RandomTest, SeedMaterialIsOneStreamAndOutputComesInBlocks) {
  Generator whole, pieces, other;
  whole.Seed("abcdef");
  pieces.Seed("ab");
  pieces.Seed("cd");
  pieces.Seed("ef");
  other.Seed("abcdeg");
  // Forty bytes cover two 20-byte blocks, so the comparison goes past the first block.
  std::string forty = whole.Draw(40);
  EXPECT_EQ(pieces.Draw(40), forty);
  EXPECT_NE(other.Draw(40), forty);

  // Outputs are prefixes of 20-byte blocks; 21 bytes take two blocks, so the next output
  // starts with the third.
  Generator a, c, d, e;
  // The same seed puts the four generators in the same state, so the draws below differ only in
  // how the bytes are asked for.
  for (Generator* g : {&a, &c, &d, &e}) g->Seed("blocks");
  // In hex, block one is digits 0 to 39, block two 40 to 79 and block three 80 to 119.
  std::string sixty = d.Draw(60);
  EXPECT_EQ(a.Draw(1), sixty.substr(0, 2));
  EXPECT_EQ(e.Draw(21), sixty.substr(0, 42));
  // The 19 unused bytes of the second block are dropped, so this draw starts at digit 80.
  EXPECT_EQ(e.Draw(20), sixty.substr(80, 40));
  // The first draw has its own statement because C++ does not fix the order in which the operands
  // of + are evaluated.
  std::string first = c.Draw(20);
  EXPECT_EQ(first + c.Draw(20), sixty.substr(0, 80));
}

TEST(RandomTest, ReseedingAfterOutputMixesInTheKey) {
  Generator reseeded, fresh;
  reseeded.Seed("first");
  // Output must be drawn between the seeds. If the second seed simply replaced the state, both
  // generators would then agree.
  reseeded.Draw(20);
  reseeded.Seed("second");
  fresh.Seed("second");
  EXPECT_NE(reseeded.Draw(20), fresh.Draw(20));
}

// FIPS 186-2, Appendix 3.1 with XSEED = 0: two outputs from XKEY.
TEST(RandomTest, KeyUpdateFollowsFips186) {
  TkSha1RandomContext context;
  std::memset(&context, 0, sizeof context);
  ASSERT_EQ(TkSha1RandomInit(&context, nullptr), 0u);
  Bytes key = FromHex("bd029bbe7f51960bcf9edb2b61f06f0feb5a38b6");
  uint8_t out[40];
  // The first 20 bytes come from the key as given and the next 20 from the key as updated, so a
  // wrong update shows in the second half.
  ASSERT_EQ(TkFips186Generate(&context, key.data(), out, sizeof out), 0u);
  EXPECT_EQ(ToHex(out, 40),
            "2070b3223dba372fde1c0ffc7b2e3b498b2606143c6c18bacb0f6c55babb13788e20d737a3275116");
  TkSha1RandomCleanup(&context);
}

TEST(RandomTest, SeedKeyChangesTheOutputAndItself) {
  Bytes seed_key(32, 0x5C);
  TkRandomParameters parameters{nullptr, 0, seed_key.data(), 32};
  Generator keyed(&parameters), plain;
  keyed.Seed("same");
  plain.Seed("same");
  EXPECT_NE(keyed.Draw(20), plain.Draw(20));
  // Both generators have moved on by one block, and the seed key still makes a difference.
  EXPECT_NE(keyed.Draw(20), plain.Draw(20));

  TkSha1RandomContext context;
  std::memset(&context, 0, sizeof context);
  ASSERT_EQ(TkSha1RandomInit(&context, &parameters), 0u);
  // The copy is taken after Init and before any output. It therefore shows that Init stored the
  // key unchanged, and that generating is what alters it.
  Bytes x(20, 0x33), before(context.seedKey, context.seedKey + 32);
  uint8_t out[20];
  ASSERT_EQ(TkFips186Generate(&context, x.data(), out, 20), 0u);
  Bytes after(context.seedKey, context.seedKey + 32);
  EXPECT_NE(ToHex(before), ToHex(after));
  EXPECT_EQ(ToHex(seed_key), ToHex(before));
  TkSha1RandomCleanup(&context);
}

TEST(RandomTest, OutputIsReducedIntoOneToQMinusOne) {
  const uint8_t two = 2, one = 1;
  // With q = 2 the range 1 to q-1 holds just the value 1. The whole output is one big-endian
  // number, so five bytes read 0000000001.
  TkRandomParameters q2{&two, 1, nullptr, 0};
  Generator small(&q2);
  small.Seed("q");
  EXPECT_EQ(small.Draw(5), "0000000001");
  EXPECT_EQ(small.Draw(1), "01");

  // With q = 1 the range is empty. Seeding still works and the failure comes at the draw.
  TkRandomParameters q1{&one, 1, nullptr, 0};
  Generator broken(&q1);
  broken.Seed("q");
  broken.Draw(4, kTkFailed);
}

TEST(RandomTest, SystemSeedsDifferBetweenGenerators) {
  Generator a, b;
  // Seeding from the system is enough to allow output; no Seed call is needed.
  ASSERT_EQ(TkRandomSeedFromSystem(a.get(), nullptr), kTkOk);
  ASSERT_EQ(TkRandomSeedFromSystem(b.get(), nullptr), kTkOk);
  EXPECT_NE(a.Draw(32), b.Draw(32));
  EXPECT_EQ(TkRandomSeedFromSystem(nullptr, nullptr), kTkInvalidRandomObject);
}

}  // namespace
