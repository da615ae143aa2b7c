// The memory helpers, owned blocks and memory lists the toolkit stands on, and the engine's
// byte buffers.
#include "crypto/toolkit/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crypto/toolkit/buffer.h"
#include "crypto/toolkit/objects.h"
#include "crypto/toolkit/toolkit.h"

namespace {

TEST(MemoryTest, ZeroSizedBlocksAreRealBlocks) {
  auto* block = static_cast<uint8_t*>(TkMalloc(0));
  ASSERT_NE(block, nullptr);
  block[0] = 1;  // one usable byte
  // Resizing to zero does not free the block. It returns a live block that still has one usable
  // byte and still has to go to TkFree.
  block = static_cast<uint8_t*>(TkRealloc(block, 0));
  ASSERT_NE(block, nullptr);
  block[0] = 2;
  TkFree(block);
  TkFree(nullptr);

  // A null block makes TkRealloc act as a plain allocation. Growing to 64 and then shrinking to 2
  // must each keep the bytes that fit in both sizes.
  auto* grown = static_cast<uint8_t*>(TkRealloc(nullptr, 4));
  ASSERT_NE(grown, nullptr);
  std::memcpy(grown, "abcd", 4);
  grown = static_cast<uint8_t*>(TkRealloc(grown, 64));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(0, std::memcmp(grown, "abcd", 4));
  grown = static_cast<uint8_t*>(TkRealloc(grown, 2));
  EXPECT_EQ(0, std::memcmp(grown, "ab", 2));
  TkFree(grown);
}

TEST(MemoryTest, MoveHandlesOverlapBothWays) {
  char text[16] = "0123456789";
  // The six bytes "012345" land on positions 2 to 7, giving "01" + "012345" + "89". A forward byte
  // copy would read back bytes it had just written and leave "0101010189".
  TkMemMove(text + 2, text, 6);  // destination above the source: copied backwards
  EXPECT_STREQ(text, "0101234589");
  std::strcpy(text, "0123456789");
  // Here the destination lies below the source, so the copy has to run forwards: "234567" goes to
  // the front and the old tail "6789" stays.
  TkMemMove(text, text + 2, 6);
  EXPECT_STREQ(text, "2345676789");
  TkMemMove(text, text, 10);
  EXPECT_STREQ(text, "2345676789");
}

TEST(MemoryTest, ComparisonsAndStrings) {
  EXPECT_EQ(TkMemCompare("abc", "abd", 0), 0);
  EXPECT_EQ(TkMemCompare("abc", "abc", 3), 0);
  // The result is the difference of the first unequal bytes, here 1 - 255 = -254. With signed
  // bytes 0xff would be -1 and the sign would turn round.
  EXPECT_EQ(TkMemCompare("ab\x01", "ab\xff", 3), 1 - 255);  // bytes compare unsigned
  EXPECT_EQ(TkMemCompare("b", "a", 1), 1);
  // The string comparison answers the reverse of the usual sense.
  EXPECT_EQ(TkStrCompare("a", "b"), 1);
  EXPECT_EQ(TkStrCompare("b", "a"), -1);
  EXPECT_EQ(TkStrCompare("abc", "abc"), 0);
  // A string that ends first counts as the smaller one, so in the reversed sense the prefix "ab"
  // answers 1, just as "a" does against "b".
  EXPECT_EQ(TkStrCompare("ab", "abc"), 1);
  char copy[8];
  TkStrCopy(copy, "hello");
  EXPECT_STREQ(copy, "hello");
  EXPECT_EQ(TkStrLength(copy), 5u);
  EXPECT_EQ(TkStrLength(""), 0u);
  TkMemSet(copy, 'x', 0);
  EXPECT_STREQ(copy, "hello");
  TkMemSet(copy, 'x', 2);
  EXPECT_STREQ(copy, "xxllo");
}

TEST(BufferTest, WipeFillsTheWholeCapacity) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  Buffer buffer(16);
  ASSERT_NE(buffer.GetData(), nullptr);
  EXPECT_EQ(buffer.GetLength(), 0u);
  std::memcpy(buffer.GetData(), bytes, 4);
  // Writing through GetData does not move the length. It stays 0 until SetLength states how many
  // bytes count.
  ASSERT_TRUE(buffer.SetLength(4));
  buffer.Wipe();
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(buffer.GetData()[i], 0xFF) << i;
  // A refused length leaves the old one in place, and the wipe before it did not change the length
  // either.
  EXPECT_FALSE(buffer.SetLength(17));  // past the capacity
  EXPECT_EQ(buffer.GetLength(), 4u);
}

TEST(BufferTest, ConcatSplitAndEquals) {
  const uint8_t head_bytes[3] = {'a', 'b', 'c'};
  const uint8_t tail_bytes[2] = {'d', 'e'};
  Buffer head(head_bytes, 3), tail(tail_bytes, 2);
  Buffer* joined = Buffer::Concat(&head, &tail);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(joined->GetData()), joined->GetLength()), "abcde");
  EXPECT_EQ(Buffer::Concat(&head, nullptr), nullptr);

  // A null rest asks Split to supply the second buffer. Cutting "abcde" at 3 gives "abc" and "de",
  // both released by the caller below.
  Buffer* rest = nullptr;
  Buffer* first = Buffer::Split(joined, 3, &rest);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(rest, nullptr);
  EXPECT_TRUE(Buffer::Equals(first, &head));
  EXPECT_TRUE(Buffer::Equals(rest, &tail));
  EXPECT_FALSE(Buffer::Equals(first, rest));
  EXPECT_EQ(Buffer::Split(joined, 6, &rest), nullptr);  // past the length: no split, no overrun
  // Splitting five bytes at 1 leaves four for a rest of capacity 1. The failed call must leave the
  // caller's pointer as it was.
  Buffer small(1);
  Buffer* small_rest = &small;
  EXPECT_EQ(Buffer::Split(joined, 1, &small_rest), nullptr);  // the given rest cannot hold 4
  EXPECT_EQ(small_rest, &small);
  DeleteOwned(&first);
  DeleteOwned(&rest);
  DeleteOwned(&joined);
  EXPECT_EQ(joined, nullptr);
  // The first call cleared the pointer, so this one meets null and must do nothing.
  DeleteOwned(&joined);
}

// The count is kept in the first byte of the block being cleaned, so a kept block shows its own
// count and a new block starts again from 0.
void CountCleanup(void* data) { ++*static_cast<uint8_t*>(data); }

TEST(TkBufferTest, CleanupRunsOnEveryResizeAndOnRelease) {
  TkBuffer buffer;
  TkBufferInit(&buffer);
  ASSERT_EQ(TkBufferResize(&buffer, 8), kTkOk);
  // The function is installed after the first resize, so that allocation is not counted. The byte
  // is then set to 0 as the starting count.
  buffer.free = CountCleanup;
  buffer.data[0] = 0;
  ASSERT_EQ(TkBufferResize(&buffer, 8), kTkOk);  // same size: kept, but cleaned up
  EXPECT_EQ(buffer.data[0], 1);
  ASSERT_EQ(TkBufferResize(&buffer, 32), kTkOk);
  EXPECT_EQ(buffer.length, 32u);
  EXPECT_EQ(buffer.data[0], 0);  // a new, cleared block
  TkBufferFree(&buffer);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.length, 0u);
}

TEST(MemListTest, ObjectMemoryIsTrackedUntilReset) {
  TkAlgObject* object = nullptr;
  ASSERT_EQ(TkCreateAlgObject(&object), kTkOk);
  void* blocks[25];
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(TkMemAlloc(&object->head, &blocks[i], 16), kTkOk);
  }
  EXPECT_EQ(object->head.memList.count, 25u);
  EXPECT_EQ(object->head.memList.capacity, 30u);  // grows ten entries at a time
  // Growing a listed block updates its entry and adds none, so the count stays at 25 even if the
  // block moves. The caller's pointer is passed by address for that reason.
  ASSERT_EQ(TkMemRealloc(&object->head, &blocks[3], 4000), kTkOk);
  EXPECT_EQ(object->head.memList.count, 25u);
  std::memset(blocks[3], 0x33, 4000);
  void* fresh = nullptr;
  ASSERT_EQ(TkMemRealloc(&object->head, &fresh, 8), kTkOk);  // an unlisted block is recorded
  EXPECT_EQ(object->head.memList.count, 26u);

  int marker = 0;
  // The address of marker serves as the key of the record, and its value plays no part.
  ASSERT_EQ(TkAddInfo(&object->head, &marker, blocks[0]), kTkOk);
  void* found = nullptr;
  EXPECT_EQ(TkFindInfo(&object->head, &found, &marker), kTkOk);
  EXPECT_EQ(found, blocks[0]);
  // The reset empties the block list and drops the info records too, yet the object itself remains
  // and still has to be destroyed.
  TkResetObjectMemory(&object->head);
  EXPECT_EQ(object->head.memList.count, 0u);
  EXPECT_EQ(TkFindInfo(&object->head, &found, &marker), kTkInfoMissing);
  TkDestroyAlgObject(&object);
}

}  // namespace
