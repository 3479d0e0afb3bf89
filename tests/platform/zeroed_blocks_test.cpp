// Zeroed blocks: every block comes zeroed, a given-back block serves the
// next taker that fits in it, and blocks in use are never handed out twice.
#include "platform/zeroed_blocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool AllZero(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] != 0) return false;
  return true;
}

TEST(ZeroedBlocksTest, ReusedBlocksComeCleared) {
  // A paint's buffer, dirtied and given back, then taken again smaller and larger.
  for (size_t size : {size_t(3 << 20), size_t(100), size_t(200 << 10)}) {
    uint8_t* first = TakeZeroedBlock(size);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(AllZero(first, size));
    std::memset(first, 0xA5, size);
    GiveBackZeroedBlock(first);
    for (size_t again : {size, size / 2, size + 4096}) {
      uint8_t* second = TakeZeroedBlock(again);
      ASSERT_NE(second, nullptr);
      EXPECT_TRUE(AllZero(second, again)) << size << " then " << again;
      std::memset(second, 0x5A, again);
      GiveBackZeroedBlock(second);
    }
  }
}

TEST(ZeroedBlocksTest, AGivenBackBlockServesTheNextPaint) {
  uint8_t* first = TakeZeroedBlock(1 << 20);
  GiveBackZeroedBlock(first);
  uint8_t* second = TakeZeroedBlock(600 << 10);
  EXPECT_EQ(second, first);  // its pages are already made
  GiveBackZeroedBlock(second);
}

TEST(ZeroedBlocksTest, BlocksInUseAreDistinct) {
  // A paint inside a paint, more deeply nested than blocks are kept.
  std::vector<uint8_t*> blocks;
  for (int i = 0; i < 7; ++i) {
    blocks.push_back(TakeZeroedBlock(size_t(64 + i * 50000)));
    ASSERT_NE(blocks.back(), nullptr);
    std::memset(blocks.back(), i + 1, size_t(64 + i * 50000));
  }
  for (int i = 0; i < 7; ++i) EXPECT_EQ(blocks[i][63], i + 1) << i;
  for (uint8_t* block : blocks) GiveBackZeroedBlock(block);
  {
    TZeroedBlock scoped(5000);
    EXPECT_EQ(scoped.Size(), 5000u);
    EXPECT_TRUE(AllZero(scoped.Data(), 5000));
  }
  EXPECT_EQ(TakeZeroedBlock(0), nullptr);
  GiveBackZeroedBlock(nullptr);
}

TEST(ZeroedBlocksTest, BlocksMadeAheadComeZeroAndDistinct) {
  // A start-up's takers, more of them than are made ahead, once the maker has
  // had its time and again after it finished and started over.
  for (int round = 0; round < 2; ++round) {
    StartMakingZeroedBlocksAhead();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const size_t sizes[] = {1228800, 1228800, 1228800, 387696, 382200, 3 << 20, 64 << 10, 9 << 20};
    std::vector<uint8_t*> blocks;
    for (size_t size : sizes) {
      blocks.push_back(TakeZeroedBlock(size));
      ASSERT_NE(blocks.back(), nullptr);
      EXPECT_TRUE(AllZero(blocks.back(), size)) << size;
      std::memset(blocks.back(), int(blocks.size()), size);
    }
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i][sizes[i] - 1], i + 1) << i;
    for (uint8_t* block : blocks) GiveBackZeroedBlock(block);
    FinishMakingZeroedBlocksAhead();
    uint8_t* again = TakeZeroedBlock(sizes[0]);
    EXPECT_TRUE(AllZero(again, sizes[0]));
    GiveBackZeroedBlock(again);
  }
}

#if defined(__SANITIZE_ADDRESS__)
// A write past the size asked for, or into a block given back, is caught as
// on the heap, though the block's memory goes on beyond it and is kept.
TEST(ZeroedBlocksDeathTest, OverrunsAndUsesAfterTheGiveBackAreCaught) {
  EXPECT_DEATH(
      {
        uint8_t* block = TakeZeroedBlock(100 << 10);
        block[100 << 10] = 1;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        uint8_t* block = TakeZeroedBlock(100 << 10);
        GiveBackZeroedBlock(block);
        block[10] = 1;
      },
      "use-after-poison");
}
#endif

}  // namespace
