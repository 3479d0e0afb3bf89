#pragma once
// Makes Qt the form system of the class library: top-level windows, the
// event loop, message boxes, the cursor and the desktop. Called at start-up
// once the Qt application exists; later calls do nothing more.
#include "platform/messages.h"

class QWidget;

void InstallQtFormSystem();

// The widget of a window of the control tree by its handle; nil when the
// window is gone.
QWidget* QtWidgetOfHandle(HWND handle);
