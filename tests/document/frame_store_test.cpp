// The frames that share blocks of memory: each keeps its own pixels, a frame
// given another size takes storage of its own, and the frames can go in any
// order (the sanitizers see a block freed twice, too early or never).
#include "document/formats/frame_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/exceptions.h"
#include "raster/allocation_budget.h"

namespace {

void Fill(TPixels& p, uint8_t value) { std::memset(p.Bits.Memory, value, size_t(p.Bits.Size)); }

bool Holds(const TPixels& p, uint8_t value) {
  for (int32_t i = 0; i < p.Bits.Size; ++i)
    if (p.Bits.Memory[i] != value) return false;
  return true;
}

TEST(FrameStore, FramesKeepTheirPixelsResizeAndGoInAnyOrder) {
  // 1500 x 1000 frames fill a block in a few; 13 x 7 ones are not whole cache lines.
  for (const auto& [width, height] : {std::pair{13, 7}, std::pair{1500, 1000}}) {
    TFrameStore store;
    std::vector<std::unique_ptr<TPixels>> frames;
    for (int32_t i = 0; i < 12; ++i) {
      frames.push_back(store.NewFrame(width, height, 12 - i));
      ASSERT_EQ(frames.back()->Width, width);
      ASSERT_EQ(frames.back()->Bits.Size, width * height * 4);
      Fill(*frames.back(), uint8_t(i + 1));
    }
    for (int32_t i = 0; i < 12; ++i) EXPECT_TRUE(Holds(*frames[size_t(i)], uint8_t(i + 1))) << i;
    // The same byte size keeps the place; another size takes its own storage.
    uint8_t* place = frames[3]->Bits.Memory;
    frames[3]->SetSize(height, width);
    EXPECT_EQ(frames[3]->Bits.Memory, place);
    frames[4]->SetSize(width + 1, height);
    Fill(*frames[4], 0x55);
    frames[5]->SetSize(0, 0);
    for (int32_t i : {0, 1, 2, 6, 7, 8, 9, 10, 11}) EXPECT_TRUE(Holds(*frames[size_t(i)], uint8_t(i + 1))) << i;
    for (size_t i : {7, 0, 11, 4, 3, 1, 10, 2, 5, 9, 6, 8}) frames[i].reset();
  }
}

TEST(FrameStore, FramesAreChargedToTheOpenBudget) {
  TFrameStore store;
  TAllocationBudget budget(3 * 100 * 100 * 4);
  std::vector<std::unique_ptr<TPixels>> frames;
  for (int32_t i = 0; i < 3; ++i) frames.push_back(store.NewFrame(100, 100, 5));
  EXPECT_EQ(budget.Left(), 0);
  EXPECT_THROW(store.NewFrame(100, 100, 2), EOutOfResources);
  frames.push_back(store.NewFrame(0, 0, 1));  // nothing to charge
}

}  // namespace
