#pragma once
// Synthetic Qt input for the back-end's tests: events sent straight to the
// widget behind a control, as the window system would deliver them.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/qt/qt_window.h"
#include "tests/platform/gui_fixture.h"

// Synthetic mouse input at a point of the control's window (window coordinates).
inline void SendMouse(TWinControl* control, QEvent::Type type, QPoint windowPoint,
                      Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons buttons = Qt::NoButton) {
  QWidget* w = QtWidget(control);
  QMouseEvent e(type, QPointF(windowPoint), QPointF(w->mapToGlobal(windowPoint)), button, buttons,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

inline void SendKey(TWinControl* control, QEvent::Type type, int key, const QString& text,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent e(type, key, modifiers, text);
  QCoreApplication::sendEvent(QtWidget(control), &e);
}
