// The plain round dab, built eight or four pixels at a time when small and
// from runs along each row when large, gives the bytes of the dab worked out
// pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brushes/plain_dab.h"

using namespace dab_shapes;

namespace {

// The dab pixel by pixel: the distance and fall-off of every pixel.
void PlainDabByPixel(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY,
                     TBGRA c) {
  dab.SetSize(n, n);
  float cols[MaxDabSide];
  SquaredOffsets(n, subX, cols);
  for (int32_t i = 0; i < n; ++i) {
    const float y2 = Square256(Offset256(n, subY, i));
    TBGRA* row = Row(dab, i);
    for (int32_t j = 0; j < n; ++j) {
      c.A = static_cast<uint8_t>(fall.Fade(v, fall.Distance(cols[j], y2)));
      row[j] = c;
    }
  }
}

TEST(PlainDabTest, RunsEqualThePixelByPixelDab) {
  // Radii from below a pixel to the largest (sides on both sides of the
  // switches from whole squares to runs), hard and soft, anti-aliased and
  // plain, a core wider than the radius, at positions across the pixel.
  struct TShape {
    int32_t Radius, Hardness;
    bool AntiAliased;
  } shapes[] = {{0, 100, true},     {64, 100, false},  {128, 100, true},  {300, 50, true},  {640, 100, true},
                {640, 0, true},     {1600, 100, true}, {1600, 50, false}, {3200, 100, true}, {6400, 80, true},
                {12800, 100, true}, {12800, 0, false}, {900, 150, true},  {1000, 100, false},
                {1900, 100, true}, {2000, 100, false},
                // Sides 31 to 33, about the eight-pixel form's switch to runs.
                {3700, 100, true},  {3900, 60, true},  {4100, 100, false}, {4200, 100, false},
                // The pencil's sizes 1 to 8 at half pressure, about the
                // switch from steps of eight pixels to steps of four.
                {256, 100, true},   {384, 100, true},  {512, 100, true},  {768, 100, true},  {896, 100, true},
                {1024, 100, true},  {768, 100, false}, {1024, 60, true}};
  const uint8_t subs[] = {0, 1, 77, 128, 200, 255};
  const int32_t strengths[] = {0, 1, 128, 255, 300};
  const TBGRA color{40, 90, 200, 7};
  TPixels fast, slow;
  for (const TShape& shape : shapes) {
    const TDabSize d = DabSize(shape.Radius, shape.Hardness, shape.AntiAliased, 96);
    const TFallOff fall(shape.AntiAliased ? d.Inner : d.R, d.R);
    for (uint8_t subX : subs)
      for (uint8_t subY : subs)
        for (int32_t v : strengths) {
          SCOPED_TRACE(::testing::Message() << "radius " << shape.Radius << " hardness " << shape.Hardness
                                            << " sub " << int(subX) << "," << int(subY) << " strength " << v);
          PlainDabByPixel(slow, d.N, fall, v, subX, subY, color);
          // The dab as this processor builds it, and the four-pixel form.
          for (auto form : {PlainDab, PlainDabFours}) {
            fast.SetSize(0, 0);
            form(fast, d.N, fall, v, subX, subY, color);
            ASSERT_EQ(fast.Width, slow.Width);
            ASSERT_EQ(fast.Height, slow.Height);
            for (int32_t y = 0; y < slow.Height; ++y)
              ASSERT_EQ(std::memcmp(fast.PixelAt(0, y), slow.PixelAt(0, y), size_t(slow.Width) * 4), 0)
                  << "row " << y << (form == PlainDab ? "" : " four at a time");
          }
        }
  }
}

TEST(PlainDabTest, PencilSizesEqualThePixelByPixelDab) {
  // Every pencil size at its full-pressure radius, hard, soft and between,
  // anti-aliased and plain: up to side 32 (the whole squares, the steps that
  // skip the plain parts and their half steps) at positions across the pixel
  // and two strengths, the larger ones (from runs) at a few positions.
  struct TPlace {
    uint8_t SubX, SubY;
  };
  std::vector<TPlace> everyPlace;
  for (uint8_t subX : {0, 1, 77, 128, 255})
    for (uint8_t subY : {0, 1, 77, 128, 255}) everyPlace.push_back({subX, subY});
  const std::vector<TPlace> fewPlaces = {{0, 0}, {77, 200}, {255, 1}};
  const TBGRA color{40, 90, 200, 7};
  TPixels fast, slow;
  for (int32_t size = 1; size <= 100; ++size)
    for (int32_t hardness : {0, 60, 100})
      for (bool antiAliased : {true, false}) {
        const TDabSize d = DabSize(size * 128, hardness, antiAliased, 96);
        const TFallOff fall(antiAliased ? d.Inner : d.R, d.R);
        const bool small = d.N <= 33;
        for (const TPlace& place : small ? everyPlace : fewPlaces)
          for (int32_t v : {255, 97}) {
            if (!small && v != 255) continue;
            SCOPED_TRACE(::testing::Message() << "size " << size << " hardness " << hardness
                                              << (antiAliased ? "" : " plain") << " sub " << int(place.SubX) << ","
                                              << int(place.SubY) << " strength " << v);
            PlainDabByPixel(slow, d.N, fall, v, place.SubX, place.SubY, color);
            fast.SetSize(0, 0);
            PlainDab(fast, d.N, fall, v, place.SubX, place.SubY, color);
            ASSERT_EQ(fast.Width, slow.Width);
            ASSERT_EQ(fast.Height, slow.Height);
            for (int32_t y = 0; y < slow.Height; ++y)
              ASSERT_EQ(std::memcmp(fast.PixelAt(0, y), slow.PixelAt(0, y), size_t(slow.Width) * 4), 0)
                  << "row " << y;
          }
      }
}

}  // namespace
