/*
 * Tells a drag from a click: the pointer must move more than the platform's drag distance on
 * either axis, and 64-bit differences keep far-apart coordinates from overflowing.
 */
#include "platform/drag_metrics.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cstdlib>

int32_t SystemDragDistance() {
  int32_t d = 4;
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    d = app->styleHints()->startDragDistance();
  return d < 1 ? 1 : d;
}

bool IsBeyondDragDistance(int32_t startX, int32_t startY, int32_t x, int32_t y) {
  const int32_t d = SystemDragDistance();
  return std::abs(int64_t(x) - startX) > d || std::abs(int64_t(y) - startY) > d;
}
