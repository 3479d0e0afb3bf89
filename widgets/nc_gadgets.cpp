/*
 * Gives non-client gadgets their default mouse, bounds and painting behaviour and passes a single
 * capture among them. A press calls Capture, which takes the mouse for the widget's window and
 * records the gadget in Holder; letting the button go clicks, then gives the capture back. Release
 * and EndNCCaptureOf clear Holder before anything else runs, so a nested end of capture finds
 * nothing left to end.
 */
#include "widgets/nc_gadgets.h"

#include <algorithm>

#include "foundation/geometry.h"
#include "raster/pixels.h"
#include "widgets/mouse_handler.h"
#include "widgets/widget.h"

namespace {
TNCGadget* Holder = nullptr;

bool OwnerShowing(const TWidget* w) {
  return w && w->HandleAllocated() && IsWindowVisible(w->WindowHandle());
}
}  // namespace

TNCGadget* NCCaptureHolder() { return Holder; }

void EndNCCaptureOf(TWidget* widget) {
  if (Holder && Holder->Widget == widget) {
    TNCGadget* old = Holder;
    Holder = nullptr;
    old->CaptureEnd();
  }
}

TNCGadget::TNCGadget(TWidget* widget) : Widget(widget) {
  if (Widget) Widget->NCGadgets.push_back(this);
}

TNCGadget::~TNCGadget() {
  MouseHandler()->Forget(this);
  if (Holder == this) {
    Holder = nullptr;
    ReleaseCapture();
  }
  if (Widget) {
    auto& list = Widget->NCGadgets;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
  }
}

void TNCGadget::CaptureEnd() {
  if (Down) {
    Down = false;
    Invalidate();
  }
}

void TNCGadget::DblClick(TMouseButton, int32_t, int32_t) {
  Capture();
  Invalidate();
}

void TNCGadget::MouseDown(TMouseButton, int32_t, int32_t) {
  Capture();
  Invalidate();
}

void TNCGadget::MouseUp(TMouseButton, int32_t, int32_t) {
  // Tested before Release: a button let go away from the gadget gives up the capture without a
  // click.
  if (Hot) Click();
  Release();
  Invalidate();
}

void TNCGadget::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  if (left == Left && top == Top && width == Width && height == Height) return;
  TRect old = GetBoundsRect();
  Left = left, Top = top, Width = width, Height = height;
  if (Visible && OwnerShowing(Widget)) Widget->InvalidateNC(UnionRects(old, GetBoundsRect()));
}

void TNCGadget::Paint(TPixels* pixels) {
  TRGBA back;
  // Without a background colour the pixels already there stay.
  if (!BackgroundColor(Widget->Color(), back)) return;
  pixels->FillRect({0, 0, Width, Height}, back);
}

void TNCGadget::Invalidate() {
  if (Visible && OwnerShowing(Widget)) Widget->InvalidateNC(GetBoundsRect());
}

void TNCGadget::Capture() {
  if (Holder == this) return;
  TNCGadget* previous = Holder;
  // Emptied so that an EndNCCaptureOf call arriving during SetCapture does not end the previous
  // holder as well; it is told below.
  Holder = nullptr;
  HWND wnd = Widget->Handle();
  SetCapture(wnd);
  if (GetCapture() == wnd) {
    Holder = this;
    if (previous) previous->CaptureEnd();
    CaptureStart();
  }
}

void TNCGadget::Release() {
  if (Holder != this) return;
  Holder = nullptr;
  ReleaseCapture();
  CaptureEnd();
}

void TNCGadget::SetVisible(bool value) {
  if (value == Visible) return;
  TRect old = Visible ? GetBoundsRect() : TRect{};
  Visible = value;
  if (!value) {
    if (MouseHandler()->Hot == this) MouseHandler()->SetHot(nullptr);
    if (MouseHandler()->Down == this) MouseHandler()->SetDown(nullptr);
    Release();
  }
  VisibleChanged();
  TRect area = value ? UnionRects(old, GetBoundsRect()) : old;
  // Hiding has to repaint the old bounds here, since Invalidate does nothing once Visible is
  // false.
  if (OwnerShowing(Widget)) Widget->InvalidateNC(area);
}
