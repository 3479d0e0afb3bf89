/*
 * Derives a colour scheme from the system button colours and an optional tint, and paints button
 * parts, shadings and bevels, the buttons in a window look and a flat look. SetSchemeTint computes
 * Scheme, fills the 256-entry ramps and the tint tables, and picks the pixel kernels that match
 * them. The results live in globals, so a new tint changes later painting. The painters get their
 * state as flags and keep nothing between calls. InitializeAppearance has to run first.
 */
#include "widgets/appearance.h"

#include <algorithm>
#include <cstdlib>

#include "document/wait_form.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "platform/colors.h"
#include "raster/display_pixels.h"
#include "raster/text_layout.h"
#include "widgets/skins_ahead.h"

TColorScheme SystemScheme;
TColorScheme Scheme;
// Without a visible tint this holds the clBtn constants themselves rather than resolved RGB
// values, so painters pass its members through ColorToRGB before blending or drawing.
TSchemeColors SchemeColors;
TTextAttr CaptionTextAttr;
TTextAttr MessageTextAttr;
TTextAttr UITextAttr;
TColor MenuBarColor = clMenuBar;
// Indexed by channel (0 red, 1 green, 2 blue), then by level. An entry is the strength with which
// TintChannel moves that channel toward 0 or 255.
std::array<std::array<uint8_t, 256>, 3> ShadeAmounts;
std::array<std::array<uint8_t, 256>, 3> HighlightAmounts;
// Falls in steps of 2 from 255 to -255: entry 127 is 1 and entry 128 is -1, so the first half
// lightens and the second darkens.
std::array<int32_t, 256> ShadingTable;
std::array<TRGBA, 256> SystemSchemeRamp;
TPixelOperator ShadeOperator = nullptr;

namespace {

inline uint8_t M(uint8_t a, uint8_t b) { return MultiplyTable[a][b]; }
inline uint8_t Clamp(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
inline TRGBA Opaque(TColor c) { return ColorToRGBA(c, 255); }

// Changes one channel toward the table's target at level k.
template <bool Lighten>
inline uint8_t TintChannel(uint8_t c, uint8_t k) {
  if constexpr (Lighten)
    return static_cast<uint8_t>(c + M(k, static_cast<uint8_t>(255 - c)));
  else
    return static_cast<uint8_t>(c - M(k, c));
}

// Tints rows of four-byte pixels in place, blue first, and leaves the fourth byte alone. The
// directions are template parameters so that the inner loop needs no test per channel.
template <bool Highlight, bool LR, bool LG, bool LB>
void TintKernel(void* row, int32_t rowSkip, int32_t count, uint8_t level, int32_t rows) {
  const auto& t = Highlight ? HighlightAmounts : ShadeAmounts;
  uint8_t kr = t[0][level], kg = t[1][level], kb = t[2][level];
  uint8_t* p = static_cast<uint8_t*>(row);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < count; ++x, p += 4) {
      p[0] = TintChannel<LB>(p[0], kb);
      p[1] = TintChannel<LG>(p[1], kg);
      p[2] = TintChannel<LR>(p[2], kr);
    }
    // p already stands behind the row's last pixel, so rowSkip counts the bytes from there to the
    // next row's first pixel, not the full stride.
    p += rowSkip;
  }
}

// Per-pixel form of the shade kernel. Only the source's alpha matters, as it scales amount; its
// colour is ignored. dest is a copy, tinted as a run of one pixel.
template <bool LR, bool LG, bool LB>
TBGRA ShadeOp(TBGRA source, TBGRA dest, uint8_t amount) {
  uint8_t level = M(amount, source.A);
  if (level == 0) return dest;
  TintKernel<false, LR, LG, LB>(&dest, 0, 1, level, 1);
  return dest;
}

// The position spells the directions in binary: 4 for red, 2 for green, 1 for blue lightening. If
// green alone lightens, the index is 2, the entry <H, false, true, false>. SelectTintKernels
// builds the same index, so both must change together.
template <bool H>
constexpr TRowKernel Kernels[8] = {TintKernel<H, false, false, false>, TintKernel<H, false, false, true>,
                                   TintKernel<H, false, true, false>,  TintKernel<H, false, true, true>,
                                   TintKernel<H, true, false, false>,  TintKernel<H, true, false, true>,
                                   TintKernel<H, true, true, false>,   TintKernel<H, true, true, true>};
constexpr TPixelOperator ShadeOps[8] = {ShadeOp<false, false, false>, ShadeOp<false, false, true>,
                                        ShadeOp<false, true, false>,  ShadeOp<false, true, true>,
                                        ShadeOp<true, false, false>,  ShadeOp<true, false, true>,
                                        ShadeOp<true, true, false>,   ShadeOp<true, true, true>};

// Reads Scheme, so it must run after ComputeScheme. Each channel has its own direction, since a
// shadow may be darker than the face in one channel and lighter in another. The shade index has to
// be taken before the highlight tables overwrite lr, lg and lb.
void SelectTintKernels() {
  bool lr, lg, lb;
  BuildTintTable(Scheme.Face.R, Scheme.Shadow.R, false, lr, ShadeAmounts[0]);
  BuildTintTable(Scheme.Face.G, Scheme.Shadow.G, false, lg, ShadeAmounts[1]);
  BuildTintTable(Scheme.Face.B, Scheme.Shadow.B, false, lb, ShadeAmounts[2]);
  int index = (lr ? 4 : 0) | (lg ? 2 : 0) | (lb ? 1 : 0);
  ShadeKernel = Kernels<false>[index];
  ShadeOperator = ShadeOps[index];
  BuildTintTable(Scheme.Face.R, Scheme.Highlight.R, true, lr, HighlightAmounts[0]);
  BuildTintTable(Scheme.Face.G, Scheme.Highlight.G, true, lg, HighlightAmounts[1]);
  BuildTintTable(Scheme.Face.B, Scheme.Highlight.B, true, lb, HighlightAmounts[2]);
  HighlightKernel = Kernels<true>[(lr ? 4 : 0) | (lg ? 2 : 0) | (lb ? 1 : 0)];
}

TSchemeColors ToColors(const TColorScheme& s) {
  return {RGBAToColor(s.Shadow), RGBAToColor(s.Face), RGBAToColor(s.Highlight), RGBAToColor(s.Text),
          RGBAToColor(s.DisabledText)};
}

// The four one-pixel edges without the corners.
void Edges(int32_t w, int32_t h, TRect e[4]) {
  // Leaving out the corners lets a translucent colour fall once on each pixel and gives the
  // corners a strength of their own. The rectangles start at (0, 0); a caller with another origin
  // must move them.
  e[0] = {1, 0, w - 1, 1};      // top
  e[1] = {0, 1, 1, h - 1};      // left
  e[2] = {1, h - 1, w - 1, h};  // bottom
  e[3] = {w - 1, 1, w, h - 1};  // right
}
void Corners(const TRect& r, TRect c[4]) {
  c[0] = {r.Left, r.Top, r.Left + 1, r.Top + 1};
  c[1] = {r.Right - 1, r.Top, r.Right, r.Top + 1};
  c[2] = {r.Left, r.Bottom - 1, r.Left + 1, r.Bottom};
  c[3] = {r.Right - 1, r.Bottom - 1, r.Right, r.Bottom};
}

TRGBA WithAlpha(TColor c, uint8_t alpha) { return IntensifyRGBA(ColorToRGBA(c, alpha)); }

// Turns a caption with access-key marks into the text to draw: "Save && E&xit" becomes "Save &
// Exit", and a lone ampersand at the end vanishes.
std::string StripPrefix(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Caption placement of both looks: centred ink, moved by (1, 1) when asked.
void DrawCaption(const TRect& r, const std::string& text, const TTextAttr& attr, TColor color, bool shifted,
                 TPixels* pixels) {
  auto* display = dynamic_cast<TDisplayPixels*>(pixels);
  std::string plain = StripPrefix(text);
  if (!display || plain.empty()) return;
  TRect ink;
  GetTextRect(plain, attr, trDevice, ink);
  int32_t x = r.Left + (r.Width() - ink.Width()) / 2, y = r.Top + (r.Height() - ink.Height()) / 2;
  if (shifted) ++x, ++y;
  display->TextOut(x, y, plain, attr, IntensifyColor(color));
}

void ArrowAt(const TRect& r, int32_t direction, int32_t shift, TPoint pts[3]) {
  GetArrowPoints(r.Width(), r.Height(), direction, pts);
  for (int i = 0; i < 3; ++i) pts[i] = {pts[i].X + r.Left + shift, pts[i].Y + r.Top + shift};
}

}  // namespace

bool HasCursorShadow() { return false; }
bool HasDropShadow() { return false; }

// Weighs red, green and blue 2:3:1, and the added 3 rounds the division. Pure green gives (765 +
// 3) / 6 = 128.
uint8_t Luminance(TRGBA c) { return static_cast<uint8_t>((2 * c.R + 3 * c.G + c.B + 3) / 6); }

TRGBA PaletteMatch(TColor color) { return Opaque(color); }

// Lays the tint over the system face by its alpha, then uses the distance between the result and
// the face as the weight for blending system colours with tinted ones. dark tells the caller which
// form of ramp fits.
void ComputeScheme(TRGBA tint, bool& dark) {
  TRGBA btnText = Opaque(clBtnText), btnShadow = Opaque(clBtnShadow);
  SystemScheme = {btnShadow, Opaque(clBtnFace), Opaque(clBtnHighlight), btnText,
                  Opaque(BlendColors(ColorToRGB(clBtnText), ColorToRGB(clBtnShadow), 192))};
  const TRGBA face = SystemScheme.Face;
  int32_t distance = 0;
  if (tint.A != 0) {
    auto lay = [&](uint8_t f, uint8_t t) {
      return static_cast<uint8_t>(ComplementTable[tint.A][f] + M(tint.A, t));
    };
    TRGBA laid{lay(face.R, tint.R), lay(face.G, tint.G), lay(face.B, tint.B), 255};
    int32_t dr = laid.R - face.R, dg = laid.G - face.G, db = laid.B - face.B;
    // The sum of squares is used without a root, so full weight comes early: one channel off by 10
    // gives 100, off by 16 gives 256, capped to 255.
    distance = std::min(255, dr * dr + dg * dg + db * db);
    tint = laid;
  }
  // One step in each of the three channels adds up to 3 and still counts as untinted. A tint with
  // alpha 0 keeps distance 0 and ends here too.
  if (distance <= 3) {
    Scheme = SystemScheme;
    SchemeColors = {clBtnShadow, clBtnFace, clBtnHighlight, clBtnText,
                    BlendColors(ColorToRGB(clBtnText), ColorToRGB(clBtnShadow), 192)};
    dark = Luminance(SystemScheme.Shadow) > Luminance(SystemScheme.Face);
    return;
  }
  uint8_t w = static_cast<uint8_t>(distance);
  int32_t l = Luminance(tint), R = tint.R, G = tint.G, B = tint.B;
  TRGBA tintFace{tint.R, tint.G, tint.B, 255};
  if (l >= 64) {
    // Darker faces get wider steps. At l = 64 both offsets are 96; at l = 200, h is 28 and the
    // lower limits hold, 64 down and 32 up.
    int32_t h = 128 - l / 2, d = std::max(64, h), u = std::max(32, h);
    TRGBA shadowTarget{Clamp(R - d), Clamp(G - d), Clamp(B - d), 255};
    Scheme.Shadow = BlendRGBA(btnShadow, shadowTarget, w);
    Scheme.Face = BlendRGBA(face, tintFace, w);
    Scheme.Highlight =
        BlendRGBA(Opaque(clBtnHighlight), TRGBA{Clamp(R + u), Clamp(G + u), Clamp(B + u), 255}, w);
    Scheme.Text = BlendRGBA(btnText, TRGBA{0, 0, 0, 255}, w);
    Scheme.DisabledText = BlendRGBA(btnText, BlendRGBA(shadowTarget, TRGBA{0, 0, 0, 255}, 64), w);
    dark = false;
  } else {
    // A dark face leaves little room below it, so shadow and highlight share one lighter target: h
    // is 129 at l = 63, and at l = 0 it is 255, which makes the target white.
    int32_t h = 255 - 2 * l;
    TRGBA target{Clamp(R + h), Clamp(G + h), Clamp(B + h), 255};
    Scheme.Shadow = BlendRGBA(btnShadow, target, w);
    Scheme.Face = BlendRGBA(face, tintFace, w);
    Scheme.Highlight = BlendRGBA(Opaque(clBtnHighlight), target, w);
    Scheme.Text = BlendRGBA(btnText, TRGBA{255, 255, 255, 255}, w);
    Scheme.DisabledText = BlendRGBA(btnText, BlendRGBA(target, TRGBA{255, 255, 255, 255}, 64), w);
    dark = true;
  }
  SchemeColors = ToColors(Scheme);
}

// Fills the ramp in linear pieces between fixed stops. The light form puts shadow at 128, face at
// 192 and highlight at 224; the dark form starts with face at 0, has highlight at 128 and does not
// use shadow.
void BuildSchemeRamp(TRGBA shadow, TRGBA face, TRGBA highlight, bool dark, std::array<TRGBA, 256>& ramp) {
  auto go = [&](TRGBA a, int32_t i, TRGBA b, int32_t j) {
    // Both ends are included, so a stop shared by two pieces is written twice with the same
    // colour. i must be less than j, which is the divisor's condition.
    for (int32_t k = i; k <= j; ++k) {
      auto ch = [&](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>((x * (j - k) + y * (k - i)) / (j - i));
      };
      ramp[size_t(k)] = {ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B), 255};
    }
  };
  const TRGBA black{0, 0, 0, 255}, white{255, 255, 255, 255};
  if (dark) {
    go(face, 0, highlight, 128);
    go(highlight, 128, white, 255);
  } else {
    go(black, 0, shadow, 128);
    go(shadow, 128, face, 192);
    go(face, 192, highlight, 224);
    go(highlight, 224, white, 255);
  }
}

// Builds the strengths that carry face value f to target t near level 128, and on to black or
// white at 255. For f = 200 and t = 100, entry 64 is 64, entry 128 is 25600 / 200 = 128 and entry
// 255 is 255.
void BuildTintTable(uint8_t f, uint8_t t, bool isHighlight, bool& lighten, std::array<uint8_t, 256>& table) {
  int32_t F = f, T = t;
  // T below F means F is at least 1, and in the next branch F is at most 254, so neither F nor 255
  // - F can be a zero divisor.
  if (T < F) {
    lighten = false;
    for (int32_t i = 0; i < 128; ++i) table[size_t(i)] = static_cast<uint8_t>(2 * i * (F - T) / F);
    for (int32_t j = 0; j < 128; ++j) table[size_t(128 + j)] = Clamp((255 * F - (254 - 2 * j) * T) / F);
  } else if (T > F) {
    lighten = true;
    for (int32_t i = 0; i < 128; ++i) table[size_t(i)] = static_cast<uint8_t>(2 * i * (T - F) / (255 - F));
    for (int32_t j = 0; j < 128; ++j)
      table[size_t(128 + j)] = Clamp((T * (254 - 2 * j) + (2 * j + 1) * 255 - 255 * F) / (255 - F));
  } else {
    // With no difference to follow, the table's purpose decides the direction, and the strength is
    // full from level 128 on.
    lighten = isHighlight;
    for (int32_t i = 0; i < 256; ++i) table[size_t(i)] = static_cast<uint8_t>(i < 128 ? 2 * i : 255);
  }
}

void SetSchemeTint(TRGBA tint) {
  FinishLoadingSkinsAhead();  // the skins loaded ahead read the scheme
  bool dark = false;
  ComputeScheme(tint, dark);
  BuildSchemeRamp(SystemScheme.Shadow, SystemScheme.Face, SystemScheme.Highlight,
                  Luminance(SystemScheme.Face) < Luminance(SystemScheme.Shadow), SystemSchemeRamp);
  std::array<TRGBA, 256> ramp;
  BuildSchemeRamp(Scheme.Shadow, Scheme.Face, Scheme.Highlight, dark, ramp);
  for (size_t i = 0; i < 256; ++i) SchemeRamp[i] = {ramp[i].R, ramp[i].G, ramp[i].B, 255};
  SelectTintKernels();
}

void InitializeAppearance() {
  CaptionTextAttr = TTextAttr{"Arial", -11, true, false, false, taLeft};
  MessageTextAttr = TTextAttr{"Arial", -11, false, false, false, taLeft};
  UITextAttr = MessageTextAttr;
  WaitFormTextAttr = &UITextAttr;
  MenuBarColor = clMenuBar;
  // A zero tint has alpha 0, so Scheme starts out equal to SystemScheme.
  SetSchemeTint(TRGBA{});
  for (int32_t i = 0; i < 256; ++i) ShadingTable[size_t(i)] = 255 - 2 * i;
}

// Gives the tip first, then the two base corners; s is both the length and half the base. For 16 x
// 16 pointing down, cx = cy = 7, s = 5 and f = 2, so the tip is (7, 9) and the base runs from (2,
// 4) to (12, 4).
void GetArrowPoints(int32_t w, int32_t h, int32_t direction, TPoint p[3]) {
  int32_t cx = (w - 1) / 2, cy = (h - 1) / 2;
  bool sideways = direction == adLeft || direction == adRight;
  int32_t s = (sideways ? std::min(w / 3, h / 4) : std::min(w / 4, h / 3)) + 1, f = s / 2;
  switch (direction) {
    case adLeft:
      p[0] = {cx - f, cy}, p[1] = {cx - f + s, cy - s}, p[2] = {cx - f + s, cy + s};
      break;
    case adUp:
      p[0] = {cx, cy - f}, p[1] = {cx - s, cy - f + s}, p[2] = {cx + s, cy - f + s};
      break;
    case adRight:
      p[0] = {cx + f, cy}, p[1] = {cx + f - s, cy - s}, p[2] = {cx + f - s, cy + s};
      break;
    case adDown:
      p[0] = {cx, cy + f}, p[1] = {cx - s, cy + f - s}, p[2] = {cx + s, cy + f - s};
      break;
    default:
      p[0] = p[1] = p[2] = {cx, cy};
  }
}

// ---- Window look ----

void PaintWindowFillColored(const TRect& r, TColor c, TColor, bool enabled, bool checked, bool down, bool hot,
                            TPixels* pixels) {
  // Disabled wins over hot, and down wins over checked. When hot, the system highlight replaces c.
  TRGBA color;
  if (!enabled)
    color = WithAlpha(c, checked ? 16 : 8);
  else if (hot)
    color = WithAlpha(clHighlight, down ? 255 : checked ? 192 : 64);
  else
    color = WithAlpha(c, checked ? 64 : 16);
  pixels->FillRectOver(r, color);
}

void PaintWindowFrameColored(const TRect& r, TColor c, TColor, bool enabled, bool checked, bool down,
                             bool hot, TPixels* pixels) {
  TRGBA color;
  if (!enabled)
    color = WithAlpha(c, checked ? 16 : 8);
  else if (hot)
    color = WithAlpha(clHighlight, down ? 96 : checked ? 128 : 64);
  else
    color = WithAlpha(c, checked ? 32 : 24);
  pixels->FrameRectOver(r, color);
}

void PaintWindowCaptionColored(const TRect& r, const std::string& text, const TTextAttr& attr, TColor c,
                               TColor b, bool enabled, bool checked, bool down, bool hot, TPixels* pixels) {
  TColor color;
  if (checked)
    color = !enabled ? BlendColors(b, c, 64) : hot ? clHighlightText : c;
  else if (!enabled)
    color = BlendColors(b, c, 64);
  else if (!hot)
    color = BlendColors(b, c, 192);
  else
    color = down ? clHighlightText : c;
  // A checked caption stays shifted even when disabled, while down shifts it only if the button is
  // enabled and hot.
  DrawCaption(r, text, attr, ColorToRGB(color), checked || (enabled && hot && down), pixels);
}

void PaintWindowArrowColored(const TRect& r, int32_t direction, TColor c, TColor, bool enabled, bool checked,
                             bool down, bool hot, TPixels* pixels) {
  TRGBA color;
  if (checked)
    color = enabled && hot ? WithAlpha(clHighlightText, 255) : WithAlpha(c, enabled ? 128 : 64);
  else if (enabled && hot)
    color = WithAlpha(down ? clHighlightText : c, 255);
  else
    color = WithAlpha(c, enabled ? 64 : 16);
  TPoint pts[3];
  ArrowAt(r, direction, checked || (enabled && hot && down) ? 1 : 0, pts);
  pixels->FillPolygon(3, pts, color, true);
}

void PaintWindowFill(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels) {
  PaintWindowFillColored(r, clWindowText, clWindow, enabled, checked, down, hot, pixels);
}
void PaintWindowArrow(const TRect& r, int32_t direction, bool enabled, bool checked, bool down, bool hot,
                      TPixels* pixels) {
  PaintWindowArrowColored(r, direction, clWindowText, clWindow, enabled, checked, down, hot, pixels);
}
void PaintWindowCaption(const TRect& r, const std::string& text, const TTextAttr& attr, bool enabled,
                        bool checked, bool down, bool hot, TPixels* pixels) {
  PaintWindowCaptionColored(r, text, attr, clWindowText, clWindow, enabled, checked, down, hot, pixels);
}
void PaintWindowFrame(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels) {
  PaintWindowFrameColored(r, clWindowText, clWindow, enabled, checked, down, hot, pixels);
}

void PaintWindowIcon(const TRect& r, const TPixels* icon, bool enabled, bool checked, bool down, bool hot,
                     TPixels* pixels) {
  if (!icon || icon->GetEmpty()) return;
  int32_t x = r.Left + (r.Width() - icon->Width) / 2, y = r.Top + (r.Height() - icon->Height) / 2;
  // Only a hot button that is neither checked nor down lifts its icon. Four overlapping copies of
  // the mask, strongest at (1, 1), soften the shadow, and they go first so that the icon covers
  // them.
  if (enabled && hot && !checked && !down) {
    pixels->ApplyMaskOpacity(x + 1, y + 1, icon, 64, DarkenPixel);
    pixels->ApplyMaskOpacity(x + 2, y + 1, icon, 32, DarkenPixel);
    pixels->ApplyMaskOpacity(x + 1, y + 2, icon, 32, DarkenPixel);
    pixels->ApplyMaskOpacity(x + 2, y + 2, icon, 32, DarkenPixel);
  }
  pixels->DrawOver(x, y, icon);
}

// ---- Flat look ----

void PaintFlatFace(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels) {
  uint8_t level;
  if (checked)
    level = enabled ? 255 : 64;
  else if (enabled && hot)
    level = down ? 224 : 192;
  else
    return;
  if (r.Width() <= 2 || r.Height() <= 2) {
    pixels->LightenRect(r, level);
    return;
  }
  // The body, the side columns and the corners do not overlap, so each pixel is lightened once.
  // The half level softens the corners: 255 becomes 127.
  pixels->LightenRect({r.Left + 1, r.Top, r.Right - 1, r.Bottom}, level);
  pixels->LightenRect({r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, level);
  pixels->LightenRect({r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, level);
  TRect c[4];
  Corners(r, c);
  for (const TRect& q : c) pixels->LightenRect(q, level / 2);
}

void PaintFlatBorder(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels) {
  TRGBA color;
  if (enabled && hot)
    color = ColorToRGBA(clHighlight, checked ? 192 : down ? 128 : 64);
  else if (enabled)
    color = ColorToRGBA(clHighlight, checked ? 96 : 0);
  else
    color = SetRGBAAlpha(Scheme.DisabledText, checked ? 64 : 0);
  // Alpha 0 marks the states without a border: unchecked, and either disabled or not hot.
  if (color.A == 0) return;
  TRect e[4];
  Edges(r.Width(), r.Height(), e);
  for (TRect q : e) pixels->FillRectOver(OffsetRectXY(q, r.Left, r.Top), color);
  TRect c[4];
  Corners(r, c);
  for (const TRect& q : c) pixels->FillRectOver(q, SetRGBAAlpha(color, color.A / 2));
}

void PaintFlatHighlight(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels) {
  if (!((enabled && hot) || checked)) return;
  uint8_t alpha = enabled && hot ? (checked ? 192 : down ? 128 : 64) : (enabled ? 96 : 64);
  pixels->FillRectOver(r, ColorToRGBA(clHighlight, alpha));
}

void PaintFlatCaption(const TRect& r, const std::string& text, const TTextAttr& attr, bool enabled,
                      bool checked, bool down, bool hot, TPixels* pixels) {
  TColor color;
  bool shifted = false;
  if (enabled) {
    if (checked)
      color = clBlack, shifted = true;
    else if (!hot)
      color = SchemeColors.Text;
    else if (down)
      color = BlendColors(clBlack, ColorToRGB(SchemeColors.Text), 32), shifted = true;
    else
      color = BlendColors(clBlack, ColorToRGB(SchemeColors.Text), 64);
  } else if (checked) {
    color = BlendColors(ColorToRGB(SchemeColors.Shadow), ColorToRGB(SchemeColors.DisabledText), 128);
    shifted = true;
  } else {
    color = SchemeColors.DisabledText;
  }
  DrawCaption(r, text, attr, ColorToRGB(color), shifted, pixels);
}

void PaintFlatIcon(const TRect& r, const TPixels* icon, bool enabled, bool checked, bool down, bool hot,
                   TPixels* pixels) {
  if (!icon || icon->GetEmpty()) return;
  int32_t x = r.Left + (r.Width() - icon->Width) / 2, y = r.Top + (r.Height() - icon->Height) / 2;
  if (enabled && hot && !checked && !down) {
    pixels->DarkenFrom(x + 1, y + 1, icon, 32);
    pixels->DarkenFrom(x + 2, y + 1, icon, 16);
    pixels->DarkenFrom(x + 1, y + 2, icon, 16);
    pixels->DarkenFrom(x + 2, y + 2, icon, 16);
  }
  pixels->DrawOver(x, y, icon);
}

void PaintFlatArrow(const TRect& r, int32_t direction, bool enabled, bool checked, bool down, bool hot,
                    TPixels* pixels) {
  TRGBA color;
  int32_t shift = 0;
  if (!enabled) {
    color = SetRGBAAlpha(Scheme.Shadow, 64), shift = checked ? 1 : 0;
  } else if (checked) {
    color = {0, 0, 0, 255}, shift = 1;
  } else if (!hot) {
    color = Scheme.Shadow;
  } else if (down) {
    color = BlendRGBA(TRGBA{0, 0, 0, 255}, Scheme.Text, 32), shift = 1;
  } else {
    // Hot: the arrow as a mask picture with the flat icon shadow under it.
    TPoint pts[3];
    // The points stay relative to (0, 0) because the mask has r's size, so PaintFlatIcon centres
    // it with no offset and lands it on r. The flags passed, enabled and hot alone, are the state
    // in which that method adds its shadow.
    GetArrowPoints(r.Width(), r.Height(), direction, pts);
    TPixels mask(r.Width(), r.Height());
    mask.Clear();
    mask.FillPolygon(3, pts, BlendRGBA(TRGBA{0, 0, 0, 255}, Scheme.Text, 64), true);
    PaintFlatIcon(r, &mask, true, false, false, true, pixels);
    return;
  }
  TPoint pts[3];
  ArrowAt(r, direction, shift, pts);
  pixels->FillPolygon(3, pts, color, true);
}

// ---- Shading, non-client buttons, bevels ----

void PaintVerticalShading(TPixels* pixels, const TRect& r, int32_t size) {
  int32_t h = r.Height();
  if (r.Width() <= 0 || h < 2) return;
  // Strength is 16 for heights up to size and weakens beyond: size 50 in a height of 100 gives 8.
  int32_t strength = size < h ? MulDivRound(16, size, h) : 16;
  for (int32_t i = 0; i < h; ++i) {
    // Stretches the table over the height, so the first row takes 255, the strongest highlight,
    // and the last -255, the strongest shade. A height of 1 would divide by zero here, hence the
    // early return.
    int32_t v = ShadingTable[size_t(MulDivRound(255, i, h - 1))];
    TRect row{r.Left, r.Top + i, r.Right, r.Top + i + 1};
    if (v >= 0)
      pixels->HighlightRect(row, M(Clamp(strength), Clamp(v)));
    else
      pixels->ShadeRect(row, M(Clamp(strength), Clamp(-v)));
  }
}

void PaintHorizontalShading(TPixels* pixels, const TRect& r, int32_t size) {
  int32_t w = r.Width();
  if (w < 2 || r.Height() <= 0) return;
  int32_t strength = size < w ? MulDivRound(16, size, w) : 16;
  for (int32_t i = 0; i < w; ++i) {
    int32_t v = ShadingTable[size_t(MulDivRound(255, i, w - 1))];
    TRect col{r.Left + i, r.Top, r.Left + i + 1, r.Bottom};
    if (v >= 0)
      pixels->HighlightRect(col, M(Clamp(strength), Clamp(v)));
    else
      pixels->ShadeRect(col, M(Clamp(strength), Clamp(-v)));
  }
}

// Expects the button's corner at (0, 0). Raised, the outer ring, the inner ring and the middle are
// lightened by 32, 64 and 48; pressed, only the two rings are darkened and the middle stays as it
// was.
void PaintNCButtonFace(int32_t w, int32_t h, bool visible, bool pressed, TPixels* pixels) {
  if (!visible) return;
  const TRGBA black{0, 0, 0, 255}, white{255, 255, 255, 255};
  if (pressed) {
    pixels->FrameRectApply({0, 0, w, h}, black, 32, DarkenPixel);
    pixels->FrameRectApply({1, 1, w - 1, h - 1}, black, 32, DarkenPixel);
  } else {
    pixels->FrameRectApply({0, 0, w, h}, white, 32, LightenPixel);
    pixels->FrameRectApply({1, 1, w - 1, h - 1}, white, 64, LightenPixel);
    pixels->ApplyRect({2, 2, w - 2, h - 2}, white, 48, LightenPixel);
  }
}

void PaintNCButtonFrame(int32_t w, int32_t h, bool visible, bool pressed, TPixels* pixels) {
  if (!visible) return;
  TRect e[4];
  Edges(w, h, e);
  TRGBA color = pressed ? TRGBA{0, 0, 0, 255} : TRGBA{255, 255, 255, 255};
  TPixelOperator op = pressed ? DarkenPixel : LightenPixel;
  // The strengths swap along with the operator: strong lightening at the top left becomes weak
  // darkening, so the light seems to come from there in both states.
  uint8_t topLeft = pressed ? 48 : 96, bottomRight = pressed ? 96 : 48;
  pixels->ApplyRect(e[0], color, topLeft, op);
  pixels->ApplyRect(e[1], color, topLeft, op);
  pixels->ApplyRect(e[2], color, bottomRight, op);
  pixels->ApplyRect(e[3], color, bottomRight, op);
}

void PaintNCButtonInset(int32_t w, int32_t h, bool visible, bool pressed, TPixels* pixels) {
  if (!visible) return;
  if (pressed)
    pixels->ShadeRectAround({0, 0, w, h}, {1, 1, w - 1, h - 1}, 24);
  else
    pixels->HighlightRectAround({0, 0, w, h}, {1, 1, w - 1, h - 1}, 24);
  pixels->HighlightRect({1, 1, w - 1, h - 1}, 48);
}

// Uses the scheme's shade and highlight instead of black and white, so the bevel follows the tint.
// The corner pixels stay untouched, because Edges leaves them out.
void PaintNCButtonBevel(int32_t w, int32_t h, bool visible, bool pressed, TPixels* pixels) {
  if (!visible) return;
  TRect e[4];
  Edges(w, h, e);
  if (pressed) {
    for (const TRect& q : e) pixels->ShadeRect(q, 24);
  } else {
    pixels->HighlightRect(e[0], 96);
    pixels->HighlightRect(e[1], 96);
    pixels->HighlightRect(e[2], 48);
    pixels->HighlightRect(e[3], 48);
  }
}

void PaintBevel(TPixels* pixels, const TRect& r, int32_t depth) {
  // The top strip takes the top left corner and the bottom strip the bottom right one. The other
  // two corners, where light and shade would meet, stay unpainted.
  TRect left{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, top{r.Left, r.Top, r.Right - 1, r.Top + 1};
  TRect right{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1},
      bottom{r.Left + 1, r.Bottom - 1, r.Right, r.Bottom};
  // The sign of depth only chooses which sides are lit; its size is the strength, capped so that
  // 300 becomes 255 instead of wrapping to 44.
  uint8_t amount = static_cast<uint8_t>(std::min(255, depth < 0 ? -depth : depth));
  if (depth < 0) {
    pixels->ShadeRect(left, amount), pixels->ShadeRect(top, amount);
    pixels->HighlightRect(right, amount), pixels->HighlightRect(bottom, amount);
  } else {
    pixels->HighlightRect(left, amount), pixels->HighlightRect(top, amount);
    pixels->ShadeRect(right, amount), pixels->ShadeRect(bottom, amount);
  }
}

// Draws a sunken frame two pixels wide, shaded at the top and left and lit at the bottom and
// right. The inner ring is shaded harder, 255 against 128, and lit more weakly, 64 against 128. As
// in PaintBevel, each ring leaves its top right and bottom left corners alone.
void PaintPanelFrame(TPixels* pixels, const TRect& r) {
  auto ring = [pixels](const TRect& q, uint8_t shade, uint8_t light) {
    pixels->ShadeRect({q.Left, q.Top + 1, q.Left + 1, q.Bottom - 1}, shade);
    pixels->ShadeRect({q.Left, q.Top, q.Right - 1, q.Top + 1}, shade);
    pixels->HighlightRect({q.Right - 1, q.Top + 1, q.Right, q.Bottom - 1}, light);
    pixels->HighlightRect({q.Left + 1, q.Bottom - 1, q.Right, q.Bottom}, light);
  };
  ring(r, 128, 128);
  ring({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, 255, 64);
}
