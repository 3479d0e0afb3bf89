#include "platform/screen_capture.h"

#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstring>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)
// The desktop's active window from the root window's _NET_ACTIVE_WINDOW, read
// through the X connection Qt already has (libxcb is bound at run time).
WId X11ActiveWindow() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return 0;
  static void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return 0;
  using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
  using InternAtomReply =
      xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t, xcb_generic_error_t**);
  using GetProperty = xcb_get_property_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, xcb_atom_t,
                                                    xcb_atom_t, uint32_t, uint32_t);
  using GetPropertyReply =
      xcb_get_property_reply_t* (*)(xcb_connection_t*, xcb_get_property_cookie_t, xcb_generic_error_t**);
  using PropertyValue = void* (*)(const xcb_get_property_reply_t*);
  using PropertyLength = int (*)(const xcb_get_property_reply_t*);
  using GetSetup = const xcb_setup_t* (*)(xcb_connection_t*);
  using RootsIterator = xcb_screen_iterator_t (*)(const xcb_setup_t*);
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(library, "xcb_intern_atom"));
  auto internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(library, "xcb_intern_atom_reply"));
  auto getProperty = reinterpret_cast<GetProperty>(dlsym(library, "xcb_get_property"));
  auto getPropertyReply = reinterpret_cast<GetPropertyReply>(dlsym(library, "xcb_get_property_reply"));
  auto propertyValue = reinterpret_cast<PropertyValue>(dlsym(library, "xcb_get_property_value"));
  auto propertyLength = reinterpret_cast<PropertyLength>(dlsym(library, "xcb_get_property_value_length"));
  auto getSetup = reinterpret_cast<GetSetup>(dlsym(library, "xcb_get_setup"));
  auto rootsIterator = reinterpret_cast<RootsIterator>(dlsym(library, "xcb_setup_roots_iterator"));
  if (!internAtom || !internAtomReply || !getProperty || !getPropertyReply || !propertyValue ||
      !propertyLength || !getSetup || !rootsIterator)
    return 0;
  xcb_connection_t* connection = x11->connection();
  const xcb_setup_t* setup = getSetup(connection);
  if (!setup) return 0;
  xcb_screen_iterator_t screens = rootsIterator(setup);
  if (!screens.data) return 0;
  const char name[] = "_NET_ACTIVE_WINDOW";
  xcb_intern_atom_reply_t* atom =
      internAtomReply(connection, internAtom(connection, 1, uint16_t(sizeof(name) - 1), name), nullptr);
  if (!atom) return 0;
  const xcb_atom_t active = atom->atom;
  std::free(atom);
  if (active == XCB_ATOM_NONE) return 0;
  xcb_get_property_reply_t* reply = getPropertyReply(
      connection, getProperty(connection, 0, screens.data->root, active, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (!reply) return 0;
  WId window = 0;
  if (reply->format == 32 && propertyLength(reply) >= 4) {
    uint32_t id;
    std::memcpy(&id, propertyValue(reply), 4);
    window = id;
  }
  std::free(reply);
  return window;
}
#endif

// The cursor shape at a global position: the program's own cursor where it
// knows one, else the arrow; nullopt-like false when the cursor is hidden.
bool CursorPixmap(const QPoint& global, QPixmap& pixmap, QPoint& hotSpot) {
  QCursor cursor(Qt::ArrowCursor);
  if (QGuiApplication::overrideCursor()) {
    cursor = *QGuiApplication::overrideCursor();
  } else if (QWidget* under = QApplication::widgetAt(global)) {
    cursor = under->cursor();
  }
  if (cursor.shape() == Qt::BlankCursor) return false;
  pixmap = cursor.pixmap();
  hotSpot = cursor.hotSpot();
  if (!pixmap.isNull()) return true;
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
  pixmap = QPixmap::fromImage(arrow);
  hotSpot = QPoint(0, 0);
  return true;
}

bool Finish(QImage image, const QRect& frame, const QRegion& shape, TWindowCapture& capture) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  image = image.convertToFormat(QImage::Format_ARGB32);
  QPoint global = QCursor::pos();
  QPixmap cursor;
  QPoint hotSpot;
  if (frame.contains(global) && CursorPixmap(global, cursor, hotSpot)) {
    QPainter painter(&image);
    painter.drawPixmap(global - frame.topLeft() - hotSpot, cursor);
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
  if (!shape.isEmpty()) {
    // Transparent outside the window's shape.
    QImage inside(w, h, QImage::Format_Alpha8);
    inside.fill(0);
    QPainter painter(&inside);
    painter.setClipRegion(shape);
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

}  // namespace

bool CaptureActiveWindow(TWindowCapture& capture) {
  capture = TWindowCapture{};
  if (!qGuiApp) return false;
#if QT_CONFIG(xcb)
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (WId window = X11ActiveWindow()) {
      QScreen* screen = QGuiApplication::primaryScreen();
      if (!screen) return false;
      QPixmap grabbed = screen->grabWindow(window);
      if (grabbed.isNull()) return false;
      // The grab's top-left on the screen, for placing the cursor.
      QRect frame(QPoint(0, 0), grabbed.size() / grabbed.devicePixelRatio());
      for (QWindow* own : QGuiApplication::topLevelWindows())
        if (own->winId() == window) frame = own->frameGeometry();
      return Finish(grabbed.toImage(), frame, QRegion(), capture);
    }
  }
#endif
  QWidget* active = QApplication::activeWindow();
  if (!active || active->width() <= 0 || active->height() <= 0) return false;
  QPixmap grabbed = active->grab();
  QRect frame(active->mapToGlobal(QPoint(0, 0)), active->size());
  return Finish(grabbed.toImage(), frame, active->mask(), capture);
}
