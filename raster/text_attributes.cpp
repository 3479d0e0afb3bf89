/*
 * Carries name, height, style flags and alignment between the text attributes and the platform's
 * two font descriptions; reading either description sets the alignment to left.
 */
#include "raster/text_attributes.h"

#include <algorithm>
#include <cstring>

#include "platform/drawing_tools.h"
#include "platform/fonts.h"

int32_t ScreenPixelsPerInch = 72;

void InitializeTexts() {
  int32_t ppi = GetScreenPixelsPerInch();
  ScreenPixelsPerInch = ppi > 0 ? ppi : 72;
}

void TextAttrFromLogFont(const TLogFont& logFont, TTextAttr& attr) {
  // The field need not hold a terminator, so the length search stops at its 32 bytes.
  attr.Name.assign(logFont.lfFaceName, strnlen(logFont.lfFaceName, sizeof(logFont.lfFaceName)));
  attr.Height = logFont.lfHeight;
  attr.Bold = logFont.lfWeight >= 700;
  attr.Italic = logFont.lfItalic != 0;
  attr.Underline = logFont.lfUnderline != 0;
  attr.Alignment = taLeft;
}

void TextAttrFromFont(const TFont& font, TTextAttr& attr) {
  TFontStyles style = font.GetStyle();
  attr.Name = font.GetName();
  attr.Height = font.GetHeight();
  attr.Bold = style.Contains(fsBold);
  attr.Italic = style.Contains(fsItalic);
  attr.Underline = style.Contains(fsUnderline);
  attr.Alignment = taLeft;
}

void TextAttrToLogFont(const TTextAttr& attr, TLogFont& logFont) {
  logFont = TLogFont{};
  logFont.lfHeight = attr.Height;
  // Weights collapse to two: a font of weight 900 read and written back becomes 700, one of 600
  // becomes 400.
  logFont.lfWeight = attr.Bold ? 700 : 400;
  logFont.lfItalic = attr.Italic ? 1 : 0;
  logFont.lfUnderline = attr.Underline ? 1 : 0;
  logFont.lfCharSet = DEFAULT_CHARSET;
  size_t n = std::min<size_t>(attr.Name.size(), 31);
  std::memcpy(logFont.lfFaceName, attr.Name.data(), n);
}
