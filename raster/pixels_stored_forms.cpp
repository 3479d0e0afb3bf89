/*
 * Moves TPixels pictures into and out of their other forms: BMP streams, packed DIBs, bitmaps,
 * colour and mask pairs, PNG images and drawn graphics. Reading from streams and the clipboard
 * meets in ReadData, and writing in WriteData; the BMP file only adds its file header around them.
 * The picture holds alpha with 255 as opaque, while the 32-bit stored forms hold it inverted, so
 * InvertAlpha or an equal step stands on those paths. The exports blend over a background through
 * Over, and those that place a picture on a bitmap clip it with PlacedPart first.
 */
#include "raster/pixels_stored_forms.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_messages.h"
#include "foundation/load_notes.h"
#include "foundation/lookup_tables.h"
#include "foundation/rgba_colors.h"
#include "foundation/texts/txt_consts.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "raster/allocation_budget.h"
#include "raster/bitmap_kinds.h"
#include "raster/dib.h"
#include "raster/picture_limits.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"
#include "raster/pixels_conversions.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

namespace {

[[noreturn]] void RaiseInvalidPicture(const char* reason) {
  throw Exception(FormatText(txtInvalidPicture, ""), reason);
}

// A channel of alpha A over a background channel: b + (c - b) * A / 255.
inline uint8_t Over(uint8_t a, uint8_t back, uint8_t c) {
  // The difference runs from -255 to 255, so adding 256 keeps the index between 1 and 511.
  return uint8_t(back + LerpTable[a][256 + int32_t(c) - int32_t(back)]);
}

// The part of a W x H picture placed at (X, Y) that lies inside a BW x BH
// target: picture columns [Left, Right) and rows [Top, Bottom).
TRect PlacedPart(int32_t w, int32_t h, int32_t x, int32_t y, int32_t bw, int32_t bh) {
  TRect r;
  // In 64 bits, because -x and bw - x can leave the 32-bit range for extreme positions.
  r.Left = int32_t(std::clamp<int64_t>(-int64_t(x), 0, w));
  r.Top = int32_t(std::clamp<int64_t>(-int64_t(y), 0, h));
  // Right is never below Left, so a picture wholly outside gives an empty part and the callers'
  // loops do not run. A picture 100 wide at x = -30 on a target 50 wide gives columns 30 to 80.
  r.Right = int32_t(std::clamp<int64_t>(int64_t(bw) - x, r.Left, w));
  r.Bottom = int32_t(std::clamp<int64_t>(int64_t(bh) - y, r.Top, h));
  return r;
}

// The packed DIB's header as read: the 40-byte form, colours and masks.
struct TPackedHeader {
  BITMAPINFOHEADER Info{};
  uint32_t Masks[3] = {0, 0, 0};
  TDIBColorTable Colors{};
};

// The size field is read by itself because it tells which header follows. Both kinds end in the
// same 40-byte form, so ReadData need not know which one it was.
TPackedHeader ReadPackedHeader(TStream& stream) {
  TPackedHeader h;
  uint32_t size = 0;
  stream.ReadBuffer(&size, 4);
  if (size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core{};
    // The four bytes of the size are already taken from the stream, so the rest goes in behind
    // them.
    stream.ReadBuffer(reinterpret_cast<uint8_t*>(&core) + 4, sizeof core - 4);
    // Fields not set here stay zero, which makes the compression BI_RGB.
    h.Info.biWidth = core.bcWidth;
    h.Info.biHeight = core.bcHeight;
    h.Info.biPlanes = core.bcPlanes;
    h.Info.biBitCount = core.bcBitCount;
    // The limit of 8 bits also bounds the count at 256, the length of triples. An odd depth such
    // as 3 still reads its 8 colours here and is refused later by CanDecodeDIB.
    if (core.bcBitCount <= 8) {
      const int32_t count = 1 << core.bcBitCount;
      RGBTRIPLE triples[256];
      stream.ReadBuffer(triples, count * 3);
      for (int32_t i = 0; i < count; ++i)
        h.Colors[i] = RGBQUAD{triples[i].rgbtBlue, triples[i].rgbtGreen, triples[i].rgbtRed, 0};
    }
  } else if (size == sizeof(BITMAPINFOHEADER)) {
    stream.ReadBuffer(reinterpret_cast<uint8_t*>(&h.Info) + 4, sizeof h.Info - 4);
    if (h.Info.biBitCount <= 8) {
      // A count of 0 stands for the full table of the depth, 16 colours at 4 bits. A larger count
      // from the file is cut to the 256 entries there is room for.
      int64_t count = h.Info.biClrUsed;
      if (count == 0) count = int64_t(1) << h.Info.biBitCount;
      stream.ReadBuffer(h.Colors.data(), int32_t(std::min<int64_t>(count, 256) * 4));
    } else if (h.Info.biCompression == BI_BITFIELDS) {
      stream.ReadBuffer(h.Masks, sizeof h.Masks);
    }
  } else {
    // A newer kind of BMP header is a valid file this reader does not read.
    const std::string unsupported = UnsupportedHeaderMessage(stream, size);
    if (!unsupported.empty()) throw Exception(unsupported, "header size");
    RaiseInvalidPicture("header size");
  }
  // Neither branch fills biSize, as the size was read apart from the rest.
  h.Info.biSize = 40;
  return h;
}

// Tells whether the stored pixels have the very layout of the picture's memory: 32 bits, rows
// bottom-up, bytes in blue, green, red order. ReadData then reads them straight into place.
// Top-down or oversized pictures fail the test and take the decoding path.
bool IsDirect(const TPackedHeader& h) {
  const BITMAPINFOHEADER& i = h.Info;
  return i.biWidth >= 0 && i.biWidth <= MaxPixelsSize && i.biHeight >= 0 && i.biHeight <= MaxPixelsSize &&
         i.biPlanes == 1 && i.biBitCount == 32 &&
         (i.biCompression == BI_RGB || (i.biCompression == BI_BITFIELDS && h.Masks[0] == 0xFF0000 &&
                                        h.Masks[1] == 0xFF00 && h.Masks[2] == 0xFF));
}

// Pixels of a TDIB of any depth as opaque 32-bit pixels into the top-left of the picture.
void DecodeInto(TPixels& pixels, TDIB& dib) {
  DecodeDIBToBGRA(DIBSourceOf(*dib.Image()), pixels.ScanLine0, pixels.ScanLineStep, pixels.Width,
                  pixels.Height);
}

}  // namespace

// Changes only the pixels inside ClipRect. A second call restores the first state, so the same
// method serves for reading and for assigning.
void TPixelsStoredForms::InvertAlpha(TPixels& pixels) {
  // A copy: the stores could write the picture's own fields as far as the
  // compiler knows, and it would read the bounds again after each.
  const TRect r = pixels.ClipRect;
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  // 255 - a is a with its bits flipped: one exclusive or per pixel word,
  // which the compiler does a vector at a time (a store per alpha byte it
  // does not).
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = reinterpret_cast<uint8_t*>(pixels.PixelAt(r.Left, y));
    const int32_t width = r.Right - r.Left;
    for (int32_t x = 0; x < width; ++x, p += 4) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      // The fourth byte in memory is the highest of a little-endian word, so the colours stay as
      // they are: alpha 200 becomes 55.
      v ^= 0xFF000000u;
      std::memcpy(p, &v, 4);
    }
  }
}

void TPixelsStoredForms::SaveToStream(const TPixels& pixels, TStream& stream) {
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  // 54 is the 14-byte file header and the 40-byte header that WriteData puts after it. No colour
  // table follows at 32 bits, so the pixels start there.
  file.bfSize = uint32_t(int64_t(pixels.Width) * pixels.Height * 4 + 54);
  file.bfOffBits = 54;
  stream.WriteBuffer(&file, sizeof file);
  WriteData(pixels, stream);
}

// Only the type is checked. The offset to the pixels is not used: ReadData expects the DIB header
// next and the pixels right after what it reads of header, colours and masks.
void TPixelsStoredForms::LoadFromStream(TPixels& pixels, TStream& stream) {
  BITMAPFILEHEADER file{};
  stream.ReadBuffer(&file, sizeof file);
  if (file.bfType != 0x4D42) RaiseInvalidPicture("file header");
  ReadData(pixels, stream);
}

void TPixelsStoredForms::WriteData(const TPixels& pixels, TStream& stream) {
  // Starts from the picture's own header so that the fields not set below, the two resolutions, go
  // out as they were held.
  BITMAPINFOHEADER header = pixels.Header;
  header.biSize = 40;
  header.biWidth = pixels.Width;
  header.biHeight = pixels.Height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = uint32_t(int64_t(pixels.Width) * pixels.Height * 4);
  header.biClrUsed = 0;
  header.biClrImportant = 0;
  stream.WriteBuffer(&header, sizeof header);
  // Through a buffer with the alpha inverted: the picture itself is not touched.
  const uint8_t* src = pixels.Bits.Memory;
  int64_t left = pixels.Bits.Size;
  // At most 65536 bytes at a time, a multiple of 4, so each chunk starts on a pixel and index 3 is
  // its first alpha byte. An empty picture gives an empty buffer and the loop does not run.
  std::vector<uint8_t> buffer(size_t(std::min<int64_t>(left, 1 << 16)));
  while (left > 0) {
    const int32_t n = int32_t(std::min<int64_t>(left, int64_t(buffer.size())));
    std::memcpy(buffer.data(), src, size_t(n));
    for (int32_t i = 3; i < n; i += 4) buffer[size_t(i)] = uint8_t(255 - buffer[size_t(i)]);
    stream.WriteBuffer(buffer.data(), n);
    src += n;
    left -= n;
  }
}

// Direct data is read into the picture's memory; the rest is first read whole into a buffer and
// then decoded. On that second path the checks and the reading come before SetSize, so an error up
// to there leaves the picture as it was.
void TPixelsStoredForms::ReadData(TPixels& pixels, TStream& stream) {
  // Whatever a header asks for, only the program's own errors come out.
  GuardReader(
      [&] {
        const TPackedHeader h = ReadPackedHeader(stream);
        const BITMAPINFOHEADER& i = h.Info;
        if (IsDirect(h)) {
          const int64_t bytes = int64_t(i.biWidth) * i.biHeight * 4;
          TStagedStream source(stream, bytes);
          pixels.SetSize(i.biWidth, i.biHeight);
          source.Stream().ReadBuffer(pixels.Bits.Memory, int32_t(bytes));
          // The file holds inverted alpha, as WriteData stores it. A fourth byte of 0, usual in
          // plain 32-bit files, becomes 255, opaque.
          InvertAlpha(pixels);
          return;
        }

        TDIBSource dib;
        dib.Width = i.biWidth;
        dib.Height = i.biHeight;
        dib.BitCount = i.biBitCount;
        dib.Compression = i.biCompression;
        std::copy(h.Masks, h.Masks + 3, dib.Masks);
        dib.Colors = h.Colors.data();
        // CanDecodeDIB does not look at the sides, so they are checked here. A width of zero
        // passes and ends in an empty picture.
        if (!CanDecodeDIB(dib) || i.biWidth < 0 || i.biHeight == INT32_MIN)
          RaiseInvalidPicture("depth or compression");
        const int64_t rows = i.biHeight < 0 ? -int64_t(i.biHeight) : i.biHeight;
        const bool compressed = i.biCompression != BI_RGB && i.biCompression != BI_BITFIELDS;
        // Compared by division: the product of two sides from a file can pass 64 bits.
        const int64_t rowBytes = DIBRowBytes(i.biWidth, i.biBitCount);
        if (!compressed && rows > 0 && rowBytes > MaxDIBImageSize / rows)
          RaiseError(txtPictureTooLarge, std::to_string(i.biWidth) + " x " + std::to_string(rows));
        // The length of run-length data cannot be worked out from the sides, so the header's
        // figure is used; for other data it follows from the sides and biSizeImage is ignored.
        const int64_t size = compressed ? int64_t(i.biSizeImage) : rowBytes * rows;
        if (size > MaxDIBImageSize)
          RaiseError(txtPictureTooLarge, std::to_string(i.biWidth) + " x " + std::to_string(rows));
        // Asked before the buffer is made, so large sides with too little data behind them cost no
        // memory.
        if (compressed && !RunLengthDataMayMake(size, i.biWidth, rows))
          RaiseInvalidPicture("run-length data too short");
        TStagedStream source(stream, size);
        TAllocationBudget::Charge(size);  // the packed pixels beside the picture
        std::vector<uint8_t> data(static_cast<size_t>(size));
        source.Stream().ReadBuffer(data.data(), int32_t(size));
        dib.Data = data.data();
        dib.Size = data.size();

        // The picture keeps what it can hold, and the load says what it left out.
        if (i.biWidth > MaxPixelsSize || rows > MaxPixelsSize)
          NoteLoadDamage(FormatText(txtPictureCut, std::to_string(i.biWidth) + " x " + std::to_string(rows)));
        // Rows beyond the limit are lost at the bottom of the picture, as the decoder keeps the
        // top-left part.
        pixels.SetSize(i.biWidth, int32_t(std::min<int64_t>(rows, MaxPixelsSize)));
        pixels.Fill(TRGBA{0, 0, 0, 255});  // what run-length data skips stays opaque black
        // With the default options, 32-bit data that IsDirect turned away, such as a top-down DIB,
        // comes out opaque: its fourth byte is not used.
        DecodeDIBToBGRA(dib, pixels.ScanLine0, pixels.ScanLineStep, pixels.Width, pixels.Height);
      },
      txtInvalidPicture.empty() ? "The picture is not valid." : txtInvalidPicture.c_str());
}

// The clipboard form is the packed DIB, a BMP file without its file header. The format argument is
// neither read nor set.
void TPixelsStoredForms::SaveToClipboardFormat(const TPixels& pixels, TClipboardFormat&, TStream& data) {
  WriteData(pixels, data);
}

void TPixelsStoredForms::LoadFromClipboardFormat(TPixels& pixels, TClipboardFormat, TStream& data) {
  ReadData(pixels, data);
}

// Tries the kinds of source from the particular to the general: a TGraphic that no earlier branch
// took is drawn. A null source, or a TPicture holding no graphic, empties the picture and counts
// as done.
bool TPixelsStoredForms::Assign(TPixels& pixels, TPersistent* source) {
  if (auto* picture = dynamic_cast<TPicture*>(source)) source = picture->GetGraphic();
  if (!source) {
    pixels.SetSize(0, 0);
    return true;
  }
  if (auto* other = dynamic_cast<TPixels*>(source)) {
    if (other == &pixels) return true;
    pixels.SetSize(other->Width, other->Height);
    // One block copy needs buffers of the same size; otherwise the rows are taken by the source's
    // own step.
    if (pixels.Bits.Size == other->Bits.Size) {
      if (pixels.Bits.Size > 0) std::memcpy(pixels.Bits.Memory, other->Bits.Memory, size_t(pixels.Bits.Size));
    } else {
      pixels.CopyFromBits32(other->ScanLine0, other->ScanLineStep, other->Height, other->Width);
    }
    pixels.SetClipRect(other->ClipRect);
    pixels.Origin = other->Origin;
    return true;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    const TPixelFormat format = bitmap->GetPixelFormat();
    // Bitmaps of other depths and empty ones are not converted here; they go on to the drawing
    // branch at the end.
    if ((format == pf32bit || format == pf24bit) && !bitmap->GetEmpty()) {
      pixels.SetSize(bitmap->Width(), bitmap->Height());
      if (format == pf32bit) {
        pixels.CopyFromBits32(bitmap->ScanLine(0), BitmapRowStep(bitmap), bitmap->Height(), bitmap->Width());
        // The fourth byte of a bitmap counts as inverted alpha, so the 0 that plain drawing leaves
        // there becomes opaque.
        InvertAlpha(pixels);
      } else {
        pixels.CopyFromBits24(bitmap->ScanLine(0), BitmapRowStep(bitmap), bitmap->Height(), bitmap->Width());
      }
      return true;
    }
  }
  if (auto* dib = dynamic_cast<TDIB*>(source)) {
    pixels.SetSize(dib->Width, dib->Height);
    if (dib->GetEmpty()) return true;
    const TDIBSharedImage& image = *dib->Image();
    if (dib->BitCount == 32) {
      pixels.CopyFromBits32(image.ScanLine0, image.ScanLineStep, image.Height, image.Width);
      InvertAlpha(pixels);
    } else if (dib->BitCount == 24) {
      pixels.CopyFromBits24(image.ScanLine0, image.ScanLineStep, image.Height, image.Width);
    } else {
      DecodeInto(pixels, *dib);  // opaque, as drawn on a 24-bit surface
    }
    return true;
  }
  if (auto* metafile = dynamic_cast<TMetafile*>(source)) {
    // A metafile can only be drawn: its alpha is recovered by rendering it.
    pixels.SetSize(metafile->Width(), metafile->Height());
    RenderGraphic(pixels, metafile, true);
    return true;
  }
  if (auto* png = dynamic_cast<TPNGImage*>(source)) {
    AssignPNGToPixels(*png, pixels);
    return true;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    // Drawn on a 24-bit surface (white under a transparent graphic), as far
    // as the picture can be that large.
    const int32_t w = std::clamp(graphic->Width(), 0, MaxPixelsSize);
    const int32_t h = std::clamp(graphic->Height(), 0, MaxPixelsSize);
    TDIB dib;
    dib.SetSize(w, h, 24);
    if (!dib.GetEmpty()) {
      // Filled before drawing, because a transparent graphic leaves parts of the surface
      // untouched.
      std::memset(dib.Bits(), graphic->GetTransparent() ? 255 : 0, size_t(dib.ImageSize));
      TCanvas* canvas = dib.Canvas();
      canvas->Draw(0, 0, graphic);
      // Drawing may still be queued, so it is flushed before the pixels are read below.
      canvas->Flush();
    }
    // Resized only after the drawing, so a failing Draw leaves the picture as it was.
    pixels.SetSize(w, h);
    if (!dib.GetEmpty()) pixels.CopyFromBits24(dib.ScanLine0(), dib.ScanLineStep, dib.Height, dib.Width);
    return true;
  }
  return false;
}

bool TPixelsStoredForms::AssignTo(const TPixels& pixels, TPersistent* dest) {
  if (auto* png = dynamic_cast<TPNGImage*>(dest)) {
    AssignPixelsToPNG(pixels, *png);
    return true;
  }
  return false;
}

// Takes the colours from the image and the transparency from the mask. Unlike Assign, it does not
// invert the fourth byte of a 32-bit image: that byte is used as alpha directly.
void TPixelsStoredForms::AssignImageAndMask(TPixels& pixels, TDIB* image, TDIB* mask) {
  if (!image) {
    pixels.SetSize(0, 0);
    return;
  }
  pixels.SetSize(image->Width, image->Height);
  if (pixels.GetEmpty()) return;
  const bool full = image->BitCount == 32;
  if (full) {
    pixels.CopyFromBits32(image->ScanLine0(), image->ScanLineStep, image->Height, image->Width);
  } else if (image->BitCount == 24) {
    pixels.CopyFromBits24(image->ScanLine0(), image->ScanLineStep, image->Height, image->Width);
  } else {
    // Filled first, so pixels the decoder does not write are opaque black.
    pixels.Fill(TRGBA{0, 0, 0, 255});
    DecodeInto(pixels, *image);
  }
  if (!mask || mask->GetEmpty()) return;
  // The mask as grey levels: a level of 128 or more (set AND bits) is transparent.
  const int32_t w = std::min(pixels.Width, mask->Width), h = std::min(pixels.Height, mask->Height);
  // A working copy of a read like the picture itself: an open's budget counts it.
  TAllocationBudget::Charge(int64_t(w) * h * 4);
  // Zeroed, so mask rows that the data does not hold read as black, which is not transparent.
  std::vector<uint8_t> grey(size_t(w) * size_t(h) * 4, 0);
  DecodeDIBToBGRA(DIBSourceOf(*mask->Image()), grey.data(), ptrdiff_t(w) * 4, w, h);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* m = grey.data() + size_t(y) * size_t(w) * 4;
    TBGRA* d = reinterpret_cast<TBGRA*>(pixels.ScanLine(y));
    for (int32_t x = 0; x < w; ++x, m += 4, ++d) {
      // The sum stands for the mean without a division: grey 128 gives 384 and is transparent, 127
      // gives 381 and is not. Where the mask is dark, a 32-bit image keeps its own alpha and other
      // images become opaque. Pixels beyond a smaller mask are not touched.
      if (int32_t(m[0]) + m[1] + m[2] >= 3 * 128)
        d->A = 0;
      else if (!full)
        d->A = 255;
    }
  }
}

// Blends the picture over one colour into a new 24-bit DIB. An empty picture gives an empty DIB,
// not null, so ExportDIBAndMask can ask it for GetEmpty.
std::unique_ptr<TDIB> TPixelsStoredForms::ExportDIB(const TPixels& pixels, TColor backColor) {
  auto dib = std::make_unique<TDIB>();
  dib->SetSize(pixels.Width, pixels.Height, 24);
  if (dib->GetEmpty()) return dib;
  const TRGBA back = ColorToRGBA(backColor, 255);
  uint8_t* top = dib->ScanLine0();
  for (int32_t y = 0; y < pixels.Height; ++y) {
    const TBGRA* s = reinterpret_cast<const TBGRA*>(pixels.ScanLine(y));
    uint8_t* d = top + ptrdiff_t(y) * dib->ScanLineStep;
    for (int32_t x = 0; x < pixels.Width; ++x, ++s, d += 3) {
      d[0] = Over(s->A, back.B, s->B);
      d[1] = Over(s->A, back.G, s->G);
      d[2] = Over(s->A, back.R, s->R);
    }
  }
  return dib;
}

void TPixelsStoredForms::ExportBitmapAndMask(const TPixels& pixels, std::unique_ptr<TBitmap>& image,
                                             std::unique_ptr<TBitmap>& mask, TColor backColor) {
  // Both results are cleared first and handed over together at the end, so an exception in between
  // leaves both null.
  image.reset();
  mask.reset();
  auto colors = std::make_unique<TBitmap>(pixels.Width, pixels.Height, pf24bit);
  std::unique_ptr<TBitmap> bits;
  const bool composite = backColor != clNone;
  // clNone is a marker and not a colour, so it is replaced before the conversion. Without a
  // background the colours go out unblended and partial alpha is lost.
  const TRGBA back = ColorToRGBA(composite ? backColor : 0, 255);
  for (int32_t y = 0; y < pixels.Height; ++y) {
    const TBGRA* s = reinterpret_cast<const TBGRA*>(pixels.ScanLine(y));
    uint8_t* d = colors->ScanLine(y);
    for (int32_t x = 0; x < pixels.Width; ++x, ++s, d += 3) {
      if (s->A == 0) {
        d[0] = d[1] = d[2] = 0;
        // The mask is made at the first pixel of alpha 0, so its absence tells the caller that
        // there is none. Alpha 1 already counts as part of the image.
        if (!bits) bits = std::make_unique<TBitmap>(pixels.Width, pixels.Height, pf1bit);  // all black
        // Highest bit first: x = 10 sets 0x20 in byte 1.
        bits->ScanLine(y)[x >> 3] |= uint8_t(0x80 >> (x & 7));
      } else if (composite) {
        d[0] = Over(s->A, back.B, s->B);
        d[1] = Over(s->A, back.G, s->G);
        d[2] = Over(s->A, back.R, s->R);
      } else {
        d[0] = s->B;
        d[1] = s->G;
        d[2] = s->R;
      }
    }
  }
  // A set bit reads as white, the level AssignImageAndMask takes as transparent.
  if (bits) bits->Palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  image = std::move(colors);
  mask = std::move(bits);
}

// Works in two passes: ExportDIB blends the whole picture over the background, then the pixels of
// alpha 0 are set to black and marked in the mask.
void TPixelsStoredForms::ExportDIBAndMask(const TPixels& pixels, std::unique_ptr<TDIB>& image,
                                          std::unique_ptr<TDIB>& mask, TColor backColor) {
  image.reset();
  mask.reset();
  std::unique_ptr<TDIB> colors = ExportDIB(pixels, backColor);
  std::unique_ptr<TDIB> bits;
  uint8_t* top = nullptr;
  uint8_t* colorTop = colors->GetEmpty() ? nullptr : colors->ScanLine0();
  for (int32_t y = 0; y < pixels.Height; ++y) {
    const TBGRA* s = reinterpret_cast<const TBGRA*>(pixels.ScanLine(y));
    for (int32_t x = 0; x < pixels.Width; ++x, ++s) {
      if (s->A != 0) continue;
      // Black under the mask, as the bitmap pair has it: the pair draws by
      // AND with the mask then XOR with the image, so the hole must be black.
      uint8_t* c = colorTop + ptrdiff_t(y) * colors->ScanLineStep + ptrdiff_t(x) * 3;
      c[0] = c[1] = c[2] = 0;
      // Made only when needed, as in ExportBitmapAndMask. The address of the top row is taken
      // after SetSize, since the rows do not exist before it.
      if (!bits) {
        bits = std::make_unique<TDIB>();
        bits->ColorTable = TDIBColorTable{};
        bits->ColorTable[1] = RGBQUAD{255, 255, 255, 0};
        bits->SetSize(pixels.Width, pixels.Height, 1);
        top = bits->ScanLine0();
      }
      top[ptrdiff_t(y) * bits->ScanLineStep + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
    }
  }
  image = std::move(colors);
  mask = std::move(bits);
}

// Blends over backColor and not over what the bitmap shows; within the placed part the old pixels
// are overwritten, outside it they stay. A null bitmap or another depth does nothing.
void TPixelsStoredForms::FlattenToBitmap(const TPixels& pixels, int32_t x, int32_t y, TBitmap* bitmap,
                                         TColor backColor) {
  if (!bitmap) return;
  const TPixelFormat format = bitmap->GetPixelFormat();
  if (format != pf24bit && format != pf32bit) return;
  const int32_t bytes = format == pf32bit ? 4 : 3;
  const TRect part = PlacedPart(pixels.Width, pixels.Height, x, y, bitmap->Width(), bitmap->Height());
  const TRGBA back = ColorToRGBA(backColor, 255);
  for (int32_t j = part.Top; j < part.Bottom; ++j) {
    const TBGRA* s = pixels.PixelAt(part.Left, j);
    // The part is in picture coordinates, so adding x and y gives the place in the bitmap: with x
    // = -30, picture column 30 lands in column 0.
    uint8_t* d = bitmap->ScanLine(j + y) + ptrdiff_t(part.Left + x) * bytes;
    for (int32_t i = part.Left; i < part.Right; ++i, ++s, d += bytes) {
      d[0] = Over(s->A, back.B, s->B);
      d[1] = Over(s->A, back.G, s->G);
      d[2] = Over(s->A, back.R, s->R);
      if (bytes == 4) d[3] = 255;
    }
  }
}

// Replaces the bitmap's pixels without blending, and leaves the combining with a background to
// whoever draws the bitmap.
void TPixelsStoredForms::CopyPremultipliedTo(const TPixels& pixels, int32_t x, int32_t y, TBitmap* bitmap) {
  if (!bitmap || bitmap->GetPixelFormat() != pf32bit) return;
  const TRect part = PlacedPart(pixels.Width, pixels.Height, x, y, bitmap->Width(), bitmap->Height());
  for (int32_t j = part.Top; j < part.Bottom; ++j) {
    const TBGRA* s = pixels.PixelAt(part.Left, j);
    uint8_t* d = bitmap->ScanLine(j + y) + ptrdiff_t(part.Left + x) * 4;
    for (int32_t i = part.Left; i < part.Right; ++i, ++s, d += 4) {
      // The alpha picks one row of the table, which then scales the three colours. Alpha itself is
      // stored as it is, not inverted as in the BMP form.
      const uint8_t* m = MultiplyTable[s->A];
      d[0] = m[s->B];
      d[1] = m[s->G];
      d[2] = m[s->R];
      d[3] = s->A;
    }
  }
}
