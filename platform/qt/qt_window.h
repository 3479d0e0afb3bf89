#pragma once
// The Qt widget behind a windowed control, for platform .cpp files (and the
// platform tests) only. It turns Qt's events into the layer's messages: mouse
// input with hit testing and capture, keys through the short-cut pipeline,
// focus, activation, sizes and the paint cycle. Exceptions that escape a
// handler stop here and go to the application's exception display.
#include <QWidget>

#include "platform/controls.h"

class TQtWindow : public QWidget {
 public:
  TQtWindow(TWinControl* control, HWND handle, QWidget* parent, Qt::WindowFlags flags);
  ~TQtWindow() override;

  TWinControl* Control = nullptr;  // nil once the control let go of the window
  HWND Handle = 0;
  bool DoubleClicks = true;
  bool Applying = false;         // the layer is moving or sizing the widget itself
  int AppliedCursor = -0x10000;  // the cursor id last shown over the window
  // A see-through window (WS_EX_LAYERED) keeps the alpha of what it paints;
  // otherwise its pixels are made opaque before they reach the screen.
  bool PerPixelAlpha = false;

 protected:
  bool event(QEvent* event) override;

 private:
  void Paint(const QRect& area);
};

// The widget of a control's window, made when needed; nil without one.
QWidget* QtWidget(TWinControl* control);
// Raises a top-level window (not on platforms that cannot).
void RaiseWindow(QWidget* window);

// The control whose window a widget is (or lies in); nil when none.
TWinControl* ControlOfWidget(QWidget* widget);

// Makes the Qt widgets the control tree's window system.
void InstallQtWindowSystem();
