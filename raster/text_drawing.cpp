/*
 * Renders a text into a picture by laying it out, cutting its ink rectangle to the clip rectangle,
 * drawing the words into a byte mask and turning that mask into pixels. Large targets pass through
 * the mask in horizontal bands, so one buffer serves them all and a word is drawn again for each
 * band it may touch. Creating a picture measures the text first, allocates just the visible part
 * and then runs the same drawing into it with the origin shifted.
 */
#include "raster/text_drawing.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/lookup_tables.h"
#include "platform/fonts.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"
#include "raster/text_layout.h"

namespace {

// Glyph surfaces are rendered in bands of about this many bytes.
constexpr int64_t BandBytes = int64_t(8) << 20;

inline TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}
// Sums are 64-bit and then held to half the int32 range, so that Right - Left of a result still
// fits in 32 bits.
inline TRect OffsetClamped(const TRect& r, int64_t dx, int64_t dy) {
  auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  return TRect{c(r.Left + dx), c(r.Top + dy), c(r.Right + dx), c(r.Bottom + dy)};
}

// The set bits of the top bit of each of eight bytes, gathered into one byte.
inline uint8_t PackTopBits(const uint8_t* p) {
  // The multiplication moves the top bit of byte i of the value to bit 56 + i without two partial
  // products meeting, so no carry disturbs the result: only bytes 0 and 7 set give 0x81.
  uint64_t v;
  std::memcpy(&v, p, 8);
  return uint8_t(((v & 0x8080808080808080ULL) * 0x0002040810204081ULL) >> 56);
}

}  // namespace

// First counts characters while the cuts are made at byte offsets: a two-byte letter, a space and
// a "b" give words with First 0 and 2, the second starting at byte 3.
void CutTextIntoWords(const std::string& text, std::vector<TTextWord>& words) {
  words.clear();
  int32_t index = 0, first = -1;
  size_t start = 0;
  for (size_t pos = 0; pos < text.size(); ++index) {
    const size_t at = pos;
    const char32_t ch = NextUtf8Char(text, pos);
    const bool separator = ch == U'\t' || ch == U'\n' || ch == U'\r' || ch == U' ';
    if (separator) {
      if (first >= 0) words.push_back(TTextWord{first, text.substr(start, at - start)});
      first = -1;
    } else if (first < 0) {
      first = index;
      start = at;
    }
  }
  if (first >= 0) words.push_back(TTextWord{first, text.substr(start)});
}

void DrawText(TPixels& pixels, int32_t x, int32_t y, const std::string& text, const TTextAttr& attr,
              TRGBA color, bool antiAliased) {
  if (text.empty() || IsEmptyRect(pixels.ClipRect)) return;
  const TTextRendering rendering = antiAliased ? trAntiAliased : trMonochrome;
  TTextInfo info;
  LayoutText(text, attr, rendering, info);
  if (info.Count == 0 || IsEmptyRect(info.InkRect)) return;
  const bool eight = IsEightTimes(rendering, info);
  const int32_t scale = eight ? 8 : 1;
  const TRect ink = eight ? ScaleTextRectDown(info.InkRect) : info.InkRect;
  const int64_t ox = int64_t(x) + pixels.Origin.X, oy = int64_t(y) + pixels.Origin.Y;
  const TRect target = Intersect(OffsetClamped(ink, ox, oy), pixels.ClipRect);
  if (IsEmptyRect(target)) return;

  TFontFace face(attr.Name, TextFaceHeight(attr, eight), attr.Bold, attr.Italic, attr.Underline);
  std::vector<TTextWord> words;
  CutTextIntoWords(text, words);

  const int32_t width = target.Right - target.Left;
  const int32_t maskWidth = width * scale;
  const int32_t stride = (maskWidth + 7) & ~7;  // whole 8-byte cells, read 8 at a time
  // At least one row, or the band loop would not advance. A target 1000 pixels wide at 8 times
  // takes 64000 mask bytes a row, so a band has 131 rows.
  const int32_t bandRows = int32_t(std::clamp<int64_t>(BandBytes / (int64_t(stride) * scale), 1, 1 << 20));
  std::vector<uint8_t> mask(size_t(stride) * size_t(std::min(bandRows, target.Bottom - target.Top)) * scale);
  const TBGRA clear{color.B, color.G, color.R, 0};
  const uint8_t* alphaOf = MultiplyTable[color.A];

  for (int32_t bandTop = target.Top; bandTop < target.Bottom; bandTop += bandRows) {
    const int32_t rows = std::min(bandRows, target.Bottom - bandTop);
    std::fill(mask.begin(), mask.end(), uint8_t(0));
    const TCoverageMask surface{mask.data(), maskWidth, rows * scale, stride};
    // Layout position of the band's top-left mask pixel.
    const int64_t left = (target.Left - ox) * scale, top = (bandTop - oy) * scale;
    for (const TTextWord& word : words) {
      // The first character's position serves the whole word, because alignment shifts lines or
      // widens spaces but never the gaps inside a word.
      const TPoint& p = info.CharPositions[size_t(word.First)];
      const int64_t wx = p.X - left, wy = p.Y - top;
      if (wy >= surface.Height || wy + 2 * int64_t(info.LineHeight) <= 0) continue;
      face.RenderText(word.Text, int32_t(std::clamp<int64_t>(wx, INT32_MIN / 2, INT32_MAX / 2)), int32_t(wy),
                      grMonochrome, surface);
    }
    for (int32_t r = 0; r < rows; ++r) {
      TBGRA* d = pixels.PixelAt(target.Left, bandTop + r);
      if (eight) {
        const uint8_t* cell = mask.data() + size_t(r) * 8 * stride;
        for (int32_t c = 0; c < width; ++c, cell += 8) {
          int32_t n = 0;
          // n counts the inked ones of the cell's 64 mask pixels, so the coverage table is read at
          // 0 to 64.
          for (int32_t k = 0; k < 8; ++k) n += PopCountTable[PackTopBits(cell + size_t(k) * stride)];
          TBGRA px = clear;
          px.A = alphaOf[CoverageTable[n]];
          d[c] = px;
        }
      } else {
        const uint8_t* m = mask.data() + size_t(r) * stride;
        for (int32_t c = 0; c < width; ++c) {
          TBGRA px = clear;
          if (m[c] & 0x80) px.A = color.A;
          d[c] = px;
        }
      }
    }
  }
}

void CreateText(int32_t x, int32_t y, const std::string& text, const TTextAttr& attr, TRGBA color,
                TPixels*& pixels, TRect& bounds, TPoint origin, TRect clipRect, bool antiAliased) {
  pixels = nullptr;
  bounds = TRect{0, 0, 0, 0};
  if (text.empty()) return;
  TRect ink;
  GetTextRect(text, attr, antiAliased ? trAntiAliased : trMonochrome, ink);
  const int64_t ox = int64_t(x) + origin.X, oy = int64_t(y) + origin.Y;
  TRect r =
      Intersect(Intersect(OffsetClamped(ink, ox, oy), clipRect), TRect{0, 0, MaxPixelsSize, MaxPixelsSize});
  if (IsEmptyRect(r)) return;
  auto result = std::make_unique<TPixels>(r.Right - r.Left, r.Bottom - r.Top);
  result->Clear();
  // The text origin is made relative to the new picture's corner: with ox = 10 and r.Left = 12 it
  // is -2.
  DrawText(*result, int32_t(ox - r.Left), int32_t(oy - r.Top), text, attr, color, antiAliased);
  bounds = r;
  pixels = result.release();
}
