/*
 * Checks that text attributes survive the trip to a TLogFont and back except for what that
 * structure can't hold, and that a TFont yields the same kind of attributes.
 */
#include "raster/text_attributes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/drawing_tools.h"

TEST(TextAttributes, LogFontRoundTripAndLimits) {
  TTextAttr attr;
  // Longer than the face name field on purpose: of its 32 characters one goes to the terminator,
  // so 31 of the 40 come through.
  attr.Name = std::string(40, 'x');
  attr.Height = -13;
  attr.Bold = true;
  attr.Underline = true;
  attr.Alignment = taRight;
  TLogFont lf;
  TextAttrToLogFont(attr, lf);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);

  TTextAttr back;
  // Preset to something other than taLeft, so the check below shows that the conversion resets the
  // alignment.
  back.Alignment = taJustify;
  TextAttrFromLogFont(lf, back);
  EXPECT_EQ(back.Name, std::string(31, 'x'));
  EXPECT_EQ(back.Height, -13);
  EXPECT_TRUE(back.Bold);
  EXPECT_FALSE(back.Italic);
  EXPECT_TRUE(back.Underline);
  EXPECT_EQ(back.Alignment, taLeft);

  // One below the 700 written for bold, which pins the lower edge of what reads back as bold.
  lf.lfWeight = 699;
  std::memset(lf.lfFaceName, 'y', sizeof(lf.lfFaceName));  // no terminator: 32 characters at most
  TextAttrFromLogFont(lf, back);
  EXPECT_FALSE(back.Bold);
  EXPECT_EQ(back.Name, std::string(32, 'y'));
}

TEST(TextAttributes, FromFontTakesNameHeightAndStyles) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  font.SetStyle(TFontStyles{fsItalic, fsUnderline});
  TTextAttr attr;
  attr.Alignment = taMiddle;
  TextAttrFromFont(font, attr);
  EXPECT_EQ(attr.Name, "Arial");
  EXPECT_EQ(attr.Height, -20);
  EXPECT_FALSE(attr.Bold);
  EXPECT_TRUE(attr.Italic);
  EXPECT_TRUE(attr.Underline);
  EXPECT_EQ(attr.Alignment, taLeft);
}

TEST(TextAttributes, ScreenPixelsPerInchIsPositive) {
  InitializeTexts();
  EXPECT_GT(ScreenPixelsPerInch, 0);
}
