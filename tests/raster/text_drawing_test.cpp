/*
 * Checks word cutting, drawing text into a pixel buffer and making a separate picture of a text.
 * The drawing tests take the expected place from GetTextRect, moved by the drawing position, and
 * compare it with the alphas found in the buffer. Buffers are filled with a known value or cleared
 * first, so each touched or untouched pixel can be told apart.
 */
#include "raster/text_drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "raster/pixels.h"
#include "raster/text_layout.h"

namespace {

TTextAttr Arial(int32_t height) {
  TTextAttr attr;
  attr.Name = "Arial";
  attr.Height = height;
  return attr;
}

// An alpha of 200 rather than 255 lets the tests tell the colour's own alpha from plain full
// coverage.
constexpr TRGBA Blue{0, 0, 255, 200};

// The bounds of the pixels whose alpha is not 0 (empty: all zero).
TRect InkBounds(const TPixels& p) {
  TRect r{p.Width, p.Height, 0, 0};
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x)
      if (p.PixelAt(x, y)->A)
        r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                  std::max(r.Bottom, y + 1)};
  return r;
}

}  // namespace

TEST(TextDrawing, WordsAreCutAtBlanksAndBreaks) {
  std::vector<TTextWord> words;
  CutTextIntoWords("ab \tc\r\n\xC3\xA9t\xC3\xA9 d", words);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0].First, 0);
  EXPECT_EQ(words[0].Text, "ab");
  EXPECT_EQ(words[1].First, 4);
  EXPECT_EQ(words[1].Text, "c");
  EXPECT_EQ(words[2].First, 7);  // character index, not byte
  EXPECT_EQ(words[2].Text, "\xC3\xA9t\xC3\xA9");
  // Each é is two bytes, so a byte count would give 13 here; characters give 11.
  EXPECT_EQ(words[3].First, 11);
  // The vector still holds the four words from before, so this also shows that old results are
  // dropped.
  CutTextIntoWords(" \t\r\n", words);
  EXPECT_TRUE(words.empty());
}

TEST(TextDrawing, MonochromeGivesTheColourAlphaOrNothing) {
  const TTextAttr attr = Arial(-24);
  TPixels p(120, 60);
  p.Fill(TRGBA{1, 2, 3, 77});
  DrawText(p, 10, 8, "Hag", attr, Blue, false);
  TRect ink;
  GetTextRect("Hag", attr, trMonochrome, ink);
  const TRect target = OffsetRectXY(ink, 10, 8);
  int32_t set = 0;
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      const TBGRA px = *p.PixelAt(x, y);
      if (x >= target.Left && x < target.Right && y >= target.Top && y < target.Bottom) {
        // Replaced: the colour with its alpha or with 0.
        ASSERT_EQ(px.B, 255);
        ASSERT_TRUE(px.A == 200 || px.A == 0) << int(px.A);
        set += px.A != 0;
      } else {
        // The fill colour 1, 2, 3 read back in blue, green, red order.
        ASSERT_EQ(px, (TBGRA{3, 2, 1, 77}));
      }
    }
  // Without a minimum of inked pixels, a rectangle of nothing but alpha 0 would pass the loop.
  EXPECT_GT(set, 40);
}

TEST(TextDrawing, AntiAliasedCoverageFromEightByEightCells) {
  const TTextAttr attr = Arial(-60);
  TPixels p(100, 100);
  p.Clear();
  DrawText(p, 5, 5, "I", attr, Blue, true);
  std::set<int> alphas;
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) alphas.insert(p.PixelAt(x, y)->A);
  // Fully covered cells give the colour's alpha; edges give levels between.
  EXPECT_EQ(*alphas.rbegin(), 200);
  EXPECT_TRUE(alphas.count(0));
  // With 0 present and 200 the highest, a third value must lie strictly between them, which proves
  // partly covered edges.
  EXPECT_GE(alphas.size(), 3u);
  TRect ink;
  GetTextRect("I", attr, trAntiAliased, ink);
  const TRect drawn = InkBounds(p);
  EXPECT_GE(drawn.Left, ink.Left + 5);
  EXPECT_GE(drawn.Top, ink.Top + 5);
  EXPECT_LE(drawn.Right, ink.Right + 5);
  EXPECT_LE(drawn.Bottom, ink.Bottom + 5);
  // The anti-aliased and the 1-bit glyph cover about the same area.
  TPixels hard(100, 100);
  hard.Clear();
  // Both pictures use alpha 255, so the two sums differ only by how the glyph's edges are covered.
  DrawText(hard, 5, 5, "I", attr, TRGBA{0, 0, 255, 255}, false);
  TPixels soft(100, 100);
  soft.Clear();
  DrawText(soft, 5, 5, "I", attr, TRGBA{0, 0, 255, 255}, true);
  const double ratio = double(soft.SumAlpha()) / double(hard.SumAlpha());
  EXPECT_NEAR(ratio, 1.0, 0.15);
}

TEST(TextDrawing, DrawingKeepsToTheClipAndOrigin) {
  const TTextAttr attr = Arial(-20);
  TPixels p(80, 40);
  p.Fill(TRGBA{0, 0, 0, 33});
  p.SetClipRect(TRect{0, 0, 12, 40});
  p.Origin = TPoint{3, 4};
  DrawText(p, 0, 0, "WWWW", attr, Blue, true);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 12; x < 80; ++x) ASSERT_EQ(p.PixelAt(x, y)->A, 33);
  // PixelAt counts from the buffer's corner, while the text starts at the origin (3, 4), so (1, 1)
  // must keep its fill.
  EXPECT_EQ(p.PixelAt(1, 1)->A, 33);  // left of the origin
  EXPECT_NE(p.PixelAt(5, 10)->A, 33);
}

TEST(TextDrawing, CreateTextMakesAPictureOfTheInk) {
  const TTextAttr attr = Arial(-20);
  // A deliberately invalid, non-null pointer: the null check below passes only if CreateText
  // writes the result even for empty text. It must not be dereferenced.
  TPixels* pixels = reinterpret_cast<TPixels*>(1);
  TRect bounds{1, 1, 2, 2};
  CreateText(0, 0, "", attr, Blue, pixels, bounds, TPoint{0, 0}, TRect{0, 0, 100, 100}, true);
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(bounds, (TRect{0, 0, 0, 0}));

  CreateText(7, 9, "Text", attr, Blue, pixels, bounds, TPoint{2, 1}, TRect{0, 0, 1000, 1000}, true);
  // Takes ownership at once, so the picture is freed at the end of the test even though the raw
  // pointer is overwritten by the last call.
  std::unique_ptr<TPixels> owned(pixels);
  ASSERT_NE(pixels, nullptr);
  TRect ink;
  GetTextRect("Text", attr, trAntiAliased, ink);
  // Position (7, 9) plus origin (2, 1) gives (9, 10); the clip of 1000 by 1000 is wide enough to
  // cut nothing off.
  EXPECT_EQ(bounds, OffsetRectXY(ink, 9, 10));
  EXPECT_EQ(pixels->Width, bounds.Right - bounds.Left);
  EXPECT_EQ(pixels->Height, bounds.Bottom - bounds.Top);
  // The same pixels as drawing the text in place.
  TPixels whole(100, 100);
  whole.Clear();
  DrawText(whole, 9, 10, "Text", attr, Blue, true);
  for (int32_t y = 0; y < pixels->Height; ++y)
    for (int32_t x = 0; x < pixels->Width; ++x)
      ASSERT_EQ(*pixels->PixelAt(x, y), *whole.PixelAt(x + bounds.Left, y + bounds.Top));

  // Clipped away: nothing.
  CreateText(7, 9, "Text", attr, Blue, pixels, bounds, TPoint{0, 0}, TRect{500, 500, 600, 600}, true);
  // The pointer held the previous picture until this call, so null here shows it was reset.
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(bounds, (TRect{0, 0, 0, 0}));
}
