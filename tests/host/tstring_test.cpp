// The host string type: representation, sharing, growth and the free helpers.
#include "host/utilcore/tstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/utilcore/strings.h"
#include "host/win.h"

#include "hostenv/host_doors.h"
#include "support/host_fixture.h"

using Util::TString;

namespace {

uint32_t FirstWord(const TString& s) {
  uint32_t word = 0;
  std::memcpy(&word, s.GetRep(), 4);
  return word;
}

uint32_t TrailingGuard(const TString& s) {
  uint32_t guard = 0;
  std::memcpy(&guard, reinterpret_cast<const char*>(s.GetRep()) + s.GetRep()->blockSize - 4, 4);
  return guard;
}

}  // namespace

TEST(TStringTest, NewRepresentationHasItsHeaderAndGuards) {
  TString s("abc");
  EXPECT_EQ(FirstWord(s), 0x24010001u);
  EXPECT_EQ(s.GetRep()->blockSize, 40u);  // (3 + 38) rounded down to even
  EXPECT_EQ(s.GetRep()->length, 4u);
  EXPECT_EQ(s.GetRep()->guard, Util::kRepGuard);
  EXPECT_EQ(TrailingGuard(s), Util::kRepGuard);
  EXPECT_EQ(reinterpret_cast<char*>(s.GetRep()) + 32, s.RawPointer());
  EXPECT_STREQ(s.c_str(), "abc");
}

TEST(TStringTest, EmptyStringIsSharedStaticAndNeverCounted) {
  TString::Rep* empty = TString::GetEmptyRep();
  EXPECT_EQ(empty->flags, 0x09);
  EXPECT_EQ(empty->length, 1u);
  {
    TString a;
    TString b(a);
    TString c("");
    TString d(static_cast<const char*>(nullptr));
    EXPECT_EQ(a.GetRep(), empty);
    EXPECT_EQ(b.GetRep(), empty);
    EXPECT_EQ(c.GetRep(), empty);
    EXPECT_EQ(d.GetRep(), empty);
    EXPECT_EQ(empty->holders, 1);
  }
  EXPECT_EQ(empty->holders, 1);
  EXPECT_EQ(empty->Chars()[0], '\0');
}

TEST(TStringTest, HoldersAreCountedAndTheLastReleaseLeavesTheEmptyString) {
  TString a("shared");
  TString b(a);
  TString c;
  c = a;
  EXPECT_EQ(a.GetRep(), b.GetRep());
  EXPECT_EQ(a.GetRep()->holders, 3);
  b.Release();
  c.Release();
  EXPECT_EQ(a.GetRep()->holders, 1);
  EXPECT_EQ(b.GetRep(), TString::GetEmptyRep());
  a.Release();
  EXPECT_EQ(a.GetRep(), TString::GetEmptyRep());
}

TEST(TStringTest, CopyOnWriteLeavesOtherHoldersAlone) {
  TString a("base");
  TString b(a);
  b.Append("+more");
  EXPECT_STREQ(a.c_str(), "base");
  EXPECT_STREQ(b.c_str(), "base+more");
  EXPECT_EQ(a.GetRep()->holders, 1);
  TString c(a);
  c.Clear();
  EXPECT_STREQ(a.c_str(), "base");
  EXPECT_TRUE(c.IsEmpty());
  TString d(a);
  d = "other";
  EXPECT_STREQ(a.c_str(), "base");
  EXPECT_STREQ(d.c_str(), "other");
}

TEST(TStringTest, HolderCountNeverWraps) {
  TString a("many holders");
  std::vector<TString> copies(65534, a);
  ASSERT_EQ(a.GetRep()->holders, 65535);
  TString one_more(a);
  EXPECT_NE(one_more.GetRep(), a.GetRep());
  EXPECT_EQ(one_more.GetRep()->holders, 1);
  EXPECT_STREQ(one_more.c_str(), "many holders");
  EXPECT_EQ(a.GetRep()->holders, 65535);
  copies.clear();
  EXPECT_EQ(a.GetRep()->holders, 1);
}

TEST(TStringTest, AppendingToTheEmptyStringAllocatesExactlyOrShares) {
  TString s;
  s.Append("abc");
  EXPECT_EQ(s.GetRep()->blockSize, 40u);  // (4 + 37) rounded down to even
  EXPECT_STREQ(s.c_str(), "abc");

  TString other("xyz");
  TString t;
  t.Append(other);
  EXPECT_EQ(t.GetRep(), other.GetRep());
  EXPECT_EQ(other.GetRep()->holders, 2);

  TString u("keep");
  TString::Rep* before = u.GetRep();
  u.Append(TString());
  u.Append("");
  EXPECT_EQ(u.GetRep(), before);
}

TEST(TStringTest, RoomRoundingTable) {
  struct Case {
    size_t wanted;
    size_t cap;
  };
  const Case kCases[] = {{0, 32},   {1, 32},      {32, 32},     {33, 64},      {64, 64},
                         {65, 128}, {4096, 4096}, {4097, 8192}, {8192, 12288}, {8193, 12288}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(Util::TStringCap(c.wanted), c.cap);
  }
}

TEST(TStringTest, ReserveOnUniqueStringWithRoomChangesNothing) {
  TString s("0123456789");
  TString::Rep* rep = s.GetRep();
  uint64_t block = rep->blockSize;
  s.Reserve(false, 5);
  EXPECT_EQ(s.GetRep(), rep);
  EXPECT_EQ(s.GetRep()->blockSize, block);
  s.Reserve(false, 0);
  EXPECT_EQ(s.GetRep()->blockSize, block);
}

TEST(TStringTest, UniqueStringGrowsInPlaceByCap) {
  TString s("x");
  for (int i = 0; i < 100; ++i) s.Append("y");
  EXPECT_EQ(s.GetLength(), 101u);
  EXPECT_EQ(s.GetRep()->blockSize, 128u + 36u);
  EXPECT_EQ(TrailingGuard(s), Util::kRepGuard);
  std::string big(5000, 'z');
  s.Append(big.c_str());
  EXPECT_EQ(s.GetRep()->blockSize, 8192u + 36u);
  EXPECT_EQ(TrailingGuard(s), Util::kRepGuard);
}

TEST(TStringTest, SharedKeepReserveCopiesHeaderAndText) {
  TString a("text");
  char* writable = a.GetBuffer();
  ASSERT_NE(writable, nullptr);
  EXPECT_TRUE(a.GetRep()->flags & Util::kRepFlagWritable);
  TString b(a);
  b.Reserve(false, 100);
  EXPECT_NE(b.GetRep(), a.GetRep());
  EXPECT_STREQ(b.c_str(), "text");
  EXPECT_EQ(b.GetRep()->holders, 1);
  EXPECT_EQ(b.GetRep()->blockSize, 128u + 36u);
  EXPECT_TRUE(b.GetRep()->flags & Util::kRepFlagWritable);  // carried along
  EXPECT_EQ(a.GetRep()->holders, 1);
}

TEST(TStringTest, MidTable) {
  struct Case {
    int64_t start;
    int64_t count;
    const char* expected;
  };
  const Case kCases[] = {{2, 3, "cde"}, {4, -1, "ef"}, {4, 10, "ef"}, {6, 1, ""},
                         {-1, 2, ""},   {0, 0, ""},    {0, -2, ""},   {0, 6, "abcdef"}};
  TString s("abcdef");
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
    EXPECT_STREQ(s.Mid(c.start, c.count).c_str(), c.expected);
  }
  EXPECT_TRUE(TString().Mid(0, -1).IsEmpty());
}

TEST(TStringTest, ReplaceAllSearchesBehindEachReplacement) {
  TString s("a&b&c");
  EXPECT_EQ(TStringReplaceAll(s, "&", "&&", Util::kCaseSensitive), 2);
  EXPECT_STREQ(s.c_str(), "a&&b&&c");

  TString t("Bank bank BANK");
  EXPECT_EQ(TStringReplaceAll(t, "bank", "FI", Util::kCaseInsensitive), 3);
  EXPECT_STREQ(t.c_str(), "FI FI FI");

  TString shared("xx");
  TString other(shared);
  EXPECT_EQ(TStringReplaceAll(shared, "x", "yz", Util::kCaseSensitive), 2);
  EXPECT_STREQ(shared.c_str(), "yzyz");
  EXPECT_STREQ(other.c_str(), "xx");

  TString none("abc");
  EXPECT_EQ(TStringReplaceAll(none, "", "q", Util::kCaseSensitive), 0);
  EXPECT_STREQ(none.c_str(), "abc");
}

TEST(TStringTest, TokenizeTakesDelimitersAsASet) {
  std::vector<TString> tokens;
  EXPECT_EQ(TokenizeTString(TString(",,a,,b,"), ",", tokens), 2);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_STREQ(tokens[0].c_str(), "a");
  EXPECT_STREQ(tokens[1].c_str(), "b");
  EXPECT_EQ(TokenizeTString(TString(""), ",", tokens), 0);
  EXPECT_TRUE(tokens.empty());
  EXPECT_EQ(TokenizeTString(TString("12=03-05-2026<SEP>14=01-02-2026"), "<SEP>", tokens), 2);
  EXPECT_STREQ(tokens[1].c_str(), "14=01-02-2026");
}

TEST(TStringTest, PositionalFormatting) {
  struct Case {
    const char* format;
    const char* a1;
    const char* a2;
    const char* expected;
  };
  const Case kCases[] = {
      {"%2 and %1", "x", "y", "y and x"},
      {"%1%1", "ab", nullptr, "abab"},
      {"100%", "x", nullptr, "100%"},
      {"%q and %1", "x", nullptr, "%q and x"},
      {"%0 stays %1", "x", nullptr, "%0 stays x"},
      {"%1 is %2", nullptr, "b", "%1 is b"},
      {"%1", "%1", nullptr, "%1"},  // inserted text is never searched again
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    TString out;
    FormatTString(out, TString(c.format), c.a1, c.a2);
    EXPECT_STREQ(out.c_str(), c.expected);
  }
  EXPECT_STREQ(FormatTString(TString("%1-%2"), "a", "b").c_str(), "a-b");
}

TEST(TStringTest, FormatReplacesTheText) {
  TString s("old");
  TString shared(s);
  s.Format("%d items of %s", 3, "bank");
  EXPECT_STREQ(s.c_str(), "3 items of bank");
  EXPECT_STREQ(shared.c_str(), "old");
}

TEST(TStringTest, ComparisonIgnoresCaseAndOrdersMaps) {
  EXPECT_TRUE(TString("Checking") == TString("CHECKING"));
  EXPECT_TRUE(TString("abc") < TString("abd"));
  EXPECT_FALSE(TString("b") < TString("A"));
  struct Case {
    const char* a;
    const char* b;
    int flag;
    int expected;
  };
  const Case kCases[] = {{"Checking", "CHECKING", 0, 0},
                         {"Checking", "CHECKING", 1, 1},
                         {"abc", "abd", 0, -1},
                         {"b", "a", 0, 1},
                         {"", "", 0, 0},
                         {"\xC9", "\xE9", 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Util::CompareStrings(c.a, c.b, c.flag), c.expected);
  }
}

class TStringResourceTest : public LxTest::HostFixture {
 protected:
  // A module whose string list 106 holds entry 17, laid out as the resource compiler writes it:
  // the 16-bit index, the text and its NUL, padded to an even length.
  static HINSTANCE Module() {
    static const char kList[] = "\x11\x00Update Financial Institutions";
    static const LXResourceEntry kEntries[] = {
        {kResTypeStringList, 106, reinterpret_cast<const unsigned char*>(kList), sizeof kList}};
    static const LXResourceSection kSection = {1, kEntries};
    static HINSTANCE instance = LXRegisterModule("tstring-test", &kSection);
    return instance;
  }
};

TEST_F(TStringResourceTest, LoadStringReadsTheModulesListsAndKeepsTextOnFailure) {
  TString s("previous");
  EXPECT_FALSE(s.LoadStringA(Module(), 106, 999));
  EXPECT_STREQ(s.c_str(), "previous");
  EXPECT_TRUE(s.LoadStringA(Module(), 106, 17));
  EXPECT_STREQ(s.c_str(), "Update Financial Institutions");
}

// The host's memory refuses an allocation: no operation writes past the room it has, and each
// leaves the string as it was.
class TStringOutOfMemoryTest : public ::testing::Test {
 protected:
  void TearDown() override { Host::FailNthAllocation(0); }
};

TEST_F(TStringOutOfMemoryTest, GrowthThatCannotBeHadLeavesTheText) {
  const std::string longText(300, 'x');
  TString s("abc");
  s.Reserve(false, 1);  // unique, room for 32
  Host::FailNthAllocation(1);
  EXPECT_FALSE(s.Reserve(false, 500));
  EXPECT_TRUE(Host::InjectedAllocationFailed());
  EXPECT_STREQ(s.c_str(), "abc");

  struct Case {
    const char* name;
    const char* initial;
    void (*change)(TString& s, const std::string& text);
  };
  const Case kCases[] = {
      {"append text", "abc", [](TString& t, const std::string& x) { t.Append(x.c_str()); }},
      {"append string", "abc",
       [](TString& t, const std::string& x) { t.Append(TString(x.c_str())); }},
      {"assign", "abc", [](TString& t, const std::string& x) { t = x.c_str(); }},
      {"replace", "abc",
       [](TString& t, const std::string& x) {
         EXPECT_EQ(TStringReplaceAll(t, "b", x.c_str(), Util::kCaseSensitive), 0);
       }},
      {"format", "a%1c", [](TString& t, const std::string& x) { FormatTString(t, t, x.c_str()); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TString unique(c.initial);
    std::string copy = longText;
    Host::FailNthAllocation(1);
    c.change(unique, copy);
    EXPECT_TRUE(Host::InjectedAllocationFailed());
    Host::FailNthAllocation(0);
    EXPECT_STREQ(unique.c_str(), c.initial);
    EXPECT_EQ(unique.GetLength(), std::strlen(c.initial));
  }
}

TEST_F(TStringOutOfMemoryTest, NewStringsThatCannotBeHadAreEmpty) {
  TString shared("shared text");
  TString other(shared);
  Host::FailNthAllocation(1);
  EXPECT_FALSE(other.Reserve(false, 40)) << "the copy of a shared text";
  EXPECT_STREQ(other.c_str(), "shared text");
  EXPECT_EQ(other.RawPointer(), shared.RawPointer()) << "still shared, never written";

  Host::FailNthAllocation(1);
  TString made("some text");
  EXPECT_STREQ(made.c_str(), "");
  Host::FailNthAllocation(1);
  EXPECT_STREQ(shared.Mid(2, 4).c_str(), "");
  TString left("left");
  Host::FailNthAllocation(1);
  EXPECT_STREQ(TStringConcat(left, shared).c_str(), "left");
  Host::FailNthAllocation(0);
  EXPECT_STREQ(shared.Mid(2, 4).c_str(), "ared");
}

TEST(StringsTest, XmlDecodeReadsShortEntitiesInTimeLinearInTheText) {
  struct Case {
    const char* text;
    const char* decoded;
  };
  const Case kCases[] = {{"a&amp;b&lt;&gt;&quot;&apos;", "a&b<>\"'"},
                         {"&#183;&#xB7;&#65;",
                          "\xB7\xB7"
                          "A"},
                         {"&#256;&#0;&#xZZ;&unknown;", "&#256;&#0;&#xZZ;&unknown;"},
                         {"& amp; &", "& amp; &"},
                         {"&#x00B7;", "&#x00B7;"}};  // longer than any entity it reads
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Util::XMLDecode(text);
    EXPECT_EQ(text, c.decoded);
  }
  // Every '&' of a long text without a near ';' once looked for one to the end of the text.
  std::string many(2u << 20, '&');
  many += ";";
  std::string expected = many;
  Util::XMLDecode(many);
  EXPECT_EQ(many, expected);
}
