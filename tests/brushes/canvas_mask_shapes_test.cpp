// Filled shapes as the drawing tools hand them to the brush engine: a coverage
// mask made by the raster code at canvas positions, painted through
// PaintShape with a real painter and nib, lands exactly where the mask says.
#include <gtest/gtest.h>

#include <memory>

#include "brushes/editor.h"
#include "brushes/medium_painters.h"
#include "brushes/pen_nibs.h"
#include "painter_fixture.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

using namespace brush_test;

namespace {

using CanvasMaskShapeTest = EditorTest;

TEST_F(CanvasMaskShapeTest, FilledShapeLandsWhereItsCanvasMaskSays) {
  constexpr int32_t W = 40, H = 30;
  const TRGBA color = MakeRGBA(200, 30, 90, 255);
  const TRGBA white = MakeRGBA(255, 255, 255, 255);
  TPixels transparent(W, H);
  transparent.Clear();
  const TRect canvasRect{0, 0, W, H};

  // Each way a tool holds its mask, and how it passes it: (DX, DY) moves mask
  // coordinates to the canvas, Rect is the shape's bounds in the mask.
  struct TCall {
    std::unique_ptr<TPixels> Mask;
    int32_t DX, DY;
    TRect Rect;
  };
  const struct {
    const char* Name;
    TRect Box;  // the ellipse's corners, inclusive
    bool BoundsSized;
  } cases[] = {
      {"mask sized to the bounds", {7, 5, 22, 16}, true},
      {"mask sized to the bounds, cut by the edge", {-4, 12, 9, 27}, true},
      {"canvas-sized mask", {7, 5, 22, 16}, false},
      {"canvas-sized mask, cut by the edge", {-4, 12, 9, 27}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRaster outline;
    RasterEllipse(c.Box.Left, c.Box.Top, c.Box.Right, c.Box.Bottom, outline);
    // Where the shape belongs: the raster's own fill on the canvas.
    TPixels expected(W, H);
    expected.Clear();
    expected.FillRaster(outline, color, true);

    TCall call;
    TRect bounds;
    if (c.BoundsSized) {
      // Mask pixel (0, 0) lies on canvas pixel Bounds.TopLeft.
      TPixels* mask = nullptr;
      TPixels::CreatePolygonMask(outline, white, mask, bounds, TPoint{0, 0}, canvasRect, true);
      ASSERT_NE(mask, nullptr);
      call = {std::unique_ptr<TPixels>(mask), bounds.Left, bounds.Top,
              TRect{0, 0, mask->Width, mask->Height}};
    } else {
      // The mask is the canvas: its coordinates are canvas coordinates.
      auto mask = std::make_unique<TPixels>(W, H);
      mask->Clear();
      mask->FillRaster(outline, white, true);
      GetRasterBounds(outline, true, bounds);
      bounds = IntersectRects(bounds, canvasRect);
      call = {std::move(mask), 0, 0, bounds};
    }

    TPencilPainter painter("Pencil");
    TRoundNib nib;
    Editor->SetColor(color);
    TPaintSession session(painter, nib, transparent);
    painter.BeginStroke();
    painter.PaintShape(Centre((bounds.Left + bounds.Right) / 2), Centre((bounds.Top + bounds.Bottom) / 2),
                       128, call.DX, call.DY, call.Mask.get(), call.Rect);
    EXPECT_EQ(painter.StrokeRect, bounds);
    painter.EndStroke();
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        ASSERT_EQ(session.Canvas->PixelAt(x, y)->A, expected.PixelAt(x, y)->A) << x << ", " << y;
  }
}

}  // namespace
