#include "raster/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/numbers.h"
#include "platform/fonts.h"

namespace {

TTextAttr Arial(int32_t height = -16, TTextAlign alignment = taLeft) {
  TTextAttr attr;
  attr.Name = "Arial";
  attr.Height = height;
  attr.Alignment = alignment;
  return attr;
}

// The box that holds Count of the widest character of the ranges side by
// side, from their spacing widths at the face's pixel height: the widest
// advance Count times, the most negative A and C added on.
TRect RangeBox(const TTextCharIntervals& ranges, int32_t count, int32_t height, bool eightTimes) {
  const TFontFace face("Arial", eightTimes ? 8 * height : height, false, false);
  int32_t minA = 0, minC = 0, maxW = 0;
  for (const TTextCharInterval& r : ranges)
    for (char32_t ch = r.First; ch <= r.Last; ++ch) {
      const TABCWidths w = face.CharWidths(ch);
      minA = std::min(minA, w.A);
      minC = std::min(minC, w.C);
      maxW = std::max(maxW, w.A + w.B + w.C);
    }
  const int32_t width = maxW * count - minA - minC, h = face.Metrics().Height;
  if (eightTimes) return TRect{minA >> 3, 0, ((width - 1) >> 3) + 1, ((h - 1) >> 3) + 1};
  return TRect{minA, 0, width, h};
}

int32_t AveWidth(const TTextAttr& attr) {
  TRect cell;
  GetTextCellSize(attr, trMonochrome, cell);
  return cell.Right;
}

}  // namespace

TEST(TextLayout, EmptyTextHasNothing) {
  TTextInfo info;
  info.Count = 5;
  LayoutText("", Arial(), trMonochrome, info);
  EXPECT_EQ(info.Count, 0);
  EXPECT_EQ(info.LineCount, 0);
  EXPECT_TRUE(info.CharPositions.empty());
  EXPECT_EQ(info.InkRect, (TRect{0, 0, 0, 0}));
  TRect rect{1, 1, 2, 2};
  GetTextRect("", Arial(), trAntiAliased, rect);
  EXPECT_EQ(rect, (TRect{0, 0, 0, 0}));
}

TEST(TextLayout, TabsStopStrictlyBeyondThePen) {
  const TTextAttr attr = Arial();
  const int32_t tab = 8 * AveWidth(attr);
  ASSERT_GT(tab, 0);
  TTextInfo info;
  LayoutText("\t\tx", attr, trMonochrome, info);
  ASSERT_EQ(info.Count, 3);
  EXPECT_EQ(info.CharPositions[0].X, 0);
  EXPECT_EQ(info.CharPositions[1].X, tab);      // one tab is 8 average widths
  EXPECT_EQ(info.CharPositions[2].X, 2 * tab);  // a tab at a stop moves to the next one
  // A tab after a letter goes to the first stop.
  LayoutText("i\tx", attr, trMonochrome, info);
  EXPECT_EQ(info.CharPositions[2].X, tab);
}

TEST(TextLayout, LineBreaksOnCarriageReturn) {
  const TTextAttr attr = Arial();
  TTextInfo info;
  LayoutText("A\r\nB", attr, trMonochrome, info);
  ASSERT_EQ(info.Count, 4);
  EXPECT_EQ(info.LineCount, 2);
  const TFontMetrics m = GetFontMetrics("Arial", -16, false, false);
  EXPECT_EQ(info.LineHeight, m.Height + m.ExternalLeading);
  EXPECT_EQ(info.Ascent, m.Ascent);
  EXPECT_EQ(info.Descent, m.Descent);
  // CR ends the first line at the pen; LF has no width; B starts the second line.
  EXPECT_EQ(info.CharPositions[2], (TPoint{0, info.LineHeight}));
  EXPECT_EQ(info.CharPositions[3], (TPoint{0, info.LineHeight}));
  EXPECT_GT(info.CharPositions[1].X, 0);
  EXPECT_EQ(info.LayoutRect, (TRect{0, 0, info.CharPositions[1].X, 2 * info.LineHeight}));

  LayoutText("AB\r", attr, trMonochrome, info);
  EXPECT_EQ(info.LineCount, 2);
  EXPECT_EQ(info.LayoutRect.Bottom, 2 * info.LineHeight);
}

TEST(TextLayout, InkRectCoversEveryLineCell) {
  const TTextAttr attr = Arial(-20);
  const TFontMetrics m = GetFontMetrics("Arial", -20, false, false);
  TTextInfo info;
  LayoutText("Hello\rW", attr, trMonochrome, info);
  EXPECT_EQ(info.InkRect.Top, 0);
  EXPECT_EQ(info.InkRect.Bottom, info.LineHeight + m.Height);
  EXPECT_LE(info.InkRect.Left, 0);
  EXPECT_GE(info.InkRect.Right, info.LayoutRect.Right - 2);
  TRect rect;
  GetTextRect("Hello\rW", attr, trMonochrome, rect);
  EXPECT_EQ(rect, info.InkRect);
}

TEST(TextLayout, AlignmentShiftsNarrowerLines) {
  const std::string text = "WWWWWWWW\ra b c\rabc";
  TTextInfo left, middle, right, justify;
  LayoutText(text, Arial(-16, taLeft), trMonochrome, left);
  LayoutText(text, Arial(-16, taMiddle), trMonochrome, middle);
  LayoutText(text, Arial(-16, taRight), trMonochrome, right);
  LayoutText(text, Arial(-16, taJustify), trMonochrome, justify);
  const int32_t maxWidth = left.LayoutRect.Right;
  // Line 2 is characters 9..14 ("a b c" and its CR), its width the CR's X.
  const int32_t width2 = left.CharPositions[14].X, extra = maxWidth - width2;
  ASSERT_GT(extra, 0);
  for (int32_t i = 9; i <= 14; ++i) {
    EXPECT_EQ(middle.CharPositions[size_t(i)].X, left.CharPositions[size_t(i)].X + extra / 2);
    EXPECT_EQ(right.CharPositions[size_t(i)].X, left.CharPositions[size_t(i)].X + extra);
  }
  // Justified: the two spaces share the extra exactly; the first line is untouched.
  EXPECT_EQ(justify.CharPositions[9].X, 0);
  EXPECT_EQ(justify.CharPositions[11].X, left.CharPositions[11].X + MulDiv64(1, extra, 2));
  EXPECT_EQ(justify.CharPositions[13].X, left.CharPositions[13].X + extra);
  EXPECT_EQ(justify.CharPositions[14].X, maxWidth);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(justify.CharPositions[size_t(i)], left.CharPositions[size_t(i)]);
  // A line without spaces stays left-aligned.
  for (size_t i = 15; i < 18; ++i) EXPECT_EQ(justify.CharPositions[i], left.CharPositions[i]);
}

TEST(TextLayout, AntiAliasedModeMeasuresEightTimes) {
  const TTextAttr attr = Arial(-16);
  TTextInfo mono, eight;
  LayoutText("Text", attr, trMonochrome, mono);
  LayoutText("Text", attr, trAntiAliased, eight);
  ASSERT_TRUE(eight.IsTrueType);
  EXPECT_TRUE(IsEightTimes(trAntiAliased, eight));
  EXPECT_FALSE(IsEightTimes(trMonochrome, mono));
  EXPECT_NEAR(eight.LineHeight, 8 * mono.LineHeight, 8);
  EXPECT_NEAR(eight.LayoutRect.Right, 8 * mono.LayoutRect.Right, 8 * 4);
  TRect rect;
  GetTextRect("Text", attr, trAntiAliased, rect);
  EXPECT_EQ(rect, ScaleTextRectDown(eight.InkRect));
  EXPECT_EQ(ScaleTextRectDown(TRect{-9, 0, 17, 8}), (TRect{-2, 0, 3, 1}));
}

TEST(TextLayout, CellAndCharRangeBoxes) {
  const TTextAttr attr = Arial(-16);
  const TFontMetrics m = GetFontMetrics("Arial", -16, false, false);
  TRect cell;
  GetTextCellSize(attr, trMonochrome, cell);
  EXPECT_EQ(cell, (TRect{0, 0, m.AveCharWidth, m.Height}));

  ASSERT_TRUE(m.IsTrueType);
  for (const TTextRendering rendering : {trMonochrome, trAntiAliased}) {
    const bool eight = rendering == trAntiAliased;
    TRect digits;
    GetCharRangeRect(U'0', U'9', 3, attr, rendering, digits);
    EXPECT_EQ(digits, RangeBox({{U'0', U'9'}}, 3, -16, eight)) << eight;
    TRect letters;
    GetCharRangeRect(U'A', U'Z', 2, attr, rendering, letters);
    EXPECT_EQ(letters, RangeBox({{U'A', U'Z'}}, 2, -16, eight)) << eight;
    // Reversed ranges are left out.
    TRect hex;
    GetCharIntervalsRect({{U'0', U'9'}, {U'Z', U'A'}, {U'A', U'F'}}, 3, attr, rendering, hex);
    EXPECT_EQ(hex, RangeBox({{U'0', U'9'}, {U'A', U'F'}}, 3, -16, eight)) << eight;
  }
  // Three digits laid out fit in the box of three.
  TRect digits;
  GetCharRangeRect(U'0', U'9', 3, attr, trMonochrome, digits);
  TTextInfo info;
  LayoutText("000", attr, trMonochrome, info);
  EXPECT_GE(digits.Right - digits.Left, info.LayoutRect.Right - 1);
  TRect none{1, 1, 1, 1};
  GetCharRangeRect(U'9', U'0', 3, attr, trMonochrome, none);
  EXPECT_EQ(none, (TRect{0, 0, 0, 0}));
  GetCharRangeRect(U'0', U'9', 0, attr, trMonochrome, none);
  EXPECT_EQ(none, (TRect{0, 0, 0, 0}));
}

// The height alone, as boxes of the first 256 characters have it: in each
// rendering (the anti-aliased one measures eight times and scales down), for
// small, large, bold and italic faces and a name no font has.
TEST(TextLayout, CharRangeHeightIsTheBoxesHeight) {
  std::vector<TTextAttr> attrs = {Arial(-16), Arial(-7), Arial(-61), Arial(23)};
  attrs[1].Bold = true;
  attrs[2].Italic = true;
  attrs.push_back(Arial(-16));
  attrs.back().Name = "No Such Font Anywhere";
  attrs.push_back(Arial(-13));
  attrs.back().Name = "Courier New";
  for (const TTextAttr& attr : attrs)
    for (TTextRendering rendering : {trMonochrome, trAntiAliased, trDevice}) {
      TRect box{1, 1, 1, 1};
      GetCharRangeRect(0, 255, 4, attr, rendering, box);
      EXPECT_EQ(GetCharRangeHeight(attr, rendering), box.Height())
          << attr.Name << " " << attr.Height << " " << int(rendering);
      GetCharRangeRect(U'0', U'9', 1, attr, rendering, box);
      EXPECT_EQ(GetCharRangeHeight(attr, rendering), box.Height())
          << attr.Name << " " << attr.Height << " " << int(rendering);
    }
}
