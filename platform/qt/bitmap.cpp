/*
 * Keeps an uncompressed picture of 1, 4, 8, 24 or 32 bits a pixel in one block, bottom row first,
 * and reads and writes it as a BMP file. Changes of size or format go through Reallocate, which
 * builds a new block and can carry the old pixels over, while loading and assigning another bitmap
 * set the fields directly. The canvas is made on demand over an image of that block, so code that
 * replaces the block must attach the canvas again. Indexed formats give the canvas no image to
 * draw on.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/exceptions.h"
#include "platform/picture.h"
#include "platform/qt/qt_surface.h"
#include "platform/streams.h"

namespace {

// At 32 bits a row of this width takes 131072 bytes, so a stride fits int32_t. A full square takes
// 4 GiB, which does not, hence the int64_t arithmetic for offsets.
constexpr int32_t kMaxSide = 32768;

// Reduces a requested format to one of the five that are kept; one without a case here becomes
// 24-bit. Formats must pass through this before they are compared with FFormat.
TPixelFormat Stored(TPixelFormat format) {
  switch (format) {
    case pf1bit:
    case pf4bit:
    case pf8bit:
      return format;
    case pf32bit:
    case pfDevice:
      return pf32bit;
    default:
      return pf24bit;
  }
}

int32_t BitCount(TPixelFormat format) {
  switch (format) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf24bit:
      return 24;
    default:
      return 32;
  }
}

bool Indexed(TPixelFormat format) { return format == pf1bit || format == pf4bit || format == pf8bit; }

int32_t StrideFor(int32_t width, int32_t bits) {
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4,
  // so the row takes 16 bytes.
  return static_cast<int32_t>((int64_t(width) * bits + 31) / 32 * 4);
}

// The table an indexed format starts with: black and white; the sixteen
// standard colours; those followed by a 6 x 6 x 6 colour cube and greys.
std::vector<RGBQUAD> StandardPalette(TPixelFormat format) {
  if (format == pf1bit) return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  static const uint8_t sixteen[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                         {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  std::vector<RGBQUAD> table;
  // The list above is in red, green, blue order, while RGBQUAD starts with blue.
  for (const auto& c : sixteen) table.push_back(RGBQUAD{c[2], c[1], c[0], 0});
  if (format == pf4bit) return table;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        table.push_back(RGBQUAD{uint8_t(b * 51), uint8_t(g * 51), uint8_t(r * 51), 0});
  // The 16 colours and the cube's 216 make 232 entries, so 24 greys follow, from 10 (i = 1) to 244
  // (i = 24). Black and white are left out as the table has them already.
  for (int i = 1; table.size() < 256; ++i) {
    const uint8_t v = uint8_t(i * 255 / 25);
    table.push_back(RGBQUAD{v, v, v, 0});
  }
  return table;
}

[[noreturn]] void InvalidBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }

// The leftmost pixel sits in the highest bits of a byte. Pixel 3 at 4 bits is the low half of byte
// 1; pixel 10 at 1 bit is byte 1 shifted right by 5.
int32_t IndexAt(const uint8_t* row, int32_t x, int32_t bits) {
  switch (bits) {
    case 8:
      return row[x];
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

// Pixel X of a row of the given format as blue, green, red, alpha.
void ReadPixel(const uint8_t* row, int32_t x, TPixelFormat format, const std::vector<RGBQUAD>& palette,
               uint8_t out[4]) {
  if (format == pf32bit) {
    std::memcpy(out, row + int64_t(x) * 4, 4);
  } else if (format == pf24bit) {
    std::memcpy(out, row + int64_t(x) * 3, 3);
    // Formats without alpha read as opaque, so turning them into 32 bits does not make the picture
    // vanish.
    out[3] = 255;
  } else {
    const int32_t index = IndexAt(row, x, BitCount(format));
    // An index past the end of the palette reads as black.
    RGBQUAD c = size_t(index) < palette.size() ? palette[size_t(index)] : RGBQUAD{0, 0, 0, 0};
    out[0] = c.rgbBlue, out[1] = c.rgbGreen, out[2] = c.rgbRed, out[3] = 255;
  }
}

// Compares squared distances in blue, green and red; alpha plays no part. The first of equally
// near entries wins, and an empty palette gives 0.
uint8_t NearestIndex(const std::vector<RGBQUAD>& palette, const uint8_t in[4]) {
  int32_t best = 0, bestDistance = INT32_MAX;
  for (size_t i = 0; i < palette.size() && i < 256; ++i) {
    const int32_t db = palette[i].rgbBlue - in[0], dg = palette[i].rgbGreen - in[1],
                  dr = palette[i].rgbRed - in[2];
    const int32_t distance = db * db + dg * dg + dr * dr;
    if (distance < bestDistance) best = int32_t(i), bestDistance = distance;
  }
  return uint8_t(best);
}

void WritePixel(uint8_t* row, int32_t x, TPixelFormat format, const std::vector<RGBQUAD>& palette,
                const uint8_t in[4]) {
  if (format == pf32bit) {
    std::memcpy(row + int64_t(x) * 4, in, 4);
  } else if (format == pf24bit) {
    std::memcpy(row + int64_t(x) * 3, in, 3);
  } else if (format == pf8bit) {
    row[x] = NearestIndex(palette, in);
  } else if (format == pf4bit) {
    const uint8_t index = NearestIndex(palette, in) & 15;
    uint8_t& byte = row[x >> 1];
    // Two pixels share the byte, so the neighbour's half is kept.
    byte = (x & 1) ? uint8_t((byte & 0xF0) | index) : uint8_t((byte & 0x0F) | (index << 4));
  } else {
    // White-ish pixels take index 1 (white in the default table).
    int32_t luma = (in[0] * 29 + in[1] * 150 + in[2] * 77) >> 8;
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    // The weights add up to 256, so luma stays within 0 to 255. Pure green gives 149 and sets the
    // bit, pure red gives 76 and clears it. The palette is not consulted.
    if (luma >= 128)
      row[x >> 3] |= bit;
    else
      row[x >> 3] &= uint8_t(~bit);
  }
}

}  // namespace

TBitmap::TBitmap() : Palette{RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}} {}

TBitmap::TBitmap(int32_t width, int32_t height, TPixelFormat format) : TBitmap() {
  FFormat = Stored(format);
  // The table must be in place before pixels are, as SetSize keeps whatever palette it finds.
  if (Indexed(FFormat)) Palette = StandardPalette(FFormat);
  SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int32_t TBitmap::BitsPerPixel() const { return BitCount(FFormat); }

// Builds a zeroed block of the clamped size and makes it the bitmap's. With Keep the shared
// top-left part is carried over, converted when the format differs; without it the old pixels are
// dropped. It does not report the change, which is left to the callers.
void TBitmap::Reallocate(int32_t width, int32_t height, TPixelFormat format, bool keep,
                         const std::vector<RGBQUAD>* newPalette) {
  const std::vector<RGBQUAD>& palette = newPalette ? *newPalette : Palette;
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  const int32_t stride = StrideFor(width, BitCount(format));
  std::vector<uint8_t> bits(size_t(int64_t(stride) * height), 0);
  if (keep && !FBits.empty()) {
    // The top-left part both pictures share, row by row from the top.
    const int32_t rows = std::min(height, FHeight), columns = std::min(width, FWidth);
    for (int32_t y = 0; y < rows; ++y) {
      // Y counts from the top while storage starts at the bottom, so the picture stays anchored at
      // its top. Growing from 10 rows to 12 moves the top row from storage row 9 to 11.
      const uint8_t* src = FBits.data() + int64_t(FHeight - 1 - y) * FStride;
      uint8_t* dst = bits.data() + int64_t(height - 1 - y) * stride;
      if (format == FFormat) {
        // Columns that end within a byte take that byte whole: 10 pixels of 1 bit copy 2 bytes.
        std::memcpy(dst, src, size_t((int64_t(columns) * BitCount(format) + 7) / 8));
      } else {
        uint8_t px[4];
        for (int32_t x = 0; x < columns; ++x) {
          ReadPixel(src, x, FFormat, Palette, px);
          WritePixel(dst, x, format, palette, px);
        }
      }
    }
  }
  FBits = std::move(bits);
  FWidth = width;
  FHeight = height;
  FStride = stride;
  FFormat = format;
  // Replaced only now, because the conversion above reads the old pixels through the old palette.
  if (newPalette) Palette = *newPalette;
  // The canvas still refers to the block that was just replaced.
  if (FCanvas) AttachCanvas();
}

void TBitmap::SetSize(int32_t width, int32_t height) {
  // Clamped before the comparison, so asking for a negative size on an empty bitmap counts as no
  // change.
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  if (width == FWidth && height == FHeight) return;
  Reallocate(width, height, FFormat, true);
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  value = Stored(value);
  if (value == FFormat) return;
  if (Indexed(value)) {
    // Going to an indexed format discards the current palette for the standard one, and the pixels
    // are matched to that.
    const std::vector<RGBQUAD> palette = StandardPalette(value);
    Reallocate(FWidth, FHeight, value, true, &palette);
  } else {
    Reallocate(FWidth, FHeight, value, true);
  }
  Changed(this);
}

TColor TBitmap::GetTransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (GetEmpty()) return 0;
  uint8_t px[4];
  // Unless a colour was fixed, the bottom-left pixel decides, so the answer follows the picture's
  // contents.
  ReadPixel(ScanLine(FHeight - 1), 0, FFormat, Palette, px);
  // TColor has red in its lowest byte: red 255, green 128 and blue 0 give 0x0080FF.
  return TColor(px[2]) | (TColor(px[1]) << 8) | (TColor(px[0]) << 16);
}

void TBitmap::SetTransparentColor(TColor value) {
  FTransparentColor = value;
  FTransparentMode = tmFixed;
}

// Y is 0 for the top row, which is the last in storage. The pointer holds only until the block is
// replaced by a new size, format, assignment or load.
uint8_t* TBitmap::ScanLine(int32_t y) {
  if (y < 0 || y >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  return FBits.data() + int64_t(FHeight - 1 - y) * FStride;
}

// The cast is harmless because the other overload only computes an address.
const uint8_t* TBitmap::ScanLine(int32_t y) const { return const_cast<TBitmap*>(this)->ScanLine(y); }

namespace {

QImage BottomUpImage(uint8_t* bits, int32_t width, int32_t height, int32_t stride, TPixelFormat format,
                     const std::vector<RGBQUAD>& palette) {
  if (format == pf4bit) {
    // No image form holds 4-bit indices: drawn from a copy of one byte each.
    const int32_t wide = StrideFor(width, 8);
    std::vector<uint8_t> bytes(size_t(int64_t(wide) * height));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        bytes[size_t(int64_t(y) * wide + x)] = uint8_t(IndexAt(bits + int64_t(y) * stride, x, 4));
    // The wrapped image refers to the local bytes, which end with this block, so a copy that owns
    // its pixels is returned.
    return WrapRowsBottomUp(TDIBRows{bytes.data(), width, height, 8, wide, palette.data(),
                                     static_cast<int32_t>(palette.size())})
        .copy();
  }
  // No copy is made here, so the image must not outlive the bits passed in.
  return WrapRowsBottomUp(TDIBRows{bits, width, height, BitCount(format), stride, palette.data(),
                                   static_cast<int32_t>(palette.size())});
}

}  // namespace

void TBitmap::AttachCanvas() {
  // The canvas draws on 24- and 32-bit storage only.
  QImage image;
  // An indexed format leaves the image null, which also detaches the canvas from an earlier block.
  if (!Indexed(FFormat)) image = BottomUpImage(FBits.data(), FWidth, FHeight, FStride, FFormat, Palette);
  TCanvasAccess::AttachImage(*FCanvas, image);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    AttachCanvas();
  }
  return FCanvas.get();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  if (!canvas || GetEmpty()) return;
  QImage image = BottomUpImage(FBits.data(), FWidth, FHeight, FStride, FFormat, Palette);
  TCanvasAccess::DrawBottomUpImage(*canvas, QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), image,
                                   QRect(0, 0, FWidth, FHeight), false);
}

void TBitmap::Assign(TPersistent* source) {
  // A picture stands for the graphic it holds; an empty one becomes null and so clears the bitmap
  // to 0 by 0 with its format kept.
  if (auto* picture = dynamic_cast<TPicture*>(source)) source = picture->GetGraphic();
  if (!source) {
    SetSize(0, 0);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    if (bitmap == this) return;
    // Flushed while the old block still exists, since the canvas draws on that one.
    if (FCanvas) FCanvas->Flush();
    FWidth = bitmap->FWidth;
    FHeight = bitmap->FHeight;
    FStride = bitmap->FStride;
    FFormat = bitmap->FFormat;
    // The vector is copied, so the two bitmaps share no pixels afterwards.
    FBits = bitmap->FBits;
    Palette = bitmap->Palette;
    Transparent = bitmap->Transparent;
    FTransparentMode = bitmap->FTransparentMode;
    FTransparentColor = bitmap->FTransparentColor;
    if (FCanvas) AttachCanvas();
    Changed(this);
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    // Any other picture: drawn onto a white bitmap of its size.
    if (Indexed(FFormat)) FFormat = pf24bit;
    // Setting the format ahead of the bits works only because nothing is kept: the old block is
    // never read in the new format.
    Reallocate(graphic->Width(), graphic->Height(), FFormat, false);
    if (!GetEmpty()) {
      TCanvas* canvas = Canvas();
      canvas->Brush.SetColor(clWhite);
      canvas->Brush.SetStyle(bsSolid);
      canvas->FillRect(TRect{0, 0, FWidth, FHeight});
      canvas->CopyMode = cmSrcBlend;
      canvas->Draw(0, 0, graphic);
      canvas->CopyMode = cmSrcCopy;
      // Drawing is completed before listeners hear of the change.
      canvas->Flush();
    }
    Changed(this);
    return;
  }
  TGraphic::Assign(source);
}

// --- BMP files --------------------------------------------------------------

void TBitmap::LoadFromStream(TStream& stream) {
  // The bitmap may begin in the middle of a stream, so every later seek is counted from here.
  const int64_t start = stream.GetPosition();
  BITMAPFILEHEADER file{};
  stream.ReadBuffer(&file, sizeof(file));
  if (file.bfType != 0x4D42) InvalidBitmap();
  uint32_t headerSize = 0;
  stream.ReadBuffer(&headerSize, 4);
  BITMAPINFOHEADER info{};
  info.biSize = headerSize;
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER core{};
    // The first 4 bytes, the header's size, have been read already.
    stream.ReadBuffer(reinterpret_cast<uint8_t*>(&core) + 4, sizeof(core) - 4);
    info.biWidth = core.bcWidth;
    info.biHeight = core.bcHeight;
    info.biPlanes = core.bcPlanes;
    info.biBitCount = core.bcBitCount;
  } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= 1024) {
    // Longer headers begin with the same 40 bytes; what follows is passed over by the seeks below.
    stream.ReadBuffer(reinterpret_cast<uint8_t*>(&info) + 4, sizeof(info) - 4);
  } else {
    InvalidBitmap();
  }
  const bool core = headerSize == sizeof(BITMAPCOREHEADER);
  // The height's range is checked before its sign is turned round further down, so the negation
  // cannot overflow.
  if (info.biWidth <= 0 || info.biWidth > kMaxSide || info.biHeight == 0 || info.biHeight < -kMaxSide ||
      info.biHeight > kMaxSide || info.biPlanes != 1)
    InvalidBitmap();
  TPixelFormat format;
  switch (info.biBitCount) {
    case 1:
      format = pf1bit;
      break;
    case 4:
      format = pf4bit;
      break;
    case 8:
      format = pf8bit;
      break;
    case 24:
      format = pf24bit;
      break;
    case 32:
      format = pf32bit;
      break;
    default:
      InvalidBitmap();
  }
  // 32-bit fields are accepted only in the plain blue-green-red order.
  bool fields = info.biCompression == BI_BITFIELDS && format == pf32bit;
  if (info.biCompression != BI_RGB && !fields) InvalidBitmap();
  if (fields) {
    uint32_t masks[3] = {};
    if (headerSize == sizeof(BITMAPINFOHEADER)) {
      stream.ReadBuffer(masks, sizeof(masks));
    } else {
      // Longer headers hold the masks as fields, at the same 54 bytes from the start where they
      // follow a 40-byte header.
      stream.Seek(start + 14 + 40, TSeekOrigin::soBeginning);
      stream.ReadBuffer(masks, sizeof(masks));
    }
    if (masks[0] != 0x00FF0000 || masks[1] != 0x0000FF00 || masks[2] != 0x000000FF) InvalidBitmap();
  }
  std::vector<RGBQUAD> palette{RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  if (Indexed(format)) {
    // Entries the file leaves out are black.
    const uint32_t entries = 1u << info.biBitCount;
    // A 1-bit picture instead starts from black and white, so a missing second entry stays white.
    if (format != pf1bit) palette.assign(entries, RGBQUAD{0, 0, 0, 0});
    stream.Seek(start + 14 + headerSize, TSeekOrigin::soBeginning);
    // A count of zero means a full table, and the short core header has no count at all.
    uint32_t used = core || info.biClrUsed == 0 ? entries : info.biClrUsed;
    if (used > 256) InvalidBitmap();
    for (uint32_t i = 0; i < used; ++i) {
      RGBQUAD c{};
      stream.ReadBuffer(&c, core ? 3 : 4);
      // Surplus entries are read but dropped: a 4-bit file that declares 20 colours keeps the
      // first 16.
      if (i < entries) palette[i] = c;
    }
  }
  const int32_t width = info.biWidth;
  const int32_t height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
  const int32_t stride = StrideFor(width, BitCount(format));
  const int64_t bytes = int64_t(stride) * height;
  const int64_t size = stream.GetSize();
  // Checked before the block is allocated, so sizes claimed by the header cannot ask for more than
  // the stream holds. The limit also lets the byte count fit the int32_t that ReadBuffer is given.
  if (bytes > INT32_MAX || file.bfOffBits < 14 + headerSize || start + int64_t(file.bfOffBits) + bytes > size)
    InvalidBitmap();
  std::vector<uint8_t> bits(static_cast<size_t>(bytes));
  stream.Seek(start + file.bfOffBits, TSeekOrigin::soBeginning);
  stream.ReadBuffer(bits.data(), static_cast<int32_t>(bytes));
  if (info.biHeight < 0) {
    // Top-down rows: store them bottom-up.
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    // Swapping stops at the middle: of 5 rows, 0 and 4 then 1 and 3 change places, and row 2
    // stays.
    for (int32_t y = 0; y < height / 2; ++y) {
      uint8_t* a = bits.data() + int64_t(y) * stride;
      uint8_t* b = bits.data() + int64_t(height - 1 - y) * stride;
      std::memcpy(row.data(), a, size_t(stride));
      std::memcpy(a, b, size_t(stride));
      std::memcpy(b, row.data(), size_t(stride));
    }
  }
  // Nothing of the bitmap was touched up to here, so a rejected or truncated file leaves the old
  // picture whole.
  if (FCanvas) FCanvas->Flush();
  FBits = std::move(bits);
  FWidth = width;
  FHeight = height;
  FStride = stride;
  FFormat = format;
  Palette = palette;
  if (FCanvas) AttachCanvas();
  Changed(this);
}

void TBitmap::SaveToStream(TStream& stream) {
  const uint32_t entries = Indexed(FFormat) ? 1u << BitCount(FFormat) : 0;
  const uint32_t paletteBytes = entries * 4;
  // The pixels follow both headers and a full colour table: at 8 bits 54 + 1024 = 1078, at 24 bits
  // just 54.
  const uint32_t offset = 14 + 40 + paletteBytes;
  BITMAPFILEHEADER file{0x4D42, uint32_t(offset + FBits.size()), 0, 0, offset};
  BITMAPINFOHEADER info{};
  info.biSize = 40;
  info.biWidth = FWidth;
  // A positive height declares bottom-up rows, which is how the block is stored, so it can be
  // written in one piece.
  info.biHeight = FHeight;
  info.biPlanes = 1;
  info.biBitCount = uint16_t(BitCount(FFormat));
  info.biCompression = BI_RGB;
  info.biSizeImage = uint32_t(FBits.size());
  info.biClrUsed = entries;
  stream.WriteBuffer(&file, sizeof(file));
  stream.WriteBuffer(&info, sizeof(info));
  if (entries) {
    // The offset counts a full table, so a shorter palette is filled up with black and a longer
    // one is cut.
    std::vector<RGBQUAD> table(entries, RGBQUAD{0, 0, 0, 0});
    std::copy_n(Palette.begin(), std::min<size_t>(Palette.size(), entries), table.begin());
    stream.WriteBuffer(table.data(), static_cast<int32_t>(paletteBytes));
  }
  if (!FBits.empty()) stream.WriteBuffer(FBits.data(), static_cast<int32_t>(FBits.size()));
}
