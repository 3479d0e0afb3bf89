/*
 * Checks how text is measured and turned into pixels, using the Arial family or whatever stands in
 * for it. A face built from a name, a height and style flags answers with metrics and widths, and
 * draws glyph coverage into a byte buffer that the tests then count or compare. Expectations are
 * mostly ranges or relations between answers, because the exact pixels depend on the fonts
 * installed. The rest covers reuse of faces, UTF-8 decoding, and the conversion between point size
 * and pixel height.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawing_tools.h"

namespace {

TEST(Fonts, ArialMetricsAreSane) {
  TFontFace face("Arial", -20, false, false);
  ASSERT_TRUE(face.IsValid());
  const TFontMetrics& m = face.Metrics();
  EXPECT_EQ(face.PixelSize(), 20);
  EXPECT_EQ(m.Height, m.Ascent + m.Descent);
  EXPECT_GE(m.Height, 20);
  EXPECT_LE(m.Height, 26);
  EXPECT_GT(m.Ascent, 2 * m.Descent);
  // The em is 20 pixels here, so whatever the cell has beyond it is the internal leading.
  EXPECT_EQ(m.InternalLeading, m.Height - 20);
  EXPECT_GT(m.AveCharWidth, 5);
  EXPECT_LT(m.AveCharWidth, 14);
  EXPECT_GE(m.MaxCharWidth, m.AveCharWidth);
  EXPECT_TRUE(m.IsTrueType);
  EXPECT_FALSE(face.FamilyName().empty());  // substituted where Arial itself is missing
}

TEST(Fonts, PositiveHeightIsTheCellHeight) {
  for (int32_t height : {12, 20, 33}) {
    TFontMetrics m = GetFontMetrics("Arial", height, false, false);
    EXPECT_NEAR(m.Height, height, 1) << height;
  }
  // Negative heights are em sizes: the cell is taller.
  EXPECT_GT(GetFontMetrics("Arial", -20, false, false).Height, 20);
}

TEST(Fonts, WidthGrowsWithTextAndAddsUpPerCharacter) {
  TFontFace face("Arial", -16, false, false);
  int32_t a = face.MeasureText("a");
  int32_t abc = face.MeasureText("abc");
  EXPECT_GT(a, 0);
  EXPECT_GT(abc, a);
  // Exact equality holds only if each advance is a whole number of pixels and nothing is rounded
  // over the whole string.
  EXPECT_EQ(face.MeasureText("aaaa"), 4 * a);
  EXPECT_EQ(face.MeasureText(""), 0);
  EXPECT_GT(MeasureText("Arial", -16, true, false, "abcdef"), MeasureText("Arial", -16, false, false, "abc"));
  // Bold is at least as wide as regular.
  EXPECT_GE(TFontFace("Arial", -16, true, false).MeasureText("mmmm"), face.MeasureText("mmmm"));
}

TEST(Fonts, CharacterWidthsSumToTheAdvance) {
  TFontFace face("Arial", -24, false, false);
  for (char32_t ch : {U'A', U'j', U'W', U'f', U' '}) {
    TABCWidths w = face.CharWidths(ch);
    int32_t advance = face.MeasureText(std::string(1, char(ch)));
    // A and C are the side bearings and may be negative where a letter such as "j" or "f"
    // overhangs its advance, so only the sum and B are checked.
    EXPECT_EQ(w.A + w.B + w.C, advance) << char(ch);
    EXPECT_GE(w.B, 0);
  }
  // Beyond ASCII the same answers come from the face directly.
  TABCWidths e = face.CharWidths(U'\u00E9');
  EXPECT_EQ(e.A + e.B + e.C, face.MeasureText("\xC3\xA9"));
  EXPECT_GT(e.B, 0);
  // Glyph 0 is the font's missing-character glyph, so a mapped letter must give something else.
  EXPECT_NE(face.GlyphIndex(U'A'), 0u);
  EXPECT_NE(face.GlyphIndex(U'A'), face.GlyphIndex(U'B'));
}

// Owns a zeroed buffer with one byte per pixel and rows Width bytes apart. View lends a pointer
// into Bytes, so the mask must outlive the view.
struct TMask {
  TMask(int32_t w, int32_t h) : Width(w), Height(h), Bytes(size_t(w) * h, 0) {}
  TCoverageMask View() { return TCoverageMask{Bytes.data(), Width, Height, Width}; }
  uint8_t At(int32_t x, int32_t y) const { return Bytes[size_t(y) * Width + x]; }
  int32_t Width, Height;
  std::vector<uint8_t> Bytes;
};

TEST(Fonts, MonochromeCoverageIsAllOrNothingAndInTheCell) {
  TFontFace face("Arial", -20, false, false);
  TMask mask(40, 30);
  int32_t advance = face.RenderText("H", 3, 2, grMonochrome, mask.View());
  EXPECT_EQ(advance, face.MeasureText("H"));
  // The bounds start inverted so that the first ink pixel sets both. Bottom is exclusive, one past
  // the last inked row.
  int32_t ink = 0, top = mask.Height, bottom = 0;
  for (int32_t y = 0; y < mask.Height; ++y)
    for (int32_t x = 0; x < mask.Width; ++x) {
      uint8_t v = mask.At(x, y);
      EXPECT_TRUE(v == 0 || v == 255) << int(v);
      if (v) {
        ++ink;
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
    }
  EXPECT_GT(ink, 20);
  // Ink of "H" runs from the cap height down to the baseline.
  EXPECT_GE(top, 2);
  // The text's top is at y = 2, which puts the baseline at 2 + Ascent. "H" has no descender, so
  // its exclusive bottom falls exactly there.
  EXPECT_EQ(bottom, 2 + face.Metrics().Ascent);
}

TEST(Fonts, AntiAliasedCoverageHasGreyEdges) {
  TFontFace face("Arial", -20, false, true);
  TMask mask(40, 30);
  face.RenderText("o", 2, 2, grAntiAliased, mask.View());
  int32_t grey = 0, full = 0;
  for (uint8_t v : mask.Bytes) grey += v > 0 && v < 255, full += v == 255;
  EXPECT_GT(grey, 5);
  EXPECT_GT(full, 0);
}

TEST(Fonts, GlyphsRenderAtSubPixelOriginsAndClipToTheMask) {
  TFontFace face("Arial", -16, false, false);
  uint32_t glyph = face.GlyphIndex(U'l');
  int32_t left, top, right, bottom;
  face.GlyphInkBounds(glyph, left, top, right, bottom);
  EXPECT_LT(top, 0);  // above the baseline
  EXPECT_GT(right, left);
  TMask mask(10, 10);
  // Origin far outside: nothing written, nothing overrun.
  face.RenderGlyph(glyph, -1000 * 64, 5 * 64, grAntiAliased, mask.View());
  for (uint8_t v : mask.Bytes) EXPECT_EQ(v, 0);
  // Origins are in 64ths of a pixel: x is 2.5 pixels, and the baseline at y = 12 lies below the
  // 10-row mask, so only the upper part of the letter can land inside.
  face.RenderGlyph(glyph, 2 * 64 + 32, 12 * 64, grMonochrome, mask.View());
  int32_t ink = 0;
  for (uint8_t v : mask.Bytes) ink += v != 0;
  EXPECT_GT(ink, 0);
}

TEST(Fonts, UnderlineAddsALineUnderTheText) {
  TFontFace plain("Arial", -20, false, false);
  TFontFace underlined("Arial", -20, false, false, true);
  TMask a(60, 30), b(60, 30);
  plain.RenderText("ab", 0, 0, grMonochrome, a.View());
  underlined.RenderText("ab", 0, 0, grMonochrome, b.View());
  int32_t inkA = 0, inkB = 0;
  for (size_t i = 0; i < a.Bytes.size(); ++i) inkA += a.Bytes[i] != 0, inkB += b.Bytes[i] != 0;
  // Half the advance is a loose lower bound for the line's ink, which leaves room for its
  // thickness and ends to vary.
  EXPECT_GT(inkB, inkA + plain.MeasureText("ab") / 2);
}

// Faces of one font share what they resolved: each variant must still draw as
// a face made afresh does, whether it comes from the kept ones or not.
TEST(Fonts, KeptFacesDrawAsFreshOnes) {
  struct TVariant {
    int32_t Height;
    bool Bold, Italic, Underline, StrikeOut;
  };
  const TVariant variants[] = {{-20, false, false, false, false}, {-20, true, false, false, false},
                               {-20, false, true, false, false},  {-20, false, false, true, false},
                               {-20, false, false, false, true},  {-13, false, false, false, false},
                               {24, false, false, false, false}};
  auto draw = [](const TVariant& v) {
    TFontFace face("Arial", v.Height, v.Bold, v.Italic, v.Underline, v.StrikeOut);
    TMask mask(60, 30);
    face.RenderText("Ag-", 1, 1, grAntiAliased, mask.View());
    return mask.Bytes;
  };
  std::vector<std::vector<uint8_t>> fresh;
  for (const TVariant& v : variants) {
    // Emptying the kept faces before each drawing makes every reference picture independent of the
    // variants drawn before it.
    ForgetKeptFontFaces();
    fresh.push_back(draw(v));
  }
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < std::size(variants); ++i) EXPECT_EQ(draw(variants[i]), fresh[i]) << i;
  // All pairs must differ, or the comparisons above would also pass if one variant were drawn with
  // another's face.
  for (size_t i = 0; i < std::size(variants); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_NE(fresh[i], fresh[j]) << i << " " << j;
  // More fonts than are kept: the first ones are made again, the same.
  for (int32_t height = -30; height < -10; ++height) draw({height, false, false, false, false});
  for (size_t i = 0; i < std::size(variants); ++i) EXPECT_EQ(draw(variants[i]), fresh[i]) << i;
}

TEST(Fonts, Utf8Decoding) {
  // Sequences of one, two, three and four bytes, then 0xFF, which never occurs in UTF-8, and a
  // lead byte cut off by the end of the string. Each of the last two gives one U+FFFD.
  std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xC3";
  size_t pos = 0;
  std::vector<char32_t> chars;
  while (pos < text.size()) chars.push_back(NextUtf8Char(text, pos));
  EXPECT_EQ(chars, (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 0xFFFD}));
  // Overlong and surrogate forms are refused.
  std::string bad = "\xC0\xAF\xED\xA0\x80";
  // C0 AF is an overlong "/" and ED A0 80 encodes the surrogate U+D800. Only the answers are fixed
  // here, not how far each call moves pos.
  pos = 0;
  EXPECT_EQ(NextUtf8Char(bad, pos), 0xFFFDu);
  EXPECT_EQ(NextUtf8Char(bad, pos), 0xFFFDu);
}

TEST(Fonts, FontSizeAndHeightConvertAtThePixelsPerInch) {
  TFont font;
  font.PixelsPerInch = 96;
  font.SetSize(8);
  // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11 and negative
  // because it is an em size. Back again, 11 * 72 / 96 = 8.25 gives 8.
  EXPECT_EQ(font.GetHeight(), -11);
  EXPECT_EQ(font.GetSize(), 8);
  font.PixelsPerInch = 120;
  font.SetSize(12);
  EXPECT_EQ(font.GetHeight(), -20);
  int changes = 0;
  struct TCounter {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } counter{&changes};
  // Attached only now, so the size changes above are not counted. Setting the same style twice
  // must then notify once.
  font.OnChange = TNotifyEvent(&counter, &TCounter::Changed);
  font.SetStyle({fsBold, fsItalic});
  font.SetStyle({fsBold, fsItalic});
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(font.GetStyle().Contains(fsItalic));
  EXPECT_FALSE(font.GetStyle().Contains(fsUnderline));
  EXPECT_GT(GetScreenPixelsPerInch(), 0);
}

}  // namespace
