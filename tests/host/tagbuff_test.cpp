// The engine's tagged buffer: every kind round trips, lookups answer as the engine expects,
// and damaged or mismatched stored data fails cleanly (the sanitizers watch the reads).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/olengine/values.h"

namespace {

TagBuff EveryKind() {
  TagBuff b;
  EXPECT_EQ(b.PutText(1, "text"), kTagOk);
  EXPECT_EQ(b.PutString(2, OEString("string object")), kTagOk);
  const unsigned char raw[] = {0, 1, 2, 0xFF};
  EXPECT_EQ(b.PutRaw(3, raw, sizeof raw), kTagOk);
  EXPECT_EQ(b.PutU32(4, 0xFFFFFFFFu), kTagOk);
  EXPECT_EQ(b.PutI32(5, -7), kTagOk);
  EXPECT_EQ(b.PutI16(6, -300), kTagOk);
  EXPECT_EQ(b.PutU16(7, 65535), kTagOk);
  EXPECT_EQ(b.PutU8(8, 200), kTagOk);
  EXPECT_EQ(b.PutDate(9, OEDateTime(2026, 12, 27, 14, 5, 9)), kTagOk);
  TagBuff inner;
  EXPECT_EQ(inner.PutU16(1, 42), kTagOk);
  EXPECT_EQ(b.PutNested(10, inner), kTagOk);
  EXPECT_EQ(b.PutU64(11, 5), kTagOk);
  return b;
}

}  // namespace

TEST(TagBuffTest, EveryKindRoundTripsThroughStoredBytes) {
  TagBuff written = EveryKind();
  TagBuff b(written.GetCurrentOffset(), written.GetBufferPointer(), 0);
  ASSERT_TRUE(b.IsValid());

  char text[16];
  ASSERT_EQ(b.FindTag(1), kTagOk);
  ASSERT_EQ(b.ReadText(text, sizeof text), kTagOk);
  EXPECT_STREQ(text, "text");
  OEString s;
  ASSERT_EQ(b.FindTag(2), kTagOk);
  ASSERT_EQ(b.ReadString(s), kTagOk);
  EXPECT_STREQ(s.c_str(), "string object");
  unsigned char raw[8] = {};
  uint32_t length = 0;
  ASSERT_EQ(b.FindTag(3), kTagOk);
  ASSERT_EQ(b.ReadRaw(raw, sizeof raw, &length), kTagOk);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(raw[3], 0xFF);
  uint32_t u32 = 0;
  ASSERT_EQ(b.FindTag(4), kTagOk);
  ASSERT_EQ(b.Read(u32), kTagOk);
  EXPECT_EQ(u32, 0xFFFFFFFFu);
  int32_t i32 = 0;
  ASSERT_EQ(b.FindTag(5), kTagOk);
  ASSERT_EQ(b.Read(i32), kTagOk);
  EXPECT_EQ(i32, -7);
  int16_t i16 = 0;
  ASSERT_EQ(b.FindTag(6), kTagOk);
  ASSERT_EQ(b.Read(i16), kTagOk);
  EXPECT_EQ(i16, -300);
  uint16_t u16 = 0;
  ASSERT_EQ(b.FindTag(7), kTagOk);
  ASSERT_EQ(b.Read(u16), kTagOk);
  EXPECT_EQ(u16, 65535);
  uint8_t u8 = 0;
  ASSERT_EQ(b.FindTag(8), kTagOk);
  ASSERT_EQ(b.Read(u8), kTagOk);
  EXPECT_EQ(u8, 200);
  OEDateTime date;
  ASSERT_EQ(b.FindTag(9), kTagOk);
  ASSERT_EQ(b.ReadDate(date), kTagOk);
  EXPECT_EQ(date, OEDateTime(2026, 12, 27, 14, 5, 9));
  TagBuff nested;
  ASSERT_EQ(b.FindTag(10), kTagOk);
  ASSERT_EQ(b.ReadNested(nested), kTagOk);
  ASSERT_EQ(nested.FindTag(1), kTagOk);
  ASSERT_EQ(nested.Read(u16), kTagOk);
  EXPECT_EQ(u16, 42);
  // A 64-bit value is read as 32 bits when it fits (the engine's PIN placeholder does this).
  ASSERT_EQ(b.FindTag(11), kTagOk);
  ASSERT_EQ(b.Read(u32), kTagOk);
  EXPECT_EQ(u32, 5u);

  EXPECT_EQ(b.FindTag(12), kTagNotFound);
}

TEST(TagBuffTest, NextTagWalksInOrderAndAnswersNonZeroAtTheEnd) {
  TagBuff written = EveryKind();
  TagBuff b(written.GetCurrentOffset(), written.GetBufferPointer(), 0);
  std::vector<uint16_t> tags;
  uint16_t tag = 0;
  while (b.GetNextTag(&tag) == kTagOk) tags.push_back(tag);  // unread values are passed over
  EXPECT_EQ(tags, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_NE(b.GetNextTag(&tag), kTagOk);
  b.Rewind();
  ASSERT_EQ(b.GetNextTag(&tag), kTagOk);
  EXPECT_EQ(tag, 1);

  TagBuff empty(0, nullptr, 0);
  EXPECT_TRUE(empty.IsValid());
  EXPECT_NE(empty.GetNextTag(&tag), kTagOk);
  EXPECT_NE(empty.FindTag(1), kTagOk);
}

TEST(TagBuffTest, WrongKindsAndValuesThatDoNotFitFailAndLeaveTheValueReadable) {
  TagBuff b;
  b.PutText(1, "12");
  b.PutI16(2, -1);
  b.PutU32(3, 70000);
  b.PutRaw(4, "abcdef", 6);
  b.PutText(5, "a long text");
  uint32_t u32 = 0;
  int16_t i16 = 0;
  char small[4];
  char text[8];
  unsigned char raw[4];
  uint32_t length = 0;
  ASSERT_EQ(b.FindTag(1), kTagOk);
  EXPECT_EQ(b.Read(u32), kTagWrongKind) << "text as a number";
  EXPECT_EQ(b.ReadText(text, sizeof text), kTagOk) << "the value stays current";
  ASSERT_EQ(b.FindTag(2), kTagOk);
  EXPECT_EQ(b.Read(u32), kTagWrongKind) << "negative into unsigned";
  EXPECT_EQ(b.ReadText(text, sizeof text), kTagWrongKind) << "number as text";
  EXPECT_EQ(b.Read(i16), kTagOk);
  EXPECT_EQ(i16, -1);
  ASSERT_EQ(b.FindTag(3), kTagOk);
  EXPECT_EQ(b.Read(i16), kTagWrongKind) << "70000 into 16 bits";
  ASSERT_EQ(b.FindTag(4), kTagOk);
  EXPECT_EQ(b.ReadRaw(raw, sizeof raw, &length), kTagNoRoom) << "block larger than the buffer";
  EXPECT_EQ(b.ReadText(text, sizeof text), kTagWrongKind);
  ASSERT_EQ(b.FindTag(5), kTagOk);
  EXPECT_EQ(b.ReadText(small, sizeof small), kTagOk);
  EXPECT_STREQ(small, "a l") << "texts are cut to the buffer with their NUL";
  EXPECT_EQ(b.Read(u32), kTagNotFound) << "nothing current after a read";
}

TEST(TagBuffTest, DamagedDataFailsCleanlyAtEveryLength) {
  TagBuff written = EveryKind();
  const auto* bytes = static_cast<const unsigned char*>(written.GetBufferPointer());
  const uint32_t size = written.GetCurrentOffset();
  for (uint32_t cut = 1; cut < size; ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // Exactly as many bytes as kept, so a read past them is seen by the sanitizer.
    std::vector<unsigned char> copy(bytes, bytes + cut);
    TagBuff b(cut, copy.data(), 0);
    uint16_t tag = 0;
    short result = kTagOk;
    int values = 0;
    while ((result = b.GetNextTag(&tag)) == kTagOk) {
      char text[64];
      unsigned char raw[64];
      uint32_t length = 0;
      uint32_t u32 = 0;
      OEDateTime date;
      TagBuff nested;
      b.ReadText(text, sizeof text);
      b.ReadRaw(raw, sizeof raw, &length);
      b.Read(u32);
      b.ReadDate(date);
      b.ReadNested(nested);
      ++values;
    }
    EXPECT_LT(values, 11);
    EXPECT_NE(b.FindTag(11), kTagOk) << "the last value is cut";
  }

  const unsigned char notATagBuffer[] = {'X', 1, 1, 0, 4, 1, 0, 0, 0};
  TagBuff foreign(sizeof notATagBuffer, notATagBuffer, 0);
  EXPECT_FALSE(foreign.IsValid());
  EXPECT_EQ(foreign.FindTag(1), kTagCorrupt);

  // A length field claiming more than the buffer holds.
  const unsigned char hugeLength[] = {'T', 1, 1, 0, kTagText, 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  TagBuff lying(sizeof hugeLength, hugeLength, 0);
  EXPECT_EQ(lying.FindTag(1), kTagCorrupt);
  const unsigned char unknownKind[] = {'T', 1, 1, 0, 99, 0};
  TagBuff strange(sizeof unknownKind, unknownKind, 0);
  EXPECT_EQ(strange.FindTag(1), kTagCorrupt);

  TagBuff notNested;
  notNested.PutRaw(1, "zz", 2);
  TagBuff out;
  ASSERT_EQ(notNested.FindTag(1), kTagOk);
  EXPECT_EQ(notNested.ReadNested(out), kTagCorrupt);
}

TEST(TagBuffTest, AFixedBufferRefusesWhatDoesNotFitAndAGrowableOneGrows) {
  TagBuff fixed(1000, 0);
  std::string big(995, 'x');  // 3 + 4 + 995 bytes after the 2 of the header
  EXPECT_EQ(fixed.PutText(1, big.c_str()), kTagNoRoom);
  EXPECT_EQ(fixed.PutText(1, std::string(900, 'x').c_str()), kTagOk);
  EXPECT_EQ(fixed.PutText(2, std::string(100, 'y').c_str()), kTagNoRoom);
  EXPECT_LE(fixed.GetCurrentOffset(), 1000u);

  TagBuff growing(10, kTagBuffGrowable);
  EXPECT_EQ(growing.PutText(1, big.c_str()), kTagOk);
  growing.Reset();
  EXPECT_EQ(growing.GetCurrentOffset(), 2u);
  EXPECT_NE(growing.FindTag(1), kTagOk);
}
