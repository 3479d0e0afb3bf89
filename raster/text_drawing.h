#pragma once
// Text rendered into a picture: 1-bit glyphs (hard edges) or glyphs drawn 8
// times larger whose 8 x 8 cells become coverage. Pixels of the text's ink
// rectangle are replaced (colour with the coverage as alpha), nothing is
// composited.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/rgba_colors.h"
#include "platform/types.h"
#include "raster/text_attributes.h"

class TPixels;

// The text with its origin (top-left of the first line's cell) at (X, Y)
// plus the picture's Origin, limited to its ClipRect.
void DrawText(TPixels& pixels, int32_t x, int32_t y, const std::string& text, const TTextAttr& attr,
              TRGBA color, bool antiAliased);
// Pixels := a new picture just large enough for the text's ink (Bounds, in
// the coordinates of a picture with the given Origin and ClipRect), nullptr
// with Bounds (0, 0, 0, 0) when nothing would show. The caller owns Pixels.
void CreateText(int32_t x, int32_t y, const std::string& text, const TTextAttr& attr, TRGBA color,
                TPixels*& pixels, TRect& bounds, TPoint origin, TRect clipRect, bool antiAliased);

// Words of a text: runs of characters other than tab, line feed, carriage
// return and space: the index of the first character and the word's UTF-8 bytes.
struct TTextWord {
  int32_t First;
  std::string Text;
};
void CutTextIntoWords(const std::string& text, std::vector<TTextWord>& words);
