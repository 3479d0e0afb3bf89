#pragma once
// The Qt widget behind a windowed control, for the back-end's .cpp files (and
// its tests) only. The control tree knows it as the opaque TNativeWindow and
// this side knows the control only through window_client.h. It turns Qt's
// events into the layer's messages: mouse input with hit testing and
// capture, keys through the short-cut pipeline, focus, activation, sizes and
// the paint cycle. Exceptions that escape a handler stop here and go to the
// application's exception display.
#include <QWidget>

#include "platform/types.h"
#include "platform/window_client.h"

class TNativeWindow : public QWidget {
 public:
  TNativeWindow(TWinControl* control, HWND handle, QWidget* parent, Qt::WindowFlags flags);
  ~TNativeWindow() override;

  TWinControl* Control = nullptr;  // nil once the control let go of the window
  HWND Handle = 0;
  bool DoubleClicks = true;
  bool Applying = false;         // the layer is moving or sizing the widget itself
  int AppliedCursor = -0x10000;  // the cursor id last shown over the window
  // A see-through window (WS_EX_LAYERED) keeps the alpha of what it paints;
  // otherwise its pixels are made opaque before they reach the screen.
  bool PerPixelAlpha = false;
  // The _NET_WM_WINDOW_TYPE of a popup or the splash, as Qt names it
  // (Qt::WA_AttributeCount: none). Qt puts it on a native window that exists
  // only, so each native window made for the widget gets it again.
  Qt::WidgetAttribute WindowType = Qt::WA_AttributeCount;

 protected:
  bool event(QEvent* event) override;

 private:
  void Paint(const QRect& area);
};

// The widget of a control's window, made when needed; nil without one.
QWidget* QtWidget(TWinControl* control);
// The widget of a handle's window; nil when the handle has none.
TNativeWindow* NativeWindowOf(HWND wnd);
// Raises a top-level window (not on platforms that cannot), and its owned
// windows above it, as owned windows always stay above their owner: a
// window shown again (the main window after a configuration load) leaves
// its dialogs in view.
void RaiseWindow(QWidget* window);
// Raises the visible windows a top-level window owns, and theirs, above it.
void RaiseOwnedWindows(QWidget* owner);
// Gives a top-level window the keyboard back (a modal window that it
// opened has closed). Until the window system answers no window is active,
// and a modal window opened meanwhile belongs to this one all the same.
void HandKeyboardBack(QWidget* window);
// The active window; while none is, the one the keyboard was last handed
// back to, when it is still shown and no other has been active since.
QWidget* ActiveOrAwaitedWindow();

// The control whose window a widget is (or lies in); nil when none.
TWinControl* ControlOfWidget(QWidget* widget);

// Makes the Qt widgets the control tree's window system.
void InstallQtWindowSystem();
