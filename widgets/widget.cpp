/*
 * Gives a windowed control its painting, mouse routing and design hook, with windowless gadgets as
 * children and more gadgets in the band around its client area. WndProc is the hub: the design
 * hook sees a message first, mouse messages go through RouteMouse, and the rest is handled in its
 * switch or passed to TWinControl. RouteMouse turns a point into a target and records the hot and
 * down objects in the shared mouse handler. PaintWidget and PaintNC compose in an off-screen
 * buffer and then copy it to the device context. Band invalidations gather in PendingNCRect until
 * a posted message hands them on.
 */
#include "widgets/widget.h"

#include <algorithm>

#include "foundation/geometry.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/display_pixels.h"
#include "widgets/appearance.h"
#include "widgets/mouse_handler.h"
#include "widgets/nc_gadgets.h"
#include "widgets/widget_list.h"
#include "widgets/widget_messages.h"

constinit const TControlClass TWidget::Class{"TWidget", &TWinControl::Class, NewControl<TWidget>};

namespace {
bool IsPress(uint32_t msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_XBUTTONDOWN;
}
bool IsDblClick(uint32_t msg) {
  return msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK ||
         msg == WM_XBUTTONDBLCLK;
}
bool IsRelease(uint32_t msg) { return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP; }
bool IsNCPress(uint32_t msg) {
  // The range also holds the releases; taking them out leaves presses and double clicks.
  return (msg >= WM_NCLBUTTONDOWN && msg <= WM_NCXBUTTONDBLCLK) && msg != WM_NCLBUTTONUP &&
         msg != WM_NCRBUTTONUP && msg != WM_NCMBUTTONUP && msg != WM_NCXBUTTONUP;
}
TMouseButton ButtonOf(uint32_t msg) {
  switch (msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return mbMiddle;
    default:
      return mbLeft;
  }
}
constexpr uint32_t ButtonsHeld = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
}  // namespace

TNCBackgroundHook NCBackgroundHook = nullptr;

// False means there is nothing to fill, and rgba is then left untouched.
bool BackgroundColor(TColor color, TRGBA& rgba) {
  if (color == clNone) return false;
  rgba = color == clBtnFace ? SystemScheme.Face : ColorToRGBA(color, 255);
  return true;
}

TWidget::TWidget(TComponent* owner) : TWinControl(owner) {
  ControlStyle |= csAcceptsControls;
  SetShowHint(true);
  SetVisible(false);
  WidgetList()->Add(this);
}

// The mouse handler and the capture let go of the widget before its gadgets are deleted. The loop
// ends only because a deleted gadget leaves NCGadgets. A widget list that is itself being
// destroyed is left alone.
TWidget::~TWidget() {
  Destroying();
  MouseHandler()->Forget(this);
  EndNCCaptureOf(this);
  while (!NCGadgets.empty()) delete NCGadgets.back();
  if (!WidgetList()->Destroying()) WidgetList()->Remove(this);
}

void TWidget::PaintBackground(TPixels* pixels) {
  TRGBA back;
  if (BackgroundColor(Color(), back)) pixels->FillRect(ClientRect(), back);
}

// Hands the hook down through nested widgets, so each one's WndProc offers it messages. EndDesign
// must walk the same tree to clear it again.
void TWidget::BeginDesign(TDesignHookEvent hook) {
  DesignHook = hook;
  for (int32_t i = 0; i < ControlCount(); ++i) {
    if (auto* g = dynamic_cast<TGadget*>(Controls(i))) g->BeginDesign(hook);
    if (auto* w = dynamic_cast<TWidget*>(Controls(i))) w->BeginDesign(hook);
  }
}

void TWidget::EndDesign() {
  DesignHook = {};
  for (int32_t i = 0; i < ControlCount(); ++i) {
    if (auto* g = dynamic_cast<TGadget*>(Controls(i))) g->EndDesign();
    if (auto* w = dynamic_cast<TWidget*>(Controls(i))) w->EndDesign();
  }
}

bool TWidget::GetPreferredSize(int32_t&, int32_t&) { return false; }

// Gathers rectangles so that one posted message serves them all: {0,0,10,10} posts, and
// {20,0,30,10} arriving before it is handled only widens the pending part to {0,0,30,10}. An empty
// PendingNCRect therefore has to mean that no message is under way.
void TWidget::InvalidateNC(const TRect& rect) {
  if (IsEmptyRect(rect)) return;
  if (IsEmptyRect(PendingNCRect)) {
    PendingNCRect = rect;
    if (HandleAllocated()) PostMessage(WindowHandle(), WM_WIDGET_PAINTNC, 0, 0);
  } else {
    PendingNCRect = UnionRects(PendingNCRect, rect);
  }
}

// Takes window coordinates, not client ones. The search runs backwards because PaintNC paints
// forwards, so where gadgets overlap the topmost one is hit.
TNCGadget* TWidget::NCGadgetAt(int32_t x, int32_t y) {
  if (!HandleAllocated() || !IsWindowVisible(WindowHandle())) return nullptr;
  for (size_t i = NCGadgets.size(); i-- > 0;) {
    TNCGadget* g = NCGadgets[i];
    if (g->Visible && IsXYInRect(g->GetBoundsRect(), x, y)) return g;
  }
  return nullptr;
}

// Lets the parent paint in its own coordinates: for a widget at Left 10 the origin moves 10 to the
// left, and the parent's x = 10 lands on the widget's x = 0. Clip and origin are restored on both
// ways out, since the caller goes on painting with them.
void TWidget::PaintParentBackground(TPixels* pixels) {
  auto* parent = dynamic_cast<TWidget*>(Parent());
  if (!parent) return;
  TRect clip = pixels->ClipRect;
  TPoint origin = pixels->Origin;
  pixels->Origin = {origin.X - Left(), origin.Y - Top()};
  try {
    parent->PaintClient(pixels);
  } catch (...) {
    pixels->ClipRect = clip, pixels->Origin = origin;
    throw;
  }
  pixels->ClipRect = clip, pixels->Origin = origin;
}

void TWidget::SetParentWindowHandle(HWND wnd) {
  if (wnd == ParentWindow()) return;
  // CreateParams reads the parent window at creation, so a window made for the old one cannot be
  // kept.
  if (HandleAllocated()) DestroyHandle();
  SetParentWindow(wnd);
}

void TWidget::SetParent(TWinControl* parent) {
  // Having a parent or not decides between a child and a popup window in CreateParams, so the old
  // window goes before the parent changes.
  if (parent != Parent() && HandleAllocated()) DestroyHandle();
  TWinControl::SetParent(parent);
}

void TWidget::SetFocus() {
  if (HandleAllocated() && IsWindowVisible(WindowHandle()) && IsWindowEnabled(WindowHandle()))
    TWinControl::SetFocus();
}

bool TWidget::CanFocus() {
  return HandleAllocated() && IsWindowVisible(WindowHandle()) && IsWindowEnabled(WindowHandle());
}

void TWidget::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Without this FocusTarget would dangle once the component is freed.
  if (operation == opRemove && component == FocusTarget) FocusTarget = nullptr;
}

void TWidget::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  params.ExStyle = WS_EX_CONTROLPARENT;
  if (Parent()) {
    params.Style = (params.Style & (WS_DISABLED | WS_TABSTOP)) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  } else {
    params.Style = (params.Style & (WS_DISABLED | WS_TABSTOP)) | WS_POPUP | WS_CLIPCHILDREN;
    // The popup's owner is the first that applies: an explicit parent window, the main form's
    // window, or the application's. The main form is passed over when it is this widget or has no
    // handle yet.
    if (ParentWindow())
      params.WndParent = ParentWindow();
    else if (Application && Application->MainForm() &&
             static_cast<TWinControl*>(Application->MainForm()) != this &&
             Application->MainForm()->HandleAllocated())
      params.WndParent = Application->MainForm()->WindowHandle();
    else if (Application)
      params.WndParent = Application->Handle();
  }
}

void TWidget::CreateWnd() {
  TWinControl::CreateWnd();
  // A rectangle noted without a window had no message posted for it. Left in place, it would keep
  // InvalidateNC from ever posting one for the new window.
  PendingNCRect = {};
}

void TWidget::MouseWheelHandler(TMessage& message) {
  message.Result = Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
}

// ---- Painting ----

namespace {

// Puts a device context's origin and clip back as they were, also when a
// child's painting throws.
struct TDCStateScope {
  HDC DC;
  TPoint Origin;
  TRect Clip;
  explicit TDCStateScope(HDC dc) : DC(dc), Origin(dc->GetOrigin()), Clip(dc->GetClipRect()) {}
  ~TDCStateScope() {
    DC->SetOrigin(Origin);
    DC->SetClipRect(Clip);
  }
  // A copy would restore the context a second time, at the wrong moment.
  TDCStateScope(const TDCStateScope&) = delete;
  TDCStateScope& operator=(const TDCStateScope&) = delete;
};

// Clips Pixels to a child's Bounds (widget coordinates; Base is where the
// widget's (0, 0) lies in Pixels) with the origin at its corner; false when
// nothing of it shows.
bool ClipToChild(TPixels& pixels, TPoint base, const TRect& bounds) {
  pixels.SetClipRect(OffsetRectByPoint(bounds, base));
  if (IsEmptyRect(pixels.ClipRect)) return false;
  pixels.Origin = {base.X + bounds.Left, base.Y + bounds.Top};
  return true;
}

}  // namespace

// Paints in two passes: the client area and the gadgets go into a buffer that is copied at once,
// then other windowless children draw straight onto the context. An empty clip is taken as the
// whole client area.
void TWidget::PaintWidget(HDC dc) {
  if (!dc) return;
  TRect area = dc->GetClipRect();
  if (IsEmptyRect(area)) area = ClientRect();
  if (IsEmptyRect(area)) return;
  TDisplayPixels pixels(area.Width(), area.Height());
  // The buffer covers only the area to paint. With area starting at (100, 50), base is (-100, -50)
  // and a gadget at (120, 60) lands on buffer pixel (20, 10).
  const TPoint base{-area.Left, -area.Top};
  pixels.Origin = base;
  PaintClient(&pixels);
  for (int32_t i = 0; i < ControlCount(); ++i) {
    auto* g = dynamic_cast<TGadget*>(Controls(i));
    if (!g || !g->Visible() || g->Width() <= 0 || g->Height() <= 0) continue;
    // Clip and origin are set anew for each gadget, so they need no restoring in between.
    if (ClipToChild(pixels, base, g->BoundsRect())) g->Paint(&pixels);
  }
  pixels.DrawTo(dc, area, cmSrcCopy);
  // Windowless children of other kinds paint themselves over the copy.
  const TRect clip = dc->GetClipRect();
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Gadgets are already in the copied buffer, and windowed controls have windows of their own.
    if (dynamic_cast<TGadget*>(c) || dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    if (c->Width() <= 0 || c->Height() <= 0 || !RectsOverlap(c->BoundsRect(), clip)) continue;
    TDCStateScope scope(dc);
    // The origin moves first, because the clip that follows is given in the child's coordinates.
    dc->SetOrigin({scope.Origin.X + c->Left(), scope.Origin.Y + c->Top()});
    dc->IntersectClipRect({0, 0, c->Width(), c->Height()});
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
}

// Works in window coordinates, with rect cut to the window and to the context's clip. Background,
// frame and gadgets are painted in that order, each over the one before.
void TWidget::PaintNC(HDC dc, TRect rect) {
  if (!dc || IsEmptyRect(rect)) return;
  TRect window{0, 0, Width(), Height()};
  rect = IntersectRects(rect, window);
  if (IsEmptyRect(rect)) return;
  TRect client = ClientRectInWindow();
  if (dc->IsClipped()) rect = IntersectRects(rect, dc->GetClipRect());
  if (IsEmptyRect(rect)) return;
  TDisplayPixels pixels(rect.Width(), rect.Height());
  const TPoint base{-rect.Left, -rect.Top};
  pixels.Origin = base;
  PaintNCBackground(&pixels, window, client);
  PaintNCFrame(&pixels);
  for (TNCGadget* g : NCGadgets) {
    if (!g->Visible || g->Width <= 0 || g->Height <= 0) continue;
    if (ClipToChild(pixels, base, g->GetBoundsRect())) g->Paint(&pixels);
  }
  pixels.DrawTo(dc, rect, cmSrcCopy);
}

void TWidget::PaintNCBackground(TPixels* pixels, const TRect& window, const TRect& client) {
  // Equal rectangles mean there is no band, so neither the fill nor the hook runs. Otherwise the
  // hook runs even when the colour is clNone.
  if (window == client) return;
  TRGBA back;
  if (BackgroundColor(Color(), back)) pixels->FillRectAround(window, client, back);
  if (NCBackgroundHook) NCBackgroundHook(this, pixels, window, client);
}

// ---- Mouse routing ----

bool TWidget::RouteMouse(TMessage& message) {
  // Returns true when the message is dealt with; on false WndProc passes it to TWinControl.
  uint32_t msg = message.Msg;
  TPoint point = LParamToPoint(message.LParam);
  // Wheel messages carry screen coordinates already, the other mouse messages client ones.
  if (msg != WM_MOUSEWHEEL) point = ClientToScreen(point);
  TObject* capture = GetCaptureObject();
  TObject* under = ObjectAtPoint(point, this);
  TObject* target = capture ? capture : under ? under : static_cast<TObject*>(this);
  // While something holds the capture, nothing else turns hot: dragging off a pressed button
  // leaves no hot object until the pointer is back over it.
  TObject* hot = capture && capture != under ? nullptr : under;
  bool press = IsPress(msg), dbl = IsDblClick(msg), release = IsRelease(msg);
  TMouseHandler* handler = MouseHandler();
  // Besides a release, a message with none of the three buttons held clears the down object, which
  // covers a release that never arrived here.
  auto updateStates = [&] {
    if (press || dbl)
      handler->SetDown(target);
    else if (release)
      handler->SetDown(nullptr);
    else if ((message.WParam & ButtonsHeld) == 0)
      handler->SetDown(nullptr);
    handler->SetHot(hot);
  };

  if (auto* nc = dynamic_cast<TNCGadget*>(target)) {
    if (press || dbl) TakeFocus(false);
    TRect wr;
    GetWindowRect(WindowHandle(), wr);
    // Band gadgets are placed relative to the window's corner, so the point is taken from the
    // window rectangle and not from the client area.
    int32_t x = point.X - wr.Left - nc->Left, y = point.Y - wr.Top - nc->Top;
    updateStates();
    if (dynamic_cast<TNCGadget*>(target) == nc) {
      if (msg == WM_MOUSEMOVE)
        nc->MouseMove(x, y);
      else if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)
        nc->MouseDown(ButtonOf(msg), x, y);
      else if (release)
        nc->MouseUp(ButtonOf(msg), x, y);
      else if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)
        nc->DblClick(ButtonOf(msg), x, y);
    }
    message.Result = 0;
    return true;
  }

  if (press || dbl) TakeFocus(true);
  updateStates();
  auto* gadget = dynamic_cast<TGadget*>(target);
  // Only direct children are served here. A disabled gadget still gets its messages while it is
  // being designed.
  if (gadget && gadget->Parent() == this && (gadget->Enabled() || gadget->IsDesigning())) {
    TPoint local = ScreenToClient(point);
    local = {local.X - gadget->Left(), local.Y - gadget->Top()};
    if (msg == WM_MOUSEWHEEL) {
      if (gadget->MouseWheel(KeysToShiftState(LoWord(message.WParam)), GetWheelDelta(message.WParam), local.X,
                             local.Y)) {
        message.Result = 1;
        return true;
      }
      // A wheel turn the gadget declines stays open for the widget's own handling.
      return false;
    }
    message.Result = gadget->Perform(msg, message.WParam, PointToLParam(local));
    // The message still holds the widget's coordinates here; only the gadget was given local ones.
    if (message.Result == 0) DefaultHandler(message);
    return true;
  }
  if (gadget && gadget->Parent() == this && msg != WM_MOUSEWHEEL) {
    // A disabled gadget gets no mouse messages; the widget handles them.
    TControl::WndProc(message);
    return true;
  }
  return false;
}

// ---- Messages ----

void TWidget::WndProc(TMessage& message) {
  uint32_t msg = message.Msg;
  // The hook comes before everything else, so a message it takes causes no focus change, routing
  // or painting.
  if (DesignHook && HandleAllocated() && DesignHook(this, WindowHandle(), message)) return;
  if (IsNCPress(msg)) TakeFocus(false);
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    if (RouteMouse(message)) return;
    TWinControl::WndProc(message);
    return;
  }
  if (FocusMessage(message)) return;
  switch (msg) {
    case WM_PAINT:
      PaintWidget(reinterpret_cast<HDC>(message.WParam));
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased, since PaintWidget covers it from its buffer and a
      // separate erase would flicker.
      message.Result = 1;
      return;
    case WM_NCCALCSIZE: {
      TWinControl::WndProc(message);
      auto* r = reinterpret_cast<TRect*>(message.LParam);
      TRect m;
      GetNCMargins(m);
      // The margins are subtracted on all sides, so a band needs negative Left and Top:
      // {-4,-20,4,4} turns {0,0,100,100} into {4,20,96,96}.
      if (r) *r = {r->Left - m.Left, r->Top - m.Top, r->Right - m.Right, r->Bottom - m.Bottom};
      return;
    }
    case WM_NCHITTEST: {
      TPoint p = LParamToPoint(message.LParam);
      TRect wr;
      if (HandleAllocated() && GetWindowRect(WindowHandle(), wr) && IsPointInRect(wr, p)) {
        if (NCGadgetAt(p.X - wr.Left, p.Y - wr.Top)) {
          // Calling the spot client area makes the system send ordinary mouse messages, which
          // RouteMouse can deliver to the band gadget.
          message.Result = HTCLIENT;
          return;
        }
        TRect m;
        GetNCMargins(m);
        TRect inner{wr.Left - m.Left, wr.Top - m.Top, wr.Right - m.Right, wr.Bottom - m.Bottom};
        if (!IsPointInRect(inner, p)) {
          message.Result = HTBORDER;
          return;
        }
      }
      TWinControl::WndProc(message);
      return;
    }
    case WM_NCPAINT:
      // Laid out first, so that the gadgets are painted where the current size puts them.
      LayoutNC(Width(), Height());
      PaintNC(reinterpret_cast<HDC>(message.WParam), {0, 0, Width(), Height()});
      return;
    case WM_WIDGET_PAINTNC:
      // The layer paints the band in its own cycle: hand it the pending part.
      if (!IsEmptyRect(PendingNCRect)) {
        TRect pending = PendingNCRect;
        // Cleared before the call, so that an invalidation arriving during it posts a new message.
        // The base method is named outright because this class's own would only queue the part
        // again.
        PendingNCRect = {};
        TWinControl::InvalidateNC(pending);
      }
      return;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<TWindowPos*>(message.LParam);
      // A mere move needs no new band layout; a size change, showing or hiding does, and so does a
      // message without position data.
      if (!IsDestroying() &&
          !(pos && (pos->flags & SWP_NOSIZE) && !(pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))))
        LayoutNC(Width(), Height());
      TWinControl::WndProc(message);
      return;
    }
    case WM_CAPTURECHANGED:
      EndNCCaptureOf(this);
      TWinControl::WndProc(message);
      return;
    case WM_SYSCOLORCHANGE:
      SysColorsChanged();
      TWinControl::WndProc(message);
      return;
    case WM_CANCELMODE:
      // A left button still held under this window's capture gets a release made up at the cursor,
      // so the pressed object does not stay down.
      if (HandleAllocated() && GetCapture() == WindowHandle() && GetKeyState(VK_LBUTTON) < 0)
        Perform(WM_LBUTTONUP, 0, PointToLParam(ScreenToClient(GetCursorPos())));
      TWinControl::WndProc(message);
      return;
    case CM_MOUSELEAVE:
      TWinControl::WndProc(message);
      if (MouseHandler()->Hot == this) MouseHandler()->SetHot(nullptr);
      return;
    case WM_ACTIVATEAPP:
      TWinControl::WndProc(message);
      Broadcast(message);
      return;
    case WM_WIDGET_WANTFOCUS:
      message.Result = Activation == waFocus ? 1 : 0;
      return;
    default:
      TWinControl::WndProc(message);
  }
}
