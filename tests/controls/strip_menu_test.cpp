// Where the frame and phase strips open their context menu from the
// keyboard: three quarters across and halfway down their selected cells, at
// the middle of the ring's selected sectors, and at the client's centre when
// the whole ring is selected.
#include <gtest/gtest.h>

#include "controls/frame_box.h"
#include "controls/phase_box.h"
#include "platform/system.h"
#include "strip_fixture.h"

using namespace strip_test;

namespace {

class StripMenuTest : public StripTest {
 protected:
  // The point the menu opened at, in client coordinates; (-1, -1) when none opened.
  TPoint KeyboardMenuPoint(TWinControl* strip) {
    auto* menu = new TRecordingMenu(Form.get());
    strip->SetPopupMenu(menu);
    EXPECT_NE(strip->Perform(WM_CONTEXTMENU, 0, At(-1, -1)), 0);
    if (menu->Count != 1) return TPoint{-1, -1};
    EXPECT_EQ(menu->Component, strip);
    return strip->ScreenToClient(menu->Point);
  }
  // Across quarters from the left, halfway down: where a row of cells opens it.
  static TPoint ThreeQuartersAcross(TWinControl* strip, const TRect& selected) {
    const TRect r = IntersectRects(selected, strip->ClientRect());
    return TPoint{(r.Left + 3 * r.Right - 3) / 4, (r.Top + r.Bottom - 1) / 2};
  }
};

TEST_F(StripMenuTest, KeyboardMenuOpensInsideTheSelectedCells) {
  AddImage("Walk", {4, 1, 1});
  Images->SetFrameSelection({1, 2, 1});
  auto* frames = Place<TFrameBox>(10, 10, 500, 99);
  EXPECT_EQ(KeyboardMenuPoint(frames),
            ThreeQuartersAcross(frames, UnionRects(frames->Items[1].Rect, frames->Items[2].Rect)));

  Images->SetPhaseSelection({1, 2, 1});
  auto* phases = Place<TPhaseBox>(10, 120, 130, 130);
  EXPECT_EQ(KeyboardMenuPoint(phases),
            ThreeQuartersAcross(phases, UnionRects(phases->Items[1].Rect, phases->Items[2].Rect)));
}

TEST_F(StripMenuTest, KeyboardMenuOpensAtTheRingsSelectedSectors) {
  AddImage("Compass", {1, 1, 1, 1}, true);
  auto* ring = Place<TPhaseBox>(10, 10, 130, 130);
  // Phase 1 of 4 points right: the menu opens on the ring's middle radius there.
  Images->SetPhaseSelection({1, 1, 1});
  const TPoint c = ring->Center();
  EXPECT_EQ(KeyboardMenuPoint(ring), (TPoint{c.X + RoundInt((ring->R1 + ring->R2) / 2.0), c.Y}));
  // The whole ring: the client's centre.
  Images->SetPhaseSelection({0, 4, 0});
  EXPECT_EQ(KeyboardMenuPoint(ring), (TPoint{(ring->ClientWidth() - 1) / 2, (ring->ClientHeight() - 1) / 2}));
}

}  // namespace
