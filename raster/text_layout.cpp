/*
 * Turns a text into character positions and rectangles: the text is decoded into characters, each
 * gets a pen position from the face's widths, lines are aligned to the widest one, and the ink
 * bounds are gathered last. The antialiased mode measures outline faces at 8 times the height, and
 * a layout stays in those larger units until a function returning a rectangle scales it down. The
 * font and canvas variants work at the font's own size. An empty text or an invalid face leaves
 * the count at zero, which is tested before the ink rectangle is used.
 */
#include "raster/text_layout.h"

#include <algorithm>
#include <limits>

#include "foundation/numbers.h"
#include "platform/canvas.h"
#include "platform/drawing_tools.h"
#include "platform/fonts.h"

namespace {

// Heights beyond this are no text size anybody sets; it keeps 8 x in range.
constexpr int32_t MaxFontHeight = 1 << 20;

int32_t EightTimes(int32_t height) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(height) * 8, -MaxFontHeight, MaxFontHeight));
}

// The face of a rendering: in the 8 x mode outline faces are made again at 8
// times the height.
TFontFace MakeFace(const TTextAttr& attr, TTextRendering rendering, bool& eightTimes) {
  // The first face, at the plain height, tells whether the font is an outline one; any other font
  // keeps this face even when antialiasing was asked for.
  TFontFace face(attr.Name, attr.Height, attr.Bold, attr.Italic, attr.Underline);
  eightTimes = rendering == trAntiAliased && face.IsValid() && face.Metrics().IsTrueType;
  if (eightTimes)
    face = TFontFace(attr.Name, EightTimes(attr.Height), attr.Bold, attr.Italic, attr.Underline);
  return face;
}

// X and Y are the pen position, and A + B + C is the step to the next character; tabs and
// justified spaces put their width into B.
struct TCharRecord {
  int32_t X, Y, A, B, C;
};

TABCWidths CharSpacing(const TFontFace& face, char32_t ch) {
  const TFontMetrics& m = face.Metrics();
  if (m.IsTrueType) return face.CharWidths(ch);
  // The overhang becomes a negative C: an advance of 9 with an overhang of 1 moves the pen by 8,
  // while the ink bounds still take in all 9.
  return TABCWidths{0, face.CharAdvance(ch), -m.Overhang};
}

void Layout(const std::vector<char32_t>& chars, const TFontFace& face, TTextAlign alignment,
            TTextInfo& info) {
  const TFontMetrics& m = face.Metrics();
  const int32_t n = int32_t(chars.size());
  info.IsTrueType = m.IsTrueType;
  info.Ascent = m.Ascent;
  info.Descent = m.Descent;
  info.LineHeight = m.Height + m.ExternalLeading;
  info.Count = n;
  const int32_t tabWidth = 8 * m.AveCharWidth;

  std::vector<TCharRecord> records(size_t(n), TCharRecord{});
  struct TLine {
    int32_t First, End, Width;
  };
  std::vector<TLine> lines;
  int32_t x = 0, y = 0, lineStart = 0;
  for (int32_t i = 0; i < n; ++i) {
    TCharRecord& r = records[size_t(i)];
    r.X = x;
    r.Y = y;
    const char32_t ch = chars[size_t(i)];
    if (ch == U'\t') {
      // Rounding from x + 1 makes a tab that sits on a stop move to the next one: with stops every
      // 56, x = 56 gives a width of 56 and x = 50 one of 6.
      r.B = RoundUpTo(x + 1, tabWidth) - x;
    } else if (ch == U'\n') {
      // zero width
    } else if (ch == U'\r') {
      // Only a carriage return ends a line, and it belongs to the line it ends; in a CR LF pair
      // the line feed becomes a zero-width first character of the next line.
      lines.push_back(TLine{lineStart, i + 1, x});
      lineStart = i + 1;
      x = 0;
      y += info.LineHeight;
      continue;
    } else {
      TABCWidths w = CharSpacing(face, ch);
      r.A = w.A;
      r.B = w.B;
      r.C = w.C;
    }
    x += r.A + r.B + r.C;
  }
  lines.push_back(TLine{lineStart, n, x});
  info.LineCount = int32_t(lines.size());

  int32_t maxWidth = 0;
  for (const TLine& line : lines) maxWidth = std::max(maxWidth, line.Width);
  if (maxWidth > 0 && alignment != taLeft) {
    for (const TLine& line : lines) {
      const int32_t extra = maxWidth - line.Width;
      if (alignment == taMiddle || alignment == taRight) {
        const int32_t shift = alignment == taMiddle ? extra / 2 : extra;
        for (int32_t i = line.First; i < line.End; ++i) records[size_t(i)].X += shift;
      } else if (alignment == taJustify && extra > 0) {
        int32_t spaces = 0;
        for (int32_t i = line.First; i < line.End; ++i) spaces += chars[size_t(i)] == U' ';
        if (spaces == 0) continue;
        int32_t added = 0, k = 0;
        for (int32_t i = line.First; i < line.End; ++i) {
          TCharRecord& r = records[size_t(i)];
          r.X += added;
          if (chars[size_t(i)] == U' ') {
            // Taking the difference of two running shares makes the widenings add up to extra
            // exactly, however each share is rounded: 10 over 3 spaces still totals 10.
            const int32_t widen = MulDiv64(k + 1, extra, spaces) - MulDiv64(k, extra, spaces);
            r.B += widen;
            added += widen;
            ++k;
          }
        }
      }
    }
  }

  info.CharPositions.resize(size_t(n));
  int32_t left = std::numeric_limits<int32_t>::max(), top = left;
  int32_t right = std::numeric_limits<int32_t>::min(), bottom = right;
  for (int32_t i = 0; i < n; ++i) {
    const TCharRecord& r = records[size_t(i)];
    info.CharPositions[size_t(i)] = TPoint{r.X, r.Y};
    // A negative A puts ink left of the pen, and a negative C leaves ink beyond the next pen
    // position: at X = 20 with widths -2, 10 and -3 the bounds run from 18 to 28 and the next
    // character starts at 25.
    left = std::min(left, r.X + std::min(r.A, 0));
    right = std::max(right, r.X + r.A + r.B + std::max(r.C, 0));
    top = std::min(top, r.Y);
    bottom = std::max(bottom, r.Y + m.Height - 1);
  }
  info.LayoutRect = TRect{0, 0, maxWidth, info.LineHeight * info.LineCount};
  info.InkRect = TRect{left, top, right + 1, bottom + 1};
}

void LayoutWithFace(const std::string& text, const TFontFace& face, TTextAlign alignment, TTextInfo& info) {
  info = TTextInfo{};
  if (text.empty() || !face.IsValid()) return;
  Layout(DecodeTextChars(text), face, alignment, info);
}

}  // namespace

int32_t TextFaceHeight(const TTextAttr& attr, bool eightTimes) {
  return eightTimes ? EightTimes(attr.Height) : attr.Height;
}

std::vector<char32_t> DecodeTextChars(const std::string& text) {
  std::vector<char32_t> chars;
  chars.reserve(text.size());
  // CutTextIntoWords steps through the text with the same decoder, so its character indexes match
  // the positions in this list.
  for (size_t pos = 0; pos < text.size();) chars.push_back(NextUtf8Char(text, pos));
  return chars;
}

TRect ScaleTextRectDown(const TRect& rect) {
  // Rounds outward to whole pixels. The shift rounds down below zero too, and the last column is
  // shifted rather than the exclusive edge, so -3 to 17 becomes -1 to 3, while an edge at 16
  // becomes 2.
  return TRect{rect.Left >> 3, rect.Top >> 3, ((rect.Right - 1) >> 3) + 1, ((rect.Bottom - 1) >> 3) + 1};
}

void LayoutText(const std::string& text, const TTextAttr& attr, TTextRendering rendering, TTextInfo& info) {
  info = TTextInfo{};
  if (text.empty()) return;
  bool eightTimes;
  TFontFace face = MakeFace(attr, rendering, eightTimes);
  LayoutWithFace(text, face, attr.Alignment, info);
}

void GetTextRect(const std::string& text, const TTextAttr& attr, TTextRendering rendering, TRect& rect) {
  rect = TRect{0, 0, 0, 0};
  if (text.empty()) return;
  TTextInfo info;
  LayoutText(text, attr, rendering, info);
  if (info.Count == 0) return;
  rect = IsEightTimes(rendering, info) ? ScaleTextRectDown(info.InkRect) : info.InkRect;
}

void GetFontTextRect(const std::string& text, const TFont& font, TRect& rect) {
  rect = TRect{0, 0, 0, 0};
  if (text.empty()) return;
  TFontStyles style = font.GetStyle();
  TFontFace face(font.GetName(), font.GetHeight(), style.Contains(fsBold), style.Contains(fsItalic),
                 style.Contains(fsUnderline), style.Contains(fsStrikeOut));
  TTextInfo info;
  LayoutWithFace(text, face, taLeft, info);
  if (info.Count > 0) rect = info.InkRect;
}

void GetCanvasTextRect(const std::string& text, TCanvas* canvas, TRect& rect) {
  rect = TRect{0, 0, 0, 0};
  if (!canvas) return;
  GetFontTextRect(text, canvas->Font, rect);
}

void GetTextCellSize(const TTextAttr& attr, TTextRendering rendering, TRect& rect) {
  bool eightTimes;
  TFontFace face = MakeFace(attr, rendering, eightTimes);
  const TFontMetrics& m = face.Metrics();
  if (eightTimes)
    rect = TRect{0, 0, ((m.AveCharWidth - 1) >> 3) + 1, ((m.Height - 1) >> 3) + 1};
  else
    rect = TRect{0, 0, m.AveCharWidth, m.Height};
}

void GetCharIntervalsRect(const TTextCharIntervals& intervals, int32_t count, const TTextAttr& attr,
                          TTextRendering rendering, TRect& rect) {
  rect = TRect{0, 0, 0, 0};
  bool any = false;
  // Reversed intervals count as empty, and when no other is left the face is not even made.
  for (const TTextCharInterval& range : intervals) any |= range.Last >= range.First;
  if (count <= 0 || !any) return;
  bool eightTimes;
  TFontFace face = MakeFace(attr, rendering, eightTimes);
  if (!face.IsValid()) return;
  const TFontMetrics& m = face.Metrics();
  if (m.IsTrueType) {
    int32_t minA = 0, minC = 0, maxW = 0;
    for (const TTextCharInterval& range : intervals) {
      if (range.Last < range.First) continue;
      // The loop leaves after the last character instead of testing with <=, which would never end
      // for a range reaching the greatest char32_t.
      for (char32_t ch = range.First;; ++ch) {
        TABCWidths w = face.CharWidths(ch);
        minA = std::min(minA, w.A);
        minC = std::min(minC, w.C);
        maxW = std::max(maxW, w.A + w.B + w.C);
        if (ch == range.Last) break;
      }
    }
    // Both minima start at zero and can only fall, so subtracting them widens the result; the
    // product is 64-bit and clamped, so a large count cannot overflow it.
    const int32_t width = int32_t(std::clamp<int64_t>(int64_t(maxW) * count - minA - minC, 0, INT32_MAX / 2));
    if (eightTimes)
      rect = TRect{minA >> 3, 0, ((width - 1) >> 3) + 1, ((m.Height - 1) >> 3) + 1};
    else
      rect = TRect{minA, 0, width, m.Height};
  } else {
    int32_t maxW = 0;
    for (const TTextCharInterval& range : intervals) {
      if (range.Last < range.First) continue;
      for (char32_t ch = range.First;; ++ch) {
        maxW = std::max(maxW, face.CharAdvance(ch) + m.Overhang);
        if (ch == range.Last) break;
      }
    }
    const int32_t width = int32_t(std::clamp<int64_t>(int64_t(maxW) * count - m.Overhang, 0, INT32_MAX / 2));
    rect = TRect{0, 0, width, m.Height};
  }
}

int32_t GetCharRangeHeight(const TTextAttr& attr, TTextRendering rendering) {
  bool eightTimes;
  TFontFace face = MakeFace(attr, rendering, eightTimes);
  if (!face.IsValid()) return 0;
  const TFontMetrics& m = face.Metrics();
  return m.IsTrueType && eightTimes ? ((m.Height - 1) >> 3) + 1 : m.Height;
}

void GetCharRangeRect(char32_t first, char32_t last, int32_t count, const TTextAttr& attr,
                      TTextRendering rendering, TRect& rect) {
  GetCharIntervalsRect(TTextCharIntervals{TTextCharInterval{first, last}}, count, attr, rendering, rect);
}
