/*
 * Scrolls a widget by moving its child controls, with two bars that hold position, range and page
 * in pixels. Each request first goes to a bar, which clamps the position; the distance really
 * moved, not the one asked for, then goes to ScrollContents. The bars lie in the non-client band,
 * and their Thickness sets how wide that band is. Panning feeds pointer movement into ScrollBy,
 * while TScroll's timer sends WM_WIDGET_SCROLLBY to its target, which WndProc turns into the same
 * kind of move.
 */
#include "widgets/scrolling.h"

#include <algorithm>

#include "document/resource_cursors.h"
#include "foundation/geometry.h"
#include "platform/canvas.h"
#include "raster/display_pixels.h"
#include "widgets/appearance.h"
#include "widgets/nc_gadgets.h"
#include "widgets/widget_messages.h"

constinit const TControlClass TScrollingWidget::Class{"TScrollingWidget", &TWidget::Class,
                                                      NewControl<TScrollingWidget>};

namespace {
constexpr int32_t ScrollBarSize = 16;  // the band a shown bar takes
constexpr int32_t EdgeSize = 2;        // the sunken client edge
}  // namespace

// ---- TScrollingWidgetScrollBar ----

TScrollingWidgetScrollBar::TScrollingWidgetScrollBar(TScrollingWidget* widget, uint8_t kind)
    : Widget(widget), Kind(kind), SystemSize(ScrollBarSize) {}

// Positions run from 0 to Range - Page: with Range 500 and Page 200 the last one is 300. A page
// that covers the range leaves only 0.
int32_t TScrollingWidgetScrollBar::Clamp(int32_t pos) const {
  return Page < Range ? std::clamp(pos, 0, Range - Page) : 0;
}

// Changes the bar alone and leaves the children where they are. A caller that wants them to follow
// must compare Position before and after and call ScrollContents, as the WM_WIDGET_SCROLLBY
// handler does.
void TScrollingWidgetScrollBar::SetParams(int32_t position, int32_t range, int32_t page) {
  range = std::max(range, 0);
  page = std::max(page, 0);
  position = page < range ? std::clamp(position, 0, range - page) : 0;
  if (position == Position && range == Range && page == Page) return;
  int32_t oldThickness = Thickness;
  Position = position, Range = range, Page = page;
  // A bar takes room only while the range exceeds the page; thickness 0 means hidden.
  Thickness = Page < Range ? SystemSize : 0;
  if (Widget && Widget->HandleAllocated()) {
    UpdateWindowBar();
    // GetNCMargins reads Thickness, so showing or hiding a bar changes the frame, while a mere
    // change of position only needs the repaint above.
    if (Thickness != oldThickness) Widget->FrameChanged();
  }
}

// Delta receives the move left after clamping. With Range 500, Page 200 and Position 290, asking
// for 322 stores 300 and gives 10; at the end of the range it gives 0 and nothing is repainted.
void TScrollingWidgetScrollBar::SetPosition(int32_t pos, int32_t& delta) {
  pos = Clamp(pos);
  delta = pos - Position;
  if (delta != 0) {
    Position = pos;
    UpdateWindowBar();
  }
}

void TScrollingWidgetScrollBar::UpdateWindowBar() {
  if (Widget && Widget->HandleAllocated()) Widget->InvalidateNC({0, 0, Widget->Width(), Widget->Height()});
}

void TScrollingWidgetScrollBar::Scroll(int32_t code) {
  int32_t pos = Position;
  switch (code) {
    case SB_LINEUP:
      pos -= 32;
      break;
    case SB_LINEDOWN:
      pos += 32;
      break;
    case SB_PAGEUP:
      // Nine tenths of a page keeps a strip of the old view visible: a page of 200 moves by 180.
      // The minimum of 1 matters for a page of 1, where the division gives 0.
      pos -= std::max(1, Page * 9 / 10);
      break;
    case SB_PAGEDOWN:
      pos += std::max(1, Page * 9 / 10);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // TrackPosition must be set before the request is sent, since the code itself carries no
      // position.
      pos = TrackPosition;
      break;
    case SB_TOP:
      pos = 0;
      break;
    case SB_BOTTOM:
      // This is negative when the page exceeds the range; SetPosition clamps it to 0.
      pos = Range - Page;
      break;
    default:
      return;
  }
  int32_t delta = 0;
  SetPosition(pos, delta);
  if (delta != 0 && Widget) {
    if (Kind == 0)
      Widget->ScrollContents(delta, 0);
    else
      Widget->ScrollContents(0, delta);
  }
}

// ---- TScrollingWidget ----

TScrollingWidget::TScrollingWidget(TComponent* owner) : TWidget(owner) {
  HorzBar = new TScrollingWidgetScrollBar(this, 0);
  VertBar = new TScrollingWidgetScrollBar(this, 1);
  RepeatTimer = std::make_unique<TTimer>(nullptr);
  RepeatTimer->SetEnabled(false);
  RepeatTimer->SetOnTimer(TNotifyEvent(this, &TScrollingWidget::RepeatTick));
}

TScrollingWidget::~TScrollingWidget() {
  Destroying();
  // The timer calls a method of this widget that works with the bars, so it goes before they are
  // deleted.
  RepeatTimer.reset();
  TrackBar = nullptr;
  delete HorzBar;
  delete VertBar;
  HorzBar = VertBar = nullptr;
}

void TScrollingWidget::SetBorder(bool value) {
  if (value == FBorder) return;
  FBorder = value;
  if (HandleAllocated()) FrameChanged();
}

void TScrollingWidget::CreateParams(TCreateParams& params) {
  TWidget::CreateParams(params);
  if (FBorder) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollingWidget::CreateWnd() {
  TWidget::CreateWnd();
  HorzBar->UpdateWindowBar();
  VertBar->UpdateWindowBar();
}

// Left and top are negative because the margins are offsets that grow the client rectangle
// outwards. With a border and only the vertical bar shown they are {-2, -2, 18, 2}.
void TScrollingWidget::GetNCMargins(TRect& margins) {
  int32_t e = FBorder ? EdgeSize : 0;
  // The layer draws no system bars: their thickness is part of the band.
  margins = {-e, -e, e + (VertBar ? VertBar->Thickness : 0), e + (HorzBar ? HorzBar->Thickness : 0)};
}

// Expects the bars to hold the new positions already. A positive distance moves the children left
// or up, against the scroll direction.
void TScrollingWidget::ScrollContents(int32_t dx, int32_t dy) {
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() - dx, c->Top() - dy, c->Width(), c->Height());
  }
  if (HandleAllocated()) Invalidate();
}

// Both bars are clamped before the children move, so a diagonal step takes one pass over them.
void TScrollingWidget::ScrollBy(int32_t dx, int32_t dy) {
  int32_t mx = 0, my = 0;
  if (dx) HorzBar->SetPosition(HorzBar->Position + dx, mx);
  if (dy) VertBar->SetPosition(VertBar->Position + dy, my);
  if (mx || my) ScrollContents(mx, my);
}

void TScrollingWidget::BeginPan(int32_t x, int32_t y) {
  // A second start would save crPan as the cursor to restore.
  if (Panning) return;
  Panning = true;
  PanPoint = {x, y};
  SavedCursor = Cursor();
  // The panning hand comes from the program's cursor files; without them
  // the screen's own cursor for the id stands in.
  RegisterResourceCursor(crPan, "SCROLL", "SCROLLALPHA", HasCursorShadow(), {});
  SetCursor(crPan);
  SetCapture(Handle());
}

void TScrollingWidget::EndPan() {
  if (!Panning) return;
  // Cleared before the capture is released, because the release brings WM_CAPTURECHANGED, whose
  // handler would otherwise enter EndPan again.
  Panning = false;
  // A cursor that was changed during the pan is left alone.
  if (Cursor() == crPan) SetCursor(SavedCursor);
  ReleaseCapture();
}

// Paints from back to front: flat colour, the hook's picture, the frame, then the bars, which must
// stay on top.
void TScrollingWidget::PaintNCBackground(TPixels* pixels, const TRect& window, const TRect& client) {
  TRGBA back;
  if (BackgroundColor(Color(), back)) pixels->FillRectAround(window, client, back);
  if (NCBackgroundHook) NCBackgroundHook(this, pixels, window, client);
  if (FBorder) PaintPanelFrame(pixels, window);
  PaintBar(pixels, VertBar);
  PaintBar(pixels, HorzBar);
}

void TScrollingWidget::WndProc(TMessage& message) {
  if (BarMessage(message)) return;
  switch (message.Msg) {
    case WM_WIDGET_SCROLLBY: {
      // The distance passes through intptr_t so that a negative value survives the unsigned
      // WParam.
      int32_t dx = static_cast<int32_t>(static_cast<intptr_t>(message.WParam));
      int32_t dy = static_cast<int32_t>(message.LParam);
      int32_t mx = 0, my = 0;
      if (dx) {
        int32_t old = HorzBar->Position;
        HorzBar->SetParams(old + dx, HorzBar->Range, HorzBar->Page);
        mx = HorzBar->Position - old;
      }
      if (dy) {
        int32_t old = VertBar->Position;
        VertBar->SetParams(old + dy, VertBar->Range, VertBar->Page);
        my = VertBar->Position - old;
      }
      if (mx || my) ScrollContents(mx, my);
      message.Result = 0;
      return;
    }
    case WM_MOUSEMOVE:
      if (Panning) {
        TPoint p = LParamToPoint(message.LParam);
        if (!(p == PanPoint)) {
          TPoint old = PanPoint;
          PanPoint = p;
          // The old point minus the new one makes the contents follow the pointer: dragging 10
          // pixels right scrolls by -10, which moves the children 10 to the right.
          ScrollBy(old.X - p.X, old.Y - p.Y);
        }
        return;
      }
      break;
    case WM_MBUTTONUP:
      if (Panning) {
        EndPan();
        message.Result = 0;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      // LParam names the window that gains the capture; only its loss to another window ends the
      // pan.
      if (Panning && HWND(message.LParam) != WindowHandle()) EndPan();
      break;
    default:
      break;
  }
  TWidget::WndProc(message);
}

// A middle press that reaches the widget itself (not a gadget) starts panning.
void TScrollingWidget::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (button == mbMiddle)
    BeginPan(x, y);
  else
    TWidget::MouseDown(button, shift, x, y);
}

// ---- TScroll ----

TScroll::TScroll(TComponent* owner) : TComponent(owner) {
  Timer = new TTimer(nullptr);
  Timer->SetEnabled(false);
  Timer->SetInterval(20);
  Timer->SetOnTimer(TNotifyEvent(this, &TScroll::Tick));
}

TScroll::~TScroll() {
  Destroying();
  delete Timer;
}

void TScroll::Start(TWidget* widget, int32_t dx, int32_t dy) {
  // Repeated calls with the same values, as a drag makes them, leave the running timer
  // undisturbed.
  if (widget == Widget && dx == DX && dy == DY) return;
  if (Widget != widget) {
    if (Widget) Widget->RemoveFreeNotification(this);
    Widget = widget;
    if (Widget) Widget->FreeNotification(this);
  }
  DX = dx, DY = dy;
  // Zero distances pause the timer but keep the widget and its free notification; Stop drops both.
  Timer->SetEnabled(DX != 0 || DY != 0);
}

void TScroll::Stop() {
  if (!Widget && DX == 0 && DY == 0) return;
  if (Widget) Widget->RemoveFreeNotification(this);
  Widget = nullptr, DX = 0, DY = 0;
  Timer->SetEnabled(false);
}

void TScroll::Tick(TObject*) {
  if (Widget) Widget->Perform(WM_WIDGET_SCROLLBY, static_cast<WPARAM>(static_cast<intptr_t>(DX)), DY);
  if (OnScroll) OnScroll(this, DX, DY);
}

// A widget freed during scrolling must be forgotten here, or the next Tick would call into it.
void TScroll::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == Widget) {
    Widget = nullptr;
    DX = DY = 0;
    Timer->SetEnabled(false);
  }
}

// All callers share this scroller, so starting it for one widget ends the scrolling of another.
TScroll* AutoScroll() {
  static TScroll* scroll = new TScroll(nullptr);
  return scroll;
}
