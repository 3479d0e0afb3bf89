#pragma once
// The look of widgets and gadgets: the colour scheme derived from the system
// colours (optionally tinted toward the background picture), the shade and
// highlight kernels installed into the picture unit, the interface fonts, and
// the painting of control states (normal, hot, down, checked, disabled) in the
// window look (controls whose Color is clWindow) and the flat look.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/rgba_colors.h"
#include "raster/pixels.h"
#include "raster/text_attributes.h"

// The states a gadget is painted in, also the frame order of a tool skin.
enum TGadgetState : uint8_t { gsNormal = 0, gsHot = 1, gsDown = 2, gsDisabled = 3 };

struct TColorScheme {
  TRGBA Shadow;
  TRGBA Face;
  TRGBA Highlight;
  TRGBA Text;
  TRGBA DisabledText;
};
struct TSchemeColors {
  TColor Shadow = 0;
  TColor Face = 0;
  TColor Highlight = 0;
  TColor Text = 0;
  TColor DisabledText = 0;
};

extern TColorScheme SystemScheme;
extern TColorScheme Scheme;
extern TSchemeColors SchemeColors;
extern TTextAttr CaptionTextAttr;
extern TTextAttr MessageTextAttr;
extern TTextAttr UITextAttr;
extern TColor MenuBarColor;
// Per-channel (red, green, blue) amounts of the shade and highlight kernels.
extern std::array<std::array<uint8_t, 256>, 3> ShadeAmounts;
extern std::array<std::array<uint8_t, 256>, 3> HighlightAmounts;
// 255 - 2i: lightening at the top of a shading, darkening at the bottom.
extern std::array<int32_t, 256> ShadingTable;
// The ramp of the system scheme (the picture unit holds the current one).
extern std::array<TRGBA, 256> SystemSchemeRamp;
// Shades the destination toward the scheme's shadow, weighted by source alpha.
extern TPixelOperator ShadeOperator;

// Builds the scheme, fonts and tables; called once at start-up (and safe to
// call again).
void InitializeAppearance();

bool HasCursorShadow();
bool HasDropShadow();
uint8_t Luminance(TRGBA color);
// Alpha 0: no tint.
void SetSchemeTint(TRGBA tint);
void ComputeScheme(TRGBA tint, bool& dark);
// The nearest colour a reduced-colour display shows; on our displays (32 bits)
// the colour itself, opaque.
TRGBA PaletteMatch(TColor color);
// 256 opaque colours from black over the shadow, face and highlight to white
// (dark: from the face over the highlight to white).
void BuildSchemeRamp(TRGBA shadow, TRGBA face, TRGBA highlight, bool dark, std::array<TRGBA, 256>& ramp);
// One channel's table from face channel F toward target T.
void BuildTintTable(uint8_t f, uint8_t t, bool isHighlight, bool& lighten, std::array<uint8_t, 256>& table);

// Arrow directions.
enum : int32_t { adLeft = 0, adUp = 1, adRight = 2, adDown = 3, adPoint = 4 };
// The three corners of an arrow in a W x H rectangle at (0, 0).
void GetArrowPoints(int32_t width, int32_t height, int32_t direction, TPoint points[3]);

// Window look.
void PaintWindowFillColored(const TRect& r, TColor c, TColor b, bool enabled, bool checked, bool down,
                            bool hot, TPixels* pixels);
void PaintWindowFrameColored(const TRect& r, TColor c, TColor b, bool enabled, bool checked, bool down,
                             bool hot, TPixels* pixels);
void PaintWindowCaptionColored(const TRect& r, const std::string& text, const TTextAttr& attr, TColor c,
                               TColor b, bool enabled, bool checked, bool down, bool hot, TPixels* pixels);
void PaintWindowArrowColored(const TRect& r, int32_t direction, TColor c, TColor b, bool enabled,
                             bool checked, bool down, bool hot, TPixels* pixels);
void PaintWindowFill(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels);
void PaintWindowArrow(const TRect& r, int32_t direction, bool enabled, bool checked, bool down, bool hot,
                      TPixels* pixels);
void PaintWindowCaption(const TRect& r, const std::string& text, const TTextAttr& attr, bool enabled,
                        bool checked, bool down, bool hot, TPixels* pixels);
void PaintWindowIcon(const TRect& r, const TPixels* icon, bool enabled, bool checked, bool down, bool hot,
                     TPixels* pixels);
void PaintWindowFrame(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels);

// Flat look.
void PaintFlatFace(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels);
void PaintFlatIcon(const TRect& r, const TPixels* icon, bool enabled, bool checked, bool down, bool hot,
                   TPixels* pixels);
void PaintFlatCaption(const TRect& r, const std::string& text, const TTextAttr& attr, bool enabled,
                      bool checked, bool down, bool hot, TPixels* pixels);
void PaintFlatArrow(const TRect& r, int32_t direction, bool enabled, bool checked, bool down, bool hot,
                    TPixels* pixels);
void PaintFlatBorder(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels);
void PaintFlatHighlight(const TRect& r, bool enabled, bool checked, bool down, bool hot, TPixels* pixels);

void PaintVerticalShading(TPixels* pixels, const TRect& r, int32_t size);
void PaintHorizontalShading(TPixels* pixels, const TRect& r, int32_t size);

// Parts of a non-client button in (0, 0, W, H); nothing when not Visible.
void PaintNCButtonFace(int32_t width, int32_t height, bool visible, bool pressed, TPixels* pixels);
void PaintNCButtonFrame(int32_t width, int32_t height, bool visible, bool pressed, TPixels* pixels);
void PaintNCButtonInset(int32_t width, int32_t height, bool visible, bool pressed, TPixels* pixels);
void PaintNCButtonBevel(int32_t width, int32_t height, bool visible, bool pressed, TPixels* pixels);

// Depth < 0 sunken, >= 0 raised.
void PaintBevel(TPixels* pixels, const TRect& r, int32_t depth);
// The two-ring sunken client edge.
void PaintPanelFrame(TPixels* pixels, const TRect& r);
