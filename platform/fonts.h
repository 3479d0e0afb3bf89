#pragma once
// Font metrics, character widths and glyph coverage, in plain C++ for the
// program's own text layout and its three rendering modes (1-bit glyphs,
// 8 x 8 supersampled glyphs, platform anti-aliased glyphs).
//
// A face is asked for by name; the system substitutes a metric-compatible
// face where the name is not installed ("Arial" becomes Liberation Sans).
// Heights follow the class library: negative = character height in pixels
// (the em size), positive = cell height (ascent + descent).
#include <cstdint>
#include <memory>
#include <string>

// Metrics of a face at a height, in whole pixels (as the system reports text
// metrics: Height = Ascent + Descent; InternalLeading = Height - em size).
struct TFontMetrics {
  int32_t Height = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
  int32_t AveCharWidth = 0;
  int32_t MaxCharWidth = 0;
  int32_t Overhang = 0;    // always 0: outline fonts have none
  bool IsTrueType = true;  // outline (scalable) face
};

// The spacing of one character: A before the glyph's ink, B the ink's width,
// C after it; A + B + C is the advance. A and C may be negative.
struct TABCWidths {
  int32_t A = 0;
  int32_t B = 0;
  int32_t C = 0;
};

// How glyphs become coverage.
enum TGlyphRendering : uint8_t {
  grMonochrome,   // hard edges: each pixel 0 or 255 (pixel centre inside the outline)
  grAntiAliased,  // the platform's grey-scale anti-aliasing, 0..255
};

// A top-down 8-bit coverage buffer that the caller owns: Stride bytes from a
// row to the one below it. Rendering lays ink over what is there (coverage
// a + b - a*b, so 1-bit ink ORs) and never writes outside Width x Height.
struct TCoverageMask {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
};

// A resolved face at one pixel height, kept for repeated queries. Faces of
// the same font share what they resolved and the glyph outlines they drew:
// each thread keeps the last few fonts asked for. Characters are Unicode
// code points.
class TFontFace {
 public:
  TFontFace(const std::string& name, int32_t height, bool bold, bool italic, bool underline = false,
            bool strikeOut = false);
  ~TFontFace();
  TFontFace(TFontFace&&) noexcept;
  TFontFace& operator=(TFontFace&&) noexcept;
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  // False when no face at all could be found (then metrics are zero and
  // nothing renders).
  bool IsValid() const;
  // The family actually used after substitution.
  std::string FamilyName() const;
  // The em size in pixels that the height asked for resolved to.
  double PixelSize() const;
  const TFontMetrics& Metrics() const;

  // The glyph of a character, 0 when the face has none.
  uint32_t GlyphIndex(char32_t ch) const;
  // Advance of a glyph in pixels (fractional) and a character's rounded
  // spacing widths.
  double GlyphAdvance(uint32_t glyph) const;
  TABCWidths CharWidths(char32_t ch) const;
  // A character's advance rounded to whole pixels, as text is laid out.
  int32_t CharAdvance(char32_t ch) const;
  // Width of a UTF-8 text on one line (sum of rounded advances) and its
  // cell height (the font's Height).
  int32_t MeasureText(const std::string& utf8) const;

  // Lays the glyph's coverage into to Mask with the glyph origin (left end of the
  // baseline) at (X, Y) of the mask, in 1/64 pixel units for sub-pixel placement.
  void RenderGlyph(uint32_t glyph, int32_t x64, int32_t y64, TGlyphRendering rendering,
                   const TCoverageMask& mask) const;
  // Lays a UTF-8 text's coverage, the top-left of its cell (not the baseline)
  // at (X, Y); underline and strike-out included. Returns the pen advance.
  int32_t RenderText(const std::string& utf8, int32_t x, int32_t y, TGlyphRendering rendering,
                     const TCoverageMask& mask) const;
  // The ink bounds of a glyph relative to its origin, in whole pixels
  // (Left, Top, Right, Bottom with Top negative above the baseline).
  void GlyphInkBounds(uint32_t glyph, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

  struct TImpl;
  const TImpl* Impl() const { return FImpl.get(); }

 private:
  std::shared_ptr<TImpl> FImpl;
};

// Drops this thread's kept faces (before the Qt application goes).
void ForgetKeptFontFaces();

// Reads the system's font configuration on a thread of its own (its files
// parsed: the larger part of the font listing below, and before it was all
// waited for by the main form's first text), started before the Qt
// application is made so that it goes on while Qt starts. Needs no
// application; the listing waits for it.
void StartReadingFontConfiguration();

// Fills the system's font list on a thread of its own (the font configuration
// read and every installed font listed: some 6 ms), for the program's
// start-up to go on meanwhile; the first text waits for it on the list's own
// lock. A bare window pays none of it. Joined when the application goes
// (ShutdownQtApplication), which a process that starts it must reach.
void StartListingFonts();

// Convenience for one-off queries.
TFontMetrics GetFontMetrics(const std::string& name, int32_t height, bool bold, bool italic);
int32_t MeasureText(const std::string& name, int32_t height, bool bold, bool italic, const std::string& utf8);

// The screen's logical pixels per inch vertically (96 without a screen).
int32_t GetScreenPixelsPerInch();

// Decodes one UTF-8 character at Pos (advancing it); malformed bytes give
// U+FFFD and advance by one.
char32_t NextUtf8Char(const std::string& text, size_t& pos);
