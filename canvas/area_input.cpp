// TArea: the pen history and the routing of mouse, pen, key, wheel, focus and
// capture input to the current tool.
#include <algorithm>
#include <climits>

#include "canvas/area.h"
#include "canvas/task.h"
#include "foundation/numbers.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/window_api.h"
#include "widgets/mouse_handler.h"

// ---- Pen history ----

int32_t TArea::UpdateSamples() {
  const int32_t w = Geometry.ImageWidth, h = Geometry.ImageHeight;
  const int32_t zw = Geometry.ZoomedWidth, zh = Geometry.ZoomedHeight;
  TPenSample s;
  s.ScreenX = Tablet->X;
  s.ScreenY = Tablet->Y;
  s.Pressure = Tablet->Pressure;
  if (zw != 0 && zh != 0) {
    // 16.16 fixed point with a 64-bit product: W shl 16 stays below 2^31.
    // Far outside a zoomed-out large picture the position is clamped to the
    // 16.16 range (pixels -32768..32767) rather than wrapping.
    auto fixed = [](int64_t value) {
      return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    s.X = fixed(int64_t(Tablet->X - ImageRect.Left) * (int64_t(w) << 16) / zw);
    s.Y = fixed(int64_t(Tablet->Y - ImageRect.Top) * (int64_t(h) << 16) / zh);
  }
  TPenSample& newest = Samples[3];
  if (s.ScreenX == newest.ScreenX && s.ScreenY == newest.ScreenY && s.X == newest.X && s.Y == newest.Y) {
    if (s.Pressure == newest.Pressure) return 0;
    newest.Pressure = s.Pressure;
    return 1;
  }
  for (size_t i = 0; i < 3; ++i) Samples[i] = Samples[i + 1];
  Samples[3] = s;
  return 2;
}

void TArea::TabletMessage(TMessage& message) {
  message.Result = 0;
  if (!TTablet::FromMessage(message, Tablet.get())) return;
  switch (message.Msg) {
    case WM_TABLET_DOWN:
      UpdateSamples();
      // A stroke's history begins at the press: where the pointer hovered
      // before it must not bend the stroke's first segment into a hook.
      Samples.fill(Samples[3]);
      if (Task) {
        Task->PenDown();
        Task->PenMove(pkStroke);
      }
      break;
    case WM_TABLET_UP:
      UpdateSamples();
      if (Task) {
        Task->PenUp();
        Task->PenMove(pkStroke);
      }
      break;
    default: {
      int32_t kind = UpdateSamples();
      if (kind != 0 && Task) Task->PenMove(kind);
      break;
    }
  }
}

void TArea::TakePointerPlace() {
  const TPoint p = ScreenToClient(GetCursorPos());
  Tablet->MouseMove(this, p.X, p.Y, Tablet->Shift.Keys());
}

void TArea::FollowStillPointer() {
  // During a stroke the pointer's own moves and the edge scrolling lead.
  if (IsInLayout || IsSettingTask || !Task || !HandleAllocated() || Tablet->Mode != tmNone) return;
  TMouseHandler* handler = MouseHandler();
  if (handler->Hot != this) return;
  TObject* under = ObjectAtPoint(GetCursorPos(), nullptr);
  if (under != this) {
    // The area went from under the pointer: its tool hides what follows the
    // pointer now, not at the mouse handler's next look.
    TObject* capture = GetCaptureObject();
    handler->SetHot(capture && capture != under ? nullptr : under);
    return;
  }
  TakePointerPlace();
}

void TArea::FollowDragPointer() {
  // Panning keeps the picture under the pointer; its moves are its own.
  if (!Task || Panning || !HandleAllocated() || GetCapture() != WindowHandle()) return;
  const TPoint p = ScreenToClient(GetCursorPos());
  MouseMove(Tablet->Shift, p.X, p.Y);
}

// ---- Mouse ----

void TArea::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (CanFocus() && !Focused()) SetFocus();
  Tablet->MouseDown(this, x, y, shift, button);
  if (Task) Task->MouseDown(button, shift, x, y);
  TScrollingWidget::MouseDown(button, shift, x, y);
  if (HandleAllocated() && GetCapture() != WindowHandle()) SetCapture(WindowHandle());
}

void TArea::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  Tablet->MouseMove(this, x, y, shift);
  if (Task) Task->MouseMove(shift, x, y);
  TScrollingWidget::MouseMove(shift, x, y);
}

void TArea::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  Tablet->MouseUp(this, x, y, shift, button);
  if (Task) Task->MouseUp(button, shift, x, y);
  TScrollingWidget::MouseUp(button, shift, x, y);
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
}

bool TArea::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (!Task) return TScrollingWidget::DoMouseWheel(shift, wheelDelta, mousePos);
  Task->MouseWheel(shift, wheelDelta, mousePos);
  TScrollingWidget::DoMouseWheel(shift, wheelDelta, mousePos);
  return true;
}

void TArea::MouseEnter() {
  TScrollingWidget::MouseEnter();
  // The area may come under a still pointer (a box beside it closed): the
  // pen history takes where the pointer is before the tool shows anything there.
  if (Task && !IsSettingTask && HandleAllocated() && Tablet->Mode == tmNone) TakePointerPlace();
  if (Task) Task->MouseEnter();
}

void TArea::MouseLeave() {
  TScrollingWidget::MouseLeave();
  if (Task) Task->MouseLeave();
}

// ---- Keys and focus ----

void TArea::KeyDown(uint16_t& key, TShiftState shift) {
  if (Task) Task->KeyDown(key, shift);
  TScrollingWidget::KeyDown(key, shift);
}

void TArea::KeyUp(uint16_t& key, TShiftState shift) {
  if (Task) Task->KeyUp(key, shift);
  TScrollingWidget::KeyUp(key, shift);
}

void TArea::FocusChanged() {
  TScrollingWidget::FocusChanged();
  if (Task) Task->FocusChanged();
}

// ---- Messages ----

void TArea::ContextMenu(TMessage& message) {
  TScrollingWidget::WndProc(message);
  if (message.Result != 0 || !PopupMenu() || !OnPopupMenu) return;
  const TPoint pos = LParamToPoint(message.LParam);
  if (pos.X >= 0 || pos.Y >= 0) return;
  // The menu key: the menu opens where the tool points.
  SendCancelMode();
  const TRect r = ClientRect();
  TPoint p{(r.Left + r.Right - 1) / 2, (r.Top + r.Bottom - 1) / 2};
  if (Task) Task->GetPopupPoint(p);
  OnPopupMenu(this, PopupMenu(), ClientToScreen(p));
  message.Result = 1;
}

void TArea::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_TABLET_DOWN:
    case WM_TABLET_UP:
    case WM_TABLET_MOVE:
      TabletMessage(message);
      return;
    case WM_MBUTTONUP:
      // Panning swallows the release; the tablet and the tool still see it.
      if (Panning) {
        const TPoint p = LParamToPoint(message.LParam);
        const TShiftState shift = KeysToShiftState(static_cast<uint32_t>(message.WParam));
        Tablet->MouseUp(this, p.X, p.Y, shift, mbMiddle);
        if (Task) Task->MouseUp(mbMiddle, shift, p.X, p.Y);
      }
      break;
    case WM_CAPTURECHANGED:
      TScrollingWidget::WndProc(message);
      if (HWND(message.LParam) != WindowHandle()) {
        if (Task) Task->CaptureLost();
        // A stroke whose release will never arrive ends here, so the next
        // press starts a new one.
        if (Tablet->Mode != tmNone) Tablet->MouseUp(nullptr, Tablet->X, Tablet->Y, Tablet->Shift, mbLeft);
      }
      return;
    case WM_SIZE:
      TScrollingWidget::WndProc(message);
      UpdateGeometry(false);
      if (HandleAllocated()) Invalidate();
      return;
    case WM_MOVE:
      TScrollingWidget::WndProc(message);
      FollowStillPointer();
      return;
    case WM_CONTEXTMENU:
      ContextMenu(message);
      return;
    case WM_RBUTTONUP: {
      // The tool sees the release first; a tool that gave the area a menu
      // has it opened where the button was let go.
      TScrollingWidget::WndProc(message);
      const TPoint p = LParamToPoint(message.LParam);
      if (PopupMenu() && OnPopupMenu) OnPopupMenu(this, PopupMenu(), ClientToScreen(p));
      return;
    }
    case CM_WANTSPECIALKEY: {
      TScrollingWidget::WndProc(message);
      const int32_t key = static_cast<int32_t>(message.WParam);
      const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
      if ((key == VK_RETURN || key == VK_ESCAPE) && !ctrl && !alt) message.Result = 1;
      if (key >= VK_LEFT && key <= VK_LEFT + 3 && !ctrl) message.Result = 1;
      return;
    }
    default:
      break;
  }
  TScrollingWidget::WndProc(message);
}
