/*
 * Checks drawing on a canvas by examining the pixels it leaves in memory. Tests that draw usually
 * wrap a zeroed TPicture32 in a canvas, set pen, brush or font, draw, flush, and then compare
 * single pixels or the bounding box of the ink with exact coordinates. The canvas writes through a
 * pointer into the picture's own pixels, so the picture has to outlive it. Later tests cover
 * copying between canvases, blending, rows of other bit depths and a canvas that has no surface.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/region.h"

namespace {

// A bottom-up 32-bit picture with top-down pixel access.
struct TPicture32 {
  TPicture32(int32_t width, int32_t height, uint32_t fill = 0)
      : Width(width), Height(height), Data(size_t(width) * height, fill) {}
  // Hands out a pointer into Data, not a copy. Resizing Data while a canvas uses the surface would
  // leave that canvas with a dangling pointer.
  TSurface Surface() { return TSurface{reinterpret_cast<uint8_t*>(Data.data()), Width, Height}; }
  // 0xAARRGGBB of pixel (x, y), y = 0 the top row (the last row in memory).
  uint32_t At(int32_t x, int32_t y) const { return Data[size_t(Height - 1 - y) * Width + x]; }
  // Drops alpha, for checks that concern the colour alone.
  uint32_t Rgb(int32_t x, int32_t y) const { return At(x, y) & 0xFFFFFF; }
  // The pixels that are not Background, as rows of '#' and '.', for failure messages.
  std::string Dump(uint32_t background = 0) const {
    std::string s;
    for (int32_t y = 0; y < Height; ++y) {
      for (int32_t x = 0; x < Width; ++x) s += At(x, y) == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }
  // Bounding box of the pixels that are not Background.
  TRect Ink(uint32_t background = 0) const {
    // Starts inside out, so the first ink pixel sets all four sides. A blank picture returns
    // {Width, Height, 0, 0}, with Left greater than Right, which the text tests use to detect that
    // nothing was drawn.
    TRect r{Width, Height, 0, 0};
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x)
        if (At(x, y) != background) {
          r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
          // Right and Bottom are exclusive, hence the + 1: a single pixel at (3, 1) gives {3, 1,
          // 4, 2}.
          r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }
  int32_t Width, Height;
  std::vector<uint32_t> Data;
};

// What clRed looks like in memory: TColor has red in its low byte, the pixel has it at bits 16 to
// 23, with alpha 255 on top.
constexpr uint32_t kRed = 0xFFFF0000;

TEST(Canvas, FillRectLandsOnTopDownRows) {
  TPicture32 picture(8, 6);
  TCanvas canvas(picture.Surface());
  canvas.Brush.SetColor(clRed);
  canvas.FillRect(TRect{1, 0, 3, 2});
  canvas.Flush();
  EXPECT_EQ(picture.Ink(), (TRect{1, 0, 3, 2})) << picture.Dump();
  EXPECT_EQ(picture.At(1, 0), kRed);
  // Top row is the last row in memory.
  EXPECT_EQ(picture.Data[size_t(5) * 8 + 1], kRed);
  // Index 1 is x = 1 in the bottom row, which the fill must not reach.
  EXPECT_EQ(picture.Data[1], 0u);
}

TEST(Canvas, LinesLeaveOutTheirEndPoint) {
  TPicture32 picture(10, 8);
  TCanvas canvas(picture.Surface());
  canvas.Pen.SetColor(clRed);
  canvas.MoveTo(1, 2);
  canvas.LineTo(7, 2);
  canvas.Flush();
  // From x = 1 to 7 the pixels are 1 to 6, so the exclusive right side of the ink is 7.
  EXPECT_EQ(picture.Ink(), (TRect{1, 2, 7, 3})) << picture.Dump();
  // The pen still moves to the end point it left undrawn, so a following LineTo would begin there.
  EXPECT_EQ(canvas.PenPos, (TPoint{7, 2}));

  TPicture32 vertical(10, 8);
  TCanvas v(vertical.Surface());
  // The pen keeps its default here. Even a black line counts as ink, because Ink compares alpha
  // too and the background is 0.
  v.MoveTo(3, 1);
  v.LineTo(3, 6);
  v.Flush();
  EXPECT_EQ(vertical.Ink(), (TRect{3, 1, 4, 6})) << vertical.Dump();
}

TEST(Canvas, LinesInEveryDirectionStopBeforeTheEnd) {
  // Going backwards shifts the box: from x = 6 to 1 the pixels are 6 down to 2, giving Left 2 and
  // Right 7. A line that merely swapped its ends would cover 1 to 5 instead.
  struct TCase {
    TPoint From, To;
    TRect Ink;
  } cases[] = {
      {{6, 2}, {1, 2}, {2, 2, 7, 3}},  // right to left
      {{3, 6}, {3, 1}, {3, 2, 4, 7}},  // bottom to top
      {{1, 1}, {5, 5}, {1, 1, 5, 5}},  // diagonal down
      {{5, 5}, {1, 1}, {2, 2, 6, 6}},  // diagonal up
  };
  for (const TCase& c : cases) {
    TPicture32 picture(10, 8);
    TCanvas canvas(picture.Surface());
    canvas.MoveTo(c.From.X, c.From.Y);
    canvas.LineTo(c.To.X, c.To.Y);
    canvas.Flush();
    EXPECT_EQ(picture.Ink(), c.Ink) << picture.Dump();
    EXPECT_EQ(picture.At(c.To.X, c.To.Y), 0u);
  }
}

TEST(Canvas, XorPenDrawnTwiceRestores) {
  TPicture32 picture(10, 10, 0xFF336699);
  std::vector<uint32_t> before = picture.Data;
  TCanvas canvas(picture.Surface());
  // XOR with white inverts the colour: 0x336699 becomes 0xCC9966, and a second pass brings it
  // back. The comparison includes alpha, so that has to survive as well.
  canvas.Pen.SetMode(pmXor);
  canvas.Pen.SetColor(clWhite);
  // A filled inside would stay after the second pass, so only the outline may be drawn.
  canvas.Brush.SetStyle(bsClear);
  canvas.Rectangle(1, 1, 8, 8);
  canvas.MoveTo(0, 9);
  canvas.LineTo(9, 0);
  canvas.Flush();
  // Without this check the test would also pass if nothing were drawn at all.
  EXPECT_NE(picture.Data, before);
  canvas.Rectangle(1, 1, 8, 8);
  canvas.MoveTo(0, 9);
  canvas.LineTo(9, 0);
  canvas.Flush();
  EXPECT_EQ(picture.Data, before);
}

TEST(Canvas, RectangleFillsInsideAndFramesWithThePen) {
  TPicture32 picture(10, 10);
  TCanvas canvas(picture.Surface());
  canvas.Pen.SetColor(clBlue);
  canvas.Brush.SetColor(clRed);
  // Right and bottom are exclusive, so the frame's last corner is (6, 4), inside the box {2, 1, 7,
  // 5}.
  canvas.Rectangle(2, 1, 7, 5);
  canvas.Flush();
  EXPECT_EQ(picture.Ink(), (TRect{2, 1, 7, 5})) << picture.Dump();
  EXPECT_EQ(picture.Rgb(2, 1), 0x0000FFu);  // frame: blue (0x00BBGGRR becomes ARGB 0xFF0000FF)
  EXPECT_EQ(picture.Rgb(6, 4), 0x0000FFu);
  EXPECT_EQ(picture.Rgb(4, 3), 0xFF0000u);  // inside: red
  EXPECT_EQ(picture.At(4, 3) >> 24, 255u);  // drawn pixels are opaque
}

TEST(Canvas, EllipseStaysInsideItsBox) {
  TPicture32 picture(20, 20);
  TCanvas canvas(picture.Surface());
  canvas.Brush.SetColor(clRed);
  canvas.Pen.SetColor(clRed);
  canvas.Ellipse(2, 3, 14, 11);
  canvas.Flush();
  EXPECT_EQ(picture.Ink(), (TRect{2, 3, 14, 11})) << picture.Dump();
  // The centre of the box: (2 + 14) / 2 = 8 and (3 + 11) / 2 = 7.
  EXPECT_EQ(picture.At(8, 7), kRed);
  EXPECT_EQ(picture.At(2, 3), 0u);  // corner of the box stays clear
}

TEST(Canvas, PieRunsCounterClockwiseBetweenItsRays) {
  TPicture32 picture(20, 20);
  TCanvas canvas(picture.Surface());
  canvas.Brush.SetColor(clRed);
  canvas.Pen.SetStyle(psClear);
  // The box has its centre at (10, 10). The rays pass through (20, 10) and (10, 0), so only the
  // upper right quarter is filled. Each pixel checked below lies in the middle of one quarter;
  // running clockwise would fill the other three instead.
  canvas.Pie(0, 0, 20, 20, 20, 10, 10, 0);  // from "east" to "north"
  canvas.Flush();
  EXPECT_EQ(picture.At(15, 5), kRed) << picture.Dump();
  EXPECT_EQ(picture.At(5, 5), 0u);
  EXPECT_EQ(picture.At(15, 15), 0u);
  EXPECT_EQ(picture.At(5, 15), 0u);
}

TEST(Canvas, FormattedTextAlignsWrapsAndMeasures) {
  TPicture32 picture(100, 60);
  TCanvas canvas(picture.Surface());
  canvas.Font.SetName("Arial");
  canvas.Font.SetHeight(-12);
  canvas.Brush.SetStyle(bsClear);
  const int32_t line = canvas.TextHeight("x");
  // With tfCalcRect the call returns the text's height without drawing, here one line.
  EXPECT_EQ(canvas.TextRect(TRect{0, 0, 100, 60}, "one", tfSingleLine | tfCalcRect), line);
  EXPECT_EQ(picture.Ink(), (TRect{100, 60, 0, 0}));  // measuring draws nothing
  // 40 pixels are too narrow for the four words, so wrapping must give at least two lines.
  EXPECT_GE(canvas.TextRect(TRect{0, 0, 40, 60}, "one two three four", tfWordBreak | tfCalcRect), 2 * line);
  canvas.TextRect(TRect{0, 0, 100, 20}, "mid", tfCenter | tfSingleLine);
  canvas.Flush();
  TRect ink = picture.Ink();
  int32_t width = canvas.TextWidth("mid");
  // The tolerance of 2 allows for the blank space a glyph has at its sides, since ink seldom
  // starts exactly at the cell's edge.
  EXPECT_NEAR(ink.Left, (100 - width) / 2, 2) << picture.Dump();
}

// How many rows hold ink in the first (or last) two ink columns: a dot of
// "..." is short, the "O" or "n" at the other end of "Open..." is not.
int32_t EndInkHeight(const TPicture32& picture, bool leftEnd) {
  // On a blank picture the row loop does not run, because Top is then greater than Bottom, and the
  // result is 0.
  const TRect ink = picture.Ink();
  const int32_t from = leftEnd ? ink.Left : ink.Right - 2;
  int32_t rows = 0;
  for (int32_t y = ink.Top; y < ink.Bottom; ++y) {
    bool any = false;
    for (int32_t x = from; x < from + 2; ++x) any = any || picture.At(x, y) != 0;
    // Adds 1 for a row with ink in either of the two columns, however many pixels it has.
    rows += any;
  }
  return rows;
}

TEST(Canvas, RightToLeftReadingPutsTrailingDotsLeftAndKeepsTheAlignment) {
  struct TCase {
    TTextFormat Format;
    bool DotsLeft;
  };
  // Reading order and alignment vary independently, so the four cases show that tfRtlReading moves
  // the dots to the left end but does not move the text to the other side.
  for (const TCase c : {TCase{tfLeft, false}, TCase{tfLeft | tfRtlReading, true}, TCase{tfRight, false},
                        TCase{tfRight | tfRtlReading, true}}) {
    SCOPED_TRACE(c.Format);
    TPicture32 picture(120, 24);
    TCanvas canvas(picture.Surface());
    canvas.Font.SetName("Arial");
    canvas.Font.SetHeight(-16);
    canvas.Brush.SetStyle(bsClear);
    canvas.TextRect(TRect{0, 0, 120, 24}, "Open...", c.Format | tfSingleLine | tfVerticalCenter);
    canvas.Flush();
    const TRect ink = picture.Ink();
    ASSERT_LT(ink.Left, ink.Right) << "no text drawn";
    // At this font size a dot is at most 3 rows high and a letter at least 6, so the gap between
    // the limits tells the two ends apart.
    EXPECT_LE(EndInkHeight(picture, c.DotsLeft), 3) << picture.Dump();
    EXPECT_GE(EndInkHeight(picture, !c.DotsLeft), 6) << picture.Dump();
    // The text stays at the side it was asked for.
    if (c.Format & tfRight)
      EXPECT_GT(ink.Right, 110) << picture.Dump();
    else
      EXPECT_LT(ink.Left, 10) << picture.Dump();
  }
}

TEST(Canvas, PolygonFillsItsInside) {
  TPicture32 picture(12, 12);
  TCanvas canvas(picture.Surface());
  canvas.Brush.SetColor(clRed);
  // With no outline, only the fill is measured. It leaves out the right and bottom edges, so
  // corners at 9 give ink up to pixel 8.
  canvas.Pen.SetStyle(psClear);
  canvas.Polygon({{1, 1}, {9, 1}, {9, 9}, {1, 9}});
  canvas.Flush();
  EXPECT_EQ(picture.Ink(), (TRect{1, 1, 9, 9})) << picture.Dump();
}

TEST(Canvas, ClipAndOriginApply) {
  TPicture32 picture(10, 10);
  TCanvas canvas(picture.Surface());
  canvas.Brush.SetColor(clRed);
  canvas.SetClipRect(TRect{0, 0, 5, 5});
  // The fill reaches to 8 but the clip ends at 5, so only their overlap {2, 2, 5, 5} is painted.
  canvas.FillRect(TRect{2, 2, 8, 8});
  canvas.Flush();
  EXPECT_EQ(picture.Ink(), (TRect{2, 2, 5, 5})) << picture.Dump();
  EXPECT_EQ(canvas.GetClipRect(), (TRect{0, 0, 5, 5}));

  TPicture32 moved(10, 10);
  TCanvas m(moved.Surface());
  m.Brush.SetColor(clRed);
  m.SetOrigin({3, 4});
  m.FillRect(TRect{0, 0, 2, 2});
  m.Flush();
  EXPECT_EQ(moved.Ink(), (TRect{3, 4, 5, 6})) << moved.Dump();
  // GetPixel goes through the origin as well: logical (0, 0) is surface pixel (3, 4). Surface
  // pixel (0, 0) itself is blank.
  EXPECT_EQ(m.GetPixel(0, 0), clRed);

  // Region clip: two separate squares.
  TPicture32 regioned(10, 10);
  TCanvas r(regioned.Surface());
  TRegion region(TRect{0, 0, 2, 2});
  region.Unite(TRect{6, 6, 8, 8});
  r.SetClipRegion(region);
  r.Brush.SetColor(clRed);
  r.FillRect(TRect{0, 0, 10, 10});
  r.Flush();
  EXPECT_EQ(regioned.At(1, 1), kRed);
  EXPECT_EQ(regioned.At(7, 7), kRed);
  // Lies between the squares but within their bounding box, so clipping to the bounds alone would
  // fail here.
  EXPECT_EQ(regioned.At(4, 4), 0u) << regioned.Dump();
  // Removing the clip makes the whole surface drawable again, as the returned rectangle shows.
  r.ResetClip();
  EXPECT_EQ(r.GetClipRect(), (TRect{0, 0, 10, 10}));
}

TEST(Canvas, TextIsUprightAndInItsCell) {
  TPicture32 picture(80, 30);
  TCanvas canvas(picture.Surface());
  canvas.Font.SetName("Arial");
  canvas.Font.SetHeight(-20);
  canvas.Font.SetColor(clBlack);
  // Keeps the cell's background unpainted, so that the ink is the glyph alone.
  canvas.Brush.SetStyle(bsClear);
  canvas.TextOut(2, 3, "T");
  canvas.Flush();
  TSize cell = canvas.TextExtent("T");
  TRect ink = picture.Ink();
  ASSERT_LT(ink.Left, ink.Right) << "no text drawn";
  EXPECT_GE(ink.Left, 2);
  EXPECT_GE(ink.Top, 3);
  EXPECT_LE(ink.Bottom, 3 + cell.cy);
  // A "T" is upright when its widest row (the bar) is at the top of its ink.
  auto rowWidth = [&](int32_t y) {
    int32_t n = 0;
    // Counts only pixels more than half covered, so faint smoothed edges do not widen a row.
    for (int32_t x = 0; x < picture.Width; ++x) n += (picture.At(x, y) >> 24) > 128;
    return n;
  };
  // The bar must be over three times as wide as the foot of the stem. Text drawn upside down would
  // reverse the two.
  EXPECT_GT(rowWidth(ink.Top), 3 * rowWidth(ink.Bottom - 1)) << picture.Dump();
}

TEST(Canvas, TextOutFillsItsCellWithASolidBrush) {
  TPicture32 picture(60, 30);
  TCanvas canvas(picture.Surface());
  canvas.Font.SetName("Arial");
  canvas.Font.SetHeight(-12);
  canvas.Brush.SetColor(clRed);
  canvas.TextOut(0, 0, "ab");
  canvas.Flush();
  TSize extent = canvas.TextExtent("ab");
  // A solid brush paints the entire text cell, so the ink equals the measured extent and no glyph
  // may stick out of it.
  EXPECT_EQ(picture.Ink(), (TRect{0, 0, extent.cx, extent.cy})) << picture.Dump();
  // The pen ends up to the right of the text, where more text could follow on the same line.
  EXPECT_EQ(canvas.PenPos, (TPoint{extent.cx, 0}));
}

TEST(Canvas, TextExtentGrowsWithTheText) {
  // Measuring needs no surface, so this canvas has none.
  TCanvas canvas;
  canvas.Font.SetName("Arial");
  canvas.Font.SetHeight(-13);
  TSize one = canvas.TextExtent("W");
  TSize three = canvas.TextExtent("WWW");
  EXPECT_GT(one.cx, 0);
  // Exact equality requires whole-pixel advances: a fractional width rounded once for the whole
  // string could differ from three rounded ones.
  EXPECT_EQ(three.cx, 3 * one.cx);
  EXPECT_EQ(one.cy, three.cy);
  // A negative font height gives the character height without the leading, so the cell is at least
  // 13 high.
  EXPECT_GE(one.cy, 13);
  EXPECT_EQ(canvas.TextExtent("").cx, 0);
}

TEST(Canvas, PixelsReadAndWriteTopDown) {
  TPicture32 picture(4, 3);
  TCanvas canvas(picture.Surface());
  canvas.SetPixel(1, 0, RGBColor(1, 2, 3));
  // Red 1, green 2 and blue 3 change places between TColor and the pixel, and the pixel becomes
  // opaque.
  EXPECT_EQ(picture.At(1, 0), 0xFF010203u);
  EXPECT_EQ(canvas.GetPixel(1, 0), RGBColor(1, 2, 3));
  // Valid columns are 0 to 3, so x = 4 is just outside and gives -1, not a colour.
  EXPECT_EQ(canvas.GetPixel(4, 0), -1);
  canvas.SetPixel(-1, 0, clRed);  // outside: nothing
}

TEST(Canvas, CopyRectKeepsEveryByteAndScales) {
  TPicture32 source(4, 4);
  // Each pixel gets its own value: alpha x + 1 and a low byte of y * 16 + x. Pixel (3, 1) is
  // 0x04000013. With alpha this low, blending or premultiplying would visibly damage the colour.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      source.Data[size_t(3 - y) * 4 + x] = 0x01000000u * uint32_t(x + 1) | uint32_t(y * 16 + x);
  TCanvas from(source.Surface());

  TPicture32 target(8, 8, 0xFFFFFFFF);
  TCanvas to(target.Surface());
  to.CopyRect(TRect{2, 2, 6, 6}, from, TRect{0, 0, 4, 4});
  EXPECT_EQ(target.At(2, 2), source.At(0, 0));
  // Target (5, 3) minus the corner (2, 2) is source (3, 1).
  EXPECT_EQ(target.At(5, 3), source.At(3, 1));  // alpha 4 with its colour kept exactly
  EXPECT_EQ(target.At(1, 1), 0xFFFFFFFFu);

  TPicture32 doubled(8, 8);
  TCanvas big(doubled.Surface());
  big.CopyRect(TRect{0, 0, 8, 8}, from, TRect{0, 0, 4, 4});
  EXPECT_EQ(doubled.At(7, 7), source.At(3, 3));
  // At double size the coordinates halve and round down: (2, 5) comes from (1, 2).
  EXPECT_EQ(doubled.At(2, 5), source.At(1, 2));

  // Clipped to the source picture.
  TPicture32 edge(4, 4);
  TCanvas e(edge.Surface());
  // Only columns and rows 2 and 3 exist in the source. That part is copied at its own size, not
  // stretched, and target (3, 3), which would need source (5, 5), keeps its 0.
  e.CopyRect(TRect{0, 0, 4, 4}, from, TRect{2, 2, 6, 6});
  EXPECT_EQ(edge.At(0, 0), source.At(2, 2));
  EXPECT_EQ(edge.At(3, 3), 0u);
}

TEST(Canvas, CopyRectReadsTheSourceThroughItsOrigin) {
  // A windowless child's canvas: logical (0, 0) lies at surface pixel (2, 1).
  TPicture32 source(6, 5);
  // Each pixel stores its own index, so a copy from the wrong place cannot match by chance.
  for (uint32_t i = 0; i < source.Data.size(); ++i) source.Data[i] = 0xFF000000u | i;
  TCanvas from(source.Surface());
  from.SetOrigin({2, 1});
  TPicture32 target(2, 2);
  TCanvas to(target.Surface());
  // Logical (1, 1) plus the origin (2, 1) is surface pixel (3, 2), and logical (2, 2) is (4, 3).
  to.CopyRect(TRect{0, 0, 2, 2}, from, TRect{1, 1, 3, 3});
  EXPECT_EQ(target.At(0, 0), source.At(3, 2));
  EXPECT_EQ(target.At(1, 1), source.At(4, 3));

  // Within one canvas both rectangles go through the same origin.
  TPicture32 before = source;
  // The target (0, 0) becomes surface (2, 1) and the source (2, 2) becomes (4, 3). The check uses
  // the snapshot, because this call changes the picture it reads from.
  from.CopyRect(TRect{0, 0, 1, 1}, from, TRect{2, 2, 3, 3});
  from.Flush();
  EXPECT_EQ(source.At(2, 1), before.At(4, 3));
}

TEST(Canvas, DrawSurfaceBlendsWhenAsked) {
  TPicture32 source(1, 1, 0x80FF0000);  // half-transparent red
  TPicture32 target(1, 1, 0xFF0000FF);  // opaque blue
  TCanvas canvas(target.Surface());
  canvas.CopyMode = cmSrcBlend;
  canvas.DrawSurface(TRect{0, 0, 1, 1}, source.Surface(), TRect{0, 0, 1, 1});
  canvas.Flush();
  uint32_t p = target.At(0, 0);
  // Alpha 0x80 is 128 of 255, so red becomes about 128 and the blue below keeps about 255 - 128 =
  // 127. The tolerance of 2 covers rounding.
  EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(int(p & 0xFF), 127, 2);
  EXPECT_EQ(p >> 24, 255u);
}

TEST(Canvas, DrawsOnAndFromDIBRowsOfOtherDepths) {
  // 3 x 2 rows of 24 bits, padded to 12 bytes; the top row is the second in memory.
  std::vector<uint8_t> rows(24, 0);
  TCanvas canvas;
  // Width, height, bits per pixel and bytes per row follow the pointer. Three pixels of 3 bytes
  // are 9, padded to 12.
  canvas.SetSurface(TDIBRows{rows.data(), 3, 2, 24, 12});
  EXPECT_EQ(canvas.Width(), 3);
  canvas.Brush.SetColor(RGBColor(1, 2, 3));
  canvas.FillRect(TRect{0, 0, 3, 1});
  canvas.Flush();
  EXPECT_EQ(rows[12], 3);      // blue of the top-left pixel
  EXPECT_EQ(rows[12 + 8], 1);  // red of the top-right pixel
  EXPECT_EQ(rows[9], 0);       // padding untouched
  EXPECT_EQ(rows[0], 0);

  // An 8 x 2 one-bit picture, MSB first: top row all set, bottom row clear.
  std::vector<uint8_t> mono = {0x00, 0, 0, 0, 0xFF, 0, 0, 0};
  // Each entry is blue, green, red, so set bits are drawn red and clear bits black.
  RGBQUAD colors[2] = {{0, 0, 0, 0}, {0, 0, 255, 0}};
  TPicture32 target(8, 2);
  TCanvas to(target.Surface());
  to.DrawRows(TRect{0, 0, 8, 2}, TDIBRows{mono.data(), 8, 2, 1, 4, colors, 2}, TRect{0, 0, 8, 2});
  to.Flush();
  EXPECT_EQ(target.At(7, 0), kRed);
  // Clear bits are drawn as opaque black, not skipped: an untouched pixel would still be 0.
  EXPECT_EQ(target.At(7, 1), 0xFF000000u);
  // Rows too short for their width are refused.
  to.DrawRows(TRect{0, 0, 8, 2}, TDIBRows{mono.data(), 64, 2, 1, 4, colors, 2}, TRect{0, 0, 8, 2});
}

TEST(Canvas, FocusRectTwiceRestores) {
  TPicture32 picture(6, 6, 0xFF102030);
  std::vector<uint32_t> before = picture.Data;
  TCanvas canvas(picture.Surface());
  // The pixels are examined without a flush here. Drawing the same rectangle again must restore
  // each one, which lets a caller erase the focus mark without saving what was beneath it.
  canvas.DrawFocusRect(TRect{0, 0, 6, 6});
  EXPECT_NE(picture.Data, before);
  canvas.DrawFocusRect(TRect{0, 0, 6, 6});
  EXPECT_EQ(picture.Data, before);
}

TEST(Canvas, NoSurfaceDrawsNothing) {
  // A canvas without a surface must accept drawing calls and do nothing; reading a pixel gives -1
  // and the clip rectangle is empty.
  TCanvas canvas;
  canvas.FillRect(TRect{0, 0, 5, 5});
  canvas.TextOut(0, 0, "x");
  canvas.LineTo(3, 3);
  EXPECT_EQ(canvas.GetPixel(0, 0), -1);
  EXPECT_EQ(canvas.GetClipRect(), (TRect{}));
}

}  // namespace
