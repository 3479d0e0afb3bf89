// TWinControl's window side: what the control asks of its window, handed to
// the installed window system. A control has a window while it has a handle.
// (Attach is in window_handles.cpp, with the handle registry.)
#include <algorithm>

#include "platform/controls.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/window_registry.h"
#include "platform/window_system.h"

namespace {
// Borrowed, not owned: the installed object must outlive its use here.
TWindowSystem* Installed = nullptr;

TRect Offset(const TRect& r, const TPoint& by) {
  return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

// Rectangles that don't meet give a zero or negative width or height, so the caller must test the
// result before using it.
TRect Intersection(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}
}  // namespace

TWindowSystem& WindowSystem() {
  if (!Installed) throw EInvalidOperation("No window system has been started");
  return *Installed;
}

void SetWindowSystem(TWindowSystem* system) { Installed = system; }

bool HasWindowSystem() { return Installed != nullptr; }

void TWindowAccess::Gone(TWinControl* control) { control->WindowHandleGone(); }

void TWindowAccess::ShowInside(TWinControl* control) { control->UpdateShowingTo(true); }

// Clears the control's side only and asks nothing of the window system. The registry entry goes
// first, while FHandle still holds the key to it.
void TWinControl::WindowHandleGone() {
  ForgetHandle(FHandle);
  FHandle = 0;
  FWindow = nullptr;
  FShowing = false;
}

// The handle is not set here: the back-end reports it through TWindowAccess::Attach.
void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  WindowSystem().CreateWindow(*this, params);
}

void TWinControl::DestroyWindowHandle() {
  if (!FHandle) return;
  // Must run before the window goes, while the handle still finds this control, so that the
  // capture is given up in order.
  WindowDestroying(this);
  WindowSystem().DestroyWindow(*this);
}

void TWinControl::ApplyWindowBounds() {
  if (FHandle) WindowSystem().PlaceWindow(*this);
}

void TWinControl::SetWindowText() {
  if (FHandle) WindowSystem().SetWindowTitle(*this, Text());
}

void TWinControl::ShowingChanged() {
  if (FHandle) WindowSystem().ShowWindow(*this, FShowing);
}

// Without a window of its own, a control with a parent falls back on the windowless way of
// repainting; one with neither does nothing.
void TWinControl::Invalidate() {
  if (FHandle)
    WindowSystem().InvalidateWindow(*this, FClientInWindow);
  else if (FParent)
    TControl::Invalidate();
}

void TWinControl::InvalidateRect(const TRect& rect) {
  if (!FHandle || rect.Width() <= 0 || rect.Height() <= 0) return;
  // Rect is in client coordinates. It is shifted to window coordinates, then clipped to keep the
  // repaint off the non-client margins: with the client at (2, 2, 102, 52), (90, 40, 120, 60)
  // becomes (92, 42, 122, 62) and then (92, 42, 102, 52).
  TRect area = Intersection(Offset(rect, {FClientInWindow.Left, FClientInWindow.Top}), FClientInWindow);
  if (area.Width() > 0 && area.Height() > 0) WindowSystem().InvalidateWindow(*this, area);
}

void TWinControl::InvalidateNC(const TRect& rect) {
  if (!FHandle || rect.Width() <= 0 || rect.Height() <= 0) return;
  WindowSystem().InvalidateWindow(*this, rect);
}

void TWinControl::InvalidateWithChildren() {
  if (!FHandle) return;
  InvalidateNC({0, 0, Width(), Height()});
  // Windowless children are skipped. A windowed child without a handle returns at once, and its
  // own children are not visited.
  for (int32_t i = 0; i < ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(Controls(i))) child->InvalidateWithChildren();
}

void TWinControl::Update() {
  if (FHandle) WindowSystem().UpdateWindow(*this);
}

// The handle test comes first, so a control without a window answers false even when no window
// system is installed.
bool TWinControl::Focused() const { return FHandle && WindowSystem().WindowHasFocus(*this); }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
    return;
  }
  // In a top-level window that is no form (a floating tool window) the
  // window system gives the focus, as it does to the controls of a form.
  TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  // Either a foreign window holds this control or the topmost parent already has a window. The ::
  // picks the handle function over this method of the same name.
  if (FParentWindow || top->HandleAllocated()) {
    ::SetFocus(Handle());
    return;
  }
  throw EInvalidOperation("Control '" + Name + "' has no parent window");
}

void ApplyCursor(TWinControl* control, TCursor cursor) {
  if (!control || !control->WindowHandle()) return;
  if (Screen && Screen->HasCursor(cursor)) {
    const TCursorImage& image = Screen->FCursorImages.at(cursor);
    // The picture only points into the pixels Screen keeps, so that image must stay in place
    // during the call.
    TCursorPicture picture{image.Bits.data(), image.Width, image.Height, image.HotSpot};
    WindowSystem().ShowCursor(*control, cursor, &picture);
    return;
  }
  WindowSystem().ShowCursor(*control, cursor, nullptr);
}
