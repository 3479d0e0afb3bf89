// TDIB: reading and writing BMP files and bare DIBs, sharing and copy on
// write, sizes and colours, the canvas, and the errors of bad files.
#include "raster/dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "raster/dib_rle.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"
#include "tests/raster/dib_test_helpers.h"

namespace {

using namespace dib_test;

// RGBQUAD holds blue, green, red, so entry i has blue i, green i * 2 cut to a byte, and red 255 -
// i. Entry 200 is blue 200, green 400 - 256 = 144, red 55. The three channels differ for nearly
// the whole ramp, so an exchange of channels shows up.
std::vector<RGBQUAD> Ramp(int count) {
  std::vector<RGBQUAD> colors;
  for (int i = 0; i < count; ++i) colors.push_back(RGBQUAD{uint8_t(i), uint8_t(i * 2), uint8_t(255 - i), 0});
  return colors;
}

// Fill rewinds the stream after writing, so the read starts at the file header. Errors of
// LoadFromStream pass through to the caller, which the tests of bad files rely on.
void Load(TDIB& dib, const std::vector<uint8_t>& file) {
  TMemoryStream stream;
  Fill(stream, file);
  dib.LoadFromStream(stream);
}

// The bytes are copied out before the local stream goes away. A picture that writes nothing gives
// an empty vector.
std::vector<uint8_t> Saved(TDIB& dib) {
  TMemoryStream stream;
  dib.SaveToStream(stream);
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.GetSize());
}

// A 3 x 2 picture of 8 bits: its rows bottom-up are 0 1 2 / 3 4 5.
TBMPLayout Small8() { return TBMPLayout{3, 2, 8, BI_RGB, Ramp(256), {}, {0, 1, 2, 0, 3, 4, 5, 0}}; }

// Every case loads into a TDIB that already holds the good 3 x 2 picture, so a failed load can be
// checked both for its error and for leaving that picture in place.
TEST(DIB, BadFilesGiveTheirErrorsAndKeepThePicture) {
  struct TCase {
    const char* Name;
    std::function<std::vector<uint8_t>()> File;
    std::string Message;  // empty: a stream read error
  };
  // Returns a builder, not a file: the bytes are made when the loop calls File(). The change is
  // captured by value because the parameter is gone by the time the builder runs.
  auto with = [](std::function<void(TBMPLayout&)> change) {
    return [change] {
      TBMPLayout s = Small8();
      change(s);
      return MakeBMP(s);
    };
  };
  const TCase cases[] = {
      {"short file header",
       [] {
         return std::vector<uint8_t>{'B', 'M', 0, 0, 0};
       },
       "DIB is invalid"},
      {"not BM",
       [] {
         auto f = MakeBMP(Small8());
         f[0] = 'X';
         return f;
       },
       "DIB is invalid"},
      // Newer headers are valid files of kinds not read: said so, not "invalid".
      {"header of 108 bytes", with([](TBMPLayout& s) { s.HeaderSize = 108; }),
       "This picture format is not supported: a BMP with a version 4 header and 8 bits per pixel."},
      {"header of 124 bytes", with([](TBMPLayout& s) { s.HeaderSize = 124; }),
       "This picture format is not supported: a BMP with a version 5 header and 8 bits per pixel."},
      {"header of 77 bytes", with([](TBMPLayout& s) { s.HeaderSize = 77; }), "DIB is invalid"},
      {"short header size",
       [] {
         // 16 bytes are the 14-byte file header and two of the four bytes of the header size, so
         // the size field itself is cut in half.
         auto f = MakeBMP(Small8());
         f.resize(16);
         return f;
       },
       "DIB is invalid"},
      {"JPEG compression", with([](TBMPLayout& s) { s.Compression = BI_JPEG; }),
       "This picture format is not supported: a BMP with a JPEG picture inside."},
      {"compression of no kind", with([](TBMPLayout& s) { s.Compression = 9; }), "DIB is invalid"},
      {"RLE8 at 24 bits", with([](TBMPLayout& s) { s.BitCount = 24, s.Compression = BI_RLE8; }),
       "DIB is invalid"},
      {"RLE4 at 8 bits", with([](TBMPLayout& s) { s.Compression = BI_RLE4; }), "DIB is invalid"},
      {"negative width", with([](TBMPLayout& s) { s.Width = -3; }), "DIB is invalid"},
      {"depth 2", with([](TBMPLayout& s) { s.BitCount = 2; }), "Bitcount in invalid (2)"},
      {"16 bits 4:4:4", with([](TBMPLayout& s) {
         s.BitCount = 16, s.Compression = BI_BITFIELDS, s.Masks = {0xF00, 0xF0, 0xF}, s.Colors.clear();
       }),
       "This picture format is not supported: a BMP with 16-bit masks other than 5:5:5 and 5:6:5."},
      {"16 bits 5:6:5 with red and blue exchanged", with([](TBMPLayout& s) {
         // The channel widths are still 5, 6 and 5 bits; just the places of red and blue differ.
         // Counting the bits of the masks would not be enough to refuse this file.
         s.BitCount = 16, s.Compression = BI_BITFIELDS, s.Masks = {0x1F, 0x7E0, 0xF800}, s.Colors.clear();
       }),
       "This picture format is not supported: a BMP with 16-bit masks other than 5:5:5 and 5:6:5."},
      {"pixels cut short",
       [] {
         // The byte removed is the padding of the last row (3 4 5 0), not a pixel. The row is
         // still expected to be read in full, so this ends in a stream read error.
         auto f = MakeBMP(Small8());
         f.pop_back();
         return f;
       },
       ""},
      // Sizes that pass 32 bits: refused before anything is allocated.
      {"top-down 2^16 x 2^16 at 24 bits",
       with([](TBMPLayout& s) { s.Width = 65536, s.Height = -65536, s.BitCount = 24, s.Colors.clear(); }),
       "DIB is too large"},
      {"width 2^30 at 32 bits",
       with([](TBMPLayout& s) { s.Width = 1 << 30, s.Height = -4, s.BitCount = 32; }), "DIB is too large"},
      {"30000 x 30000 without the data", with([](TBMPLayout& s) { s.Width = 30000, s.Height = -30000; }), ""},
      // Sides whose product passes 64 bits: refused before they are multiplied.
      {"2^31 - 1 each way at 32 bits", with([](TBMPLayout& s) {
         // A row takes about 2^33 bytes and there are about 2^31 rows, so the product is close to
         // 2^64 and does not fit a signed 64-bit number.
         s.Width = INT32_MAX, s.Height = INT32_MAX, s.BitCount = 32, s.Colors.clear();
       }),
       "DIB is too large"},
      // Run-length data must be able to cover the picture it describes.
      {"RLE8 16384 x 16384 from two bytes", with([](TBMPLayout& s) {
         // Two bytes, the end code alone, stand for 16384 * 16384 = 268435456 pixels. The blank
         // 300 x 300 bitmap further down has the same two bytes and must open, so the refusal has
         // to depend on the size of the picture too.
         s.Width = 16384, s.Height = 16384, s.Compression = BI_RLE8, s.Pixels = {0, 1}, s.SizeImage = 2;
       }),
       "DIB is invalid: its run-length data is far too short for its size"},
      {"RLE8 8000 x 8000 from two bytes, past what a file of its size may make", with([](TBMPLayout& s) {
         s.Width = 8000, s.Height = 8000, s.Compression = BI_RLE8, s.Pixels = {0, 1}, s.SizeImage = 2;
       }),
       "DIB is invalid: its run-length data is far too short for its size"},
      {"RLE data longer than the file",
       with([](TBMPLayout& s) { s.Compression = BI_RLE8, s.SizeImage = 1 << 29; }), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDIB dib;
    Load(dib, MakeBMP(Small8()));
    // Kept for its address alone: the same pointer after the failed load means that the image was
    // not replaced, not even by an equal one.
    const TDIBSharedImage* before = dib.Image();
    try {
      Load(dib, c.File());
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      // Read errors are caught first. An empty expected message marks a case that should end here;
      // a case that expects a text fails and shows the read error it got.
      EXPECT_EQ(c.Message, "") << e.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.Message);
      // Two refusals are expected as EInvalidGraphicOperation: the bad depth, known by the start
      // of its message, and the unsupported 16-bit masks. The other messages must come as
      // EInvalidGraphic. A new case with another operation error needs its text added here.
      const bool operation =
          c.Message.rfind("Bitcount", 0) == 0 || c.Message.find("masks other than") != std::string::npos;
      if (!operation) {
        EXPECT_NE(dynamic_cast<const EInvalidGraphic*>(&e), nullptr);
      } else {
        EXPECT_NE(dynamic_cast<const EInvalidGraphicOperation*>(&e), nullptr);
      }
    }
    EXPECT_EQ(dib.Image(), before);
    EXPECT_EQ(dib.Width, 3);
  }
}

// The checks that share "DIB is invalid" (and the packed DIB's invalid-picture
// error) each say which of them refused the file.
TEST(DIB, InvalidFilesSayWhichCheckRefusedThem) {
  // Unlike the helper of the same name in the test above, this one builds the file at once, since
  // the table below stores bytes and not functions.
  auto with = [](std::function<void(TBMPLayout&)> change) {
    TBMPLayout s = Small8();
    change(s);
    return MakeBMP(s);
  };
  std::vector<uint8_t> notBM = MakeBMP(Small8());
  notBM[0] = 'X';
  std::vector<uint8_t> shortSize = MakeBMP(Small8());
  shortSize.resize(16);
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
    const char* DIBReason;
    const char* PixelsReason;  // nullptr: the packed DIB reader reads it or fails otherwise
  } cases[] = {
      {"not BM", notBM, "file header", "file header"},
      {"header of 77 bytes", with([](TBMPLayout& s) { s.HeaderSize = 77; }), "header size", "header size"},
      {"short header size", shortSize, "header size cut short", nullptr},
      {"compression of no kind", with([](TBMPLayout& s) { s.Compression = 9; }), "compression",
       "depth or compression"},
      {"RLE8 at 24 bits", with([](TBMPLayout& s) { s.BitCount = 24, s.Compression = BI_RLE8; }),
       "run-length depth", "depth or compression"},
      {"negative width", with([](TBMPLayout& s) { s.Width = -3; }), "negative width", "depth or compression"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDIB dib;
    try {
      Load(dib, c.File);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // The message is the same for the whole table, so Reason is what tells the checks apart.
      // TPixels may word its message differently, and below just its reason is compared.
      EXPECT_EQ(e.Message, "DIB is invalid");
      EXPECT_EQ(e.Reason, c.DIBReason);
    }
    if (!c.PixelsReason) continue;
    TMemoryStream stream;
    stream.WriteBuffer(c.File.data(), int32_t(c.File.size()));
    stream.SetPosition(0);
    TPixels pixels;
    try {
      pixels.LoadFromStream(stream);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Reason, c.PixelsReason) << e.Message;
    }
  }
}

TEST(DIB, EmptyStreamChangesNothingAndEmptySavesNothing) {
  TDIB dib;
  Load(dib, MakeBMP(Small8()));
  // Nothing is written to the stream, so the load meets its end at once. That is not an error, and
  // the picture loaded before stays.
  Load(dib, {});
  EXPECT_EQ(dib.Width, 3);
  TDIB empty;
  EXPECT_TRUE(empty.GetEmpty());
  EXPECT_TRUE(Saved(empty).empty());
}

TEST(DIB, CoreHeaderWidensColoursAndReadsWideRows) {
  TBMPLayout s{2, 1, 8, BI_RGB, Ramp(256), {}, {7, 200, 0, 0}};
  s.Core = true;
  TDIB dib;
  Load(dib, MakeBMP(s));
  EXPECT_EQ(dib.Width, 2);
  EXPECT_EQ(dib.BitCount, 8);
  // A core header stores three bytes for a colour, so the reader must step by 3 and fill in the
  // reserved byte itself. A step of 4 would give wrong values this far into the table.
  EXPECT_EQ(dib.ColorTable[200].rgbRed, 55);
  EXPECT_EQ(dib.ColorTable[200].rgbGreen, uint8_t(400));
  EXPECT_EQ(dib.ColorTable[200].rgbReserved, 0);
  // Width 65535: the 16-bit field is unsigned.
  TBMPLayout wide{65535, 1, 1, BI_RGB, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}}, {}, {}};
  wide.Core = true;
  // One row of 65535 pixels at 1 bit takes (65535 + 31) / 32 * 4 = 8192 bytes, so index 8191 below
  // is its last byte. Read as a signed 16-bit number, the width would be -1.
  wide.Pixels.assign(size_t(RowBytes(65535, 1)), 0xAA);
  Load(dib, MakeBMP(wide));
  EXPECT_EQ(dib.Width, 65535);
  EXPECT_EQ(dib.Bits()[8191], 0xAA);
}

TEST(DIB, TopDownRowsAreHeldBottomUp) {
  TBMPLayout s = Small8();
  s.Height = -2;  // stored rows now run top first: 0 1 2 is the top row
  TDIB dib;
  Load(dib, MakeBMP(s));
  EXPECT_EQ(dib.Height, 2);
  // ScanLine0 points at the top row and Bits at the start of the memory, which is the bottom row.
  // The stored rows 0 1 2 / 3 4 5 were therefore turned over, and the header kept in memory has a
  // positive height.
  EXPECT_EQ(dib.ScanLine0()[0], 0);
  EXPECT_EQ(dib.Bits()[0], 3);
  EXPECT_EQ(int32_t(dib.Image()->Header().biHeight), 2);
}

// A top-down file without columns but with two thousand million rows once
// spent minutes reading nothing row by row.
TEST(DIB, TopDownFileWithoutColumnsReadsAtOnce) {
  TBMPLayout s = Small8();
  s.Width = 0;
  // The lowest height whose sign can be changed within 32 bits. With a width of 0 a row has no
  // bytes, so a loop over the rows would make no progress through the stream.
  s.Height = -2147483647;
  s.Pixels.clear();
  TDIB dib;
  try {
    Load(dib, MakeBMP(s));
  } catch (const Exception&) {
    // refusing it is as good as reading it empty; what matters is returning
  }
  // Holds both ways: a refused load leaves the new TDIB empty, and an accepted one has no columns.
  EXPECT_EQ(dib.Width, 0);
}

TEST(DIB, RunLengthDataStaysCompressedUntilPixelsAreAskedFor) {
  // 4 x 3: a run of 3, end of line, a delta of (1, 1), a 3-pixel absolute run.
  const std::vector<uint8_t> rle = {3, 9, 0, 0, 0, 2, 1, 1, 0, 3, 4, 5, 6, 0, 0, 1};
  TBMPLayout s{4, 3, 8, BI_RLE8, Ramp(256), {}, rle};
  const std::vector<uint8_t> file = MakeBMP(s);
  TDIB dib;
  Load(dib, file);
  EXPECT_TRUE(dib.IsCompressed());
  EXPECT_EQ(dib.ImageSize, int32_t(rle.size()));
  // Saved as read: the compressed bytes with their RLE header.
  const std::vector<uint8_t> saved = Saved(dib);
  ASSERT_EQ(saved.size(), file.size());
  // The tails are compared because the compressed data ends the file; the headers are checked by
  // their fields. The copy below skips the 14-byte file header and avoids reading a misaligned
  // struct.
  EXPECT_TRUE(std::equal(saved.end() - rle.size(), saved.end(), file.end() - rle.size()));
  BITMAPINFOHEADER header;
  std::memcpy(&header, saved.data() + 14, sizeof header);
  EXPECT_EQ(uint32_t(header.biCompression), uint32_t(BI_RLE8));
  EXPECT_EQ(size_t(header.biSizeImage), rle.size());

  TDIB shared;
  shared.Assign(&dib);
  // Asking for the pixels expands the data for this TDIB alone. The one that shares the image must
  // keep the compressed form, so expanding has to make a new image and not change the shared one.
  const uint8_t* bits = dib.Bits();
  EXPECT_FALSE(dib.IsCompressed());
  EXPECT_TRUE(shared.IsCompressed());
  const std::vector<uint8_t> rows(bits, bits + 12);
  // Bottom row first: the run gives 9 9 9, the end of line moves to column 0 of row 1, the delta
  // to column 1 of row 2, and 4 5 6 fill the columns 1 to 3 there. Skipped pixels are 0.
  EXPECT_EQ(rows, (std::vector<uint8_t>{9, 9, 9, 0, 0, 0, 0, 0, 0, 4, 5, 6}));
}

// A blank run-length bitmap may be stored as its end code alone: far too
// little data to cover the picture, but a picture within what a file of its
// size may take opens, in the bitmap and straight into a picture.
TEST(DIB, ABlankRunLengthBitmapOfItsEndCodeOpens) {
  const TBMPLayout s{300, 300, 8, BI_RLE8, Ramp(256), {}, {0, 1}};
  const std::vector<uint8_t> file = MakeBMP(s);
  TDIB dib;
  Load(dib, file);
  ASSERT_EQ(dib.Width, 300);
  ASSERT_EQ(dib.Height, 300);
  const uint8_t* bits = dib.Bits();
  // 300 bytes divide by 4, so the rows have no padding and 300 * 300 covers the whole buffer.
  EXPECT_TRUE(std::all_of(bits, bits + 300 * 300, [](uint8_t b) { return b == 0; }));
  TMemoryStream stream;
  Fill(stream, file);
  TPixels pixels;
  TPixelsStoredForms::LoadFromStream(pixels, stream);
  ASSERT_EQ(pixels.Width, 300);
  ASSERT_EQ(pixels.Height, 300);
  // Ramp makes colour 0 full red, yet black is expected: in TPixels a pixel that the run-length
  // data skips is opaque black and does not take colour 0.
  EXPECT_EQ(pixels.PixelAt(150, 299)->Value(), 0xFF000000u);
}

TEST(DIB, RunLengthDecodingNeverLeavesThePicture) {
  // Runs wider than the row, deltas past the edges and an absolute run cut
  // off by the end of the data.
  const std::vector<uint8_t> rle = {255, 1, 255, 2, 0, 2, 250, 250, 0, 0, 200, 3, 0, 2, 255, 0, 0, 9, 1, 2};
  // The buffer starts as 0xEE to show what the decoder touches. The first run of 255 is cut to the
  // 3 pixels of the row, the padding byte after them stays 0xEE, and the later codes fall outside
  // the picture or the data and write nothing.
  std::vector<uint8_t> bits(4 * 3, 0xEE);
  DecodeRLEToIndices(rle.data(), rle.size(), false, 3, 3, bits.data(), 4);
  EXPECT_EQ(bits, (std::vector<uint8_t>{1, 1, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  std::vector<uint8_t> nibbles(4 * 2, 0);
  const std::vector<uint8_t> rle4 = {5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1};
  DecodeRLEToIndices(rle4.data(), rle4.size(), true, 5, 2, nibbles.data(), 4);
  // The run of 5 repeats the nibbles 1 and 2 as 1 2 1 2 1, giving 0x12 0x12 0x10. The absolute run
  // of 3 takes A, B and C from two bytes and needs no pad byte, as its length in bytes is even.
  EXPECT_EQ(nibbles, (std::vector<uint8_t>{0x12, 0x12, 0x10, 0, 0xAB, 0xC0, 0, 0}));
}

TEST(DIB, SavedFilesOfEveryDepthReadBack) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TDIB dib;
    // Must be set before SetSize: the default channel format is 8:8:8, and SetSize refuses that at
    // 16 bits.
    if (bits == 16) dib.RequestedPixelFormat = MakeChannelFormat(5, 6, 5);
    dib.ColorTable[1] = RGBQUAD{1, 2, 3, 0};
    dib.SetSize(13, 5, bits);
    uint8_t* p = dib.Bits();
    // Fills the row padding as well as the pixels, so the comparison of whole files below also
    // checks that the padding survives.
    for (int i = 0; i < dib.ImageSize; ++i) p[i] = uint8_t(i * 37 + 11);
    const std::vector<uint8_t> file = Saved(dib);
    TDIB back;
    Load(back, file);
    EXPECT_EQ(back.BitCount, bits);
    EXPECT_EQ(back.PixelFormat, dib.PixelFormat);
    EXPECT_EQ(Saved(back), file);
    // The clipboard form is the bare DIB.
    TMemoryStream clip;
    TClipboardFormat format = 0;
    dib.SaveToClipboardFormat(format, clip);
    EXPECT_EQ(format, CF_DIB);
    // The clipboard form lacks the 14-byte file header. The stream stands at its end after the
    // save and must be rewound before the paste.
    EXPECT_EQ(clip.GetSize() + 14, int64_t(file.size()));
    clip.SetPosition(0);
    TDIB pasted;
    pasted.LoadFromClipboardFormat(format, clip);
    EXPECT_EQ(Saved(pasted), file);
  }
}

TEST(DIB, SizesAndChannelFormats) {
  TDIB dib;
  // A height given to an empty TDIB makes a picture one pixel wide at 8 bits. Setting a side to 0
  // later empties it again, depth included.
  dib.SetHeight(5);
  EXPECT_EQ(dib.Width, 1);
  EXPECT_EQ(dib.Height, 5);
  EXPECT_EQ(dib.BitCount, 8);
  dib.SetWidth(7);
  EXPECT_EQ(dib.Width, 7);
  EXPECT_EQ(dib.RowBytes, 8);
  // Negative because rows are held bottom-up: the next row down lies 8 bytes earlier in memory. 7
  // pixels at 8 bits are padded to 8 bytes.
  EXPECT_EQ(dib.ScanLineStep, -8);
  dib.SetWidth(0);
  EXPECT_TRUE(dib.GetEmpty());
  EXPECT_EQ(dib.BitCount, 0);

  const TDIBChannelFormat f = MakeChannelFormat(5, 6, 5);
  EXPECT_EQ(f.RedMask, 0xF800);
  EXPECT_EQ(f.GreenMask, 0x7E0);
  EXPECT_EQ(f.BlueMask, 0x1F);
  // The shifts bring a channel to the top of a byte: 0xF800 moves right by 8 and 0x1F left by 3,
  // both to 0xF8. The loss is what a byte gives up, 8 - 6 = 2 bits for green.
  EXPECT_EQ(f.RedShift, 8);
  EXPECT_EQ(f.BlueShift, 3);
  EXPECT_EQ(f.GreenLoss, 2);
  EXPECT_EQ(CountMaskBits(0x3E0), 5);
  EXPECT_EQ(CountMaskBits(0), 0);
  EXPECT_EQ(CountMaskBits(0x80000000u), 1);
  EXPECT_EQ(MakeChannelFormatFromMasks(0x7C00, 0x3E0, 0x1F), MakeChannelFormat(5, 5, 5));
  EXPECT_EQ(PackRGBQuad(1, 2, 3), 0x010203u);
  EXPECT_EQ(SwapRedBlue(0xFF112233u), 0x332211u);
  EXPECT_THROW(dib.SetSize(4, 4, 16), EInvalidGraphicOperation);  // 8:8:8 asked for 16 bits
}

TEST(DIB, SharedImagesAreCopiedOnWrite) {
  TDIB a;
  a.SetSize(4, 4, 24);
  std::memset(a.Bits(), 0, size_t(a.ImageSize));
  TDIB b;
  b.Assign(&a);
  EXPECT_EQ(a.Image(), b.Image());
  // Taking the canvas must part the two TDIBs, since drawing writes straight into the pixels. Byte
  // 2 of a 24-bit pixel is red, so it shows whether the fill reached the image of the other one.
  TCanvas* canvas = b.Canvas();
  canvas->Brush.SetColor(0x0000FF);  // red
  canvas->FillRect(TRect{0, 0, 4, 4});
  canvas->Flush();
  EXPECT_NE(a.Image(), b.Image());
  EXPECT_EQ(a.Bits()[2], 0);
  EXPECT_EQ(b.Bits()[2], 255);

  // An image with a canvas is not shared: later drawing stays in its TDIB.
  TDIB c;
  // This time the source already has a canvas. Sharing its image would let the black fill below
  // show through in the copy, so Assign must give the copy pixels of its own.
  c.Assign(&b);
  b.Canvas()->Brush.SetColor(0);
  b.Canvas()->FillRect(TRect{0, 0, 4, 4});
  EXPECT_EQ(c.Bits()[2], 255);
  EXPECT_EQ(b.Bits()[2], 0);

  // New colours make a private image too.
  TDIB d, e;
  d.SetSize(2, 2, 8);
  e.Assign(&d);
  e.ColorTable[0] = RGBQUAD{9, 9, 9, 0};
  // Carries the edited table into the image. As that image was shared, the other TDIB must still
  // show blue 0 for entry 0.
  e.UpdatePalette();
  EXPECT_TRUE(e.Modified);
  EXPECT_EQ(e.GetPalette()[0].rgbBlue, 9);
  EXPECT_EQ(d.GetPalette()[0].rgbBlue, 0);
}

TEST(DIB, CanvasDrawsOnIndexedAndSixteenBitPictures) {
  TDIB mask;
  mask.ColorTable = TDIBColorTable{};
  mask.ColorTable[1] = RGBQUAD{255, 255, 255, 0};
  mask.SetSize(10, 3, 1);
  std::memset(mask.Bits(), 0, size_t(mask.ImageSize));
  TCanvas* canvas = mask.Canvas();
  canvas->Brush.SetColor(0xFFFFFF);
  // The right edge is not included, so 9 pixels are set: eight fill the first byte and the ninth
  // is the top bit of the second, 0x80.
  canvas->FillRect(TRect{0, 0, 9, 1});  // the top row but its last pixel
  const uint8_t* top = mask.ScanLine0();
  EXPECT_EQ(top[0], 0xFF);
  EXPECT_EQ(top[1], 0x80);
  EXPECT_EQ(mask.Bits()[0], 0);  // the bottom row untouched

  TDIB rgb;
  rgb.RequestedPixelFormat = MakeChannelFormat(5, 6, 5);
  rgb.SetSize(2, 1, 16);
  rgb.Canvas()->Brush.SetColor(0x00FF00);  // green
  rgb.Canvas()->FillRect(TRect{0, 0, 2, 1});
  EXPECT_EQ(rgb.Bits()[0] | (rgb.Bits()[1] << 8), 0x7E0);
}

TEST(DIB, AssignsBitmapsAndOtherGraphics) {
  TBitmap bitmap(3, 2, pf24bit);
  bitmap.ScanLine(0)[0] = 77;
  TDIB dib;
  dib.Assign(&bitmap);
  EXPECT_EQ(dib.BitCount, 24);
  EXPECT_EQ(dib.ScanLine0()[0], 77);
  TBitmap mono(9, 1, pf1bit);
  // Pixel 8 of a 9-pixel row, the top bit of the second byte. With a single row, Bits and ScanLine
  // give the same row, so the byte can be read back at the same index.
  mono.ScanLine(0)[1] = 0x80;
  dib.Assign(&mono);
  EXPECT_EQ(dib.BitCount, 1);
  EXPECT_EQ(dib.Bits()[1], 0x80);
  EXPECT_EQ(dib.GetPalette()[1].rgbRed, 255);

  TDIB shared;
  shared.Assign(&dib);
  EXPECT_EQ(shared.Image(), dib.Image());
  shared.Assign(nullptr);
  EXPECT_TRUE(shared.GetEmpty());

  // Any other graphic is drawn on a black 24-bit picture.
  TPixels pixels(2, 1);
  pixels.Fill(TRGBA{10, 20, 30, 255});
  TDIB drawn;
  drawn.Assign(&pixels);
  EXPECT_EQ(drawn.BitCount, 24);
  const uint8_t* p = drawn.ScanLine0();
  // The drawn picture stores blue first, so the blue 30 is at byte 0 and the red 10 at byte 2.
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[2], 10);
}

TEST(DIB, RegistersWithPictures) {
  InitializeDIB();
  ASSERT_NE(TPicture::FindFileFormat("dib"), nullptr);
  EXPECT_EQ(TPicture::FindFileFormat("dib")->Description, "Device Independent Bitmap");
  ASSERT_NE(TPicture::FindFileFormat(".BMP"), nullptr);
  // Formats are found in either case and with or without the leading dot. The object made by the
  // factory lives until the end of this statement, long enough for the cast to be checked.
  EXPECT_NE(dynamic_cast<TDIB*>(TPicture::FindFileFormat("bmp")->Factory().get()), nullptr);
  // The list of formats is shared by the whole program, so the registration is taken back here and
  // the lookup must then find nothing.
  FinalizeDIB();
  EXPECT_EQ(TPicture::FindFileFormat("dib"), nullptr);
}

}  // namespace
