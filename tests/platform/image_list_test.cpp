// The image list: pictures cut or padded to the list's size, transparency
// from a 1-bit mask, a mask colour or a 32-bit picture's own alpha, and a
// drawn picture blending over what lies under it.
#include "platform/image_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui_fixture.h"
#include "platform/bitmap.h"
#include "platform/colors.h"

namespace {

class ImageListTest : public GuiTest {};

std::unique_ptr<TBitmap> Filled(int32_t w, int32_t h, TPixelFormat format, uint8_t b, uint8_t g, uint8_t r,
                                uint8_t a) {
  auto bitmap = std::make_unique<TBitmap>(w, h, format);
  const int32_t step = format == pf32bit ? 4 : 3;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = bitmap->ScanLine(y) + x * step;
      p[0] = b, p[1] = g, p[2] = r;
      if (step == 4) p[3] = a;
    }
  return bitmap;
}

const uint8_t* PixelOf(const TImageList& list, int32_t index, int32_t x, int32_t y) {
  return list.Image(index)->ScanLine(y) + x * 4;
}

TEST_F(ImageListTest, TransparencyComesFromMaskColourOrAlpha) {
  TImageList list(nullptr);
  list.SetSize(4, 4);
  // 24 bits, larger than the list: cut, opaque.
  auto wide = Filled(6, 6, pf24bit, 10, 20, 30, 0);
  // A 1-bit mask whose first row is set.
  TBitmap mask(4, 4, pf1bit);
  for (int32_t y = 0; y < 4; ++y) mask.ScanLine(y)[0] = 0;
  mask.ScanLine(0)[0] = 0xF0;
  EXPECT_EQ(list.Add(wide.get(), &mask), 0);
  EXPECT_EQ(PixelOf(list, 0, 1, 0)[3], 0);
  EXPECT_EQ(PixelOf(list, 0, 1, 1)[3], 255);
  EXPECT_EQ(PixelOf(list, 0, 1, 1)[2], 30);
  // A mask colour.
  auto red = Filled(2, 2, pf24bit, 0, 0, 255, 0);
  EXPECT_EQ(list.AddMasked(red.get(), RGBColor(255, 0, 0)), 1);
  EXPECT_EQ(PixelOf(list, 1, 0, 0)[3], 0);
  // Smaller than the list: the rest is transparent; 32 bits keep alpha.
  auto half = Filled(2, 2, pf32bit, 1, 2, 3, 128);
  EXPECT_EQ(list.Add(half.get(), nullptr), 2);
  EXPECT_EQ(PixelOf(list, 2, 0, 0)[3], 128);
  EXPECT_EQ(PixelOf(list, 2, 3, 3)[3], 0);
  // No picture: an empty one.
  EXPECT_EQ(list.Add(nullptr, nullptr), 3);
  EXPECT_EQ(PixelOf(list, 3, 2, 2)[3], 0);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Image(4), nullptr);
  EXPECT_EQ(list.Image(-1), nullptr);
}

TEST_F(ImageListTest, DrawingLeavesTransparentPartsAlone) {
  TImageList list(nullptr);
  list.SetSize(2, 1);
  auto picture = Filled(2, 1, pf24bit, 0, 0, 255, 0);
  picture->ScanLine(0)[3] = 0, picture->ScanLine(0)[4] = 255, picture->ScanLine(0)[5] = 0;
  list.AddMasked(picture.get(), RGBColor(255, 0, 0));
  auto target = Filled(3, 1, pf24bit, 255, 0, 0, 0);
  list.Draw(target->Canvas(), 1, 0, 0);
  list.Draw(target->Canvas(), 0, 0, 7);
  target->Canvas()->Flush();
  const uint8_t* row = target->ScanLine(0);
  // Blue stays under the transparent first pixel; green lands at x = 2.
  EXPECT_EQ(row[3 * 1 + 0], 255);
  EXPECT_EQ(row[3 * 2 + 1], 255);
  EXPECT_EQ(row[3 * 2 + 0], 0);
  EXPECT_EQ(row[0], 255);
}

}  // namespace
