/*
 * Gives windowless controls their painting, mouse state and design mode. WndProc is the hub: it
 * offers a message to the design hook first, then keeps the shared mouse handler's Down and Hot in
 * step, and last passes on to the inherited handling what it has not answered itself. Painting
 * arrives either as a render request with the widget's pixels or as a plain paint with a device
 * context, and both end in the virtual Paint.
 */
#include "widgets/gadgets.h"

#include "foundation/geometry.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "raster/display_pixels.h"
#include "raster/text_attributes.h"
#include "widgets/appearance.h"
#include "widgets/menu.h"
#include "widgets/mouse_handler.h"
#include "widgets/widget.h"
#include "widgets/widget_messages.h"

constinit const TControlClass TGadget::Class{"TGadget", &TControl::Class, NewControl<TGadget>};
constinit const TControlClass TFlatGadget::Class{"TFlatGadget", &TGadget::Class, NewControl<TFlatGadget>};

namespace {
bool IsPress(uint32_t msg) {
  // The second press of a double click arrives as a double-click message in place of a button-down
  // one, so both kinds count as presses.
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_XBUTTONDOWN ||
         msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK ||
         msg == WM_XBUTTONDBLCLK;
}
bool IsRelease(uint32_t msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP || msg == WM_XBUTTONUP;
}
}  // namespace

TGadget::TGadget(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 32, 32);
  SetShowHint(true);
}

// The mouse handler may still point to this gadget as Hot or Down, so it must drop it before the
// object is gone.
TGadget::~TGadget() { MouseHandler()->Forget(this); }

void TGadget::SetChecked(bool value) {
  // An unchanged value stops here, so CheckedChanged and its repaint run for real changes only.
  if (value == FChecked) return;
  FChecked = value;
  CheckedChanged();
}

void TGadget::AutoRepeat() {
  // Enabled is asked at every repeat, so a gadget that its own OnExecute disables stops executing.
  if (Enabled()) Execute();
}

bool TGadget::MouseWheel(TShiftState, int32_t, int32_t, int32_t) { return false; }

void TGadget::Execute() {
  if (OnExecute) OnExecute(this);
}

void TGadget::BeginDesign(TDesignHookEvent hook) {
  // A second call while designing is ignored: the first hook stays until EndDesign.
  if (FIsDesigning) return;
  FIsDesigning = true;
  DesignHook = hook;
  Invalidate();
}

void TGadget::EndDesign() {
  if (!FIsDesigning) return;
  FIsDesigning = false;
  DesignHook = {};
  Invalidate();
}

void TGadget::Paint(TPixels* pixels) {
  TRect r{0, 0, Width(), Height()};
  TTextAttr attr;
  TextAttrFromFont(*Font(), attr);
  bool enabled = Enabled();
  if (Color() == clWindow) {
    PaintWindowFill(r, enabled, FChecked, Down, Hot, pixels);
    PaintWindowCaption(r, Caption(), attr, enabled, FChecked, Down, Hot, pixels);
    PaintWindowFrame(r, enabled, FChecked, Down, Hot, pixels);
  } else {
    PaintFlatFace(r, enabled, FChecked, Down, Hot, pixels);
    PaintFlatCaption(r, Caption(), attr, enabled, FChecked, Down, Hot, pixels);
    PaintFlatBorder(r, enabled, FChecked, Down, Hot, pixels);
  }
}

bool TGadget::GetPreferredSize(int32_t&, int32_t&) { return false; }

void TGadget::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (Enabled()) Execute();
  TControl::MouseDown(button, shift, x, y);
}

void TGadget::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TControl::MouseUp(button, shift, x, y);
  if (button == mbRight && IsXYInRect(ClientRect(), x, y)) PopupControlMenu(this, x, y);
}

// A gadget painted the class library's way (its parent is no widget).
void TGadget::PaintAlone(HDC dc) {
  if (!dc) return;
  TRect own{0, 0, Width(), Height()};
  // Only the part to be repainted is rendered: a 32 by 32 gadget under a clip from (10, 10) to
  // (50, 50) gives an area from (10, 10) to (32, 32), so 22 by 22 pixels.
  TRect area = dc->IsClipped() ? IntersectRects(dc->GetClipRect(), own) : own;
  // A clip that misses the gadget gives an empty area; the whole gadget is then rendered instead.
  if (IsEmptyRect(area)) area = own;
  TDisplayPixels pixels(area.Width(), area.Height());
  TRGBA back;
  if (Parent()) {
    // What the parent painted under the gadget, made opaque.
    pixels.Canvas()->CopyRect({0, 0, area.Width(), area.Height()}, *dc, area);
    // The copy must have reached the pixels before FillAlpha changes them directly.
    pixels.Canvas()->Flush();
    pixels.FillAlpha(pixels.Bounds, 255);
  } else if (BackgroundColor(Color(), back)) {
    pixels.Fill(back);
  } else {
    pixels.Clear();
  }
  // Lets Paint work in gadget coordinates: for an area starting at (10, 10) the gadget's point
  // (10, 10) lands on the buffer's (0, 0).
  pixels.Origin = {-area.Left, -area.Top};
  Paint(&pixels);
  pixels.DrawTo(dc, area, cmSrcCopy);
}

void TGadget::WndProc(TMessage& message) {
  if (DesignHook && DesignHook(this, 0, message)) return;
  uint32_t msg = message.Msg;
  // Down is settled before the inherited handling at the end, so the mouse methods called from
  // there already find the new state.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    if (IsPress(msg)) {
      MouseHandler()->SetDown(this);
    } else if (IsRelease(msg)) {
      // Only the gadget that is down may clear the state; a release over another one leaves it
      // alone.
      if (MouseHandler()->Down == this) MouseHandler()->SetDown(nullptr);
    } else if (message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
      // A button still held while the pointer moves here makes this gadget the one that is down,
      // even when the press began elsewhere.
      MouseHandler()->SetDown(this);
    } else if (MouseHandler()->Down == this) {
      // No left, right or middle button is held any more, so a release that did not arrive here is
      // made up for.
      MouseHandler()->SetDown(nullptr);
    }
  }
  switch (msg) {
    case CM_MOUSEENTER: {
      // While another object holds the capture nothing else gets hot.
      TObject* capture = GetCaptureObject();
      // A gadget that is already hot keeps that state until its own leave message clears it.
      if (!MouseHandler()->Hot && (!capture || capture == this)) MouseHandler()->SetHot(this);
      break;
    }
    case CM_MOUSELEAVE:
      if (MouseHandler()->Hot == this) MouseHandler()->SetHot(nullptr);
      break;
    case WM_CAPTURECHANGED:
      CaptureLost();
      break;
    case WM_WIDGET_RENDER: {
      // WParam carries the caller's pixels, which are sized here to the gadget. Result 1 reports
      // that it was painted; without pixels Result stays as it was.
      auto* pixels = reinterpret_cast<TPixels*>(message.WParam);
      if (!pixels) return;
      pixels->SetSize(Width(), Height());
      Paint(pixels);
      message.Result = 1;
      return;
    }
    case WM_PAINT:
      PaintAlone(reinterpret_cast<HDC>(message.WParam));
      return;
    case CM_CURSORCHANGED:
      // Under a capture the window is asked when the capture ends.
      if (!GetCapture()) ShowCursorNow();
      break;
    case CM_FONTCHANGED:
    case CM_SYSCOLORCHANGE:
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    default:
      break;
  }
  TControl::WndProc(message);
}

void TGadget::ShowCursorNow() {
  // A cursor change matters at once only if this gadget is the one under the pointer and the
  // parent has a window to take the message.
  if (Parent() && Parent()->HandleAllocated() && FindDragTarget(GetCursorPos(), false) == this)
    Parent()->Perform(WM_SETCURSOR, Parent()->WindowHandle(), HTCLIENT);
}

void TFlatGadget::MouseEnter() {
  if (Enabled()) Invalidate();
  TGadget::MouseEnter();
}

void TFlatGadget::MouseLeave() {
  if (Enabled()) Invalidate();
  TGadget::MouseLeave();
}

void TFlatGadget::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  // Comes before the inherited call because that runs Execute, which may disable the gadget and so
  // change the answer of Enabled.
  if (Enabled()) Invalidate();
  TGadget::MouseDown(button, shift, x, y);
}

void TFlatGadget::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (Enabled()) Invalidate();
  TGadget::MouseUp(button, shift, x, y);
}
