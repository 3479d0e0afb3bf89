/*
 * Follows an off-screen picture from its storage to its use: the canvas of a TDisplayPixels draws
 * into its memory, text lands at a given point, and a TPicturePixels is blended or stretched onto
 * such a canvas. The drawing tests build their own pictures and read results back through PixelAt,
 * straight from memory. The last test works on the shared file format registry instead, so it
 * saves the entries first and registers them again at the end.
 */
#include "raster/display_pixels.h"

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/picture.h"
#include "raster/raster_registration.h"
#include "raster/text_layout.h"

TEST(DisplayPixels, StorageFollowsTheSizeAndTheCanvasStays) {
  TDisplayPixels p(10, 6);
  ASSERT_NE(p.Bits.Memory, nullptr);
  EXPECT_EQ(p.PixelAt(9, 5)->A, 0);  // fresh storage is clear
  TCanvas* canvas = p.Canvas();
  EXPECT_EQ(canvas->Width(), 10);
  EXPECT_EQ(canvas->Surface().Bits, p.Bits.Memory);
  p.SetSize(20, 7);
  EXPECT_EQ(p.Canvas(), canvas);
  EXPECT_EQ(canvas->Width(), 20);
  EXPECT_EQ(canvas->Surface().Bits, p.Bits.Memory);
  // Size 0 x 0 gives up the memory but keeps the canvas object, so the pointer taken earlier stays
  // valid and just has no surface until a later SetSize.
  p.SetSize(0, 0);
  EXPECT_EQ(p.Bits.Memory, nullptr);
  EXPECT_TRUE(p.HasCanvas());
  EXPECT_FALSE(canvas->HasSurface());
  // The canvas draws into the pixels.
  p.SetSize(4, 4);
  // This colour holds red in its low byte while a TBGRA pixel stores blue first, so a missing swap
  // would show as B 255 and R 0.
  canvas->Brush.SetColor(0x0000FF);  // red as a class-library colour
  canvas->FillRect(TRect{0, 0, 4, 4});
  canvas->Flush();
  EXPECT_EQ(p.PixelAt(2, 2)->R, 255);
  EXPECT_EQ(p.PixelAt(2, 2)->B, 0);
}

TEST(DisplayPixels, TextOutPutsTheInkTopLeftAtThePoint) {
  TTextAttr attr;
  attr.Name = "Arial";
  attr.Height = -20;
  TDisplayPixels p(100, 50);
  p.Clear();
  p.TextOut(10, 12, "Ink", attr, 0x000000);
  TRect ink;
  GetTextRect("Ink", attr, trDevice, ink);
  // Every pixel of the ink rectangle is opaque, nothing else changed.
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      // Only the size of the ink rectangle is used, because its Left and Top need not be 0.
      const bool inside =
          x >= 10 && y >= 12 && x < 10 + ink.Right - ink.Left && y < 12 + ink.Bottom - ink.Top;
      ASSERT_EQ(p.PixelAt(x, y)->A, inside ? 255 : 0) << x << "," << y;
    }
  // Black glyphs on the (black, transparent) background leave it black; on
  // white some pixels darken.
  p.Fill(TRGBA{255, 255, 255, 255});
  p.TextOut(10, 12, "Ink", attr, 0x000000);
  int32_t dark = 0;
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) dark += p.PixelAt(x, y)->G < 128;
  EXPECT_GT(dark, 20);
}

TEST(PicturePixels, BlendsOverTheCanvasOneToOne) {
  TDisplayPixels target(4, 1);
  target.Fill(TRGBA{255, 0, 0, 255});
  TPicturePixels picture;
  picture.SetSize(3, 1);
  *picture.PixelAt(0, 0) = TBGRA{0, 0, 0, 0};      // transparent
  *picture.PixelAt(1, 0) = TBGRA{255, 0, 0, 128};  // half blue
  *picture.PixelAt(2, 0) = TBGRA{0, 255, 0, 255};  // green
  picture.Draw(target.Canvas(), TRect{1, 0, 4, 1});
  EXPECT_EQ(*target.PixelAt(0, 0), (TBGRA{0, 0, 255, 255}));
  EXPECT_EQ(*target.PixelAt(1, 0), (TBGRA{0, 0, 255, 255}));
  const TBGRA half = *target.PixelAt(2, 0);
  // 255 x 128 / 255 gives blue 128, and 255 x 127 / 255 leaves red 127; the margin of 2 allows for
  // rounding.
  EXPECT_NEAR(half.B, 128, 2);
  EXPECT_NEAR(half.R, 127, 2);
  EXPECT_EQ(*target.PixelAt(3, 0), (TBGRA{0, 255, 0, 255}));
}

TEST(PicturePixels, StretchedNearestOrSmooth) {
  TPicturePixels picture;
  picture.SetSize(2, 1);
  *picture.PixelAt(0, 0) = TBGRA{0, 0, 0, 255};
  *picture.PixelAt(1, 0) = TBGRA{255, 255, 255, 255};
  TDisplayPixels target(8, 1);
  target.Fill(TRGBA{0, 0, 255, 255});
  picture.Draw(target.Canvas(), TRect{0, 0, 8, 1});
  // Two source pixels over eight target pixels get a run of four each, with no mixed values.
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(target.PixelAt(x, 0)->G, x < 4 ? 0 : 255) << x;
  picture.IsAntiAliasing = true;
  picture.Draw(target.Canvas(), TRect{0, 0, 8, 1});
  int32_t between = 0;
  for (int32_t x = 0; x < 8; ++x) between += target.PixelAt(x, 0)->G > 10 && target.PixelAt(x, 0)->G < 245;
  EXPECT_GT(between, 0);
}

TEST(PixelsUnit, RegistersAndUnregistersItsFileTypes) {
  const std::vector<TFileFormat> before = TPicture::FileFormats();
  InitializePixelsUnit();
  // Lookup ignores case and a leading dot, so ".DIB" finds the "dib" entry.
  for (const char* ext : {"dib", "bmp", ".DIB"}) {
    const TFileFormat* format = TPicture::FindFileFormat(ext);
    ASSERT_NE(format, nullptr) << ext;
    std::unique_ptr<TGraphic> graphic = format->Factory();
    EXPECT_NE(dynamic_cast<TPicturePixels*>(graphic.get()), nullptr);
  }
  EXPECT_EQ(TPicture::FindFileFormat("dib")->Description, "Device Independent Bitmap");
  EXPECT_EQ(TPicture::FindFileFormat("bmp")->Description, "Windows Bitmap");
  FinalizePixelsUnit();
  EXPECT_EQ(TPicture::FindFileFormat("dib"), nullptr);
  EXPECT_EQ(TPicture::FindFileFormat("bmp"), nullptr);
  // Leave the registry as the other tests found it.
  for (const TFileFormat& format : before)
    TPicture::RegisterFileFormat(format.Extension, format.Description, format.Factory);
}
