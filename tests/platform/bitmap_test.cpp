/*
 * Checks a bitmap's memory layout, its drawing canvas, its colour formats and its BMP stream form,
 * then the blit of a surface to a probe. Rows are written and read through ScanLine, which counts
 * from the top although memory runs from the bottom row up, while the canvas gives a second way to
 * the same pixels. Canvas drawing is flushed before raw bytes are examined. The stream tests
 * rewind to position 0 between writing and loading, and the damaged files are made by patching a
 * good one.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/blit_probe.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

TEST(Bitmap, StorageIsBottomUpWithPaddedRows) {
  TBitmap bitmap(5, 3, pf24bit);
  EXPECT_EQ(bitmap.BytesPerRow(), 16);  // 15 bytes padded to 4
  EXPECT_EQ(bitmap.RowStep(), -16);
  EXPECT_EQ(bitmap.ScanLine(0), bitmap.Bits() + 2 * 16);  // top row is last in memory
  EXPECT_EQ(bitmap.ScanLine(2), bitmap.Bits());
  EXPECT_THROW(bitmap.ScanLine(3), EInvalidGraphicOperation);
  EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphicOperation);
  // Nine 1-bit pixels need 2 bytes, padded to 4; at 4 bits they need 5 bytes, padded to 8.
  TBitmap mono(9, 2, pf1bit);
  EXPECT_EQ(mono.BytesPerRow(), 4);
  EXPECT_EQ(TBitmap(9, 2, pf4bit).BytesPerRow(), 8);
  EXPECT_EQ(TBitmap(3, 3, pf8bit).GetPixelFormat(), pf8bit);
  // Formats without storage of their own are replaced: 16 bits become 24, and the device format
  // becomes 32.
  EXPECT_EQ(TBitmap(3, 3, pf16bit).GetPixelFormat(), pf24bit);
  EXPECT_EQ(TBitmap(3, 3, pfDevice).GetPixelFormat(), pf32bit);
}

TEST(Bitmap, CanvasDrawsOn24And32Bits) {
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    TBitmap bitmap(6, 4, format);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush.SetColor(RGBColor(10, 20, 30));
    canvas->FillRect(TRect{0, 0, 6, 1});
    // Without the flush, pending drawing might not yet be in the bytes read below.
    canvas->Flush();
    const uint8_t* top = bitmap.ScanLine(0);
    EXPECT_EQ(top[0], 30);  // blue, green, red
    EXPECT_EQ(top[1], 20);
    EXPECT_EQ(top[2], 10);
    EXPECT_EQ(bitmap.ScanLine(1)[0], 0);
    EXPECT_EQ(canvas->GetPixel(5, 0), RGBColor(10, 20, 30));
  }
}

TEST(Bitmap, ResizeKeepsTheSharedPartAndTheCanvas) {
  TBitmap bitmap(4, 4, pf32bit);
  TCanvas* canvas = bitmap.Canvas();
  canvas->SetPixel(1, 1, clRed);
  bitmap.SetSize(8, 6);
  // Resizing keeps the same canvas object, so a pointer taken earlier stays usable, even after the
  // size drops to 0 x 0 below, where reading a pixel gives -1.
  EXPECT_EQ(bitmap.Canvas(), canvas);
  EXPECT_EQ(canvas->Width(), 8);
  EXPECT_EQ(canvas->GetPixel(1, 1), clRed);
  EXPECT_EQ(canvas->GetPixel(7, 5), clBlack);
  bitmap.SetPixelFormat(pf24bit);
  EXPECT_EQ(bitmap.Canvas()->GetPixel(1, 1), clRed);
  bitmap.SetSize(0, 0);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(canvas->GetPixel(0, 0), -1);
}

TEST(Bitmap, BmpStreamRoundTripsEachFormat) {
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    TBitmap bitmap(7, 3, format);
    // The first bytes are 0x80, 0xA8 and 0xD0 from the top row down, so rows loaded in the wrong
    // order would show.
    for (int32_t y = 0; y < 3; ++y) bitmap.ScanLine(y)[0] = uint8_t(0x80 | (y * 40));
    const bool indexed = bitmap.BitsPerPixel() <= 8;
    // RGBQUAD holds blue, green, red, so the changed last entry has red 3. It proves that the
    // file's own table is loaded rather than a default one.
    if (indexed) bitmap.Palette.back() = RGBQUAD{1, 2, 3, 0};
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    stream.SetPosition(0);
    TBitmap copy;
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.GetPixelFormat(), format);
    EXPECT_EQ(copy.Width(), 7);
    EXPECT_EQ(copy.Height(), 3);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(copy.ScanLine(y)[0], bitmap.ScanLine(y)[0]);
    if (indexed) {
      ASSERT_EQ(copy.Palette.size(), size_t(1) << bitmap.BitsPerPixel());
      EXPECT_EQ(copy.Palette.back().rgbRed, 3);
    }
  }
}

TEST(Bitmap, IndexedFormatsTakeTheNearestColourAndDrawIt) {
  for (TPixelFormat format : {pf4bit, pf8bit}) {
    SCOPED_TRACE(int(format));
    TBitmap bitmap(3, 1, pf24bit);
    uint8_t* row = bitmap.ScanLine(0);
    // Bytes are blue, green, red. Going through the colour table snaps 250 to 255 and 10 or 5 to
    // 0, and converting back to 24 bits makes the chosen entries visible.
    const uint8_t red[3] = {10, 0, 250}, green[3] = {0, 250, 5};
    std::memcpy(row, red, 3);
    std::memcpy(row + 3, green, 3);
    bitmap.SetPixelFormat(format);
    bitmap.SetPixelFormat(pf24bit);
    row = bitmap.ScanLine(0);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[2], 255);
    EXPECT_EQ(row[4], 255);
    EXPECT_EQ(row[5], 0);

    // Drawn through its colour table.
    bitmap.SetPixelFormat(format);
    TBitmap target(3, 1, pf32bit);
    bitmap.Draw(target.Canvas(), TRect{0, 0, 3, 1});
    target.Canvas()->Flush();
    // Byte 2 is the first pixel's red; byte 5 is the second pixel's green, 4 + 1 in a 32-bit row.
    EXPECT_EQ(target.ScanLine(0)[2], 255);
    EXPECT_EQ(target.ScanLine(0)[5], 255);
  }
}

TEST(Bitmap, TransparentColourIsTheBottomLeftPixelsUntilOneIsGiven) {
  TBitmap bitmap(2, 2, pf8bit);
  // Row 1 of 2 is the bottom one, and its first pixel supplies the automatic transparent colour.
  bitmap.ScanLine(1)[0] = 9;  // the standard red
  EXPECT_EQ(bitmap.GetTransparentMode(), tmAuto);
  // A TColor keeps red in its low byte, so 0x0000FF is red and 0x00FF00 is green.
  EXPECT_EQ(bitmap.GetTransparentColor(), 0x0000FF);
  bitmap.SetTransparentColor(0x00FF00);
  EXPECT_EQ(bitmap.GetTransparentMode(), tmFixed);
  EXPECT_EQ(bitmap.GetTransparentColor(), 0x00FF00);
  TBitmap copy;
  copy.Assign(&bitmap);
  EXPECT_EQ(copy.GetTransparentColor(), 0x00FF00);
}

// A minimal BMP file of a 2 x 2, 24-bit picture; tests patch its fields.
std::vector<uint8_t> SmallBmp() {
  TBitmap bitmap(2, 2, pf24bit);
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.GetSize());
}

TEST(Bitmap, BadFilesRaiseAClearError) {
  // The bytes arrive by value and go into a new stream and bitmap, so one failed load cannot
  // affect the next.
  auto load = [](std::vector<uint8_t> bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
  };
  EXPECT_NO_THROW(load(SmallBmp()));
  // Copies with memcpy because a field such as the one at offset 18 need not be aligned for a
  // 32-bit write. The file is taken by value, leaving the caller's untouched.
  auto patch32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  std::vector<uint8_t> truncated = SmallBmp();
  // Cuts into the pixel data at the end while the header still promises all of it.
  truncated.resize(truncated.size() - 4);
  EXPECT_THROW(load(truncated), EInvalidGraphic);
  // A 24-bit row of 100000 pixels takes 300000 bytes, far more than this file holds.
  EXPECT_THROW(load(patch32(SmallBmp(), 18, 100000)), EInvalidGraphic);      // width
  EXPECT_THROW(load(patch32(SmallBmp(), 22, 0x7FFFFFFF)), EInvalidGraphic);  // height
  EXPECT_THROW(load(patch32(SmallBmp(), 10, 0xFFFFFFF0)), EInvalidGraphic);  // data offset
  EXPECT_THROW(load(patch32(SmallBmp(), 14, 7)), EInvalidGraphic);           // header size
  EXPECT_THROW(load(patch32(SmallBmp(), 30, BI_RLE8)), EInvalidGraphic);     // compression
  std::vector<uint8_t> notBmp = SmallBmp();
  notBmp[0] = 'X';
  EXPECT_THROW(load(notBmp), EInvalidGraphic);
  // Five bytes cannot hold even the 14-byte file header, so the read itself fails, with a
  // different exception from that of bad contents.
  EXPECT_THROW(load(std::vector<uint8_t>(5, 0)), EReadError);
}

TEST(Bitmap, DrawsOntoACanvasAndAssigns) {
  TBitmap source(2, 2, pf24bit);
  source.Canvas()->SetPixel(0, 0, clRed);
  source.Canvas()->SetPixel(1, 1, clBlue);
  TBitmap target(4, 4, pf32bit);
  // The offset (1, 1) moves source pixel (0, 0) to (1, 1) and (1, 1) to (2, 2).
  target.Canvas()->Draw(1, 1, &source);
  target.Canvas()->Flush();
  EXPECT_EQ(target.Canvas()->GetPixel(1, 1), clRed);
  EXPECT_EQ(target.Canvas()->GetPixel(2, 2), clBlue);
  EXPECT_EQ(target.ScanLine(1)[4 + 3], 255);  // opaque where drawn
  EXPECT_EQ(target.Canvas()->GetPixel(0, 0), clBlack);

  TBitmap copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.GetPixelFormat(), pf24bit);
  EXPECT_EQ(copy.Canvas()->GetPixel(1, 1), clBlue);
}

TEST(Blit, BottomUpSurfaceComesOutTopDown) {
  // 3 x 2 picture: top row red, bottom row green.
  std::vector<uint32_t> pixels = {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0x00FF0000, 0xFFFF0000, 0xFFFF0000};
  // The first three values are the bottom row. One red pixel has alpha 0 to show that the blit
  // does not blend.
  TSurface surface{reinterpret_cast<uint8_t*>(pixels.data()), 3, 2};
  TBlitProbe probe(5, 4);
  probe.Blit(surface, 1, 1);
  EXPECT_EQ(probe.Pixel(1, 1) & 0xFFFFFF, 0xFF0000u);  // shown as stored, alpha 0 or not
  EXPECT_EQ(probe.Pixel(3, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(probe.Pixel(2, 2) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(probe.Pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(probe.Pixel(4, 3) & 0xFFFFFF, 0u);
  // Part of a surface: its bottom row only, at (0, 0).
  TBlitProbe part(3, 2);
  // The rectangle counts rows from the top, so row 1 is the green one. It is two pixels wide,
  // which leaves x = 2 and the row below blank.
  part.Blit(surface, TRect{0, 1, 2, 2}, 0, 0);
  EXPECT_EQ(part.Pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(part.Pixel(2, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(part.Pixel(0, 1) & 0xFFFFFF, 0u);
}

}  // namespace
