// Threshold secret splitting: the field routines (any t of more shares give the secret back)
// and the secret-split algorithm through the cipher operations, with its counting rules.
#include "crypto/toolkit/secret_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cipher_test_support.h"
#include "crypto/toolkit/toolkit.h"
#include "toy_random.h"

namespace {

using crypto_test::AlgObject;
using crypto_test::Bytes;
using crypto_test::ToHex;

// Every subset of k indexes out of n, as index lists.
std::vector<std::vector<size_t>> Subsets(size_t n, size_t k) {
  // Needs k to be no larger than n. For n = 3 and k = 2 the masks run 110, 101, 011 and give
  // {0,1}, {0,2}, {1,2}.
  std::vector<std::vector<size_t>> all;
  std::vector<bool> pick(n, false);
  // With all the true values in front the mask is the last permutation in order, so stepping
  // backwards visits each one exactly once before prev_permutation returns false.
  std::fill(pick.begin(), pick.begin() + k, true);
  do {
    std::vector<size_t> subset;
    for (size_t i = 0; i < n; ++i) {
      if (pick[i]) subset.push_back(i);
    }
    all.push_back(subset);
  } while (std::prev_permutation(pick.begin(), pick.end()));
  return all;
}

// Lays the chosen shares end to end, in the order given, and joins them. All shares must have the
// same length, since only the length of shares[0] is passed on.
Bytes Join(const std::vector<Bytes>& shares, const std::vector<size_t>& chosen) {
  Bytes together;
  for (size_t i : chosen) together.insert(together.end(), shares[i].begin(), shares[i].end());
  // A share is one byte longer than the secret: its last byte is the share's index.
  Bytes secret(shares[0].size() - 1);
  uint32_t code = TkSplitJoin(secret.data(), static_cast<uint32_t>(chosen.size()),
                              static_cast<uint32_t>(shares[0].size()), together.data());
  EXPECT_EQ(code, 0u);
  return secret;
}

// Each share byte is the secret plus coefficient times index, where adding is XOR. Index 1 gives
// 0x41 ^ 0x03 = 0x42, and index 2 gives 0x41 ^ 0x06 = 0x47; the index follows as the last byte.
TEST(SecretSplitFieldTest, TwoSharesOfOneByte) {
  const uint8_t coefficient = 0x03, secret = 0x41;
  TkSplitState state{};
  ASSERT_EQ(TkSplitInit(&state, 2, &coefficient), 0u);
  std::vector<Bytes> shares(2, Bytes(2));
  ASSERT_EQ(TkSplitMakeShare(&state, shares[0].data(), &secret, 1), 0u);
  ASSERT_EQ(TkSplitMakeShare(&state, shares[1].data(), &secret, 1), 0u);
  EXPECT_EQ(ToHex(shares[0]), "4201");
  EXPECT_EQ(ToHex(shares[1]), "4702");
  EXPECT_EQ(ToHex(Join(shares, {0, 1})), "41");
  EXPECT_EQ(ToHex(Join(shares, {1, 0})), "41");
}

TEST(SecretSplitFieldTest, AnyThresholdOfMoreSharesGivesTheSecret) {
  std::mt19937 random(5);
  for (int threshold : {2, 3, 5}) {
    SCOPED_TRACE(threshold);
    Bytes secret = crypto_test::RandomBytes(random, 33);
    // Each secret byte has its own polynomial with threshold - 1 random coefficients, so threshold
    // 5 and 33 bytes need 4 * 33 = 132.
    Bytes coefficients = crypto_test::RandomBytes(random, (threshold - 1) * secret.size());
    TkSplitState state{};
    ASSERT_EQ(TkSplitInit(&state, threshold, coefficients.data()), 0u);
    // Three shares more than needed, so that there are real choices: threshold 5 gives 8 shares
    // and 56 subsets to join.
    std::vector<Bytes> shares(threshold + 3, Bytes(secret.size() + 1));
    for (Bytes& share : shares) {
      // The state counts the shares and gives each call the next index, so the same arguments
      // produce a different share each time.
      ASSERT_EQ(TkSplitMakeShare(&state, share.data(), secret.data(), 33), 0u);
    }
    for (const auto& chosen : Subsets(shares.size(), threshold)) {
      EXPECT_EQ(Join(shares, chosen), secret);
    }
    // Fewer shares than the threshold give something else.
    std::vector<size_t> too_few(threshold - 1);
    for (size_t i = 0; i < too_few.size(); ++i) too_few[i] = i;
    // For threshold 2 only a single share would be left, so the check runs for 3 and 5. The fixed
    // seed keeps the outcome the same on every run.
    if (threshold > 2) {
      EXPECT_NE(Join(shares, too_few), secret);
    }
  }
}

TEST(SecretSplitFieldTest, LimitsOfThresholdIndexesAndLengths) {
  // Enough for the largest threshold, 255, with a one-byte secret: 255 - 1 coefficients.
  uint8_t coefficients[254] = {};
  TkSplitState state{};
  // Thresholds run from 2 to 255. The calls here try the values just outside both ends and then
  // the upper end itself.
  EXPECT_EQ(TkSplitInit(&state, 1, coefficients), 15u);
  EXPECT_EQ(TkSplitInit(&state, 256, coefficients), 15u);
  ASSERT_EQ(TkSplitInit(&state, 255, coefficients), 0u);
  uint8_t share[2];
  const uint8_t secret = 7;
  for (int i = 1; i <= 255; ++i) ASSERT_EQ(TkSplitMakeShare(&state, share, &secret, 1), 0u);
  EXPECT_EQ(share[1], 255);
  // The index is one byte and starts at 1, so 255 shares use up all its values. Index 0 cannot
  // serve, because the polynomial at 0 is the secret itself.
  EXPECT_EQ(TkSplitMakeShare(&state, share, &secret, 1), kTkIntShareCeiling);

  // Two shares with one index have no weights; an empty secret gives one-byte shares.
  const uint8_t same[4] = {0x10, 3, 0x20, 3};
  uint8_t out[1];
  EXPECT_EQ(TkSplitJoin(out, 2, 2, same), 5u);
  // A new init also restarts the index count, which had reached its ceiling: the next shares are 1
  // and 2 again.
  ASSERT_EQ(TkSplitInit(&state, 2, coefficients), 0u);
  uint8_t empty_shares[2];
  ASSERT_EQ(TkSplitMakeShare(&state, empty_shares, nullptr, 0), 0u);
  // With no secret bytes a share is just its index, so the two shares lie side by side and can be
  // joined as they are with a share length of 1.
  ASSERT_EQ(TkSplitMakeShare(&state, empty_shares + 1, nullptr, 0), 0u);
  EXPECT_EQ(empty_shares[0], 1);
  EXPECT_EQ(empty_shares[1], 2);
  EXPECT_EQ(TkSplitJoin(out, 2, 1, empty_shares), 0u);
}

// The algorithm object: n shares of one secret through the encryption operations.
class SecretSplitTest : public ::testing::Test {
 protected:
  // n is the threshold, not the number of shares to be made. Splitting runs as encryption and
  // joining as decryption, so each object is set up for one direction; neither takes a key or a
  // chooser.
  void Set(uint32_t n) {
    ASSERT_EQ(TkSetAlgInfo(split_.get(), TkInfoSecretSplit, &n), kTkOk);
    ASSERT_EQ(TkSetAlgInfo(join_.get(), TkInfoSecretSplit, &n), kTkOk);
    ASSERT_EQ(TkEncryptInit(split_.get(), nullptr, nullptr, nullptr), kTkOk);
    ASSERT_EQ(TkDecryptInit(join_.get(), nullptr, nullptr, nullptr), kTkOk);
  }

  // One Update call makes one share. The secret is passed by reference because the algorithm
  // expects the same address for each share of a run, so a copy made here would be refused. The
  // status is returned unchecked for the tests that expect a refusal.
  TkStatus Share(const Bytes& secret, Bytes* share, TkAlgObject* random) {
    share->assign(secret.size() + 1, 0);
    uint32_t written = 0;
    return TkEncryptUpdate(split_.get(), share->data(), &written,
                           static_cast<uint32_t>(share->size()), secret.data(),
                           static_cast<uint32_t>(secret.size()), random, nullptr);
  }

  // Makes one complete run. count must be at least the threshold given to Set, or Final refuses;
  // after Final the next run starts again at index 1, without a new init.
  std::vector<Bytes> Shares(const Bytes& secret, size_t count, TkAlgObject* random) {
    std::vector<Bytes> shares(count);
    for (Bytes& share : shares) EXPECT_EQ(Share(secret, &share, random), kTkOk);
    // Starts at a value other than 0 to prove that Final itself sets it to 0: the shares already
    // came out of the Update calls.
    uint32_t written = 9;
    EXPECT_EQ(TkEncryptFinal(split_.get(), nullptr, &written, 0, random, nullptr), kTkOk);
    EXPECT_EQ(written, 0u);
    return shares;
  }

  // Update only collects a share when joining, so it gets no output buffer; the secret comes out
  // in JoinFinal.
  TkStatus AddShare(const Bytes& share) {
    uint32_t written = 0;
    return TkDecryptUpdate(join_.get(), nullptr, &written, 0, share.data(),
                           static_cast<uint32_t>(share.size()), nullptr, nullptr);
  }

  // 300 bytes are more than the longest secret in these tests, 217. After a failure the output is
  // emptied, so old or partial bytes cannot pass for a secret.
  TkStatus JoinFinal(Bytes* secret) {
    secret->assign(300, 0);
    uint32_t written = 0;
    TkStatus status = TkDecryptFinal(join_.get(), secret->data(), &written,
                                     static_cast<uint32_t>(secret->size()), nullptr, nullptr);
    secret->resize(status == kTkOk ? written : 0);
    return status;
  }

  // Can be called again and again on one fixture: a successful Final leaves join_ ready for the
  // next set of shares.
  Bytes JoinOf(const std::vector<Bytes>& shares, const std::vector<size_t>& chosen) {
    for (size_t i : chosen) EXPECT_EQ(AddShare(shares[i]), kTkOk);
    Bytes secret;
    EXPECT_EQ(JoinFinal(&secret), kTkOk);
    return secret;
  }

  AlgObject split_;
  AlgObject join_;
};

TEST_F(SecretSplitTest, TwoSharesOfOneByteJoinInEitherOrder) {
  Set(2);
  toy_random::Generator random(1);
  std::vector<Bytes> shares = Shares({0x41}, 2, random.get());
  EXPECT_EQ(shares[0].size(), 2u);
  EXPECT_EQ(shares[0][1], 1);
  EXPECT_EQ(shares[1][1], 2);
  EXPECT_EQ(ToHex(JoinOf(shares, {0, 1})), "41");
  EXPECT_EQ(ToHex(JoinOf(shares, {1, 0})), "41");
}

TEST_F(SecretSplitTest, RandomSecretsJoinFromEveryThresholdSubset) {
  std::mt19937 random(11);
  Set(3);
  toy_random::Generator generator(42);
  for (size_t length : {1u, 16u, 217u}) {
    SCOPED_TRACE(length);
    Bytes secret = crypto_test::RandomBytes(random, length);
    std::vector<Bytes> shares = Shares(secret, 7, generator.get());  // 7 shares, any 3 do
    // 35 subsets for each length. ASSERT stops at the first wrong one, since shares left over in
    // join_ could disturb the joins after it.
    for (const auto& chosen : Subsets(7, 3)) ASSERT_EQ(JoinOf(shares, chosen), secret);
  }
}

TEST_F(SecretSplitTest, TheSameRandomBytesGiveTheSameShares) {
  Set(3);
  Bytes secret = crypto_test::ToBytes("a secret of some length");
  // Equal seeds give equal coefficients, so a and b must match in every byte, indexes included.
  // Seed 8 changes the shares but not the secret they join to.
  toy_random::Generator first(7), again(7), other(8);
  std::vector<Bytes> a = Shares(secret, 3, first.get());
  std::vector<Bytes> b = Shares(secret, 3, again.get());
  std::vector<Bytes> c = Shares(secret, 3, other.get());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(JoinOf(c, {2, 0, 1}), secret);
}

TEST_F(SecretSplitTest, CountingRules) {
  Set(3);
  toy_random::Generator random(3);
  Bytes secret = crypto_test::ToBytes("count");
  Bytes share;
  // Too few shares made, then a different secret at another address.
  ASSERT_EQ(Share(secret, &share, random.get()), kTkOk);
  ASSERT_EQ(Share(secret, &share, random.get()), kTkOk);
  uint32_t written = 0;
  // Two of the three needed shares are made. The refusal does not discard them, so a third one
  // below is enough for Final to succeed.
  EXPECT_EQ(TkEncryptFinal(split_.get(), nullptr, &written, 0, nullptr, nullptr),
            kTkSharesInconsistent);
  // Same bytes at another address: the refusal shows that the address counts, not just the
  // content. The run goes on with the original secret afterwards.
  Bytes copy = secret;
  EXPECT_EQ(Share(copy, &share, random.get()), kTkBadData);
  ASSERT_EQ(Share(secret, &share, random.get()), kTkOk);
  EXPECT_EQ(TkEncryptFinal(split_.get(), nullptr, &written, 0, nullptr, nullptr), kTkOk);

  std::vector<Bytes> shares = Shares(secret, 4, random.get());
  // An extra share is ignored; fewer than n cannot be joined; lengths must agree.
  EXPECT_EQ(JoinOf(shares, {3, 1, 0, 2}), secret);
  ASSERT_EQ(AddShare(shares[0]), kTkOk);
  ASSERT_EQ(AddShare(shares[1]), kTkOk);
  Bytes joined;
  // A failed join keeps the two shares it has. The two refused additions that follow do not harm
  // them either, so adding shares[2] completes the set.
  EXPECT_EQ(JoinFinal(&joined), kTkSharesMissing);
  // Three bytes, where the shares of "count" have 5 + 1 = 6.
  EXPECT_EQ(AddShare(Bytes(3, 1)), kTkBadLength);
  EXPECT_EQ(AddShare(Bytes()), kTkBadData);
  ASSERT_EQ(AddShare(shares[2]), kTkOk);
  EXPECT_EQ(JoinFinal(&joined), kTkOk);
  EXPECT_EQ(joined, secret);
}

TEST_F(SecretSplitTest, BadArguments) {
  for (uint32_t n : {0u, 1u, 256u}) {
    AlgObject object;
    EXPECT_EQ(TkSetAlgInfo(object.get(), TkInfoSecretSplit, &n), kTkBadParameter) << n;
  }
  AlgObject object;
  EXPECT_EQ(TkSetAlgInfo(object.get(), TkInfoSecretSplit, nullptr), kTkBadParameter);

  Set(2);
  Bytes secret = {1, 2, 3};
  Bytes share;
  EXPECT_EQ(Share(secret, &share, nullptr), kTkInvalidRandomObject);
  // Both the secret and the random object are unusable here, and the status shows that the empty
  // secret is noticed first. The field routines, in contrast, accept an empty secret.
  EXPECT_EQ(Share(Bytes(), &share, nullptr), kTkBadData);
  toy_random::Generator random(1);
  uint8_t small[3];
  uint32_t written = 0;
  // A share of a three-byte secret takes four bytes, one more than small has. The call reports the
  // size it needs in written.
  EXPECT_EQ(TkEncryptUpdate(split_.get(), small, &written, sizeof small, secret.data(), 3,
                            random.get(), nullptr),
            kTkBufferTooSmall);
  EXPECT_EQ(written, 4u);
  // A join's final call needs room for the secret.
  std::vector<Bytes> shares = Shares(secret, 2, random.get());
  ASSERT_EQ(AddShare(shares[0]), kTkOk);
  ASSERT_EQ(AddShare(shares[1]), kTkOk);
  EXPECT_EQ(TkDecryptFinal(join_.get(), small, &written, 2, nullptr, nullptr), kTkBufferTooSmall);
  EXPECT_EQ(written, 3u);
}

}  // namespace
