// The sign-ons of a session: PINs kept in memory and wiped when replaced, the rules of the
// bank's profile, and a list that owns its items.
#include "host/olengine/pins.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PinListItemTest, AReplacedPinLeavesNothingOfItselfBehind) {
  PinListItem item(1234, "jdoe", "realm", 1);
  item.SetPin("secret99");
  const char* held = item.GetPin();
  item.SetPin("ab");
  // The same room holds the new PIN; the old one's characters are gone.
  ASSERT_EQ(item.GetPin(), held);
  EXPECT_EQ(std::string(held, 9), std::string("ab\0\0\0\0\0\0\0", 9));
  EXPECT_TRUE(item.HasPin());

  item.SetNewPin("newer123");
  held = item.GetNewPin();
  item.SetNewPin(nullptr);
  ASSERT_EQ(item.GetNewPin(), held);
  EXPECT_EQ(std::string(held, 9), std::string(9, '\0'));

  item.SetPin(nullptr);
  EXPECT_FALSE(item.HasPin());
  EXPECT_STREQ(item.GetPin(), "");
}

TEST(PinListItemTest, RulesOfTheProfileAreKeptAndALongestBelowTheShortestIsRaised) {
  PinListItem item(1234, "jdoe", nullptr, 0);
  EXPECT_EQ(item.GetRealm(), "");
  item.SetRules(6, 4, 3, true, false, false, true);
  EXPECT_EQ(item.GetMinPassword(), 6);
  EXPECT_EQ(item.GetMaxPassword(), 6);
  EXPECT_EQ(item.GetCharacterType(), 3);
  EXPECT_TRUE(item.AllowsSpaceChar());
  EXPECT_FALSE(item.AllowsSpecialChar());
  EXPECT_FALSE(item.IsChangePinAllowed());
  EXPECT_TRUE(item.IsChangePinRequired());
}

TEST(PinListTest, TheListOwnsItsItemsAndGrowsBeyondItsCapacity) {
  PinList list(1);
  for (uint32_t bid : {1u, 2u, 3u}) list.AddItem(new PinListItem(bid, "user", "realm", 0));
  list.AddItem(nullptr);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(2)->GetBID(), 3u);
  EXPECT_EQ(list.GetItem(3), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  list.AddItem(new PinListItem(4, "user", "realm", 0));  // freed with the list
}

}  // namespace
