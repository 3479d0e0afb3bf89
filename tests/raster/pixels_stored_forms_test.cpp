// The stored forms of TPixels (32-bit BMP with alpha stored inverted, packed
// DIBs of every kind) and its conversions from and to the other graphics.
#include "raster/pixels_stored_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/load_notes.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "raster/allocation_budget.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "tests/raster/dib_test_helpers.h"

namespace {

using namespace dib_test;

class PixelsStoredForms : public testing::Test {
 protected:
  void SetUp() override { InitializeTextTables(); }

  // Errors from LoadFromStream pass through to the caller, which the test of bad files depends on.
  void Load(TPixels& pixels, const std::vector<uint8_t>& file) {
    TMemoryStream stream;
    Fill(stream, file);
    pixels.LoadFromStream(stream);
  }
};

// Pixel i is blue i, green i + 1 and red i + 2, so two pixels with fourth byte 0 are 0 1 2 0 and 1
// 2 3 0. At four bytes a pixel the rows need no padding.
std::vector<uint8_t> Pixels32(int count, uint8_t fourth) {
  std::vector<uint8_t> data;
  for (int i = 0; i < count; ++i)
    data.insert(data.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), fourth});
  return data;
}

// Each pixel gets its own alpha, x * 100 + y, from 0 to 201, so a swapped row or column or a
// missed inversion shows in the comparison.
TEST_F(PixelsStoredForms, SavedFileReadsBackExactlyWithAlphaStoredInverted) {
  TPixels pixels(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      *pixels.PixelAt(x, y) = TBGRA{uint8_t(x), uint8_t(y), 9, uint8_t(x * 100 + y)};
  TMemoryStream stream;
  pixels.SaveToStream(stream);
  // 14 bytes of file header and 40 of info header come before the 24 bytes of pixels, 78 in all.
  ASSERT_EQ(stream.GetSize(), 54 + 3 * 2 * 4);
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  std::memcpy(&file, stream.Memory(), 14);
  std::memcpy(&info, stream.Memory() + 14, 40);
  EXPECT_EQ(int64_t(file.bfType), 0x4D42);
  EXPECT_EQ(int64_t(file.bfSize), 78);
  EXPECT_EQ(int64_t(file.bfOffBits), 54);
  EXPECT_EQ(int64_t(info.biBitCount), 32);
  EXPECT_EQ(int64_t(info.biHeight), 2);
  EXPECT_EQ(int64_t(info.biSizeImage), 24);
  // The first stored pixel is the bottom-left one: alpha 1 stored as 254.
  EXPECT_EQ(stream.Memory()[54 + 3], 254);
  EXPECT_EQ(pixels.PixelAt(0, 1)->A, 1);  // the picture itself is untouched

  // Saving leaves the position at the end of the data, so the stream is rewound before it is read.
  stream.SetPosition(0);
  TPixels back;
  back.LoadFromStream(stream);
  ASSERT_EQ(back.Width, 3);
  ASSERT_EQ(back.Height, 2);
  EXPECT_EQ(std::memcmp(back.Bits.Memory, pixels.Bits.Memory, 24), 0);

  // The clipboard block is the packed DIB.
  TMemoryStream clip;
  // The value is arbitrary: the check after the call shows that the format passed in is left as it
  // was.
  TClipboardFormat format = 1234;
  TPixelsStoredForms::SaveToClipboardFormat(pixels, format, clip);
  EXPECT_EQ(format, 1234u);
  // A packed DIB has no file header, so the block is 14 bytes shorter than the file: 64 instead of
  // 78.
  EXPECT_EQ(clip.GetSize(), 40 + 24);
  clip.SetPosition(0);
  TPixels pasted;
  TPixelsStoredForms::LoadFromClipboardFormat(pasted, CF_DIB, clip);
  EXPECT_EQ(std::memcmp(pasted.Bits.Memory, pixels.Bits.Memory, 24), 0);
}

TEST_F(PixelsStoredForms, ThirtyTwoBitFilesByTheirKind) {
  TPixels pixels;
  // Fourth byte 0, as most writers leave it: opaque. 255: transparent.
  Load(pixels, MakeBMP(TBMPLayout{2, 1, 32, BI_RGB, {}, {}, Pixels32(2, 0)}));
  EXPECT_EQ(pixels.PixelAt(1, 0)->A, 255);
  EXPECT_EQ(pixels.PixelAt(1, 0)->B, 1);
  Load(pixels, MakeBMP(TBMPLayout{2, 1, 32, BI_RGB, {}, {}, Pixels32(2, 255)}));
  EXPECT_EQ(pixels.PixelAt(0, 0)->A, 0);
  // Standard bit fields read directly too.
  Load(pixels, MakeBMP(TBMPLayout{2, 1, 32, BI_BITFIELDS, {}, {0xFF0000, 0xFF00, 0xFF}, Pixels32(2, 200)}));
  // The stored 200 is inverted on reading: 255 - 200 = 55.
  EXPECT_EQ(pixels.PixelAt(0, 0)->A, 55);
  // Other masks and top-down rows are decoded: opaque and upright.
  Load(pixels, MakeBMP(TBMPLayout{2, 1, 32, BI_BITFIELDS, {}, {0xFF, 0xFF00, 0xFF0000}, Pixels32(2, 200)}));
  // Here the lowest byte is red, so the stored 1 2 3 means red 1, green 2 and blue 3. The fourth
  // byte, 200, plays no part in the alpha on this path.
  EXPECT_EQ(*pixels.PixelAt(1, 0), (TBGRA{3, 2, 1, 255}));
  Load(pixels, MakeBMP(TBMPLayout{1, -2, 32, BI_RGB, {}, {}, Pixels32(2, 77)}));
  EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{0, 1, 2, 255}));  // first stored row on top
  EXPECT_EQ(*pixels.PixelAt(0, 1), (TBGRA{1, 2, 3, 255}));
}

TEST_F(PixelsStoredForms, IndexedAndCoreFilesReadTheirColourTables) {
  std::vector<RGBQUAD> colors(256);
  // RGBQUAD lists blue first, so entry i has blue i and red 255 - i. An index read wrongly, or
  // channels swapped, therefore gives a visibly different colour.
  for (int i = 0; i < 256; ++i) colors[i] = RGBQUAD{uint8_t(i), 0, uint8_t(255 - i), 0};
  TPixels pixels;
  // biClrUsed 0 reads 256 entries; 300 reads 256 too (the pixels follow them).
  for (int64_t used : {int64_t(0), int64_t(300)}) {
    // Two one-byte indexes, 250 and 3, are followed by two bytes that pad the row to a multiple of
    // four.
    TBMPLayout s{2, 1, 8, BI_RGB, colors, {}, {250, 3, 0, 0}};
    s.ClrUsed = used;
    Load(pixels, MakeBMP(s));
    EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{250, 0, 5, 255}));
  }
  // A core header at 4 bits reads 16 three-byte entries.
  TBMPLayout core{
      2, 1, 4, BI_RGB, std::vector<RGBQUAD>(colors.begin(), colors.begin() + 16), {}, {0x2F, 0, 0, 0}};
  core.Core = true;
  Load(pixels, MakeBMP(core));
  // The high half of a byte is the left pixel: 0x2F gives index 2, then index 15, whose red is 255
  // - 15 = 240.
  EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{2, 0, 253, 255}));
  EXPECT_EQ(*pixels.PixelAt(1, 0), (TBGRA{15, 0, 240, 255}));
  // 24 and 1 bits load opaque.
  Load(pixels, MakeBMP(TBMPLayout{1, 1, 24, BI_RGB, {}, {}, {1, 2, 3, 0}}));
  EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{1, 2, 3, 255}));
  Load(pixels,
       MakeBMP(TBMPLayout{2, 1, 1, BI_RGB, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{9, 9, 9, 0}}, {}, {0x40, 0, 0, 0}}));
  // The highest bit is the leftmost pixel, so 0x40 selects entry 0 and then entry 1.
  EXPECT_EQ(*pixels.PixelAt(1, 0), (TBGRA{9, 9, 9, 255}));
}

TEST_F(PixelsStoredForms, BadFilesGiveErrorsAndLeaveThePicture) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
    // True when the load has to end in EReadError because data runs out, false when the file has
    // to be refused with another Exception.
    bool ReadError;
  };
  auto bad = MakeBMP(TBMPLayout{1, 1, 24, BI_RGB, {}, {}, {1, 2, 3, 0}});
  bad[1] = 'X';
  TBMPLayout v4{1, 1, 24, BI_RGB, {}, {}, {1, 2, 3, 0}};
  v4.HeaderSize = 108;
  // The short picture has 15 of its 16 pixels. A row of 2^30 pixels at 24 bits takes 3 * 2^30
  // bytes, and four such rows make exactly 3 * 2^32, which would wrap to 0 in 32 bits. 70000 x
  // 70000 is 4.9 billion, also past 2^32, while 20000 x 20000 fits and so fails only when its data
  // is missing.
  const TCase cases[] = {
      {"not BM", bad, false},
      {"header of 108 bytes", MakeBMP(v4), false},
      {"JPEG data", MakeBMP(TBMPLayout{1, 1, 24, BI_JPEG, {}, {}, {1, 2, 3, 0}}), false},
      {"depth 12", MakeBMP(TBMPLayout{1, 1, 12, BI_RGB, {}, {}, {0, 0, 0, 0}}), false},
      {"short pixels", MakeBMP(TBMPLayout{4, 4, 32, BI_RGB, {}, {}, Pixels32(15, 0)}), true},
      // Row sizes whose product passes 32 bits: no block too small is read into.
      {"top-down 2^30 wide", MakeBMP(TBMPLayout{1 << 30, -4, 24, BI_RGB, {}, {}, {}}), false},
      {"top-down 70000 x 70000",
       MakeBMP(TBMPLayout{70000, -70000, 8, BI_RGB, std::vector<RGBQUAD>(256), {}, {}}), false},
      {"20000 x 20000 without data", MakeBMP(TBMPLayout{20000, -20000, 8, BI_RGB, {}, {}, {}}), true},
      {"short file", std::vector<uint8_t>{'B', 'M', 1}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPixels pixels(2, 2);
    // The EReadError handler has to stand before the general one, which would otherwise take read
    // errors as well and judge them as refusals.
    try {
      Load(pixels, c.File);
      ADD_FAILURE() << "no error";
    } catch (const EReadError&) {
      EXPECT_TRUE(c.ReadError);
    } catch (const Exception& e) {
      EXPECT_FALSE(c.ReadError) << e.Message;
    }
    // The picture was 2 x 2 before the load, so this shows that a failed load didn't resize it.
    EXPECT_EQ(pixels.Width, 2);
  }
  TPixels pixels;
  // The loop has already required this file to fail; here only the wording of the message is
  // checked.
  try {
    Load(pixels, bad);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, txtInvalidPicture);
  }
}

TEST_F(PixelsStoredForms, PicturesBeyondTheLimitAreCut) {
  TBMPLayout s{16390, 2, 8, BI_RGB, std::vector<RGBQUAD>(256, RGBQUAD{5, 6, 7, 0}), {}, {}};
  // A row of 16390 one-byte pixels is padded to 16392 bytes. The zeros all select entry 0 of the
  // colour table.
  s.Pixels.assign(size_t(RowBytes(16390, 8) * 2), 0);
  TPixels pixels;
  // Notes left by earlier loads would break the count of one below, so they are dropped first.
  ClearLoadNotes();
  Load(pixels, MakeBMP(s));
  EXPECT_EQ(pixels.Width, 16384);
  EXPECT_EQ(pixels.Height, 2);
  EXPECT_EQ(*pixels.PixelAt(16383, 1), (TBGRA{5, 6, 7, 255}));
  // Cut, but not silently: the load says what was left out.
  const std::vector<std::string> notes = TakeLoadNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("16390 x 2"), std::string::npos) << notes[0];
}

TEST_F(PixelsStoredForms, AssignsEveryGraphicKind) {
  TPixels pixels(5, 5);
  TPicture picture;
  // Assigning an empty picture isn't an error: it empties the 5 x 5 target.
  TPixelsStoredForms::Assign(pixels, &picture);  // a picture holding nothing
  EXPECT_EQ(pixels.Width, 0);

  TPixels source(2, 1);
  *source.PixelAt(0, 0) = TBGRA{1, 2, 3, 4};
  // The clip reaches past the two columns of the source and is cut to them, which is why the copy
  // below has a right edge of 2.
  source.SetClipRect(TRect{1, 0, 5, 1});
  source.Origin = TPoint{3, 4};
  TPixelsStoredForms::Assign(pixels, &source);
  EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{1, 2, 3, 4}));
  EXPECT_EQ(pixels.ClipRect, (TRect{1, 0, 2, 1}));
  EXPECT_EQ(pixels.Origin, (TPoint{3, 4}));

  TBitmap bitmap(2, 1, pf32bit);
  bitmap.ScanLine(0)[3] = 0;  // stored alpha 0 reads as opaque
  bitmap.ScanLine(0)[7] = 255;
  TPixelsStoredForms::Assign(pixels, &bitmap);
  EXPECT_EQ(pixels.PixelAt(0, 0)->A, 255);
  EXPECT_EQ(pixels.PixelAt(1, 0)->A, 0);

  TDIB dib;
  dib.SetSize(1, 1, 32);
  // The fourth byte of a 32-bit TDIB is read as inverted alpha: 255 - 0x10 = 0xEF.
  std::memcpy(dib.Bits(), "\x01\x02\x03\x10", 4);
  TPixelsStoredForms::Assign(pixels, &dib);
  EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{1, 2, 3, 0xEF}));
  TDIB indexed;
  indexed.ColorTable[3] = RGBQUAD{7, 8, 9, 0};
  indexed.SetSize(1, 1, 8);
  indexed.Bits()[0] = 3;
  TPixelsStoredForms::Assign(pixels, &indexed);
  EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{7, 8, 9, 255}));

  TPersistent plain;
  // A kind that can't be converted is reported by the return value, not by an exception.
  EXPECT_FALSE(TPixelsStoredForms::Assign(pixels, &plain));
}

TEST_F(PixelsStoredForms, RenderGraphicRecoversAlpha) {
  // A red square and a half-transparent black band on a transparent ground.
  TPixels graphic(8, 8);
  graphic.Clear();
  graphic.FillRect(TRect{2, 2, 6, 6}, TRGBA{255, 0, 0, 255});
  graphic.FillRect(TRect{0, 7, 8, 8}, TRGBA{0, 0, 0, 128});
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    TPixels pixels(8, 8);
    TPixelsStoredForms::RenderGraphic(pixels, &graphic, smooth);
    EXPECT_EQ(*pixels.PixelAt(3, 3), (TBGRA{0, 0, 255, 255}));
    EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{0, 0, 0, 0}));
    const TBGRA band = *pixels.PixelAt(4, 7);
    // The band was filled with alpha 128; recovering it from the rendering may be off by one
    // through rounding.
    EXPECT_TRUE(band.A == 127 || band.A == 128) << int(band.A);
    EXPECT_EQ(band.R, 0);
  }
}

TEST_F(PixelsStoredForms, ImageAndMask) {
  TDIB image;
  image.SetSize(3, 1, 24);
  // Nine bytes cover the three pixels; the rest of the padded row doesn't matter.
  std::memset(image.Bits(), 100, 9);
  TDIB mask;
  mask.ColorTable = TDIBColorTable{};
  // Entry 1 is white, and white in the mask means transparent. The mask is one pixel narrower than
  // the image, to test the pixel it doesn't cover.
  mask.ColorTable[1] = RGBQUAD{255, 255, 255, 0};
  mask.SetSize(2, 1, 1);
  mask.Bits()[0] = 0x40;  // the second pixel transparent
  TPixels pixels;
  TPixelsStoredForms::AssignImageAndMask(pixels, &image, &mask);
  ASSERT_EQ(pixels.Width, 3);
  EXPECT_EQ(*pixels.PixelAt(0, 0), (TBGRA{100, 100, 100, 255}));
  EXPECT_EQ(pixels.PixelAt(1, 0)->A, 0);
  EXPECT_EQ(pixels.PixelAt(2, 0)->A, 255);  // outside the mask

  TDIB full;
  full.SetSize(1, 1, 32);
  std::memcpy(full.Bits(), "\x01\x02\x03\x44", 4);
  TPixelsStoredForms::AssignImageAndMask(pixels, &full, nullptr);
  // Without a mask the fourth byte is the alpha itself, unlike in Assign, which inverts it.
  EXPECT_EQ(pixels.PixelAt(0, 0)->A, 0x44);  // kept as stored

  // The mask's working copy counts against an open read's budget as the
  // picture does: room for the picture alone is not enough.
  TDIB wide;
  wide.SetSize(256, 256, 24);
  TDIB wideMask;
  wideMask.ColorTable = TDIBColorTable{};
  wideMask.SetSize(256, 256, 1);
  // The picture takes 262144 bytes, which leaves 1000. Even at one bit a pixel a copy of the mask
  // needs 32 * 256 = 8192, so the call has to throw.
  TAllocationBudget budget(256 * 256 * 4 + 1000);
  TPixels masked;
  EXPECT_THROW(TPixelsStoredForms::AssignImageAndMask(masked, &wide, &wideMask), EOutOfResources);
}

TEST_F(PixelsStoredForms, Exports) {
  TPixels pixels(2, 1);
  *pixels.PixelAt(0, 0) = TBGRA{200, 100, 0, 255};
  *pixels.PixelAt(1, 0) = TBGRA{255, 255, 255, 0};

  // The colour has red in its low byte, while the rows are stored blue first: the transparent
  // second pixel becomes 0, 0, 255.
  std::unique_ptr<TDIB> dib = TPixelsStoredForms::ExportDIB(pixels, 0x0000FF);  // over red
  ASSERT_EQ(dib->BitCount, 24);
  const uint8_t* row = dib->ScanLine0();
  EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{200, 100, 0, 0, 0, 255}));

  std::unique_ptr<TBitmap> image, mask;
  TPixelsStoredForms::ExportBitmapAndMask(pixels, image, mask, clNone);
  ASSERT_TRUE(image && mask);
  EXPECT_EQ(image->ScanLine(0)[3], 0);  // transparent: black
  EXPECT_EQ(image->ScanLine(0)[0], 200);
  EXPECT_EQ(mask->ScanLine(0)[0], 0x40);
  TPixels opaque(2, 1);
  opaque.Fill(TRGBA{1, 2, 3, 255});
  // image and mask still hold the results of the call before. For a wholly opaque picture mask
  // must come back empty, not keep the old bitmap.
  TPixelsStoredForms::ExportBitmapAndMask(opaque, image, mask, clNone);
  EXPECT_TRUE(image);
  EXPECT_FALSE(mask);

  std::unique_ptr<TDIB> dibImage, dibMask;
  TPixelsStoredForms::ExportDIBAndMask(pixels, dibImage, dibMask, 0xFFFFFF);
  ASSERT_TRUE(dibImage && dibMask);
  // Black under the mask, not the back colour: AND then XOR must leave the screen.
  const uint8_t* dibRow = dibImage->ScanLine0();
  EXPECT_EQ(std::vector<uint8_t>(dibRow, dibRow + 6), (std::vector<uint8_t>{200, 100, 0, 0, 0, 0}));
  EXPECT_EQ(dibMask->BitCount, 1);
  EXPECT_EQ(dibMask->ScanLine0()[0], 0x40);
  EXPECT_EQ(dibMask->GetPalette()[1].rgbRed, 255);

  TBitmap target(3, 1, pf32bit);
  TPixelsStoredForms::FlattenToBitmap(pixels, 1, 0, &target, 0x00FF00);
  const uint8_t* t = target.ScanLine(0);
  // Drawing starts at column 1, so column 0 keeps its zeros. The opaque pixel stays as it is and
  // the transparent one becomes the green background, both with a fourth byte of 255.
  EXPECT_EQ(std::vector<uint8_t>(t, t + 12),
            (std::vector<uint8_t>{0, 0, 0, 0, 200, 100, 0, 255, 0, 255, 0, 255}));
  TPixels half(1, 1);
  *half.PixelAt(0, 0) = TBGRA{255, 128, 0, 128};
  TPixelsStoredForms::CopyPremultipliedTo(half, -1, 0, &target);  // wholly outside: nothing
  TPixelsStoredForms::CopyPremultipliedTo(half, 2, 0, &target);
  // The colour is multiplied by the alpha: 255 * 128 / 255 = 128 and 128 * 128 / 255 rounds to 64.
  // The result replaces the green pixel instead of being blended with it.
  EXPECT_EQ(std::vector<uint8_t>(t + 8, t + 12), (std::vector<uint8_t>{128, 64, 0, 128}));
}

}  // namespace

namespace {

// An EMF of 100 x 100 device pixels with a blue rectangle (20, 20)-(60, 60)
// and no pen: all that shows when it is rendered is the rectangle.
std::vector<uint8_t> BlueRectangleEmf() {
  std::vector<uint8_t> out;
  // EMF fields are little-endian, so the bytes are written lowest first whatever the machine's own
  // order.
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  // The header takes 22 values of four bytes, the 88 given as its size. Every record starts with
  // its type and its size in bytes, so a changed record needs its second number changed too.
  for (uint32_t v : {1u, 88u, 0u, 0u, 99u, 99u, 0u, 0u, 10000u, 10000u, 0x464D4520u, 0x10000u, 0u, 0u})
    u32(v);
  u32(3);  // handles (low word), reserved (high word)
  // The last four values are the device's size, 1000 pixels over 1000 mm each way. The frame of
  // 10000 hundredths of a millimetre is therefore 100 mm, or 100 pixels.
  for (uint32_t v : {0u, 0u, 0u, 1000u, 1000u, 1000u, 1000u}) u32(v);
  for (uint32_t v : {39u, 24u, 1u, 0u, 0xFF0000u, 0u}) u32(v);  // brush 1: solid blue
  for (uint32_t v : {37u, 12u, 1u}) u32(v);                     // select it
  for (uint32_t v : {37u, 12u, 0x80000008u}) u32(v);            // stock null pen
  for (uint32_t v : {43u, 24u, 20u, 20u, 60u, 60u}) u32(v);     // rectangle
  for (uint32_t v : {14u, 20u, 0u, 0u, 20u}) u32(v);            // end of file
  return out;
}

}  // namespace

TEST_F(PixelsStoredForms, AssignedMetafileKeepsItsSizeAndGetsAlphaWhereItDraws) {
  std::vector<uint8_t> bytes = BlueRectangleEmf();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  TMetafile metafile;
  metafile.LoadFromStream(stream);

  TPixels pixels;
  pixels.Assign(&metafile);
  ASSERT_EQ(pixels.Width, metafile.Width());
  ASSERT_EQ(pixels.Height, metafile.Height());
  // The rectangle covers 20 % to 60 % of the picture each way.
  auto at = [&pixels](int percent) { return pixels.Width * percent / 100; };
  TBGRA inside = pixels.GetPixel(at(40), at(40));
  EXPECT_EQ(inside.A, 255);
  EXPECT_EQ(inside.B, 255);
  EXPECT_EQ(inside.R, 0);
  EXPECT_EQ(pixels.GetPixel(at(5), at(5)).A, 0);
  EXPECT_EQ(pixels.GetPixel(at(80), at(80)).A, 0);
}
