#pragma once
// Text layout and measuring in the three rendering modes: every character of
// a possibly multi-line text placed with tab stops and alignment. The glyph
// drawing (text_drawing.h, display_pixels.h) consumes the TTextInfo made here.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "raster/text_attributes.h"

class TCanvas;
class TFont;

enum TTextRendering : uint8_t {
  trMonochrome = 0,   // 1-bit glyphs
  trAntiAliased = 1,  // glyphs measured and drawn 8 times larger (outline fonts)
  trDevice = 2,       // the platform's own anti-aliased glyphs
};

struct TTextInfo {
  TRect InkRect;                      // bounds of all glyphs
  std::vector<TPoint> CharPositions;  // top-left of every character (CR, LF, TAB included)
  int32_t Count = 0;                  // characters (Unicode code points of the UTF-8 text)
  int32_t LineCount = 0;
  int32_t LineHeight = 0;  // font height plus external leading
  int32_t Ascent = 0;
  int32_t Descent = 0;
  TRect LayoutRect;  // (0, 0, widest line, LineHeight * LineCount)
  bool IsTrueType = false;
};

// True when the layout of this rendering is 8 times the final size.
inline bool IsEightTimes(TTextRendering rendering, const TTextInfo& info) {
  return rendering == trAntiAliased && info.IsTrueType;
}
// The face height a rendering draws with (8 times Height in the 8 x layout).
int32_t TextFaceHeight(const TTextAttr& attr, bool eightTimes);
// An 8 x rectangle scaled back to pixels.
TRect ScaleTextRectDown(const TRect& rect);

void LayoutText(const std::string& text, const TTextAttr& attr, TTextRendering rendering, TTextInfo& info);
// The ink rectangle of the text at its final size; (0, 0, 0, 0) for no text.
void GetTextRect(const std::string& text, const TTextAttr& attr, TTextRendering rendering, TRect& rect);
// The ink bounds in the canvas's or the font's own face (device rendering,
// left-aligned); (0, 0, 0, 0) for no text.
void GetCanvasTextRect(const std::string& text, TCanvas* canvas, TRect& rect);
void GetFontTextRect(const std::string& text, const TFont& font, TRect& rect);
// (0, 0, average character width, character height).
void GetTextCellSize(const TTextAttr& attr, TTextRendering rendering, TRect& rect);

struct TTextCharInterval {
  char32_t First;
  char32_t Last;
};
using TTextCharIntervals = std::vector<TTextCharInterval>;

// A box that holds Count characters of the range side by side.
void GetCharRangeRect(char32_t first, char32_t last, int32_t count, const TTextAttr& attr,
                      TTextRendering rendering, TRect& rect);
void GetCharIntervalsRect(const TTextCharIntervals& intervals, int32_t count, const TTextAttr& attr,
                          TTextRendering rendering, TRect& rect);
// The height of every such box of a non-empty range (0 without a usable
// font): the face's line, with no character measured.
int32_t GetCharRangeHeight(const TTextAttr& attr, TTextRendering rendering);

// The code points of a UTF-8 text (what CharPositions counts).
std::vector<char32_t> DecodeTextChars(const std::string& text);
