/*
 * Turns mouse input on a tool box's frame into selection, dragging and hiding, and paints the
 * strip and the button there. A left press stores a grab point in client coordinates and arms
 * tracking; moves are measured against it until the threshold ends tracking and hands the stored
 * point to OnTitleDrag. Release and loss of capture disarm it too. An inactive docked strip is
 * painted as shading over the face colour, any other as a gradient, and the caption goes on top.
 */
#include "widgets/tool_box_title.h"

#include <cstdlib>

#include "foundation/geometry.h"
#include "foundation/lookup_tables.h"
#include "foundation/rgba_colors.h"
#include "platform/colors.h"
#include "raster/display_pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/tool_box.h"

namespace {

TRGBA Opaque(TColor color) { return ColorToRGBA(ColorToRGB(color), 255); }

// TitleSide fills side and tells whether there is one; the short circuit keeps side from being
// read before it was set.
bool IsSideways(const TToolBox* box) {
  TTitleAlign side;
  return box->TitleSide(side) && (side == TTitleAlign::taLeft || side == TTitleAlign::taRight);
}

}  // namespace

// ---- Title ----

TNCTitle::TNCTitle(TToolBox* box) : TNCGadget(box), Box(box) {}

void TNCTitle::DblClick(TMouseButton button, int32_t x, int32_t y) {
  TNCGadget::DblClick(button, x, y);
  Box->TitleDblClick();
}

void TNCTitle::MouseDown(TMouseButton button, int32_t x, int32_t y) {
  TNCGadget::MouseDown(button, x, y);
  Box->SetSelected(true);
  // Gadget point + gadget offset gives window coordinates; the client
  // origin inside the window turns them into client coordinates.
  TRect client = Box->ClientRectInWindow();
  GrabX = x + Left - client.Left;
  GrabY = y + Top - client.Top;
  Tracking = button == mbLeft;
}

void TNCTitle::MouseMove(int32_t x, int32_t y) {
  if (!Tracking) return;
  TRect client = Box->ClientRectInWindow();
  int32_t cx = x + Left - client.Left, cy = y + Top - client.Top;
  // Four pixels on one axis are enough: after a press at (10, 5), a move to (13, 8) is still
  // ignored and one to (14, 5) starts the drag.
  if (std::abs(cx - GrabX) < DragDistanceX && std::abs(cy - GrabY) < DragDistanceY) return;
  // Disarmed before the handler runs, so one press reports at most one drag, and the handler gets
  // the press point, not the present position.
  Tracking = false;
  Release();
  if (Box->OnTitleDrag) Box->OnTitleDrag(Box, GrabX, GrabY);
}

void TNCTitle::MouseUp(TMouseButton button, int32_t x, int32_t y) {
  Tracking = false;
  TNCGadget::MouseUp(button, x, y);
}

// Capture can be lost without a MouseUp; tracking left on would let a later move with no button
// held start a drag.
void TNCTitle::CaptureEnd() {
  Tracking = false;
  TNCGadget::CaptureEnd();
}

void TNCTitle::PaintGradient(TPixels* pixels, const TRect& r, bool) {
  const bool active = Box->IsTitleActive();
  TRGBA caption = Opaque(active ? clActiveCaption : clInactiveCaption);
  TRGBA gradient = Opaque(active ? clGradientActiveCaption : clGradientInactiveCaption);
  TRGBA start = BlendRGBA(caption, gradient, 64), end = BlendRGBA(caption, gradient, 192);
  const bool columns = Box->Kind == tkHorizontal;
  const int32_t length = columns ? r.Width() : r.Height();
  for (int32_t i = 0; i < length; ++i) {
    // The weight climbs from 0 but stops just short of 255: over 100 pixels the last line gets 255
    // * 99 / 100 = 252.
    TRGBA c = BlendRGBA(start, end, static_cast<uint8_t>(255 * i / (length > 0 ? length : 1)));
    TRect line = columns ? TRect{r.Left + i, r.Top, r.Left + i + 1, r.Bottom}
                         : TRect{r.Left, r.Top + i, r.Right, r.Top + i + 1};
    pixels->FillRect(line, c);
  }
}

void TNCTitle::PaintCaption(TPixels* pixels, bool across) {
  const std::string& caption = Box->Caption();
  if (caption.empty()) return;
  const bool active = Box->IsTitleActive();
  TColor color = ColorToRGB(active ? clCaptionText : clInactiveCaptionText);
  // An inactive docked title sits on the face: its text is the face's, faded.
  if (!active && Box->IsDocked()) color = BlendColors(ColorToRGB(Box->Color()), ColorToRGB(clBtnText), 96);
  const int32_t thickness = across ? Width : Height;
  const int32_t length = across ? Height : Width;
  if (length <= 0 || thickness <= 0) return;
  const int32_t end = TextEnd >= 0 && TextEnd < length ? TextEnd : length;
  TTextAttr attr = CaptionTextAttr;
  // Three quarters of the strip less two pixels, negated: a thickness of 20 gives -54 / 4 = -13.
  attr.Height = -(thickness - 2 > 1 ? thickness - 2 : 1) * 3 / 4;
  TRect ink;
  GetTextRect(caption, attr, trDevice, ink);
  // The text is laid out lying in a mask (white on black) at (Inset, Y);
  // a side title turns it a quarter clockwise, reading from the top down.
  TDisplayPixels mask(length, thickness);
  mask.Fill(TRGBA{0, 0, 0, 255});
  mask.TextOut(Inset, (thickness - ink.Height()) / 2, caption, attr, clWhite);
  auto lay = [&](int32_t ox, int32_t oy, TBGRA tint, uint8_t opacity) {
    for (int32_t y = 0; y < thickness; ++y)
      for (int32_t x = 0; x < length; ++x) {
        const uint8_t a = MultiplyTable[mask.GetPixel(x, y).R][opacity];
        if (a == 0) continue;
        const int32_t lx = x + ox, ly = y + oy;
        // Tested after the offset, so the shadow is cut at the same place as the text.
        if (lx >= end) continue;
        // The quarter turn: at thickness 20 and no offset, the text's top row lands in column 19
        // and its x becomes the row.
        const int32_t dx = across ? thickness - 1 - ly : lx, dy = across ? lx : ly;
        TBGRA d = pixels->GetPixel(dx, dy);
        const uint8_t na = uint8_t(255 - a);
        d.B = uint8_t(MultiplyTable[a][tint.B] + MultiplyTable[na][d.B]);
        d.G = uint8_t(MultiplyTable[a][tint.G] + MultiplyTable[na][d.G]);
        d.R = uint8_t(MultiplyTable[a][tint.R] + MultiplyTable[na][d.R]);
        d.A = 255;
        pixels->SetPixel(dx, dy, d);
      }
  };
  if (active) {
    // A soft shadow below and to the right of the text.
    const TBGRA shadow = ColorToPixel(clBlack, 255);
    // The text itself goes down at (1, 0), so the strongest shadow lies one pixel right of and
    // below it; the text is laid last to cover these.
    lay(2, 1, shadow, 64);
    lay(3, 1, shadow, 32);
    lay(2, 2, shadow, 32);
    lay(3, 2, shadow, 32);
  }
  lay(1, 0, ColorToPixel(color, 255), 255);
}

void TNCTitle::Paint(TPixels* pixels) {
  if (!Visible) return;
  const TRect r{0, 0, Width, Height};
  const bool active = Box->IsTitleActive();
  const bool sideways = IsSideways(Box);
  const bool title = Box->HasTitle();
  if (Box->IsDocked() && !active) {
    // Shaded across the strip, then a light frame.
    const int32_t length = sideways ? Width : Height;
    pixels->FillRect(r, Opaque(Box->Color()));
    for (int32_t i = 0; i < length; ++i) {
      // At a length of 20 the level rises from 0 to 15 under a title, and falls from 32 to 17 on a
      // strip without one.
      int32_t level = title ? 16 * i / length : 32 - 16 * i / length;
      TRect line = sideways ? TRect{i, 0, i + 1, Height} : TRect{0, i, Width, i + 1};
      pixels->ShadeRect(line, static_cast<uint8_t>(level));
    }
    pixels->ShadeRectAround(r, InflateRectXY(r, -1, -1), 8);
  } else {
    PaintGradient(pixels, r, !sideways);
  }
  if (title) PaintCaption(pixels, sideways);
}

// ---- Close button ----

TNCClose::TNCClose(TToolBox* box) : TNCGadget(box), Box(box) {}

void TNCClose::Click() {
  if (Box->Visible()) Box->SetVisible(false);
}

void TNCClose::Paint(TPixels* pixels) {
  if (!Visible) return;
  const bool pressed = Down && Hot;
  if (Box->IsDocked()) {
    PaintNCButtonFace(Width, Height, true, pressed, pixels);
    PaintNCButtonInset(Width, Height, true, pressed, pixels);
  } else {
    PaintNCButtonFace(Width, Height, true, pressed, pixels);
    PaintNCButtonBevel(Width, Height, true, pressed, pixels);
  }
  // The cross, one pixel lower and to the right while pressed.
  const bool active = Box->IsTitleActive();
  const int32_t shift = pressed ? 1 : 0;
  const int32_t size = Width < Height ? Width : Height;
  const int32_t from = size / 4 + shift, to = size - size / 4 + shift;
  const TRGBA ink = Opaque(active ? clCaptionText : clInactiveCaptionText);
  for (int32_t i = from; i < to; ++i) {
    // j mirrors i within the span: at size 16 unpressed the span is 4 to 11, so row 4 gets columns
    // 4 and 11, and row 11 the same pair swapped.
    int32_t j = to - 1 - (i - from);
    if (Box->IsDocked() && !active) {
      uint8_t level = Hot ? 128 : 64;
      pixels->ShadeRect({i, i, i + 1, i + 1}, level);
      pixels->ShadeRect({j, i, j + 1, i + 1}, level);
    } else {
      pixels->FillRect({i, i, i + 1, i + 1}, ink);
      pixels->FillRect({j, i, j + 1, i + 1}, ink);
    }
  }
}
