#pragma once
// Focus helpers of the widgets: which control has the focus, which window is
// usable, where the nearest keyboard-focus widget is, and moving the focus
// away from a control that goes.
#include <vector>

#include "platform/controls.h"

class TWidget;

TWinControl* FindFocusedControl();
bool IsWindowUsable(HWND wnd);
bool IsControlUsable(TWinControl* control);
bool IsTabStopUsable(TWinControl* control);
// Parent when it wants the focus and is usable, else its windowed children
// (but Except) from the last, depth first; nil when none.
TWinControl* FindFocusWidget(TWinControl* parent, TControl* except);
TWinControl* FindFocusWidgetNear(TWidget* widget);
void SetControlFocus(TWinControl* control);
void RememberFocusPath(TWinControl* control);
void MoveFocusAway(TWinControl* control);
// The tab-order list of the widget's outermost parent (empty: none).
std::vector<TWinControl*> GetWidgetTabOrderList(TWidget* widget);
// True when the control answers WM_WIDGET_WANTFOCUS with non-zero.
bool WantsFocus(TWinControl* control);
