#pragma once
// Text attributes passed to every text routine, and their conversions to and
// from the platform's font descriptions.
#include <cstdint>
#include <string>

class TFont;

enum TTextAlign : uint8_t { taLeft = 0, taMiddle = 1, taRight = 2, taJustify = 3 };

struct TTextAttr {
  std::string Name;    // font face name
  int32_t Height = 0;  // negative: character height in pixels; positive: cell height
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  TTextAlign Alignment = taLeft;
};

// The system's logical font description, field for field.
struct TLogFont {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

constexpr uint8_t DEFAULT_CHARSET = 1;

void TextAttrFromLogFont(const TLogFont& logFont, TTextAttr& attr);
void TextAttrFromFont(const TFont& font, TTextAttr& attr);
// Face name cut to its first 31 bytes (the terminator takes the 32nd).
void TextAttrToLogFont(const TTextAttr& attr, TLogFont& logFont);

// The screen's logical pixels per inch vertically (72 when it reports none);
// read by InitializeTexts.
extern int32_t ScreenPixelsPerInch;
void InitializeTexts();
