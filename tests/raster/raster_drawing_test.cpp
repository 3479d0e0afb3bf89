#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "picture_test_helpers.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

using namespace picture_test;

namespace {

constexpr int32_t Fixed(int32_t pixel, int32_t fraction = 0x8000) { return pixel * 65536 + fraction; }

TRaster MakeRaster(std::vector<TPoint> points) {
  TRaster r;
  r.Count = int32_t(points.size());
  r.Points = std::move(points);
  return r;
}

std::unique_ptr<TPixels> Blank(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  p->Clear();
  return p;
}

const TRGBA kRed{255, 0, 0, 255};

TEST(RasterDrawingTest, SmoothPointSplitsOverFourPixels) {
  struct Case {
    int32_t x, y;    // 16.16
    int32_t px, py;  // top-left pixel of the split
    uint8_t w[4];    // (px, py), (px+1, py), (px+1, py+1), (px, py+1)
  };
  const Case cases[] = {
      {Fixed(3), Fixed(3), 3, 3, {255, 0, 0, 0}},           // pixel centre
      {Fixed(3, 0), Fixed(3, 0), 2, 2, {63, 64, 64, 64}},   // pixel corner
      {Fixed(3, 0xC000), Fixed(3), 3, 3, {191, 64, 0, 0}},  // a quarter to the right
      {Fixed(2, 0x8000 + 0x100), Fixed(2, 0x8000 + 0x4000), 2, 2, {190, 1, 0, 64}},
  };
  for (const Case& c : cases) {
    auto p = Blank(8, 8);
    p->DrawPointAlpha(c.x, c.y, 255, true);
    const int32_t dx[4] = {0, 1, 1, 0}, dy[4] = {0, 0, 1, 1};
    int32_t sum = 0;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(p->PixelAt(c.px + dx[i], c.py + dy[i])->A, c.w[i]) << c.x << "," << c.y;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) sum += p->PixelAt(x, y)->A;
    EXPECT_EQ(sum, c.w[0] + c.w[1] + c.w[2] + c.w[3]);
  }
}

TEST(RasterDrawingTest, PointOverAtACentreAndAtTheClip) {
  auto p = RandomPicture(6, 6);
  auto before = Clone(*p);
  p->DrawPointOver(Fixed(2), Fixed(3), kRed, true);
  EXPECT_EQ(*p->PixelAt(2, 3), RGBAToPixel(kRed));
  *before->PixelAt(2, 3) = RGBAToPixel(kRed);
  EXPECT_TRUE(SamePixels(*p, *before)) << FirstDifference(*p, *before);

  // Just left of and above the clip: only the split's pixel inside changes.
  p = Blank(6, 6);
  p->SetClipRect(TRect{2, 2, 6, 6});
  p->DrawPointAlpha(Fixed(1, 0xC000), Fixed(1, 0xC000), 255, true);
  EXPECT_EQ(p->PixelAt(2, 2)->A, 16);  // M(64, 64)
  EXPECT_EQ(p->PixelAt(1, 1)->A + p->PixelAt(2, 1)->A + p->PixelAt(1, 2)->A, 0);
  p->DrawPointAlpha(Fixed(0), Fixed(0), 255, true);  // every pixel outside: skipped whole
  EXPECT_EQ(p->SumAlpha(), 16);

  // Origin is added; hard points use the pixel containing them.
  p = Blank(6, 6);
  p->Origin = TPoint{2, 1};
  p->DrawPointOver(Fixed(1, 0xFFFF), Fixed(0, 0), kRed, false);
  p->DrawPixelOver(-2, -1, TRGBA{0, 0, 255, 255});
  p->Origin = TPoint{};
  EXPECT_EQ(p->GetPixel(3, 1), RGBAToPixel(kRed));
  EXPECT_EQ(p->GetPixel(0, 0), (TBGRA{255, 0, 0, 255}));
}

TEST(RasterDrawingTest, SourceOverComposesEachSplitPixel) {
  // Half-transparent green over opaque white with weight 255 and over
  // transparent pixels: the Over formula, pixel by pixel.
  auto p = Blank(3, 1);
  *p->PixelAt(0, 0) = TBGRA{255, 255, 255, 255};
  *p->PixelAt(1, 0) = TBGRA{10, 20, 30, 0};
  TRGBA green{0, 200, 0, 128};
  p->DrawPointOver(Fixed(0), Fixed(0), green, true);
  p->DrawPointOver(Fixed(1), Fixed(0), green, false);
  int n = Uf(128, 255);
  int k = Rf(128, n);
  EXPECT_EQ(*p->PixelAt(0, 0),
            (TBGRA{uint8_t(Lf(k, 255, 0)), uint8_t(Lf(k, 255, 200)), uint8_t(Lf(k, 255, 0)), uint8_t(n)}));
  EXPECT_EQ(*p->PixelAt(1, 0), (TBGRA{0, 200, 0, 128}));
  EXPECT_EQ(*p->PixelAt(2, 0), TBGRA{});
}

uint32_t Calls = 0;
uint32_t ZeroWeights = 0;
TBGRA CountingOperator(TBGRA s, TBGRA, uint8_t w) {
  ++Calls;
  if (w == 0) ++ZeroWeights;
  return TBGRA{s.B, s.G, s.R, w};
}

TEST(RasterDrawingTest, RastersEmptyTransparentAndWithOperators) {
  auto p = RandomPicture(8, 8);
  auto before = Clone(*p);
  TRaster line;
  RasterLine(1, 1, 6, 4, line);
  p->DrawRaster(TRaster{}, kRed, true);
  p->DrawRaster(line, TRGBA{255, 0, 0, 0}, true);
  p->DrawLine(0, 0, 7, 7, TRGBA{1, 2, 3, 0}, true);
  p->FillEllipse(0, 0, 7, 7, TRGBA{1, 2, 3, 0}, true);
  EXPECT_TRUE(SamePixels(*p, *before));

  // Amount 0 still calls the operator, with weight 0, for every split pixel.
  Calls = ZeroWeights = 0;
  p->ApplyRaster(line, kRed, 0, CountingOperator, true);
  EXPECT_EQ(Calls, uint32_t(line.Count) * 4);
  EXPECT_EQ(ZeroWeights, Calls);
  Calls = 0;
  p->ApplyLine(1, 1, 6, 4, kRed, 200, CountingOperator, false);
  EXPECT_EQ(Calls, uint32_t(line.Count));
  for (int32_t i = 0; i < line.Count; ++i)
    EXPECT_EQ(*p->PixelAt(line.Points[i].X >> 16, line.Points[i].Y >> 16), (TBGRA{0, 0, 255, 200}));
}

TEST(RasterDrawingTest, RasterColorsCycleFromThePhase) {
  const TRGBA colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  TRaster r;
  RasterLine(0, 0, 4, 0, r);
  auto p = Blank(6, 2);
  p->DrawRasterColors(r, colors, 3, 4, false, false);  // 4 mod 3: starts with colour 1
  const int expected[] = {1, 2, 0, 1, 2};
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(*p->PixelAt(x, 0), RGBAToPixel(colors[expected[x]])) << x;
  EXPECT_EQ(*p->PixelAt(5, 0), TBGRA{});

  // Smooth and open: one more point, in the next colour, on the last point.
  p = Blank(6, 2);
  p->DrawRasterColors(r, colors, 3, 0, false, true);
  EXPECT_EQ(*p->PixelAt(4, 0), RGBAToPixel(colors[2]));  // colour 1 there, then colour 2 over it

  // Smooth and closed: the extra point softens the join, at
  // (P[n-2] + 2 P[n-1] + P[0]) div 4.
  TRaster square = MakeRaster({{Fixed(1), Fixed(1)}, {Fixed(3), Fixed(1)}, {Fixed(3), Fixed(3)}});
  p = Blank(6, 6);
  p->DrawRasterColors(square, colors, 3, 0, true, true);
  // Join point (3.5 + 7 + 1.5) / 4 = 3.0 across, (1.5 + 7 + 1.5) / 4 = 2.5 down:
  // halfway between pixels (2, 2) and (3, 2), in colour 0.
  EXPECT_EQ(*p->PixelAt(2, 2), (TBGRA{0, 0, 255, 127}));
  EXPECT_EQ(p->PixelAt(3, 2)->A, 128);

  // A one-point closed smooth outline joins with itself: both draws land on
  // the point, colours 0 then 1.
  TRaster one = MakeRaster({{Fixed(2), Fixed(1)}});
  p = Blank(4, 3);
  p->DrawRasterColors(one, colors, 3, 0, true, true);
  EXPECT_EQ(*p->PixelAt(2, 1), RGBAToPixel(colors[1]));
  EXPECT_EQ(p->SumAlpha(), 255);

  p = Blank(4, 3);
  p->DrawRasterColors(one, colors, 0, 0, true, true);  // no colours: nothing
  p->DrawRasterColors(TRaster{}, colors, 3, 0, true, true);
  EXPECT_EQ(p->SumAlpha(), 0);
}

TEST(RasterDrawingTest, FilledShapesGoThroughThePolygonMask) {
  const TPoint box[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  auto p = Blank(8, 6);
  p->FillPolygon(4, box, kRed, false);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      bool inside = x >= 1 && x <= 5 && y >= 1 && y <= 4;
      EXPECT_EQ(*p->PixelAt(x, y), inside ? RGBAToPixel(kRed) : TBGRA{}) << x << "," << y;
    }

  // With an origin: the same pixels, shifted.
  auto q = Blank(8, 6);
  q->Origin = TPoint{2, 1};
  q->FillPolygon(4, box, kRed, false);
  q->Origin = TPoint{};
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(*q->PixelAt(x + 2, y + 1), *p->PixelAt(x, y)) << x << "," << y;

  // Smooth: opaque inside, partial on the outline.
  p = Blank(12, 12);
  p->FillEllipse(1, 1, 10, 10, kRed, true);
  EXPECT_EQ(*p->PixelAt(5, 5), RGBAToPixel(kRed));
  EXPECT_GT(p->PixelAt(1, 5)->A, 0);
  EXPECT_LT(p->PixelAt(1, 5)->A, 255);
  EXPECT_EQ(p->PixelAt(0, 0)->A, 0);

  // Applied through an operator: the mask is the source, at its place.
  p = Blank(8, 6);
  Calls = 0;
  p->ApplyPolygon(4, box, kRed, 77, CountingOperator, false);
  EXPECT_EQ(Calls, 5u * 4u);
  EXPECT_EQ(*p->PixelAt(3, 2), (TBGRA{0, 0, 255, 77}));
}

TEST(RasterDrawingTest, OutlinesOfLinesEllipsesAndPolygons) {
  const TPoint path[] = {{0, 0}, {4, 0}, {4, 2}};
  auto p = Blank(6, 4);
  p->DrawPolygon(3, path, kRed, false, false);
  int32_t count = 0;
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) count += p->PixelAt(x, y)->A == 255;
  EXPECT_EQ(count, 7);
  p->DrawPolygon(3, path, kRed, true, false);  // the closing diagonal too
  EXPECT_EQ(p->PixelAt(2, 1)->A, 255);

  p = Blank(11, 11);
  p->DrawEllipse(0, 0, 10, 10, kRed, false);
  EXPECT_EQ(p->PixelAt(5, 0)->A, 255);
  EXPECT_EQ(p->PixelAt(0, 5)->A, 255);
  EXPECT_EQ(p->PixelAt(5, 5)->A, 0);

  p = Blank(5, 5);
  p->DrawLine(0, 4, 4, 0, kRed, false);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(p->PixelAt(i, 4 - i)->A, 255);
  EXPECT_EQ(p->SumAlpha(), 5 * 255);
}

// Drawing on the largest picture, with work kept small by a narrow clip at
// its far corner: fixed-point sums of coordinates near 16384 pass 2^31.
TEST(RasterDrawingTest, NoOverflowAtThePictureSizeLimit) {
  constexpr int32_t kMax = MaxPixelsSize;
  TPixels p(kMax, kMax);
  p.SetClipRect(TRect{kMax - 16, kMax - 16, kMax, kMax});
  p.Clear();

  // The closed join of a dashed outline in the corner.
  const TRGBA colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}};
  TRaster square = MakeRaster({{Fixed(kMax - 4), Fixed(kMax - 4)},
                               {Fixed(kMax - 2), Fixed(kMax - 4)},
                               {Fixed(kMax - 2), Fixed(kMax - 2)}});
  p.DrawRasterColors(square, colors, 4, 0, true, true);
  EXPECT_EQ(*p.PixelAt(kMax - 3, kMax - 3), (TBGRA{9, 9, 9, 127}));
  EXPECT_EQ(p.PixelAt(kMax - 2, kMax - 3)->A, 128);

  // The whole diagonal, smooth: only its corner end lands.
  p.DrawLine(0, 0, kMax - 1, kMax - 1, kRed, true);
  for (int32_t i = kMax - 16; i < kMax; ++i) EXPECT_EQ(p.PixelAt(i, i)->A, 255) << i;

  // A filled picture-size ellipse: the corner of its box stays outside.
  p.Clear();
  p.FillEllipse(0, 0, kMax - 1, kMax - 1, kRed, true);
  EXPECT_EQ(p.PixelAt(kMax - 1, kMax - 1)->A, 0);
  p.FillPolygon(4, std::vector<TPoint>{{0, 0}, {kMax - 1, 0}, {kMax - 1, kMax - 1}, {0, kMax - 1}}.data(),
                kRed, true);
  EXPECT_EQ(p.SumAlpha(), 16 * 16 * 255);
}

}  // namespace
