#pragma once
// A window's picture as grabbed, before the cursor is drawn in and the
// outside of its shape made transparent.
#include <QImage>
#include <QPoint>
#include <QRegion>

struct TWindowShot {
  // The window rectangle's pixels (frame included) and its top-left on the screen.
  QImage Picture;
  QPoint Origin;
  // In picture coordinates; only when the window has a shape of its own.
  bool Shaped = false;
  QRegion Shape;
  // The cursor as the display shows it, when it could be read: its image
  // (null when it shows nothing), its hot spot and the pointer's screen position.
  bool CursorRead = false;
  QImage Cursor;
  QPoint HotSpot;
  QPoint CursorPos;
};
