/*
 * Resolves fonts from a name, a height and styles, measures text with them and draws glyph
 * outlines into the caller's coverage masks. A TFontFace is a thin handle on a shared TImpl, which
 * its constructor takes from a short list kept per thread or builds and adds there. Text is
 * handled one code point at a time, without kerning or shaping: NextUtf8Char decodes, GlyphIndex
 * maps to a glyph, and the pen moves by the advance rounded to whole pixels. Measuring and drawing
 * both round per character, not per line.
 */
#include "platform/fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/drawing_tools.h"
#include "platform/qt/qt_surface.h"
#include "platform/system.h"

namespace {

QFont BaseFont(const std::string& name, bool bold, bool italic) {
  QFont font(QString::fromStdString(name));
  font.setBold(bold);
  font.setItalic(italic);
  // The system draws text without kerning; widths then add up per character.
  font.setKerning(false);
  // Glyphs are painted from their outlines, so a face that has them is preferred to a bitmap one.
  font.setStyleStrategy(QFont::PreferOutline);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// The em size in pixels for a class-library height: negative is the em size
// itself, positive the cell height (ascent + descent), 0 the default.
int32_t PixelSizeFor(const std::string& name, int32_t height, bool bold, bool italic) {
  if (height == 0) height = DefaultFontHeight();
  // A height of -13 gives an em size of 13 pixels.
  if (height < 0) return std::max(1, -height);
  // Cell height per em of each face asked for, measured once.
  static std::map<std::tuple<std::string, bool, bool>, double> cellPerEm;
  auto key = std::make_tuple(name, bold, italic);
  auto found = cellPerEm.find(key);
  if (found == cellPerEm.end()) {
    QFont probe = BaseFont(name, bold, italic);
    // At a large size the rounding done by hinting hardly affects the ratio.
    probe.setPixelSize(256);
    QFontMetricsF metrics(probe);
    found = cellPerEm.emplace(key, (metrics.ascent() + metrics.descent()) / 256.0).first;
  }
  // A face that reports no cell height leaves no ratio to divide by, so the height itself serves
  // as the em size.
  if (found->second <= 0) return height;
  // A face whose ascent and descent add up to 1.2 em gives 20 pixels for a cell height of 24. The
  // lower bound keeps the size valid for Qt, which wants more than 0.
  return std::max(1, RoundInt(height / found->second));
}

}  // namespace

QFont QtFont(const std::string& name, int32_t height, bool bold, bool italic, bool underline,
             bool strikeOut) {
  QFont font = BaseFont(name, bold, italic);
  font.setPixelSize(PixelSizeFor(name, height, bold, italic));
  font.setUnderline(underline);
  font.setStrikeOut(strikeOut);
  return font;
}

QFont QtFont(const TFont& font) {
  TFontStyles style = font.GetStyle();
  return QtFont(font.GetName(), font.GetHeight(), style.Contains(fsBold), style.Contains(fsItalic),
                style.Contains(fsUnderline), style.Contains(fsStrikeOut));
}

// Shared by the faces of one key. The caches are mutable so that const measuring and drawing
// methods can fill them, and they fill without a lock, so a face has to stay on one thread.
struct TFontFace::TImpl {
  QFont Font;
  QRawFont Raw;
  TFontMetrics Metrics;
  double PixelSize = 0;
  double UnderlinePosition = 0;  // below the baseline
  double StrikeOutPosition = 0;  // above the baseline
  double LineThickness = 1;
  bool Underline = false;
  bool StrikeOut = false;
  // Glyphs and advances of the ASCII characters, looked up on first use
  // (text layout asks for them character by character).
  mutable std::array<uint32_t, 128> AsciiGlyphs{};
  mutable std::array<double, 128> AsciiAdvances{};
  mutable bool AsciiReady = false;
  // The outlines of the glyphs drawn so far (loading one runs the font's
  // hinting program), up to a bound.
  mutable std::unordered_map<uint32_t, QPainterPath> Paths;
  // The returned reference holds until the cache is next cleared, which a later call for a new
  // glyph can do. Callers therefore finish with one path before they ask for the next.
  const QPainterPath& PathFor(uint32_t glyph) const {
    auto found = Paths.find(glyph);
    if (found != Paths.end()) return found->second;
    if (Paths.size() >= 1024) Paths.clear();
    return Paths.emplace(glyph, Raw.pathForGlyph(glyph)).first->second;
  }
  void PrepareAscii() const {
    if (AsciiReady) return;
    // Set before the lookup, so a font that fails it is not asked again; its ASCII glyphs and
    // advances then stay 0.
    AsciiReady = true;
    QString chars;
    // NUL is asked as a space but stays glyph 0.
    for (int i = 0; i < 128; ++i) chars.append(QChar(i == 0 ? ' ' : i));
    QList<quint32> glyphs = Raw.glyphIndexesForString(chars);
    // The tables rely on one glyph per character. With any other count the positions no longer
    // match the characters.
    if (glyphs.size() != 128) return;
    QList<QPointF> advances = Raw.advancesForGlyphIndexes(glyphs);
    for (int i = 1; i < 128; ++i) {
      AsciiGlyphs[size_t(i)] = glyphs[i];
      AsciiAdvances[size_t(i)] = i < advances.size() ? advances[i].x() : 0;
    }
  }
};

namespace {

// Text is drawn with a handful of fonts, and resolving one (the font's
// match, its raw font, its metrics) cost more than drawing a label with it:
// each thread keeps the last few, the latest first.
using TFaceKey = std::tuple<std::string, int32_t, bool, bool, bool, bool>;
constexpr size_t KeptFaceCount = 16;
// Being thread_local, the list needs no lock and ends with its thread.
std::vector<std::pair<TFaceKey, std::shared_ptr<TFontFace::TImpl>>>& KeptFaces() {
  thread_local std::vector<std::pair<TFaceKey, std::shared_ptr<TFontFace::TImpl>>> kept;
  return kept;
}

}  // namespace

// Clears the list of the calling thread. Faces still in use keep their TImpl through their own
// shared pointer.
void ForgetKeptFontFaces() { KeptFaces().clear(); }

TFontFace::TFontFace(const std::string& name, int32_t height, bool bold, bool italic, bool underline,
                     bool strikeOut) {
  // The key holds the resolved pixel size, not the height asked for, so heights of -20 and 24
  // share an entry when the face's cell is 1.2 em high.
  TFaceKey key{name, PixelSizeFor(name, height, bold, italic), bold, italic, underline, strikeOut};
  auto& kept = KeptFaces();
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i].first == key) {
      FImpl = kept[i].second;
      // Moves the hit to the front and shifts those before it back by one: with i = 2, the order a
      // b c becomes c a b.
      std::rotate(kept.begin(), kept.begin() + ptrdiff_t(i), kept.begin() + ptrdiff_t(i) + 1);
      return;
    }
  FImpl = std::make_shared<TImpl>();
  // The last entry is the one unused for longest, as hits move to the front.
  if (kept.size() >= KeptFaceCount) kept.pop_back();
  // The entry goes in before it is filled. It shares the TImpl with this face, so the assignments
  // below reach it too.
  kept.emplace(kept.begin(), std::move(key), FImpl);
  TImpl& f = *FImpl;
  f.Font = QtFont(name, height, bold, italic, underline, strikeOut);
  f.PixelSize = f.Font.pixelSize();
  f.Underline = underline;
  f.StrikeOut = strikeOut;
  f.Raw = QRawFont::fromFont(f.Font);
  // An invalid face also stays on the list, with its default metrics, so asking for it again does
  // not repeat the search.
  if (!f.Raw.isValid()) return;
  QFontMetrics metrics(f.Font);
  QFontMetricsF exact(f.Font);
  TFontMetrics& m = f.Metrics;
  m.Ascent = metrics.ascent();
  m.Descent = metrics.descent();
  m.Height = m.Ascent + m.Descent;
  // The part of the cell beyond the em size: an ascent of 15 and a descent of 4 at 16 pixels leave
  // 3.
  m.InternalLeading = std::max(0, m.Height - RoundInt(f.PixelSize));
  m.ExternalLeading = std::max(0, metrics.leading());
  m.AveCharWidth = metrics.averageCharWidth();
  m.MaxCharWidth = metrics.maxWidth();
  m.Overhang = 0;
  m.IsTrueType = true;
  f.UnderlinePosition = exact.underlinePos();
  f.StrikeOutPosition = exact.strikeOutPos();
  // Whole pixels keep the lines sharp, and the minimum of 1 keeps them visible at small sizes.
  f.LineThickness = std::max(1.0, std::round(exact.lineWidth()));
}

TFontFace::~TFontFace() = default;
TFontFace::TFontFace(TFontFace&&) noexcept = default;
TFontFace& TFontFace::operator=(TFontFace&&) noexcept = default;

bool TFontFace::IsValid() const { return FImpl && FImpl->Raw.isValid(); }
std::string TFontFace::FamilyName() const {
  return IsValid() ? FImpl->Raw.familyName().toStdString() : std::string();
}
// Works for a font that could not be resolved, but not for a face that was moved from, whose FImpl
// is null. The same holds for Metrics.
double TFontFace::PixelSize() const { return FImpl->PixelSize; }
const TFontMetrics& TFontFace::Metrics() const { return FImpl->Metrics; }

uint32_t TFontFace::GlyphIndex(char32_t ch) const {
  if (!IsValid()) return 0;
  if (ch < 128) {
    FImpl->PrepareAscii();
    return FImpl->AsciiGlyphs[ch];
  }
  // A code point above U+FFFF becomes two UTF-16 units here, which is why the glyph is looked up
  // from a string and not from a single QChar.
  QString s = QString::fromUcs4(&ch, 1);
  QList<quint32> glyphs = FImpl->Raw.glyphIndexesForString(s);
  return glyphs.isEmpty() ? 0 : glyphs.first();
}

double TFontFace::GlyphAdvance(uint32_t glyph) const {
  if (!IsValid()) return 0;
  QList<QPointF> advances = FImpl->Raw.advancesForGlyphIndexes(QList<quint32>{glyph});
  return advances.isEmpty() ? 0 : advances.first().x();
}

void TFontFace::GlyphInkBounds(uint32_t glyph, int32_t& left, int32_t& top, int32_t& right,
                               int32_t& bottom) const {
  left = top = right = bottom = 0;
  if (!IsValid()) return;
  // The box is relative to the pen position on the baseline with y growing downwards, so ink above
  // the baseline has a negative top. The edges are rounded outwards: a box from -0.3 to 7.2
  // becomes -1 to 8.
  QRectF box = FImpl->Raw.boundingRect(glyph);
  if (box.isEmpty()) return;
  left = int32_t(std::floor(box.left()));
  top = int32_t(std::floor(box.top()));
  right = int32_t(std::ceil(box.right()));
  bottom = int32_t(std::ceil(box.bottom()));
}

TABCWidths TFontFace::CharWidths(char32_t ch) const {
  TABCWidths w;
  if (!IsValid()) return w;
  uint32_t glyph = GlyphIndex(ch);
  int32_t advance = CharAdvance(ch);
  int32_t left, top, right, bottom;
  GlyphInkBounds(glyph, left, top, right, bottom);
  if (right <= left) {
    w.B = advance;  // a blank glyph is all advance
    return w;
  }
  // A, B and C add up to the advance. Ink from 1 to 8 with an advance of 9 gives 1, 7 and 1; ink
  // that reaches outside the advance makes A or C negative.
  w.A = left;
  w.B = right - left;
  w.C = advance - w.A - w.B;
  return w;
}

char32_t NextUtf8Char(const std::string& text, size_t& pos) {
  // Needs pos inside the text. Each path moves pos on by at least one byte, so loops over damaged
  // text still end.
  const uint8_t b0 = static_cast<uint8_t>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  size_t extra;
  char32_t ch;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, ch = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, ch = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, ch = b0 & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  for (size_t i = 1; i <= extra; ++i) {
    // A sequence that is cut short costs just its lead byte, and reading resumes at the byte after
    // it: C3 41 gives U+FFFD and then 'A'.
    if (pos + i >= text.size() || (static_cast<uint8_t>(text[pos + i]) & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and then 0x20AC,
    // the euro sign.
    ch = (ch << 6) | (static_cast<uint8_t>(text[pos + i]) & 0x3F);
  }
  pos += extra + 1;
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, surrogates and values beyond Unicode. C0 80 decodes to 0, below the
  // minimum of 0x80 for two bytes, and gives one U+FFFD for the whole sequence, as pos has already
  // moved past it.
  if (ch < kMinimum[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0xFFFD;
  return ch;
}

int32_t TFontFace::MeasureText(const std::string& utf8) const {
  if (!IsValid()) return 0;
  int32_t width = 0;
  for (size_t pos = 0; pos < utf8.size();) width += CharAdvance(NextUtf8Char(utf8, pos));
  return width;
}

int32_t TFontFace::CharAdvance(char32_t ch) const {
  if (!IsValid()) return 0;
  if (ch < 128) {
    FImpl->PrepareAscii();
    return RoundInt(FImpl->AsciiAdvances[ch]);
  }
  return RoundInt(GlyphAdvance(GlyphIndex(ch)));
}

namespace {

// A painter over the caller's mask that lays ink over what is there.
bool BeginMask(QPainter& painter, QImage& image, const TCoverageMask& mask, TGlyphRendering rendering) {
  if (!mask.Bits || mask.Width <= 0 || mask.Height <= 0 || mask.Stride < mask.Width) return false;
  // The image wraps the mask's memory instead of copying it, so painting changes the mask directly
  // and the memory has to outlive the image.
  image = QImage(mask.Bits, mask.Width, mask.Height, mask.Stride, QImage::Format_Alpha8);
  if (!painter.begin(&image)) return false;
  painter.setRenderHint(QPainter::Antialiasing, rendering == grAntiAliased);
  painter.setPen(Qt::NoPen);
  // An alpha-only image keeps no colour; opaque black writes full coverage.
  painter.setBrush(Qt::black);
  return true;
}

}  // namespace

void TFontFace::RenderGlyph(uint32_t glyph, int32_t x64, int32_t y64, TGlyphRendering rendering,
                            const TCoverageMask& mask) const {
  if (!IsValid()) return;
  // Declared before the painter and so destroyed after it, as a painter must not outlive the image
  // it paints on.
  QImage image;
  QPainter painter;
  if (!BeginMask(painter, image, mask, rendering)) return;
  const QPainterPath& path = FImpl->PathFor(glyph);
  // Positions come in 64ths of a pixel, so 96 means 1.5 pixels.
  painter.translate(x64 / 64.0, y64 / 64.0);
  painter.drawPath(path);
  painter.end();
}

int32_t TFontFace::RenderText(const std::string& utf8, int32_t x, int32_t y, TGlyphRendering rendering,
                              const TCoverageMask& mask) const {
  if (!IsValid()) return 0;
  QImage image;
  QPainter painter;
  // With an unusable mask nothing is drawn, but the loop still adds up the width and returns it.
  const bool drawing = BeginMask(painter, image, mask, rendering);
  const TImpl& f = *FImpl;
  // y is the top of the text cell, not the baseline.
  const double baseline = y + f.Metrics.Ascent;
  int32_t pen = x;
  for (size_t pos = 0; pos < utf8.size();) {
    uint32_t glyph = GlyphIndex(NextUtf8Char(utf8, pos));
    if (drawing) {
      const QPainterPath& path = f.PathFor(glyph);
      if (!path.isEmpty()) painter.drawPath(path.translated(pen, baseline));
    }
    pen += RoundInt(GlyphAdvance(glyph));
  }
  if (drawing && pen > x) {
    const double thickness = f.LineThickness;
    if (f.Underline) {
      // Centres the line on its position and then snaps it to a pixel row: a baseline of 15, an
      // offset of 2.2 and a thickness of 1 give 16.7, so row 17.
      double top = std::round(baseline + f.UnderlinePosition - thickness / 2);
      painter.fillRect(QRectF(x, top, pen - x, thickness), Qt::black);
    }
    if (f.StrikeOut) {
      double top = std::round(baseline - f.StrikeOutPosition - thickness / 2);
      painter.fillRect(QRectF(x, top, pen - x, thickness), Qt::black);
    }
  }
  if (drawing) painter.end();
  return pen - x;
}

TFontMetrics GetFontMetrics(const std::string& name, int32_t height, bool bold, bool italic) {
  // Repeated calls stay cheap, because the constructor finds the face on the thread's list.
  return TFontFace(name, height, bold, italic).Metrics();
}

int32_t MeasureText(const std::string& name, int32_t height, bool bold, bool italic,
                    const std::string& utf8) {
  return TFontFace(name, height, bold, italic).MeasureText(utf8);
}

int32_t GetScreenPixelsPerInch() {
  // 96 also serves before the application object exists, when there is no screen to ask.
  if (!QGuiApplication::instance()) return 96;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96;
  int32_t ppi = RoundInt(screen->logicalDotsPerInchY());
  return ppi > 0 ? ppi : 96;
}
