// The amount buckets' index against a plain map: places found, added once, and kept through
// erasures that shift probe chains back, growth and clearing.
#include "bankfeeds/model/amount_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace {

void ExpectSame(const OLBAmountIndex& index, const std::map<int64_t, size_t>& expected,
                int64_t range) {
  ASSERT_EQ(index.size(), expected.size());
  for (int64_t cents = -range; cents <= range; ++cents) {
    const uint32_t* place = index.find(cents);
    auto held = expected.find(cents);
    if (held == expected.end()) {
      EXPECT_EQ(place, nullptr) << cents;
    } else {
      ASSERT_NE(place, nullptr) << cents;
      EXPECT_EQ(*place, held->second) << cents;
    }
  }
}

TEST(AmountIndexTest, PlacesSurviveErasuresGrowthAndClearing) {
  // Few distinct amounts in a small table: long probe chains that wrap around its end.
  constexpr int64_t kRange = 300;
  std::mt19937 random(7);
  std::uniform_int_distribution<int64_t> amount(-kRange, kRange);
  OLBAmountIndex index;
  std::map<int64_t, size_t> expected;
  for (size_t step = 0; step < 4000; ++step) {
    int64_t cents = amount(random);
    if (random() % 3 == 0) {
      index.erase(cents);
      expected.erase(cents);
    } else {
      auto [place, added] = index.try_emplace(cents, step);
      auto [held, fresh] = expected.try_emplace(cents, step);
      EXPECT_EQ(added, fresh) << cents;
      EXPECT_EQ(*place, held->second) << cents;
    }
    if (step % 500 == 0) ExpectSame(index, expected, kRange);
  }
  ExpectSame(index, expected, kRange);
  // A place is changed through the pointer, and every place is visited once.
  *index.try_emplace(expected.begin()->first, 0).first = 99;
  expected.begin()->second = 99;
  size_t visited = 0;
  index.ForEachPlace([&visited](uint32_t&) { ++visited; });
  EXPECT_EQ(visited, expected.size());
  index.reserve(10000);
  ExpectSame(index, expected, kRange);
  index.clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.find(expected.begin()->first), nullptr);
  index.erase(5);  // nothing to erase
  EXPECT_TRUE(index.try_emplace(5, 1).second);
}

}  // namespace
