/*
 * Checks the position, snapshot and paint-to-canvas services on three nested solid-colour
 * controls. The fixture builds a red root, a green child and a blue control inside the child, so
 * the colour of a pixel tells which control was painted there. The tests then compare positions,
 * or read single pixels from the bitmaps that the services fill.
 */
#include "widgets/window_services.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/colors.h"

namespace {

// A windowed control that paints its client area in one colour.
class TSolidControl : public TCustomControl {
 public:
  TSolidControl(TComponent* owner, TColor color) : TCustomControl(owner), Fill(color) {}

 protected:
  void Paint() override {
    Canvas()->Brush.SetColor(Fill);
    Canvas()->Brush.SetStyle(bsSolid);
    Canvas()->FillRect(ClientRect());
  }

 private:
  TColor Fill;
};

// The colour at (X, Y) of a 24-bit bitmap, red in the low byte.
TColor PixelAt(TBitmap& bitmap, int32_t x, int32_t y) {
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  // The bytes of a pixel lie blue, green, red, so a red pixel (0, 0, 255) comes out as 0x0000FF.
  return p[2] | (p[1] << 8) | (p[0] << 16);
}

class WindowServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = std::make_unique<TSolidControl>(nullptr, 0x0000FF);
    Root->SetBounds(0, 0, 60, 40);
    Child = new TSolidControl(Root.get(), 0x00FF00);
    Child->SetParent(Root.get());
    Child->SetBounds(10, 5, 20, 10);
    Inner = new TSolidControl(Child, 0xFF0000);
    Inner->SetParent(Child);
    Inner->SetBounds(2, 3, 4, 4);
  }
  std::unique_ptr<TSolidControl> Root;
  // Raw pointers, since each control belongs to the owner given to its constructor and goes when
  // Root is destroyed.
  TSolidControl* Child = nullptr;
  TSolidControl* Inner = nullptr;
};

TEST_F(WindowServicesTest, PositionsInsideTheTopLevelControl) {
  EXPECT_EQ(GetClientOriginInForm(Root.get()), (TPoint{0, 0}));
  EXPECT_EQ(GetClientOriginInForm(Child), (TPoint{10, 5}));
  // Offsets add up along the parents: 10 + 2 and 5 + 3.
  EXPECT_EQ(GetClientOriginInForm(Inner), (TPoint{12, 8}));
  EXPECT_EQ(GetPositionInForm(Inner), (TPoint{12, 8}));
  EXPECT_EQ(GetPositionInForm(Root.get()), (TPoint{0, 0}));
  EXPECT_EQ(GetClientOriginInForm(nullptr), (TPoint{0, 0}));
}

TEST_F(WindowServicesTest, SnapshotPaintsTheControlAndItsWindowedChildren) {
  // The caller owns the returned bitmap.
  std::unique_ptr<TBitmap> shot(SnapshotControl(Root.get(), false));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetWidth(), 60);
  EXPECT_EQ(shot->GetHeight(), 40);
  EXPECT_EQ(shot->GetPixelFormat(), pf24bit);
  EXPECT_EQ(PixelAt(*shot, 0, 0), 0x0000FF);
  EXPECT_EQ(PixelAt(*shot, 10, 5), 0x00FF00);
  EXPECT_EQ(PixelAt(*shot, 12, 8), 0xFF0000);
  EXPECT_EQ(PixelAt(*shot, 30, 5), 0x0000FF);  // right of the child
  EXPECT_EQ(SnapshotControl(nullptr, true), nullptr);
}

TEST_F(WindowServicesTest, PaintControlToHonoursTheOffset) {
  TBitmap target(40, 30, pf24bit);
  target.Canvas()->Brush.SetColor(0xFFFFFF);
  target.Canvas()->Brush.SetStyle(bsSolid);
  target.Canvas()->FillRect({0, 0, 40, 30});
  // The child's corner lands on (5, 6), so its 20 columns are 5 to 24 and the inner control starts
  // at (7, 9).
  PaintControlTo(5, 6, Child, true, target.Canvas());
  EXPECT_EQ(PixelAt(target, 4, 6), 0xFFFFFF);
  EXPECT_EQ(PixelAt(target, 5, 6), 0x00FF00);
  EXPECT_EQ(PixelAt(target, 7, 9), 0xFF0000);
  EXPECT_EQ(PixelAt(target, 25, 6), 0xFFFFFF);              // outside the child's 20 pixels
  EXPECT_EQ(target.Canvas()->GetOrigin(), (TPoint{0, 0}));  // state restored
  EXPECT_TRUE(IsXPOrLater());
}

}  // namespace
