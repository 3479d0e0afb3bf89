// Fills, frames and alpha adjustments against per-pixel versions over random
// pictures, clips, origins and rectangles, and their worked examples.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/colors.h"
#include "raster/pixels.h"
#include "tests/raster/picture_test_helpers.h"

using namespace picture_test;

namespace {

// Edges are half open, so a rectangle whose Right is not beyond Left, or Bottom not beyond Top,
// holds no pixel.
bool Inside(const TRect& r, int64_t x, int64_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

using RectRun = std::function<void(TPixels&, const TRect&, const TRect&, TRGBA, uint8_t)>;
// Reference per pixel: D, caller coordinates X, Y, rect, hole, colour, amount.
using RectPixel = std::function<void(TBGRA&, int64_t, int64_t, const TRect&, const TRect&, TRGBA, uint8_t)>;

// One operation in two forms: Run applies it to a whole picture, Pixel works out the same result
// for a single pixel. Both receive the same rectangle, hole, colour and amount and ignore what the
// operation does not use.
struct RectCase {
  const char* Name;
  RectRun Run;
  RectPixel Pixel;
};

// The new alpha n comes first because the weight w is derived from it. A colour with alpha 0
// returns early, so the pixel keeps all four bytes.
void OverColour(TBGRA& d, TRGBA c) {
  if (c.A == 0) return;
  int n = Uf(c.A, d.A), w = Rf(c.A, n);
  d = TBGRA{uint8_t(Lf(w, d.B, c.B)), uint8_t(Lf(w, d.G, c.G)), uint8_t(Lf(w, d.R, c.R)), uint8_t(n)};
}

// Inside Rect but outside Hole (all of Rect when they do not meet).
bool Around(const TRect& r, const TRect& hole, int64_t x, int64_t y) {
  return Inside(r, x, y) && !Inside(hole, x, y);
}

// A rectangle one pixel wide turns inside out, {0, 0, 1, 1} becoming {1, 1, 0, 0}, which Inside
// treats as empty; its frame is then the whole rectangle.
TRect Shrunk(const TRect& r) { return TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}; }

const TColor kFlatten = 0x4080C0;

// The flattening reference captures flat by value, because the returned cases outlive this
// function's locals.
std::vector<RectCase> RectCases() {
  TBGRA flat = ColorToPixel(kFlatten, 255);
  return {
      {"FillRect", [](auto& p, auto& r, auto&, auto c, auto) { p.FillRect(r, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA c, auto) {
         if (Inside(r, x, y)) d = RGBAToPixel(c);
       }},
      {"FillRectColor", [](auto& p, auto& r, auto&, auto c, auto) { p.FillRectColor(r, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA c, auto) {
         if (Inside(r, x, y)) d = TBGRA{c.B, c.G, c.R, d.A};
       }},
      {"FillAlpha", [](auto& p, auto& r, auto&, auto, auto v) { p.FillAlpha(r, v); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA, uint8_t v) {
         if (Inside(r, x, y)) d.A = v;
       }},
      {"FillRectOver", [](auto& p, auto& r, auto&, auto c, auto) { p.FillRectOver(r, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA c, auto) {
         if (Inside(r, x, y)) OverColour(d, c);
       }},
      {"FillRectOverChecked", [](auto& p, auto& r, auto&, auto c, auto) { p.FillRectOverChecked(r, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA c, auto) {
         if (Inside(r, x, y)) OverColour(d, c);
       }},
      {"FlattenRect", [](auto& p, auto& r, auto&, auto, auto) { p.FlattenRect(r, kFlatten); },
       [flat](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA, auto) {
         // The pixel's own alpha decides how much of its colour survives over flat, and the result
         // is opaque.
         if (Inside(r, x, y))
           d = TBGRA{uint8_t(Lf(d.A, flat.B, d.B)), uint8_t(Lf(d.A, flat.G, d.G)),
                     uint8_t(Lf(d.A, flat.R, d.R)), 255};
       }},
      {"FillRectAround", [](auto& p, auto& r, auto& h, auto c, auto) { p.FillRectAround(r, h, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto& h, TRGBA c, auto) {
         if (Around(r, h, x, y)) d = RGBAToPixel(c);
       }},
      {"FillRectOverAround", [](auto& p, auto& r, auto& h, auto c, auto) { p.FillRectOverAround(r, h, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto& h, TRGBA c, auto) {
         if (Around(r, h, x, y)) OverColour(d, c);
       }},
      {"FrameRect", [](auto& p, auto& r, auto&, auto c, auto) { p.FrameRect(r, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA c, auto) {
         if (Around(r, Shrunk(r), x, y)) d = RGBAToPixel(c);
       }},
      {"FrameRectOver", [](auto& p, auto& r, auto&, auto c, auto) { p.FrameRectOver(r, c); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA c, auto) {
         if (Around(r, Shrunk(r), x, y)) OverColour(d, c);
       }},
      {"MultiplyAlpha", [](auto& p, auto& r, auto&, auto, auto v) { p.MultiplyAlpha(r, v); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA, uint8_t v) {
         if (Inside(r, x, y)) d.A = uint8_t(Mf(v, d.A));
       }},
      {"DivideAlpha", [](auto& p, auto& r, auto&, auto, auto v) { p.DivideAlpha(r, v); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA, uint8_t v) {
         // The amount is the complement of the divisor: 127 divides by 128, and 255 leaves a
         // divisor of 0.
         if (Inside(r, x, y)) d.A = uint8_t(Rf(d.A, 255 - v));
       }},
      {"EraseRect", [](auto& p, auto& r, auto&, auto, auto v) { p.EraseRect(r, v); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA, uint8_t v) {
         // Amount 0 has to leave here, since v - 1 below would be negative.
         if (!Inside(r, x, y) || v == 0) return;
         int a = Cf(v - 1, d.A);
         // Without the test for 0 the subtraction would give -1, which becomes 255 in a byte and
         // turns an erased pixel opaque.
         d.A = uint8_t(a ? a - 1 : 0);
       }},
      {"LightenRect", [](auto& p, auto& r, auto&, auto, auto v) { p.LightenRect(r, v); },
       [](TBGRA& d, auto x, auto y, auto& r, auto&, TRGBA, uint8_t v) {
         if (!Inside(r, x, y)) return;
         d.B = uint8_t(v + Cf(v, d.B));
         d.G = uint8_t(v + Cf(v, d.G));
         d.R = uint8_t(v + Cf(v, d.R));
       }},
  };
}

TEST(FillsTest, RectangleOperationsMatchSlowVersions) {
  for (const RectCase& c : RectCases()) {
    // Reseeding for each operation keeps its random cases independent of the operations before it
    // in the table.
    RandSeed = 8080;
    uint64_t actualSum = 0, expectedSum = 0;
    for (int trial = 0; trial < 400; ++trial) {
      auto p = RandomPicture(1 + Random(20), 1 + Random(20));
      RandomClip(*p);
      p->Origin = TPoint{Random(13) - 6, Random(13) - 6};
      auto rect = [] {
        // Left and Top run from -10 to 19 and the sizes from -2 to 21, so empty, inverted and
        // partly or wholly outside rectangles occur too.
        TRect r{Random(30) - 10, Random(30) - 10, 0, 0};
        r.Right = r.Left + Random(24) - 2;
        r.Bottom = r.Top + Random(24) - 2;
        return r;
      };
      TRect r = rect(), hole = rect();
      // Independent rectangles may miss each other or overlap in part; about a quarter of the
      // trials use a hole one pixel inside r, the shape of a frame.
      if (Random(4) == 0) hole = Shrunk(r);
      TRGBA colour{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), RandomAlpha()};
      uint8_t v = RandomAlpha();
      // Cloned before the operation runs, since the reference has to start from the untouched
      // pixels.
      auto expected = Clone(*p);
      // The clip is in picture coordinates but r and hole are in the caller's, so the origin is
      // subtracted for the reference: with Origin.X 3, picture column 5 is caller column 2.
      for (int32_t y = 0; y < p->Height; ++y)
        for (int32_t x = 0; x < p->Width; ++x)
          if (Inside(p->ClipRect, x, y))
            c.Pixel(*expected->PixelAt(x, y), int64_t(x) - p->Origin.X, int64_t(y) - p->Origin.Y, r, hole,
                    colour, v);
      c.Run(*p, r, hole, colour, v);
      actualSum = Checksum(*p, actualSum);
      expectedSum = Checksum(*expected, expectedSum);
      ASSERT_TRUE(SamePixels(*p, *expected))
          << c.Name << " trial " << trial << " " << FirstDifference(*p, *expected);
    }
    EXPECT_EQ(actualSum, expectedSum) << c.Name;
  }
}

TEST(FillsTest, ClearAndFillWorkOnTheClipAsItStands) {
  TPixels p(6, 6);
  p.Fill(TRGBA{1, 2, 3, 4});
  p.SetClipRect(TRect{1, 1, 3, 4});
  p.Origin = TPoint{100, 100};  // not used without a rectangle
  // The clip covers 2 x 3 pixels, so six are cleared and the other 30 keep the fill.
  p.Clear();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(p.PixelAt(x, y)->Value(), Inside(p.ClipRect, x, y) ? 0u : (TBGRA{3, 2, 1, 4}.Value()));
}

TEST(FillsTest, WorkedExamples) {
  TPixels p(4, 4);
  struct FrameCase {
    TRect Rect;
    int Filled;
  };
  for (const FrameCase& c :
       {FrameCase{{0, 0, 1, 1}, 1}, FrameCase{{0, 0, 2, 2}, 4}, FrameCase{{0, 0, 4, 4}, 12}}) {
    p.Clear();
    // Each filled pixel adds alpha 1 to a cleared picture, so SumAlpha counts pixels. The 4 x 4
    // frame leaves out the inner 2 x 2: 16 - 4 = 12.
    p.FrameRect(c.Rect, TRGBA{0, 0, 0, 1});
    EXPECT_EQ(p.SumAlpha(), c.Filled);
  }
  p.Clear();
  p.FillRectAround(TRect{0, 0, 4, 4}, TRect{10, 10, 12, 12}, TRGBA{0, 0, 0, 1});
  EXPECT_EQ(p.SumAlpha(), 16);  // a hole that does not meet: everything
  p.Clear();
  p.FillRectAround(TRect{1, 1, 3, 3}, TRect{0, 0, 4, 4}, TRGBA{0, 0, 0, 1});
  EXPECT_EQ(p.SumAlpha(), 0);  // a covering hole: nothing

  TPixels q(1, 1);
  // Sets the single pixel of q before each operation and returns the result as a copy, so no case
  // depends on the one before.
  auto one = [&q](TBGRA start, const std::function<void(TPixels&)>& op) {
    *q.PixelAt(0, 0) = start;
    op(q);
    return *q.PixelAt(0, 0);
  };
  const TBGRA d{10, 20, 30, 200};
  EXPECT_EQ(one(d,
                [](auto& p) {
                  p.FillRectOver(TRect{0, 0, 1, 1}, TRGBA{1, 2, 3, 255});
                }),
            (TBGRA{3, 2, 1, 255}));
  EXPECT_EQ(one(d, [](auto& p) { p.FillRectOver(TRect{0, 0, 1, 1}, TRGBA{1, 2, 3, 0}); }), d);
  EXPECT_EQ(one(TBGRA{9, 9, 9, 0},
                [](auto& p) {
                  p.FlattenRect(TRect{0, 0, 1, 1}, clRed);
                }),
            (TBGRA{0, 0, 255, 255}));
  EXPECT_EQ(one(d, [](auto& p) { p.MultiplyAlpha(TRect{0, 0, 1, 1}, 255); }), d);
  EXPECT_EQ(one(d, [](auto& p) { p.MultiplyAlpha(TRect{0, 0, 1, 1}, 0); }), (TBGRA{10, 20, 30, 0}));
  EXPECT_EQ(one(TBGRA{0, 0, 0, 128}, [](auto& p) { p.DivideAlpha(TRect{0, 0, 1, 1}, 255 - 128); }).A, 255);
  // 64 x 255 / 128 is 127.5, and the fraction is dropped.
  EXPECT_EQ(one(TBGRA{0, 0, 0, 64}, [](auto& p) { p.DivideAlpha(TRect{0, 0, 1, 1}, 255 - 128); }).A, 127);
  // With a divisor of 0, alpha 0 stays 0 while alpha 1 goes to the limit of 255.
  EXPECT_EQ(one(TBGRA{0, 0, 0, 0}, [](auto& p) { p.DivideAlpha(TRect{0, 0, 1, 1}, 255); }).A, 0);
  EXPECT_EQ(one(TBGRA{0, 0, 0, 1}, [](auto& p) { p.DivideAlpha(TRect{0, 0, 1, 1}, 255); }).A, 255);
  EXPECT_EQ(one(TBGRA{0, 0, 0, 255}, [](auto& p) { p.EraseRect(TRect{0, 0, 1, 1}, 1); }).A, 254);
  EXPECT_EQ(one(TBGRA{0, 0, 0, 255}, [](auto& p) { p.EraseRect(TRect{0, 0, 1, 1}, 255); }).A, 0);
}

struct KernelCall {
  void* Row;
  int32_t RowSkip, Count, Rows;
  uint8_t Level;
  int Calls = 0;
};
// The recorder is a plain function, so it hands its arguments to the test through this global.
KernelCall lastCall;

// Touches no pixels. Level comes before rows here but after it in KernelCall, and the old count is
// read before the whole record is replaced.
void RecordingKernel(void* row, int32_t rowSkip, int32_t count, uint8_t level, int32_t rows) {
  lastCall = KernelCall{row, rowSkip, count, rows, level, lastCall.Calls + 1};
}

TEST(FillsTest, ShadeAndHighlightPassTheClippedAreaToTheKernels) {
  TPixels p(10, 8);
  p.Clear();
  lastCall = KernelCall{};
  ShadeKernel = nullptr;
  p.ShadeRect(TRect{0, 0, 5, 5}, 100);  // no scheme yet: nothing
  EXPECT_EQ(lastCall.Calls, 0);
  ShadeKernel = RecordingKernel;
  HighlightKernel = RecordingKernel;
  p.Origin = TPoint{1, 2};
  p.SetClipRect(TRect{0, 0, 5, 8});
  p.Origin = TPoint{1, 2};
  // The origin moves the rectangle to {1, 2, 7, 5} and the clip cuts its right edge to 5, which
  // leaves four columns and three rows starting at pixel (1, 2).
  p.ShadeRect(TRect{0, 0, 6, 3}, 100);
  EXPECT_EQ(lastCall.Calls, 1);
  EXPECT_EQ(lastCall.Row, p.PixelAt(1, 2));
  EXPECT_EQ(lastCall.Count, 4);
  EXPECT_EQ(lastCall.Rows, 3);
  // The skip runs from the end of one clipped row to the start of the next, so the 16 bytes of its
  // four pixels come off the full step.
  EXPECT_EQ(lastCall.RowSkip, p.ScanLineStep - 16);
  EXPECT_EQ(lastCall.Level, 100);
  p.HighlightRect(TRect{0, 0, 6, 3}, 0);  // level 0: nothing
  EXPECT_EQ(lastCall.Calls, 1);
  // Moved by the origin, the area is the whole clip and the hole is {1, 2, 3, 4}: two rows remain
  // above, four below, one column left and two right.
  p.HighlightRectAround(TRect{-1, -2, 4, 6}, TRect{0, 0, 2, 2}, 7);  // four bands, clipped
  EXPECT_EQ(lastCall.Calls, 5);
  p.ShadeRectAround(TRect{-1, -2, 4, 6}, TRect{10, 10, 12, 12}, 7);  // a hole that does not meet: one call
  EXPECT_EQ(lastCall.Calls, 6);
  // The kernels are global, so clearing them keeps the recorder out of later tests.
  ShadeKernel = nullptr;
  HighlightKernel = nullptr;
}

}  // namespace
