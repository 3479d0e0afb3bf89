#pragma once
// TScrollingWidget: a widget with a horizontal and a vertical scroll position
// (position, range, page in pixels), scrolling by moving its children,
// middle-button panning and an optional sunken border; and TScroll, the
// scroller that keeps scrolling a widget every 20 ms during a drag.
#include <cstdint>
#include <memory>

#include "platform/timer.h"
#include "widgets/widget.h"

class TScrollingWidget;

// The parts of a shown bar, in window coordinates of its widget: the arrow
// buttons at both ends, the trough between them and the thumb in the trough
// (empty when the trough has no room for one).
struct TScrollBarParts {
  TRect Bar, LineUp, LineDown, Trough, Thumb;
};

class TScrollingWidgetScrollBar : public TObject {
 public:
  TScrollingWidgetScrollBar(TScrollingWidget* widget, uint8_t kind);
  TScrollingWidget* Widget = nullptr;
  uint8_t Kind = 0;  // 0 horizontal, 1 vertical
  int32_t Position = 0, Range = 0, Page = 0;
  int32_t Thickness = 0;
  int32_t SystemSize = 16;

  virtual void SetParams(int32_t position, int32_t range, int32_t page);
  void SetPosition(int32_t pos, int32_t& delta);
  // The window's bar shows the values (our layer draws no system bars; the
  // thickness is reserved in the band).
  void UpdateWindowBar();
  // Scroll-bar requests SB_LINEUP (0) to SB_ENDSCROLL (8).
  void Scroll(int32_t code);
  // The thumb's track position while dragged (SB_THUMBTRACK / SB_THUMBPOSITION).
  int32_t TrackPosition = 0;

  // The shown bar's rectangle beside the widget's client area (empty when hidden).
  TRect BarRect() const;
  TScrollBarParts GetParts() const;
  // The position that puts the thumb's leading edge at Along (a window
  // coordinate along the bar), clamped to the range.
  int32_t PositionAt(int32_t along) const;

 private:
  int32_t Clamp(int32_t pos) const;
};

enum : int32_t {
  SB_LINEUP = 0,
  SB_LINELEFT = 0,
  SB_LINEDOWN = 1,
  SB_LINERIGHT = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};
// The panning cursor.
constexpr TCursor crPan = 1;

class TScrollingWidget : public TWidget {
 public:
  explicit TScrollingWidget(TComponent* owner);
  static const TControlClass Class;
  ~TScrollingWidget() override;

  bool Border() const { return FBorder; }
  void SetBorder(bool value);
  bool Panning = false;
  TPoint PanPoint;
  TCursor SavedCursor = crDefault;
  TScrollingWidgetScrollBar* HorzBar = nullptr;
  TScrollingWidgetScrollBar* VertBar = nullptr;

  // Called after the scroll positions moved by (DX, DY).
  virtual void ScrollContents(int32_t dx, int32_t dy);
  void ScrollBy(int32_t dx, int32_t dy);
  void BeginPan(int32_t x, int32_t y);
  void EndPan();

  // Mouse tracking of the bars (scroll_bar_tracking.cpp): a press on an arrow
  // or in the trough scrolls at once and repeats after 250 ms every 50 ms
  // while the pointer stays on that part; a press on the thumb drags it.
  // Each step is a WM_HSCROLL or WM_VSCROLL request to the widget itself.
  TScrollingWidgetScrollBar* TrackBar = nullptr;  // nil: no press on a bar
  int32_t TrackCode = SB_ENDSCROLL;               // the repeated request, or SB_THUMBTRACK
  int32_t TrackGrab = 0;                          // pointer offset into the thumb
  TPoint TrackPoint;                              // last pointer position (window coordinates)
  std::unique_ptr<TTimer> RepeatTimer;

  void GetNCMargins(TRect& margins) override;
  // The band, the border and both bars.
  void PaintNCBackground(TPixels* pixels, const TRect& window, const TRect& client) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TScrollingWidget"; }
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  bool FBorder = false;
  // The bar under a window point, or nil.
  TScrollingWidgetScrollBar* BarAt(const TPoint& windowPoint) const;
  void BeginBarTrack(TScrollingWidgetScrollBar* bar, const TPoint& windowPoint);
  void EndBarTrack(bool release);
  void BarRequest(int32_t code);
  // True while the pointer is on the part that the repeated request belongs to.
  bool PointerOnTrackedPart() const;
  void RepeatTick(TObject* sender);
  // Handles the bars' messages; true when the message was theirs.
  bool BarMessage(TMessage& message);
  void PaintBar(TPixels* pixels, const TScrollingWidgetScrollBar* bar);
};

using TScrollEvent = TMethodPointer<void(TObject* sender, int32_t dx, int32_t dy)>;

class TScroll : public TComponent {
 public:
  explicit TScroll(TComponent* owner);
  ~TScroll() override;
  TWidget* Widget = nullptr;
  int32_t DX = 0, DY = 0;
  TTimer* Timer = nullptr;
  TScrollEvent OnScroll;

  void Start(TWidget* widget, int32_t dx, int32_t dy);
  void Stop();
  void Tick(TObject* sender);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "TScroll"; }
};

// Made on first use.
TScroll* AutoScroll();
