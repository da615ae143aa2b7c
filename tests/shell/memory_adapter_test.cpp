// The engine's memory adapter: blocks of the host's memory manager and growable arrays.
#include "shell/memory_adapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/utilcore/memory.h"

namespace {

size_t BlockSize(const void* block) { return Util::GetMemoryManager()->BlockSize(block); }

std::vector<int32_t> Elements(const void* array, size_t count) {
  std::vector<int32_t> out(count);
  std::memcpy(out.data(), array, count * sizeof(int32_t));
  return out;
}

class MemoryAdapterTest : public ::testing::Test {
 protected:
  // Inserts value at index of an int32 array with count elements.
  void* Insert(void* array, int32_t value, unsigned short index, unsigned short count,
               unsigned short grow) {
    return mem_.ArrayInsert(array, &value, sizeof value, index, count, grow);
  }
  LXBMem mem_;
};

}  // namespace

TEST_F(MemoryAdapterTest, BlocksComeFromTheHostManagerAndNullIsIgnored) {
  void* a = mem_.Alloc(24);
  void* b = mem_.NewBlock(8);
  void* c = mem_.Alloc64(40);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(BlockSize(a), 24u);
  EXPECT_EQ(BlockSize(c), 40u);
  mem_.Free(a);
  mem_.FreeBlock(b);
  mem_.Dispose(c);
  mem_.Free(nullptr);
  mem_.FreeBlock(nullptr);
  mem_.Dispose(nullptr);
  EXPECT_EQ(mem_.Alloc(-1), nullptr) << "a negative size is never satisfied";
  EXPECT_EQ(mem_.NewBlock(-100), nullptr);
}

TEST_F(MemoryAdapterTest, ResizeKeepsTheContentsAndSizeZeroFrees) {
  void* block = mem_.Realloc(nullptr, 4);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  block = mem_.Realloc(block, 4096);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockSize(block), 4096u);
  EXPECT_STREQ(static_cast<char*>(block), "abc");
  EXPECT_EQ(mem_.Realloc(block, 0), nullptr);
  EXPECT_EQ(mem_.Realloc(nullptr, 0), nullptr);
}

TEST_F(MemoryAdapterTest, InsertIntoNoArrayMakesRoomForOneGrowthStep) {
  void* array = Insert(nullptr, 7, 0, 0, 5);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(BlockSize(array), 5 * sizeof(int32_t));
  EXPECT_EQ(Elements(array, 1), std::vector<int32_t>{7});
  mem_.Free(array);
}

TEST_F(MemoryAdapterTest, InsertMovesLaterElementsUpAndAppendsAtTheEnd) {
  void* array = nullptr;
  unsigned short count = 0;
  for (int32_t v : {10, 20, 30}) array = Insert(array, v, count, count, 4), ++count;
  array = Insert(array, 15, 1, count++, 4);
  EXPECT_EQ(Elements(array, count), (std::vector<int32_t>{10, 15, 20, 30}));
  EXPECT_EQ(BlockSize(array), 4 * sizeof(int32_t)) << "full, not yet grown";
  array = Insert(array, 5, 0, count++, 4);
  EXPECT_EQ(BlockSize(array), 8 * sizeof(int32_t)) << "grown by one step";
  EXPECT_EQ(Elements(array, count), (std::vector<int32_t>{5, 10, 15, 20, 30}));
  mem_.Free(array);
}

TEST_F(MemoryAdapterTest, ArraysReallocateOncePerGrowthStep) {
  void* array = nullptr;
  size_t grows = 0;
  size_t lastSize = 0;
  for (unsigned short count = 0; count < 12; ++count) {
    array = Insert(array, count, count, count, 5);
    ASSERT_NE(array, nullptr);
    if (BlockSize(array) != lastSize) ++grows, lastSize = BlockSize(array);
  }
  EXPECT_EQ(grows, 3u);
  EXPECT_EQ(lastSize, 15 * sizeof(int32_t));
  EXPECT_EQ(Elements(array, 12), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  mem_.Free(array);
}

TEST_F(MemoryAdapterTest, AFullArrayWithoutAGrowthStepRefusesTheInsertAndStaysValid) {
  void* array = Insert(nullptr, 1, 0, 0, 2);
  array = Insert(array, 2, 1, 1, 2);
  EXPECT_EQ(Insert(array, 3, 2, 2, 0), nullptr);
  EXPECT_EQ(Elements(array, 2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Insert(nullptr, 3, 0, 0, 0), nullptr) << "no room at all";
  int32_t value = 9;
  EXPECT_EQ(mem_.ArrayInsert(array, &value, 0, 0, 2, 2), array) << "zero-sized elements";
  mem_.Free(array);
}

TEST_F(MemoryAdapterTest, RemoveMovesLaterElementsDownAndZeroesTheLastPlace) {
  void* array = nullptr;
  for (unsigned short i = 0; i < 4; ++i) array = Insert(array, 100 + i, i, i, 4);
  array = mem_.ArrayRemove(array, sizeof(int32_t), 1, 4);
  EXPECT_EQ(Elements(array, 4), (std::vector<int32_t>{100, 102, 103, 0}));
  array = mem_.ArrayRemove(array, sizeof(int32_t), 2, 3);
  EXPECT_EQ(Elements(array, 4), (std::vector<int32_t>{100, 102, 0, 0})) << "last: nothing moves";
  EXPECT_EQ(BlockSize(array), 4 * sizeof(int32_t)) << "the block is not shrunk";
  EXPECT_EQ(mem_.ArrayRemove(nullptr, sizeof(int32_t), 0, 1), nullptr);
  mem_.Free(array);
}
