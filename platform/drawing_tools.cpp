/*
 * Implements the pen, brush and font as property holders that report their changes. A setter first
 * compares the new value with the stored one and returns silently when nothing would change;
 * otherwise it stores the value and calls Changed, which runs OnChange. Assign copies the fields
 * in one go and notifies once, even when they were equal already, and hands a source of another
 * class to the base.
 */
#include "platform/drawing_tools.h"

#include "platform/fonts.h"
#include "platform/system.h"

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

void TPen::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TPen::SetWidth(int32_t value) {
  // Clamped before the comparison, so 0 given to a pen of width 1 sends no notification.
  if (value < 1) value = 1;
  if (value == FWidth) return;
  FWidth = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (value == FMode) return;
  FMode = value;
  Changed();
}

void TPen::Assign(TPersistent* source) {
  if (auto* pen = dynamic_cast<TPen*>(source)) {
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TBrush::SetColor(TColor value) {
  // A clear brush goes on even with an equal colour, because it must still turn solid.
  if (value == FColor && FStyle != bsClear) return;
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TBrush::Assign(TPersistent* source) {
  if (auto* brush = dynamic_cast<TBrush*>(source)) {
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

TFont::TFont()
    : PixelsPerInch(GetScreenPixelsPerInch()), FName(DefaultFontName()), FHeight(DefaultFontHeight()) {}

void TFont::SetName(const std::string& value) {
  if (value.empty() || value == FName) return;
  FName = value;
  Changed();
}

void TFont::SetHeight(int32_t value) {
  if (value == FHeight) return;
  FHeight = value;
  Changed();
}

// At 96 pixels per inch, height -11 gives 8.25, so 8 points; a positive cell height gives a
// negative size.
int32_t TFont::GetSize() const {
  // Points from pixels: -Height * 72 / PPI, rounded as the class library does.
  return static_cast<int32_t>(Round(-static_cast<double>(FHeight) * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int32_t value) {
  SetHeight(-static_cast<int32_t>(Round(value * static_cast<double>(PixelsPerInch) / 72.0)));
}

void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TFont::SetOrientation(int32_t value) {
  if (value == FOrientation) return;
  FOrientation = value;
  Changed();
}

void TFont::Assign(TPersistent* source) {
  if (auto* font = dynamic_cast<TFont*>(source)) {
    FName = font->FName;
    FHeight = font->FHeight;
    FColor = font->FColor;
    FStyle = font->FStyle;
    FOrientation = font->FOrientation;
    // Copied along, so that GetSize gives the same points from the copied height.
    PixelsPerInch = font->PixelsPerInch;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

bool TFont::SameAs(const TFont& other) const {
  // PixelsPerInch is left out: fonts of equal height match even where their point sizes differ.
  return FName == other.FName && FHeight == other.FHeight && FColor == other.FColor &&
         FStyle == other.FStyle && FOrientation == other.FOrientation;
}

const std::string& DefaultFontName() {
  static const std::string name = "Arial";
  return name;
}

int32_t DefaultFontHeight() { return -11; }
