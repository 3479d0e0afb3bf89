/*
 * Paints controls into a canvas by sending them the ordinary paint messages with that canvas as
 * the device context, and works out positions by walking up the parents. A snapshot makes a bitmap
 * and hands a windowed control to the recursive tree painter, while a windowless one is painted
 * directly over its parent's background. Each painting level saves origin and clipping first, so
 * siblings start from the same state.
 */
#include "widgets/window_services.h"

#include <memory>

#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/messages.h"

namespace {

// Keeps the canvas's origin and clipping for a scope.
class TCanvasState {
 public:
  explicit TCanvasState(TCanvas* canvas)
      : Canvas(canvas),
        Origin(canvas->GetOrigin()),
        Clipped(canvas->IsClipped()),
        Clip(canvas->GetClipRect()) {}
  ~TCanvasState() {
    // The origin goes back before the clip, so the rectangle is set under the origin it was read
    // under.
    Canvas->SetOrigin(Origin);
    if (Clipped)
      Canvas->SetClipRect(Clip);
    else
      Canvas->ResetClip();
  }
  TCanvasState(const TCanvasState&) = delete;
  TCanvasState& operator=(const TCanvasState&) = delete;

 private:
  TCanvas* Canvas;
  TPoint Origin;
  bool Clipped;
  TRect Clip;
};

WPARAM DCParam(HDC dc) { return reinterpret_cast<WPARAM>(dc); }

// The offset of a control's client area inside its own window (0 for a windowless one).
TPoint ClientOffset(TControl* control) {
  if (TWinControl* windowed = dynamic_cast<TWinControl*>(control)) {
    TRect client = windowed->ClientRectInWindow();
    return {client.Left, client.Top};
  }
  return {0, 0};
}

void UpdateTree(TWinControl* control) {
  control->Update();
  for (int32_t i = 0; i < control->ControlCount(); ++i) {
    TWinControl* child = dynamic_cast<TWinControl*>(control->Controls(i));
    if (child && child->Visible() && child->HandleAllocated()) UpdateTree(child);
  }
}

}  // namespace

void PaintControlTo(int32_t dx, int32_t dy, TWinControl* control, bool withFrame, HDC dc) {
  if (!control || !dc) return;
  TCanvasState state(dc);
  dc->MoveOrigin(dx, dy);
  // The frame first: the layer paints a window's band with WM_NCPAINT in
  // window coordinates, the client area left out; it does not print windows.
  TRect client = control->ClientRectInWindow();
  // The inner scope ends the exclusion of the client area; otherwise the background and content
  // painted next would be clipped away.
  if (withFrame) {
    TCanvasState frame(dc);
    dc->ExcludeClipRect(client);
    control->Perform(WM_NCPAINT, DCParam(dc), 0);
  }
  if (client.Width() > 0 && client.Height() > 0) {
    // Without the frame the client area itself lands on (dx, dy), so no shift past the border is
    // made.
    if (withFrame) dc->MoveOrigin(client.Left, client.Top);
    dc->IntersectClipRect({0, 0, client.Width(), client.Height()});
    control->Perform(WM_ERASEBKGND, DCParam(dc), 0);
    control->Perform(WM_PAINT, DCParam(dc), 0);
    for (int32_t i = 0; i < control->ControlCount(); ++i) {
      TWinControl* child = dynamic_cast<TWinControl*>(control->Controls(i));
      // Children are painted after their parent's content, in index order, so later ones cover
      // earlier ones. Their Left and Top count from the client origin, which is the canvas origin
      // by now.
      if (child && child->Visible() && child->Parent() == control)
        PaintControlTo(child->Left(), child->Top(), child, true, dc);
    }
  }
}

TBitmap* SnapshotControl(TControl* control, bool withFrame) {
  if (!control) return nullptr;
  TWinControl* windowed = dynamic_cast<TWinControl*>(control);
  int32_t width = control->Width(), height = control->Height();
  if (windowed && !withFrame) {
    width = windowed->ClientRectInWindow().Width();
    height = windowed->ClientRectInWindow().Height();
  }
  // Negative sizes become 0. The unique_ptr holds the bitmap until release, so an exception while
  // painting does not leak it.
  auto bitmap = std::make_unique<TBitmap>(width > 0 ? width : 0, height > 0 ? height : 0, pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  if (windowed) {
    PaintControlTo(0, 0, windowed, withFrame, canvas);
    return bitmap.release();
  }
  canvas->Brush.SetColor(ColorToRGB(clWindow));
  canvas->Brush.SetStyle(bsSolid);
  canvas->FillRect({0, 0, width, height});
  if (TWinControl* parent = control->Parent()) {
    TCanvasState state(canvas);
    // Shifted back by the control's position, the parent paints in its own coordinates and the
    // part behind the control falls on (0, 0). The clip is in parent coordinates too.
    canvas->MoveOrigin(-control->Left(), -control->Top());
    canvas->IntersectClipRect(
        {control->Left(), control->Top(), control->Left() + width, control->Top() + height});
    parent->Perform(WM_ERASEBKGND, DCParam(canvas), 0);
  }
  control->Perform(WM_PAINT, DCParam(canvas), 0);
  return bitmap.release();
}

TPoint GetClientOriginInForm(TControl* control) {
  if (!control || !control->Parent()) return {0, 0};
  TPoint result = ClientOffset(control);
  for (TControl* c = control; c->Parent(); c = c->Parent()) {
    result.X += c->Left();
    result.Y += c->Top();
    // The top-level parent's own client offset is left out, since the result counts from its
    // client origin. A windowless control at Left 10 in a panel at Left 20 with a 2-pixel border
    // gives 10 + 2 + 20 = 32.
    if (c->Parent()->Parent()) {
      TPoint offset = ClientOffset(c->Parent());
      result.X += offset.X;
      result.Y += offset.Y;
    }
  }
  return result;
}

TPoint GetPositionInForm(TControl* control) {
  if (!control || !control->Parent()) return {0, 0};
  // For a parent that is itself top-level this is (0, 0), leaving plain Left and Top.
  TPoint origin = GetClientOriginInForm(control->Parent());
  return {origin.X + control->Left(), origin.Y + control->Top()};
}

void UpdateThreadWindows() {
  if (!Screen) return;
  for (int32_t i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (form && form->Visible() && form->HandleAllocated()) UpdateTree(form);
  }
}
