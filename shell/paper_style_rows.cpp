/*
 * Draws one row in a fixed order: fill the background with the caller's brush, read the font
 * colour, then put tinted text over it. The caller must have set the brush and font colours, and
 * the canvas comes back with both changed. Placeholder and style rows part after the fill; in the
 * open list the size is placed first because its width decides where the name is cut off.
 */
#include "shell/paper_style_rows.h"

#include <string>

#include "platform/colors.h"
#include "shell/paper_styles.h"

namespace {

// The placeholder's tint: red and blue halved, green halfway to full.
TColor PlaceholderTint(TColor c) {
  // Black becomes (0, 127, 0) and white (127, 255, 127). The sum is made in int before the cast,
  // so it cannot wrap.
  return RGBColor(uint8_t(GetRValue(c) >> 1), uint8_t((GetGValue(c) + 255) >> 1), uint8_t(GetBValue(c) >> 1));
}

// The size text's tint: red halfway to full, green and blue halved.
TColor SizeTint(TColor c) {
  return RGBColor(uint8_t((GetRValue(c) + 255) >> 1), uint8_t(GetGValue(c) >> 1), uint8_t(GetBValue(c) >> 1));
}

void FillBar(TCanvas* canvas, const TRect& rect, TColor color) {
  canvas->Brush.SetStyle(bsSolid);
  canvas->Brush.SetColor(color);
  canvas->FillRect(rect);
}

}  // namespace

void DrawPaperStyleRow(TCanvas* canvas, const TRect& rect, const TPaperStyle& style, bool isPlaceholder,
                       bool selected, bool inList) {
  canvas->Brush.SetStyle(bsSolid);
  canvas->FillRect(rect);
  // Read before any tint is set, since every colour below derives from it and the canvas font is
  // overwritten on the way.
  const TColor font = ColorToRGB(canvas->Font.GetColor());
  // A clear brush lets the text leave the fill behind it untouched.
  canvas->Brush.SetStyle(bsClear);
  const int32_t middle = (rect.Top + rect.Bottom) / 2;
  if (isPlaceholder) {
    const TColor color = selected ? font : PlaceholderTint(font);
    TFontStyles styles = canvas->Font.GetStyle();
    // Bold has to be set before the text is measured, or the wider letters would sit off centre.
    styles.Include(fsBold);
    canvas->Font.SetStyle(styles);
    canvas->Font.SetColor(color);
    const TSize extent = canvas->TextExtent(style.Name);
    canvas->TextRect(rect, (rect.Left + rect.Right - extent.cx) / 2,
                     rect.Top + (rect.Height() - extent.cy) / 2, style.Name);
    FillBar(canvas, {rect.Left + 4, middle, rect.Left + 12, middle + 1}, color);
    FillBar(canvas, {rect.Right - 12, middle, rect.Right - 4, middle + 1}, color);
    return;
  }
  TRect nameRect = rect;
  if (inList) {
    const std::string size = std::to_string(style.Width) + "x" + std::to_string(style.Height);
    const TSize extent = canvas->TextExtent(size);
    // The size ends 2 from the right edge and the name is cut 16 before it: with the edge at 249
    // and a size 50 wide, it starts at 197 and the name stops at 181.
    const int32_t x = rect.Right - 2 - extent.cx;
    canvas->Font.SetColor(selected ? font : SizeTint(font));
    canvas->TextRect(rect, x, rect.Top + (rect.Height() - extent.cy) / 2, size);
    nameRect.Right = x - 16;
  }
  canvas->Font.SetColor(font);
  const int32_t h = canvas->TextHeight(style.Name.empty() ? std::string("0") : style.Name);
  // In a narrow row the size may leave no room, and then the name is not drawn.
  if (nameRect.Right > nameRect.Left)
    canvas->TextRect(nameRect, rect.Left + 2, rect.Top + (rect.Height() - h) / 2, style.Name);
}
