// The picture itself: storage layout, sizes, clip and origin, row copies,
// single pixels, alpha statistics and the blit to a canvas.
#include "raster/pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "raster/display_pixels.h"
#include "tests/raster/picture_test_helpers.h"

using namespace picture_test;

namespace {

// Checks TPixels, a 32-bit bottom-up picture, by calling it and reading the result back from its
// fields, its pixels or its raw bytes. Setting a size lays out storage, header and bounds and
// resets clip and origin, so each test does that before it sets a clip or an origin of its own.
// Two kinds of coordinates are in play: SetPixel, GetPixel and the drawing calls add Origin, while
// PixelAt and PixelPtr take stored positions and so serve to check the others. Drawing, MaxAlpha
// and SumAlpha keep to ClipRect; GetPixel and AverageColor do not.
TEST(PixelsTest, EmptyPictureHasAPreparedHeader) {
  TPixels p;
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.Height, 0);
  EXPECT_EQ(p.Bits.Memory, nullptr);
  EXPECT_EQ(p.Bits.Size, 0);
  EXPECT_EQ(p.ClipRect, TRect{});
  EXPECT_EQ(p.Origin, TPoint{});
  EXPECT_EQ(p.Header.biSize, 40u);
  EXPECT_EQ(p.Header.biPlanes, 1);
  EXPECT_EQ(p.Header.biBitCount, 32);
  EXPECT_EQ(p.Header.biCompression, uint32_t(BI_RGB));
  EXPECT_TRUE(p.GetEmpty());
  EXPECT_TRUE(p.GetTransparent());
  EXPECT_EQ(p.GetPalette(), 0u);
}

TEST(PixelsTest, SetSizeClampsToTheLimits) {
  struct Case {
    int32_t W, H, ExpectW, ExpectH;
  };
  // Each side is clamped on its own to 0..16384: -5 becomes 0 while 20000 becomes 16384. A picture
  // of 16384 x 0 keeps its width but has no bytes, so Memory is null although Width is not zero.
  const Case cases[] = {{-5, 20000, 0, 16384}, {16385, 1, 16384, 1}, {16384, 0, 16384, 0}, {3, 2, 3, 2}};
  for (const Case& c : cases) {
    TPixels p;
    p.SetSize(c.W, c.H);
    EXPECT_EQ(p.Width, c.ExpectW);
    EXPECT_EQ(p.Height, c.ExpectH);
    // With both sides at the limit this is 16384 * 16384 * 4 = 2^30, which still fits a signed
    // 32-bit size.
    EXPECT_EQ(p.Bits.Size, c.ExpectW * c.ExpectH * 4);
    EXPECT_EQ(p.Bits.Memory == nullptr, p.Bits.Size == 0);
    EXPECT_EQ(p.Bounds, (TRect{0, 0, c.ExpectW, c.ExpectH}));
    EXPECT_EQ(p.GetEmpty(), c.ExpectW == 0 || c.ExpectH == 0);
    EXPECT_EQ(p.Header.biWidth, c.ExpectW);
    EXPECT_EQ(p.Header.biHeight, c.ExpectH);
    EXPECT_EQ(p.Header.biSizeImage, uint32_t(p.Bits.Size));
  }
  // An empty picture with a height ignores every drawing operation.
  TPixels p(-1, 20000);
  p.Fill(TRGBA{1, 2, 3, 4});
  p.FillRect(TRect{0, 0, 10, 10}, TRGBA{1, 2, 3, 4});
  p.DrawOver(0, 0, RandomPicture(3, 3).get());
  EXPECT_EQ(p.SumAlpha(), 0);
}

TEST(PixelsTest, StorageIsABottomUpDib) {
  TPixels p(3, 2);
  // Going down one row moves back in memory by Width * 4 bytes, here 3 * 4 = 12. Four-byte pixels
  // need no padding at the end of a row.
  EXPECT_EQ(p.ScanLineStep, -12);
  EXPECT_EQ(p.ScanLine0, p.Bits.Memory + 12);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(p.PixelPtr(0, 0)),
            p.Bits.Memory + 12);  // top-left: last row in memory
  EXPECT_EQ(reinterpret_cast<uint8_t*>(p.PixelPtr(0, 1)), p.Bits.Memory);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(p.PixelPtr(2, 0)), p.Bits.Memory + 20);
  // One column past the right edge and one row above the top both give null instead of an address
  // in a neighbouring row or outside the block.
  EXPECT_EQ(p.PixelPtr(3, 0), nullptr);
  EXPECT_EQ(p.PixelPtr(0, -1), nullptr);
  p.Clear();
  p.SetPixel(1, 0, MakePixel(10, 20, 30, 40));
  // MakePixel takes red, green, blue, alpha, but the bytes lie as 30, 20, 10, 40. Pixel (1, 0)
  // starts 4 bytes into the top row, which itself starts at byte 12.
  EXPECT_EQ(p.Bits.Memory[12 + 4], 30);  // blue first
  EXPECT_EQ(p.Bits.Memory[12 + 6], 10);
  EXPECT_EQ(p.Bits.Memory[12 + 7], 40);
  EXPECT_EQ(p.GetPixel(1, 0).Value(), 0x280A141Eu);  // $AARRGGBB
}

TEST(PixelsTest, SetSizeKeepsPixelsAndStorageWhereItCan) {
  TPixels p(100, 50);
  RandomFill(p);
  auto before = Clone(p);
  // Clip and origin are set so that the next call can show that it resets both, even though the
  // size is unchanged and the pixels stay.
  p.SetClipRect(TRect{1, 1, 5, 5});
  p.Origin = TPoint{7, 8};
  p.SetSize(100, 50);
  EXPECT_TRUE(SamePixels(p, *before));
  EXPECT_EQ(p.ClipRect, p.Bounds);
  EXPECT_EQ(p.Origin, TPoint{});
  uint8_t* memory = p.Bits.Memory;
  p.SetSize(50, 100);
  // 100 x 50 and 50 x 100 both take 20000 bytes, so the block and its contents stay as they are
  // and are merely read as rows of 200 bytes.
  EXPECT_EQ(p.Bits.Memory, memory);
  EXPECT_EQ(std::memcmp(p.Bits.Memory, before->Bits.Memory, size_t(p.Bits.Size)), 0);
  EXPECT_EQ(p.ScanLineStep, -200);
}

// Every pixel ends up clear and every field as SetSize leaves it, whether
// the storage is new, kept at the same byte size or the same size, for a
// plain picture (fresh zeroed storage) and a display picture (its own).
TEST(PixelsTest, SetSizeClearedLeavesATransparentPicture) {
  struct Case {
    int32_t FromW, FromH, W, H, ExpectW, ExpectH;
  };
  const Case cases[] = {{100, 50, 640, 480, 640, 480},
                        {100, 50, 50, 100, 50, 100},
                        {100, 50, 100, 50, 100, 50},
                        {7, 3, 0, 9, 0, 9},
                        {0, 0, 5, 1, 5, 1},
                        {3, 3, 16385, 1, 16384, 1}};
  for (const bool display : {false, true})
    for (const Case& c : cases) {
      std::unique_ptr<TPixels> p = display ? std::make_unique<TDisplayPixels>() : std::make_unique<TPixels>();
      p->SetSize(c.FromW, c.FromH);
      // Random bytes, a small clip and a moved origin are left behind on purpose, so that anything
      // SetSizeCleared fails to reset shows up below.
      RandomFill(*p);
      p->SetClipRect(TRect{1, 1, 2, 2});
      p->Origin = TPoint{7, 8};
      p->SetSizeCleared(c.W, c.H);
      SCOPED_TRACE(testing::Message() << display << ": " << c.W << " x " << c.H);
      EXPECT_EQ(p->Width, c.ExpectW);
      EXPECT_EQ(p->Height, c.ExpectH);
      // The checks below walk Bits.Size bytes from Bits.Memory, so a wrong size has to end the
      // test here.
      ASSERT_EQ(p->Bits.Size, c.ExpectW * c.ExpectH * 4);
      EXPECT_EQ(p->Bounds, (TRect{0, 0, c.ExpectW, c.ExpectH}));
      EXPECT_EQ(p->ClipRect, p->Bounds);
      EXPECT_EQ(p->Origin, TPoint{});
      EXPECT_EQ(p->Header.biWidth, c.ExpectW);
      EXPECT_EQ(p->Header.biHeight, c.ExpectH);
      EXPECT_EQ(p->Header.biSizeImage, uint32_t(p->Bits.Size));
      EXPECT_EQ(p->ScanLineStep, -c.ExpectW * 4);
      if (p->Bits.Size == 0) continue;
      // The top row is the last one in memory: for 50 x 100 it starts at 20000 - 200 = 19800.
      EXPECT_EQ(p->ScanLine0, p->Bits.Memory + p->Bits.Size - c.ExpectW * 4);
      EXPECT_EQ(std::count(p->Bits.Memory, p->Bits.Memory + p->Bits.Size, 0), p->Bits.Size);
    }
}

TEST(PixelsTest, ClipRectStaysInsideBounds) {
  TPixels p(10, 10);
  p.Clear();
  p.SetClipRect(TRect{-5, 3, 4, 50});
  EXPECT_EQ(p.ClipRect, (TRect{0, 3, 4, 10}));
  // This clip shares no pixel with the picture, so the fills and the single pixel that follow must
  // leave no trace.
  p.SetClipRect(TRect{20, 20, 30, 30});
  p.Fill(TRGBA{1, 1, 1, 1});
  p.FillRect(TRect{0, 0, 100, 100}, TRGBA{1, 1, 1, 1});
  p.SetPixel(25, 25, TBGRA{1, 1, 1, 1});
  // SumAlpha adds up the clip alone; without opening the clip again it would be 0 whatever had
  // been drawn.
  p.SetClipRect(p.Bounds);
  EXPECT_EQ(p.SumAlpha(), 0);
}

TEST(PixelsTest, HugeOriginsAndOffsetsDoNotOverflow) {
  TPixels p(4, 4);
  p.Clear();
  auto src = RandomPicture(3, 3);
  // Adding this origin to the coordinates below leaves the 32-bit range: INT32_MAX + INT32_MAX - 1
  // is 4294967293. The tiles later cover the whole clip, so the calls before them are tested just
  // for coping with such sums.
  p.Origin = TPoint{INT32_MAX - 1, INT32_MIN + 1};
  p.FillRect(TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, TRGBA{1, 1, 1, 255});
  p.DrawOver(INT32_MAX, INT32_MAX, src.get());
  p.CopyFrom(INT32_MIN, 5, src.get());
  p.CopyTiled(INT32_MAX, INT32_MIN, src.get());
  p.SetPixel(INT32_MAX, INT32_MAX, TBGRA{1, 1, 1, 1});
  // The sums give the stored position (-2, 0), two columns left of the picture, which reads as
  // zero.
  EXPECT_EQ(p.GetPixel(INT32_MIN, INT32_MAX).Value(), 0u);
  // The tiles cover the whole clip, placed by the offsets taken modulo the size.
  int64_t ox = (-(int64_t(INT32_MAX) + INT32_MAX - 1)) % 3, oy = (-(int64_t(INT32_MIN) + INT32_MIN + 1)) % 3;
  // Here ox is -1 and oy is 0, because % keeps the sign of the dividend. Adding 3 before the
  // second % makes the index non-negative: x = 0 takes source column (0 - 1 + 3) % 3 = 2.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(p.PixelAt(x, y)->Value(),
                src->PixelAt(int32_t((x + ox + 3) % 3), int32_t((y + oy + 3) % 3))->Value());
}

TEST(PixelsTest, CopyFromBitsTakesTheCommonPart) {
  // A 4 x 3 source, top row first (positive step) and bottom-up (negative).
  std::vector<uint8_t> rows32(4 * 3 * 4);
  // Byte i holds i, so the blue byte of source pixel (x, y) is y * 16 + x * 4 and tells where it
  // was copied from.
  for (size_t i = 0; i < rows32.size(); ++i) rows32[i] = uint8_t(i);
  TPixels p(3, 5);
  p.Clear();
  // The arguments are the step, the rows and the columns. Of 4 x 3 source and 3 x 5 target the
  // common part is 3 x 3: the fourth column is dropped and rows 3 and 4 stay clear.
  p.CopyFromBits32(rows32.data(), 16, 3, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(p.PixelAt(x, y)->B, uint8_t(y * 16 + x * 4)) << x << " " << y;
  EXPECT_EQ(p.PixelAt(0, 3)->Value(), 0u);
  p.CopyFromBits32(rows32.data() + 32, -16, 3, 4);  // bottom-up: the last row in memory is the top
  EXPECT_EQ(p.PixelAt(0, 0)->B, 32);
  EXPECT_EQ(p.PixelAt(0, 2)->B, 0);
  // 24-bit rows ending exactly at the end of their memory are never overrun.
  std::vector<uint8_t> rows24(3 * 2 * 3);
  for (size_t i = 0; i < rows24.size(); ++i) rows24[i] = uint8_t(100 + i);
  TPixels q(3, 2);
  // Pixel (2, 1) occupies bytes 15 to 17 of 18, so fetching it as four bytes would read past the
  // vector. The source has no alpha, and the copy sets it to 255.
  q.CopyFromBits24(rows24.data(), 9, 2, 3);
  EXPECT_EQ(q.PixelAt(2, 1)->Value(), (TBGRA{115, 116, 117, 255}.Value()));
  EXPECT_EQ(q.PixelAt(0, 0)->Value(), (TBGRA{100, 101, 102, 255}.Value()));
  q.CopyFromBits24(rows24.data(), 9, 0, 3);  // nothing
}

TEST(PixelsTest, PixelAccessHonoursOriginAndClip) {
  TPixels p(4, 4);
  p.Clear();
  p.Origin = TPoint{1, 2};
  p.SetClipRect(TRect{0, 0, 3, 3});
  p.SetPixel(1, 0, TBGRA{1, 2, 3, 4});  // stored (2, 2): inside the clip
  p.SetPixel(2, 0, TBGRA{9, 9, 9, 9});  // stored (3, 2): outside the clip
  // PixelPtr takes stored positions, so (1, 0) drawn with origin (1, 2) is found at (2, 2).
  EXPECT_EQ(p.PixelPtr(2, 2)->Value(), (TBGRA{1, 2, 3, 4}.Value()));
  EXPECT_EQ(p.PixelPtr(3, 2)->Value(), 0u);
  EXPECT_EQ(p.GetPixel(1, 0).Value(), (TBGRA{1, 2, 3, 4}.Value()));
  EXPECT_EQ(p.GetPixel(3, 0).Value(), 0u);   // stored (4, 2): outside the picture
  EXPECT_EQ(p.GetPixel(-2, 0).Value(), 0u);  // stored (-1, 2)
  EXPECT_EQ(p.GetPixel(2, 0).Value(), 0u);   // outside the clip is still read
  *p.PixelPtr(3, 2) = TBGRA{5, 5, 5, 5};
  EXPECT_EQ(p.GetPixel(2, 0).Value(), (TBGRA{5, 5, 5, 5}.Value()));
}

TEST(PixelsTest, ConversionsSwapRedAndBlue) {
  TRGBA c{10, 20, 30, 40};
  TBGRA p = RGBAToPixel(c);
  EXPECT_EQ(p, (TBGRA{30, 20, 10, 40}));
  EXPECT_EQ(PixelToRGBA(p), c);
  EXPECT_EQ(MakePixel(1, 2, 3, 4), (TBGRA{3, 2, 1, 4}));
  // A TColor has no alpha, so the caller supplies it as the second argument.
  EXPECT_EQ(ColorToPixel(clRed, 7), (TBGRA{0, 0, 255, 7}));
  // clBtnFace names a system colour and does not hold channel values itself; ColorToRGB has to
  // look it up before the channels can be taken apart.
  TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(ColorToPixel(clBtnFace, 255), (TBGRA{GetBValue(face), GetGValue(face), GetRValue(face), 255}));
}

TEST(PixelsTest, AlphaKindClassifiesTheAlphaChannel) {
  struct Case {
    std::vector<uint8_t> Alphas;
    TAlphaKind Expected;
  };
  // All 0 is transparent, all 255 opaque, a mix of just those two masked, and one value in between
  // is enough for translucent. No pixels at all count as transparent.
  const Case cases[] = {
      {{}, akTransparent},     {{0, 0, 0}, akTransparent},   {{255, 255}, akOpaque},
      {{0, 255, 0}, akMasked}, {{0, 255, 1}, akTranslucent}, {{128}, akTranslucent},
  };
  for (const Case& c : cases) {
    TPixels p(int32_t(c.Alphas.size()), c.Alphas.empty() ? 0 : 1);
    for (size_t i = 0; i < c.Alphas.size(); ++i) *p.PixelAt(int32_t(i), 0) = TBGRA{9, 9, 9, c.Alphas[i]};
    EXPECT_EQ(p.AlphaKind(), c.Expected) << c.Alphas.size();
    EXPECT_EQ(p.GetTransparent(), c.Expected != akOpaque);
  }
}

TEST(PixelsTest, AverageColorIsWeightedByAlpha) {
  TPixels p(4, 2);
  p.Clear();
  p.SetClipRect(TRect{0, 0, 1, 1});  // the whole picture counts, not the clip
  p.Origin = TPoint{5, 5};
  for (int x = 0; x < 4; ++x) *p.PixelAt(x, 0) = TBGRA{0, 0, 255, 255};
  // Four opaque and four clear pixels average to alpha 4 * 255 / 8 = 127.5, rounded to 128. The
  // clear ones have no weight in the colour, which stays full red.
  EXPECT_EQ(p.AverageColor(), (TRGBA{255, 0, 0, 128}));
  TPixels empty;
  EXPECT_EQ(empty.AverageColor(), TRGBA{});
  TPixels q(2, 1);
  *q.PixelAt(0, 0) = TBGRA{0, 0, 0, 255};
  *q.PixelAt(1, 0) = TBGRA{255, 255, 255, 85};  // 85/340 of the colour weight
  // White has 85 of 340 parts: 255 * 85 / 340 = 63.75, rounded to 64. Alpha is the plain mean,
  // (255 + 85) / 2 = 170.
  EXPECT_EQ(q.AverageColor(), (TRGBA{64, 64, 64, 170}));
}

// The scan goes a block of pixels at a time: one alpha byte anywhere, in the
// first, a middle or the last column of a block or a row, is found.
TEST(PixelsTest, AnyAlphaFindsOneAlphaByteAnywhere) {
  for (int width : {1, 7, 255, 256, 257, 700}) {
    TPixels p(width, 3);
    // The colour bytes stay at 255 after the alphas are cleared, so a scan that took a colour byte
    // for alpha would answer true.
    for (int y = 0; y < 3; ++y) std::fill_n(p.ScanLine(y), size_t(width) * 4, uint8_t(255));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x) p.ScanLine(y)[x * 4 + 3] = 0;
    EXPECT_FALSE(p.AnyAlpha()) << width;  // white, but clear throughout
    for (int x : {0, width / 2, 255, 256, width - 1}) {
      if (x >= width) continue;
      for (int y : {0, 2}) {
        p.ScanLine(y)[x * 4 + 3] = 1;
        EXPECT_TRUE(p.AnyAlpha()) << width << " at " << x << "," << y;
        // Cleared again, so that the next position is once more the one non-zero alpha in the
        // picture.
        p.ScanLine(y)[x * 4 + 3] = 0;
      }
    }
  }
  EXPECT_FALSE(TPixels().AnyAlpha());
}

TEST(PixelsTest, MaxAndSumOfAlphaCoverTheClip) {
  TPixels p(3, 3);
  // The alphas are 0, 10, 20 / 30, 40, 50 / 60, 70, 80, adding up to 360. No two are equal, so a
  // wrong clip changes the sum.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) *p.PixelAt(x, y) = TBGRA{0, 0, 0, uint8_t(10 * (3 * y + x))};
  EXPECT_EQ(p.MaxAlpha(), 80);
  EXPECT_EQ(p.SumAlpha(), 360);
  p.SetClipRect(TRect{0, 0, 2, 2});
  EXPECT_EQ(p.MaxAlpha(), 40);
  EXPECT_EQ(p.SumAlpha(), 0 + 10 + 30 + 40);
  p.SetClipRect(TRect{5, 5, 6, 6});
  EXPECT_EQ(p.MaxAlpha(), 0);
  EXPECT_EQ(p.SumAlpha(), 0);
}

// A picture class with its own storage counts the calls of the virtual slots.
class TCountingPixels : public TPixels {
 public:
  // Allocs counts each AllocBits call, including one that keeps the block; Frees counts just the
  // calls that find a block to release.
  int Allocs = 0, Frees = 0;
  void AllocBits(int32_t w, int32_t h, TPixelBits& bits, BITMAPINFOHEADER& header) override {
    ++Allocs;
    TPixels::AllocBits(w, h, bits, header);
  }
  void FreeBits(TPixelBits& bits) override {
    // Looked at before the base call, which gives the block up.
    if (bits.Memory) ++Frees;
    TPixels::FreeBits(bits);
  }
};

TEST(PixelsTest, StorageGoesThroughTheVirtualSlots) {
  TCountingPixels p;
  p.SetSize(4, 4);
  p.SetSize(4, 4);  // same size: no reallocation
  p.SetSize(8, 2);  // same byte size: AllocBits keeps the block
  p.SetSize(5, 5);
  // The calls come from 4 x 4, 8 x 2 and 5 x 5. The first two need 64 bytes each and share a
  // block; 5 x 5 needs 100, so that block is freed.
  EXPECT_EQ(p.Allocs, 3);
  EXPECT_EQ(p.Frees, 1);
  p.SetSize(0, 0);
  EXPECT_EQ(p.Frees, 2);
}

TEST(PixelsTest, DrawBlitsThePixelsAsStored) {
  TPixels p(2, 2);
  *p.PixelAt(0, 0) = TBGRA{1, 2, 3, 255};
  *p.PixelAt(1, 0) = TBGRA{4, 5, 6, 0};  // alpha plays no part: colour kept
  *p.PixelAt(0, 1) = TBGRA{7, 8, 9, 128};
  *p.PixelAt(1, 1) = TBGRA{10, 11, 12, 255};
  TPixels target(4, 4);
  target.Clear();
  // The canvas draws straight into the memory of target, so the results can be read as target's
  // pixels once it is flushed.
  TCanvas canvas(TSurface{target.Bits.Memory, target.Width, target.Height});
  // Set to a mode other than the one passed to DrawTo, or the check that it is restored would
  // prove nothing.
  canvas.CopyMode = cmSrcBlend;
  p.DrawTo(&canvas, TRect{1, 1, 3, 3}, cmSrcCopy);
  canvas.Flush();
  EXPECT_EQ(canvas.CopyMode, cmSrcBlend);  // restored
  EXPECT_EQ(target.PixelAt(1, 1)->Value(), p.PixelAt(0, 0)->Value());
  EXPECT_EQ(target.PixelAt(2, 1)->Value(), p.PixelAt(1, 0)->Value());
  EXPECT_EQ(target.PixelAt(1, 2)->Value(), p.PixelAt(0, 1)->Value());
  EXPECT_EQ(target.PixelAt(0, 0)->Value(), 0u);
  // Stretched to twice the size: nearest pixel.
  canvas.CopyMode = cmSrcCopy;
  // Draw is given no mode, so the canvas is switched to plain copying first. Each source pixel
  // covers 2 x 2 target pixels: (3, 3) comes from (1, 1) and (2, 1) from (1, 0).
  p.Draw(&canvas, TRect{0, 0, 4, 4});
  canvas.Flush();
  EXPECT_EQ(target.PixelAt(3, 3)->Value(), p.PixelAt(1, 1)->Value());
  EXPECT_EQ(target.PixelAt(2, 1)->Value(), p.PixelAt(1, 0)->Value());
  // An empty picture draws nothing.
  auto before = Clone(target);
  TPixels empty;
  empty.Draw(&canvas, TRect{0, 0, 4, 4});
  canvas.Flush();
  EXPECT_TRUE(SamePixels(target, *before));
}

TEST(PixelsTest, BitmapRowStepOfABottomUpBitmap) {
  TBitmap bitmap;
  // A bitmap without a size has no rows to step between and gives 0, as a null pointer does below.
  EXPECT_EQ(BitmapRowStep(&bitmap), 0);
  bitmap.SetWidth(5);
  bitmap.SetHeight(3);
  EXPECT_EQ(BitmapRowStep(&bitmap), bitmap.RowStep());
  EXPECT_EQ(BitmapRowStep(nullptr), 0);
}

}  // namespace
