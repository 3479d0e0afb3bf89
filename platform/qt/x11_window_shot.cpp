#include "platform/qt/x11_window_shot.h"

#if QT_CONFIG(xcb)
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/qt/xcb_connection.h"

namespace {

struct TFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// A window-valued property of Window: its first value, 0 when unset.
xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t window, const char* name) {
  const xcb_atom_t atom = XcbAtom(c, name);
  if (atom == XCB_ATOM_NONE) return 0;
  TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
  uint32_t id;
  std::memcpy(&id, xcb_get_property_value(reply.get()), 4);
  return id;
}

// The active window as the window manager names it; without one that says,
// the window with the keyboard, or the top-level window under the pointer
// where the keyboard follows it.
xcb_window_t ActiveWindow(xcb_connection_t* c, xcb_window_t root) {
  if (xcb_window_t active = WindowProperty(c, root, "_NET_ACTIVE_WINDOW")) return active;
  TReply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (!focus || focus->focus == XCB_NONE) return 0;
  if (focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus->focus != root) return focus->focus;
  TReply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
  return pointer && pointer->same_screen ? pointer->child : 0;
}

// The child of the root that holds Window: a window manager's frame, or
// the window itself where none reparented it. 0 when the server fails.
xcb_window_t TopLevel(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
  for (int depth = 0; depth < 64; ++depth) {
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return 0;
    if (tree->parent == root || tree->parent == XCB_NONE) return window;
    window = tree->parent;
  }
  return 0;
}

// The frame a window manager draws around Window without reparenting it:
// left, right, top, bottom; all 0 when it says none or says nonsense.
void FrameExtents(xcb_connection_t* c, xcb_window_t window, int limit, int extents[4]) {
  extents[0] = extents[1] = extents[2] = extents[3] = 0;
  const xcb_atom_t atom = XcbAtom(c, "_NET_FRAME_EXTENTS");
  if (atom == XCB_ATOM_NONE) return;
  TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return;
  uint32_t values[4];
  std::memcpy(values, xcb_get_property_value(reply.get()), sizeof values);
  for (uint32_t value : values)
    if (value > uint32_t(limit)) return;
  for (int i = 0; i < 4; ++i) extents[i] = int(values[i]);
}

bool HasExtension(xcb_connection_t* c, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
  return data && data->present;
}

// Window's bounding shape in its own coordinates (origin inside its
// border); false when it has none of its own.
bool BoundingShape(xcb_connection_t* c, xcb_window_t window, QRegion& shape) {
  TReply<xcb_shape_query_extents_reply_t> extents(
      xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, window), nullptr));
  if (!extents || !extents->bounding_shaped) return false;
  TReply<xcb_shape_get_rectangles_reply_t> rectangles(
      xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr));
  if (!rectangles) return false;
  const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(rectangles.get());
  const int count = xcb_shape_get_rectangles_rectangles_length(rectangles.get());
  shape = QRegion();
  for (int i = 0; i < count; ++i) shape += QRect(each[i].x, each[i].y, each[i].width, each[i].height);
  return true;
}

// The cursor image, hot spot and position as the server shows them.
bool ReadCursor(xcb_connection_t* c, TWindowShot& shot) {
  if (!HasExtension(c, &xcb_xfixes_id)) return false;
  TReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
      c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
  if (!version || version->major_version < 1) return false;
  TReply<xcb_xfixes_get_cursor_image_reply_t> image(
      xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
  if (!image) return false;
  const int w = image->width, h = image->height;
  if (xcb_xfixes_get_cursor_image_cursor_image_length(image.get()) != w * h) return false;
  shot.CursorRead = true;
  shot.HotSpot = QPoint(image->xhot, image->yhot);
  shot.CursorPos = QPoint(image->x, image->y);
  shot.Cursor = QImage();
  if (w == 0 || h == 0) return true;
  // Alpha, red, green, blue in one native word, premultiplied.
  QImage cursor(w, h, QImage::Format_ARGB32_Premultiplied);
  if (cursor.isNull()) return false;
  const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(image.get());
  for (int y = 0; y < h; ++y) std::memcpy(cursor.scanLine(y), pixels + size_t(y) * w, size_t(w) * 4);
  shot.Cursor = cursor;
  return true;
}

}  // namespace

bool X11ActiveWindowShot(xcb_connection_t* c, TWindowShot& shot) {
  shot = TWindowShot{};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return false;
  const xcb_window_t window = ActiveWindow(c, screen->root);
  if (window == 0) return false;
  TReply<xcb_get_geometry_reply_t> client(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!client) return false;
  const xcb_window_t root = client->root;
  TReply<xcb_get_geometry_reply_t> rootSize(xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr));
  const xcb_window_t top = TopLevel(c, window, root);
  if (!rootSize || top == 0) return false;
  TReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  TReply<xcb_get_geometry_reply_t> frame(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
  if (!frame) return false;

  // The window rectangle: the top-level window with its border, or the
  // window with the frame drawn around it. ClientOrigin is where the active
  // window's inside begins in it.
  const int frameBorder = frame->border_width, clientBorder = client->border_width;
  QRect rectangle(frame->x, frame->y, frame->width + 2 * frameBorder, frame->height + 2 * frameBorder);
  QPoint clientOrigin(clientBorder, clientBorder);
  if (top == window) {
    int extents[4];
    FrameExtents(c, window, std::max(rootSize->width, rootSize->height), extents);
    rectangle.adjust(-extents[0], -extents[2], extents[1], extents[3]);
    clientOrigin += QPoint(extents[0], extents[2]);
  } else {
    TReply<xcb_translate_coordinates_reply_t> inFrame(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, top, 0, 0), nullptr));
    if (!inFrame) return false;
    clientOrigin = QPoint(frameBorder + inFrame->dst_x, frameBorder + inFrame->dst_y);
  }
  if (rectangle.isEmpty()) return false;

  // What the screen shows there; off the screen stays black.
  QImage picture(rectangle.size(), QImage::Format_ARGB32);
  if (picture.isNull()) return false;
  picture.fill(Qt::black);
  const QRect onScreen = rectangle & QRect(0, 0, rootSize->width, rootSize->height);
  QScreen* qtScreen = QGuiApplication::primaryScreen();
  if (!onScreen.isEmpty() && qtScreen) {
    // Qt takes the part to grab in its scaled pixels, ours are the server's:
    // scaled (QT_SCALE_FACTOR, Xft.dpi), the whole root is grabbed and the
    // part cut from it in the server's pixels.
    QImage grabbed;
    QRect source;
    if (qtScreen->devicePixelRatio() == 1.0) {
      grabbed = qtScreen->grabWindow(root, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                    .toImage();
      source = QRect(QPoint(0, 0), onScreen.size());
    } else {
      grabbed = qtScreen->grabWindow(root).toImage();
      const double sx = double(grabbed.width()) / rootSize->width;
      const double sy = double(grabbed.height()) / rootSize->height;
      source = QRect(qRound(onScreen.x() * sx), qRound(onScreen.y() * sy), qRound(onScreen.width() * sx),
                     qRound(onScreen.height() * sy));
    }
    if (!grabbed.isNull()) {
      grabbed.setDevicePixelRatio(1);
      QPainter painter(&picture);
      painter.drawImage(QRect(onScreen.topLeft() - rectangle.topLeft(), onScreen.size()), grabbed, source);
    }
  }
  shot.Picture = picture;
  shot.Origin = rectangle.topLeft();

  // The shape: the frame's where it has one; inside the active window's
  // rectangle the window's own.
  if (HasExtension(c, &xcb_shape_id)) {
    const QRegion whole(0, 0, rectangle.width(), rectangle.height());
    QRegion region = whole, shape;
    if (top != window && BoundingShape(c, top, shape)) {
      region = shape.translated(frameBorder, frameBorder) & whole;
      shot.Shaped = true;
    }
    if (BoundingShape(c, window, shape)) {
      const QRect outside(clientOrigin - QPoint(clientBorder, clientBorder),
                          QSize(client->width + 2 * clientBorder, client->height + 2 * clientBorder));
      region -= QRegion(outside) - shape.translated(clientOrigin);
      shot.Shaped = true;
    }
    if (shot.Shaped) shot.Shape = region;
  }
  ReadCursor(c, shot);
  return true;
}
#endif
