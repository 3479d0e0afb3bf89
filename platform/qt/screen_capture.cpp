#include "platform/screen_capture.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QWidget>
#include <cstring>

#include "platform/qt/window_shot.h"
#include "platform/qt/x11_window_shot.h"
#include "platform/qt/xcb_connection.h"

namespace {

// The cursor shape at a global position where the display cannot tell it:
// the program's own cursor where it knows one, else the arrow; false when
// the cursor is hidden.
bool CursorPixmap(const QPoint& global, QImage& image, QPoint& hotSpot) {
  QCursor cursor(Qt::ArrowCursor);
  if (QGuiApplication::overrideCursor()) {
    cursor = *QGuiApplication::overrideCursor();
  } else if (QWidget* under = QApplication::widgetAt(global)) {
    cursor = under->cursor();
  }
  if (cursor.shape() == Qt::BlankCursor) return false;
  image = cursor.pixmap().toImage();
  hotSpot = cursor.hotSpot();
  if (!image.isNull()) return true;
  // Standard shapes have no pixmap to read: draw the arrow.
  QImage arrow(12, 19, QImage::Format_ARGB32);
  arrow.fill(Qt::transparent);
  QPainter painter(&arrow);
  const QPolygon shape({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 18), QPoint(9, 17),
                        QPoint(6, 11), QPoint(11, 11)});
  painter.setPen(Qt::white);
  painter.setBrush(Qt::black);
  painter.drawPolygon(shape);
  painter.end();
  image = arrow;
  hotSpot = QPoint(0, 0);
  return true;
}

// Where the shot has no cursor of the display's, the one the program knows.
void GuessCursor(TWindowShot& shot) {
  if (shot.CursorRead) return;
  shot.CursorPos = QCursor::pos();
  if (!CursorPixmap(shot.CursorPos, shot.Cursor, shot.HotSpot)) shot.Cursor = QImage();
}

// The cursor drawn in at its place in the window, the outside of the shape
// made transparent.
bool Finish(TWindowShot& shot, TWindowCapture& capture) {
  QImage image = shot.Picture;
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (!shot.Cursor.isNull()) {
    QPainter painter(&image);
    painter.drawImage(shot.CursorPos - shot.Origin - shot.HotSpot, shot.Cursor);
  }
  const int32_t w = image.width(), h = image.height();
  capture.Width = w;
  capture.Height = h;
  capture.Pixels.resize(size_t(w) * size_t(h) * 4);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* d = capture.Pixels.data() + size_t(y) * w * 4;
    std::memcpy(d, image.constScanLine(y), size_t(w) * 4);
    for (int32_t x = 0; x < w; ++x) d[size_t(x) * 4 + 3] = 255;
  }
  if (shot.Shaped) {
    QImage inside(w, h, QImage::Format_Alpha8);
    inside.fill(0);
    QPainter painter(&inside);
    painter.setClipRegion(shot.Shape);
    painter.fillRect(inside.rect(), Qt::black);
    painter.end();
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* m = inside.constScanLine(y);
      uint8_t* d = capture.Pixels.data() + size_t(y) * w * 4;
      for (int32_t x = 0; x < w; ++x)
        if (m[x] == 0) d[size_t(x) * 4 + 3] = 0;
    }
  }
  return true;
}

// The program's own active window, where the display lends no other.
bool OwnActiveWindowShot(TWindowShot& shot) {
  QWidget* active = QApplication::activeWindow();
  if (!active || active->width() <= 0 || active->height() <= 0) return false;
  shot.Picture = active->grab().toImage();
  shot.Origin = active->mapToGlobal(QPoint(0, 0));
  shot.Shaped = !active->mask().isEmpty();
  shot.Shape = active->mask();
  return true;
}

}  // namespace

bool CaptureActiveWindow(TWindowCapture& capture) {
  capture = TWindowCapture{};
  if (!qGuiApp) return false;
  TWindowShot shot;
  // On X11 the desktop's active window, whichever program it belongs to.
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XcbConnection();
  const bool taken = connection ? X11ActiveWindowShot(connection, shot) : OwnActiveWindowShot(shot);
#else
  const bool taken = OwnActiveWindowShot(shot);
#endif
  if (!taken) return false;
  GuessCursor(shot);
  return Finish(shot, capture);
}
