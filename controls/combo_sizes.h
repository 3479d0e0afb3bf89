#pragma once
// The sizes the combo boxes of the colour and text controls are measured
// with: the 3-D edge and the width of the drop-down button (as wide as a
// vertical scroll bar).
#include <cstdint>

constexpr int32_t ComboEdgeSize = 2;
constexpr int32_t ComboButtonWidth = 17;

struct TTextAttr;

// Count characters of "0".."9" in Attr (the widest of them), in pixels.
int32_t DigitsWidth(int32_t count, const TTextAttr& attr);
// The character height of Attr, in pixels.
int32_t CharHeight(const TTextAttr& attr);
// The preferred height of a one-line combo box in the UI font.
int32_t ComboHeight();
