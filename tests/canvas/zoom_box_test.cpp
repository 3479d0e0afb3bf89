// The navigator: its thumbnail follows the current frame (also for a 32 x
// 32 icon, which fits the box unshrunk), only the dirty part is drawn again,
// it stays while the documents change, and clicking and dragging move the
// area's view.
#include "canvas/zoom_box.h"

#include <gtest/gtest.h>

#include <memory>

#include "canvas/pick_color_task.h"
#include "canvas/two_point_tasks.h"
#include "document/document_changes.h"
#include "document/phases.h"
#include "shape_test_fixture.h"

using namespace shape_test;

namespace {

class ZoomBoxTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    Box = new TZoomBox(Form.get());
    Box->SetBounds(310, 0, 96, 64);
    Box->SetParent(Form.get());
    Box->SetVisible(true);
  }
  void TearDown() override {
    delete Box;
    ShapeTest::TearDown();
  }
  // The box's painting into a buffer of its client size.
  std::unique_ptr<TPixels> PaintBox() {
    auto buffer = std::make_unique<TPixels>(Box->ClientWidth(), Box->ClientHeight());
    buffer->Clear();
    Box->PaintClient(buffer.get());
    return buffer;
  }
  // A 32 x 32 icon of two frames, the first red, the second green.
  void MakeIcon() {
    Frame->Picture->SetSize(32, 32);
    Frame->Picture->Fill(TRGBA{255, 0, 0, 255});
    Images->CurrentPhase->InsertNewFrame(1, nfBlank);
    TFrame* second = Images->CurrentPhase->Frames[1].get();
    second->Picture->SetSize(32, 32);
    second->Picture->Fill(TRGBA{0, 255, 0, 255});
    Images->SetFrameSelection({0, 1, 0});
  }
  TZoomBox* Box = nullptr;
};

TEST_F(ZoomBoxTest, ThumbnailFollowsAFrameSwitchOnAnIcon) {
  MakeIcon();
  Use<TPickColorTask>("Pick colour");
  // The icon fits the box: its thumbnail keeps its size, centred.
  EXPECT_EQ(Box->ThumbRect, (TRect{32, 16, 64, 48}));
  auto painted = PaintBox();
  EXPECT_EQ(painted->PixelAt(40, 30)->R, 255);
  Images->SetFrameSelection({1, 1, 1});
  ASSERT_EQ(Images->CurrentFrame, Images->CurrentPhase->Frames[1].get());
  EXPECT_EQ(Box->ThumbDirty, (TRect{0, 0, 96, 64})) << "the whole picture is dirty";
  painted = PaintBox();
  EXPECT_EQ(painted->PixelAt(40, 30)->G, 255);
  EXPECT_EQ(painted->PixelAt(40, 30)->R, 0);
}

// A stroke draws again only its part of the thumbnail: the rest of the
// picture is changed behind the box's back and must stay as it was drawn.
TEST_F(ZoomBoxTest, PaintingRedrawsOnlyTheDirtyPartOfTheThumbnail) {
  MakeIcon();
  Use<TLineSingleTask>("Line");
  PaintBox();
  ASSERT_TRUE(IsEmptyRect(Box->ThumbDirty));
  Frame->Picture->Fill(TRGBA{0, 255, 0, 255});
  Area->Pixels->Fill(TRGBA{0, 255, 0, 255});
  Drag({{4, 4}, {6, 6}});
  ASSERT_TRUE(Painted(5, 5)) << Art();
  // The icon fits unshrunk at (32, 16); the line's box grown by a pixel.
  EXPECT_EQ(Box->ThumbDirty, (TRect{32 + 4 - 1, 16 + 4 - 1, 32 + 7 + 1, 16 + 7 + 1}));
  const auto painted = PaintBox();
  const TBGRA* onTheLine = painted->PixelAt(32 + 5, 16 + 5);
  EXPECT_EQ(onTheLine->B, 255);
  EXPECT_EQ(onTheLine->R, 0);
  const TBGRA* elsewhere = painted->PixelAt(32 + 20, 16 + 20);
  EXPECT_EQ(elsewhere->R, 255) << "drawn again outside the stroke";
  EXPECT_EQ(elsewhere->G, 0);
  // The whole-picture rectangle the area reports is clamped to the box.
  Box->InvalidateThumb(TRect{-2147483647, -2147483647, 2147483647, 2147483647});
  EXPECT_EQ(Box->ThumbDirty, (TRect{0, 0, 96, 64}));
}

// A long load changes the documents inside one update: the thumbnail drawn
// last stays on a repaint meanwhile, also when the box was resized or the
// picture changed, and the box paints the new picture once the load is over.
TEST_F(ZoomBoxTest, WhileTheDocumentsChangeTheThumbnailShownLastStays) {
  MakeIcon();
  Use<TPickColorTask>("Pick colour");
  const auto before = PaintBox();
  ASSERT_EQ(before->PixelAt(40, 30)->R, 255);
  Images->Changes->BeginUpdate();
  Images->CurrentPhase->Frames[0]->Picture->Fill(TRGBA{0, 0, 255, 255});
  Box->InvalidateThumb(TRect{0, 0, 32, 32});
  Images->DeleteImages(0, Images->GetImageCount());
  auto during = PaintBox();
  EXPECT_TRUE(Box->NeedsRepaint);
  EXPECT_EQ(*during->PixelAt(40, 30), *before->PixelAt(40, 30));
  Box->SetBounds(310, 0, 100, 70);
  during = PaintBox();
  EXPECT_EQ(*during->PixelAt(40, 30), *before->PixelAt(40, 30)) << "resized";
  Images->NewImage(0, true, true, nfBlank);
  TFrame* loaded = Images->GetImage(0)->GetPhase(0)->GetFrame(0);
  ASSERT_NE(loaded, nullptr);
  loaded->Picture->SetSize(32, 32);
  loaded->Picture->Fill(TRGBA{0, 255, 0, 255});
  Images->Changes->EndUpdate();
  EXPECT_FALSE(Box->NeedsRepaint);
  const auto after = PaintBox();
  const TPoint middle{(Box->ThumbRect.Left + Box->ThumbRect.Right) / 2,
                      (Box->ThumbRect.Top + Box->ThumbRect.Bottom) / 2};
  EXPECT_EQ(after->PixelAt(middle.X, middle.Y)->G, 255);
  EXPECT_EQ(after->PixelAt(middle.X, middle.Y)->R, 0);
}

TEST_F(ZoomBoxTest, ClickCentresTheViewAndDragMovesIt) {
  Frame->Picture->SetSize(200, 150);
  Frame->Picture->Fill(TRGBA{200, 200, 200, 255});
  Use<TPickColorTask>("Pick colour");
  Area->SetZoom(400, true, true);
  ASSERT_FALSE(IsEmptyRect(Box->ViewRect));
  ASSERT_LT(Box->ViewWidth, Box->ExtentWidth);
  // A click outside the frame centres it there and scrolls the area.
  const TRect before = Box->ViewRect;
  SendSyntheticMouse(Box, smDown, {Box->ExtentRect.Right - 3, Box->ExtentRect.Bottom - 3}, mbLeft);
  SendSyntheticMouse(Box, smUp, {Box->ExtentRect.Right - 3, Box->ExtentRect.Bottom - 3}, mbLeft);
  EXPECT_NE(Box->ViewRect, before);
  EXPECT_EQ(Box->ViewRect.Right, Box->ExtentRect.Right) << "clamped at the extent's edge";
  EXPECT_GT(Area->ScrollX, 0);
  EXPECT_GT(Area->ScrollY, 0);
  // Dragging the frame by its grip point moves it by the same amount.
  const TPoint grip{Box->ViewRect.Left + 2, Box->ViewRect.Top + 2};
  SendSyntheticMouse(Box, smDown, grip, mbLeft);
  SendSyntheticMouse(Box, smMove, {grip.X - 10, grip.Y - 5}, mbLeft);
  SendSyntheticMouse(Box, smUp, {grip.X - 10, grip.Y - 5}, mbLeft);
  // (The frame comes back from the area's scroll position, rounded down.)
  EXPECT_NEAR(Box->ViewRect.Left, grip.X - 2 - 10, 1);
  EXPECT_NEAR(Box->ViewRect.Top, grip.Y - 2 - 5, 1);
  // The frame follows the area's own scrolling.
  Area->SetScrollPos({0, 0});
  EXPECT_EQ(Box->ViewRect.Left, Box->ExtentRect.Left);
}

// At a high zoom one box pixel stands for hundreds of area pixels: a drag
// or click that moves the frame along one axis only leaves the area's
// scroll position on the other axis where it was, also where the frame
// cannot move along it at all (a picture three pixels high, larger than the
// area once zoomed).
TEST_F(ZoomBoxTest, MovingTheFrameAlongOneAxisKeepsTheOtherAxisScrolled) {
  struct Case {
    int32_t width, height, zoom;
  };
  for (const Case c : {Case{200, 150, 25600}, Case{4000, 3, 25600}, Case{3, 4000, 25600}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Frame->Picture->SetSize(c.width, c.height);
    Frame->Picture->Fill(TRGBA{200, 200, 200, 255});
    Images->Changes->Changed(dcFrameAll);
    Use<TPickColorTask>("Pick colour");
    Area->SetZoom(c.zoom, true, true);
    ASSERT_EQ(Area->Geometry.ImageHeight, c.height);
    const TAreaGeometry& g = Area->Geometry;
    ASSERT_LT(Area->ClientWidth(), g.ExtentWidth);
    ASSERT_LT(Area->ClientHeight(), g.ExtentHeight);
    const TPoint middle{(g.ExtentWidth - Area->ClientWidth()) / 2 + 37,
                        (g.ExtentHeight - Area->ClientHeight()) / 2 + 41};
    Area->SetScrollPos(middle);
    ASSERT_EQ(Area->ScrollX, middle.X);
    ASSERT_EQ(Area->ScrollY, middle.Y);
    const TPoint grip{Box->ViewRect.Left, Box->ViewRect.Top};
    if (Box->ViewWidth < Box->ExtentWidth) {
      SendSyntheticMouse(Box, smDown, grip, mbLeft);
      SendSyntheticMouse(Box, smMove, {grip.X + 3, grip.Y}, mbLeft);
      SendSyntheticMouse(Box, smUp, {grip.X + 3, grip.Y}, mbLeft);
      EXPECT_NE(Area->ScrollX, middle.X) << "dragged sideways";
      EXPECT_EQ(Area->ScrollY, middle.Y) << "dragged sideways";
    }
    Area->SetScrollPos(middle);
    if (Box->ViewHeight < Box->ExtentHeight) {
      SendSyntheticMouse(Box, smDown, grip, mbLeft);
      SendSyntheticMouse(Box, smMove, {grip.X, grip.Y + 3}, mbLeft);
      SendSyntheticMouse(Box, smUp, {grip.X, grip.Y + 3}, mbLeft);
      EXPECT_EQ(Area->ScrollX, middle.X) << "dragged down";
      EXPECT_NE(Area->ScrollY, middle.Y) << "dragged down";
    }
  }
}

TEST_F(ZoomBoxTest, SmallPictureFrameCoversTheExtentAndStays) {
  Use<TPickColorTask>("Pick colour");
  ASSERT_GE(Box->ViewWidth, Box->ExtentWidth);
  const TRect before = Box->ViewRect;
  SendSyntheticMouse(Box, smDown, {2, 2}, mbLeft);
  SendSyntheticMouse(Box, smUp, {2, 2}, mbLeft);
  EXPECT_EQ(Box->ViewRect, before);
}

TEST_F(ZoomBoxTest, AWhitePageStandsOutFromTheToolBoxAroundIt) {
  // In a tool box the box shows its parent around the page, veiled like the
  // page outside the frame, so a blank white page keeps its outline.
  auto* parent = new TWidget(Form.get());
  parent->SetParent(Form.get());
  parent->SetBounds(310, 0, 96, 64);
  parent->SetColor(TColor(0x808080));
  parent->SetVisible(true);
  Box->SetParent(parent);
  Box->SetBounds(0, 0, 96, 64);
  Frame->Picture->SetSize(200, 150);
  Frame->Picture->Fill(TRGBA{255, 255, 255, 255});
  Use<TPickColorTask>("Pick colour");
  Area->SetZoom(400, true, true);
  ASSERT_LT(Box->ViewWidth, Box->ExtentWidth);
  auto painted = PaintBox();
  const TRect page = Box->ThumbRect;
  // A page corner away from the frame and a point beside the page.
  TPoint onPage{page.Right - 2, page.Bottom - 2};
  for (const TPoint corner : {TPoint{page.Left + 1, page.Top + 1}, TPoint{page.Left + 1, page.Bottom - 2},
                              TPoint{page.Right - 2, page.Top + 1}})
    if (IsPointInRect(Box->ViewRect, onPage)) onPage = corner;
  ASSERT_FALSE(IsPointInRect(Box->ViewRect, onPage));
  const TPoint offPage =
      page.Left >= 2 ? TPoint{page.Left - 2, page.Top + 1} : TPoint{page.Left + 1, page.Top - 2};
  ASSERT_TRUE(IsPointInRect(TRect{0, 0, 96, 64}, offPage));
  ASSERT_FALSE(IsPointInRect(page, offPage));
  ASSERT_FALSE(IsPointInRect(Box->ViewRect, offPage));
  EXPECT_GT(int(painted->PixelAt(onPage.X, onPage.Y)->R),
            int(painted->PixelAt(offPage.X, offPage.Y)->R) + 40);
  Box->SetParent(Form.get());
  delete parent;
}

}  // namespace
