#pragma once
// TScrollingWidget: a widget with a horizontal and a vertical scroll position
// (position, range, page in pixels), scrolling by moving its children,
// middle-button panning and an optional sunken border; and TScroll, the
// scroller that keeps scrolling a widget every 20 ms during a drag.
#include <cstdint>

#include "platform/timer.h"
#include "widgets/widget.h"

class TScrollingWidget;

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

  void GetNCMargins(TRect& margins) override;
  void PaintNC(HDC dc, TRect rect) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TScrollingWidget"; }
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  bool FBorder = false;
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
