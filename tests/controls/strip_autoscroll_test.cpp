// A cell dragged to a strip's far end with the pointer then held still: the
// strip scrolls on its own, and the drop marker and the drop place follow the
// pointer over the cells scrolling under it, so the release drops the cell
// where the marker shows it, which at the end of the row is the last place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "controls/frame_box.h"
#include "controls/image_box.h"
#include "controls/phase_box.h"
#include "strip_fixture.h"
#include "widgets/scrolling.h"

using namespace strip_test;

namespace {

class StripAutoScrollTest : public StripTest {
 protected:
  // Presses at From, moves to the end point To and lets the automatic scroll
  // step until the strip's Offset (along the strip) stops changing; at every
  // step the marker must stay at a cell border next to the pointer, no
  // farther from it than half the longest cell. Releases at To.
  template <typename TStrip>
  void HoldAtTheEnd(TStrip* strip, TPoint from, TPoint to, bool vertical) {
    const auto along = [vertical](TPoint p) { return vertical ? p.Y : p.X; };
    int32_t reach = 0;
    for (const auto& item : strip->Items)
      reach = std::max(reach, vertical ? item.Rect.Height() : item.Rect.Width());
    reach = reach / 2 + 3;
    Press(strip, from.X, from.Y);
    Move(strip, to.X, to.Y);
    ASSERT_EQ(AutoScroll()->Widget, strip);
    int32_t steps = 0, farthest = 0;
    for (int32_t last = along(strip->Offset) + 1; last != along(strip->Offset) && steps < 500; ++steps) {
      last = along(strip->Offset);
      AutoScroll()->Tick(nullptr);
      const TRect marker = OffsetRectByPoint(strip->DropRect, strip->Offset);
      const int32_t middle = along(TPoint{(marker.Left + marker.Right) / 2, (marker.Top + marker.Bottom) / 2});
      farthest = std::max(farthest, std::abs(middle - along(to)));
    }
    EXPECT_LE(farthest, reach) << "the marker left the pointer behind";
    EXPECT_GT(steps, 2) << "the strip did not scroll";
    Release(strip, to.X, to.Y);
    EXPECT_EQ(AutoScroll()->Widget, nullptr);
  }
};

TEST_F(StripAutoScrollTest, TheDropPlaceFollowsThePointerWhileTheStripScrolls) {
  TImage* image = AddImage("Walk", {12, 1, 1, 1, 1, 1, 1, 1, 1});
  for (int i = 0; i < 7; ++i) AddImage("Image " + std::to_string(i), {1});
  Images->SetImageSelection({0, 1, 0});

  auto* frames = Place<TFrameBox>(10, 10, 150, 99);
  const std::vector<TFrame*> frameOrder = BorrowedSlots(image->Phases[0]->Frames);
  const TRect& first = frames->Items[0].ThumbFrameRect;
  HoldAtTheEnd(frames, {(first.Left + first.Right) / 2, 30}, {frames->ClientWidth() - 1, 30}, false);
  EXPECT_EQ(image->Phases[0]->Frames.back().get(), frameOrder[0]) << "the first frame went to the end";

  auto* phases = Place<TPhaseBox>(10, 120, 130, 130);
  const std::vector<TPhase*> phaseOrder = BorrowedSlots(image->Phases);
  const TRect& row = phases->Items[0].Rect;
  HoldAtTheEnd(phases, {60, (row.Top + row.Bottom) / 2}, {60, phases->ClientHeight() - 1}, true);
  EXPECT_EQ(image->Phases.back().get(), phaseOrder[0]) << "the first phase went to the end";

  auto* images = Place<TImageBox>(10, 260, 200, 20);
  ASSERT_TRUE(images->IsScrollable);
  const TRect& cell = images->Items[0].Rect;
  HoldAtTheEnd(images, {(cell.Left + cell.Right) / 2, 10}, {images->ClientWidth() - 1, 10}, false);
  EXPECT_EQ(Images->ImageList.back().get(), image) << "the first image went to the end";
}

}  // namespace
