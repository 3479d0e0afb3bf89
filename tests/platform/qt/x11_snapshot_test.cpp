// The snapshot of the active window on a real X server (QT_QPA_PLATFORM=xcb,
// as scripts/xvfb_check.sh runs it, with or without a window manager): a
// window of known place, size, shape and cursor, another client's or the
// program's own, comes back with its frame, transparent outside its shape
// and with that cursor where the pointer is in it. Skipped on offscreen.
// With PICTAVO_SNAPSHOT_SHOT_FOLDER set each snapshot is saved there.
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/screen_capture.h"

namespace {

bool OnX() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform && std::string(platform) == "xcb" && std::getenv("DISPLAY");
}

// The test window: its place and size, its shape (without the top-left
// corner), where the pointer goes in it.
const QRect Place(301, 220, 160, 120);
const QRect Corner(0, 0, 40, 30);
const QPoint Pointer(100, 70);
// Its cursor: a 12 x 12 square, blue with an 8 x 8 green middle, its hot spot at (4, 6).
constexpr int CursorSize = 12;
const QRect CursorMiddle(2, 2, 8, 8);
const QPoint HotSpot(4, 6);

template <typename T>
std::unique_ptr<T, decltype(&std::free)> Reply(T* reply) {
  return {reply, &std::free};
}

// The test's own X connection, as another client's.
class TDisplay {
 public:
  TDisplay() : C(xcb_connect(nullptr, nullptr)) {
    Screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    Root = Screen->root;
  }
  ~TDisplay() { xcb_disconnect(C); }

  xcb_atom_t Atom(const char* name) {
    auto reply =
        Reply(xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  }
  // The window the window manager calls active; 0 without one that says.
  xcb_window_t ActiveWindow() {
    auto reply = Reply(xcb_get_property_reply(
        C, xcb_get_property(C, 0, Root, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return 0;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
  }
  bool Viewable(xcb_window_t window) {
    auto reply = Reply(xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  xcb_window_t Focus() {
    auto reply = Reply(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    return reply ? reply->focus : 0;
  }
  // Asks for Window to be active, the way a pager asks a window manager,
  // and gives it the keyboard.
  void Activate(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    xcb_send_event(C, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_set_input_focus(C, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(C);
  }
  // The root's child that holds Window.
  xcb_window_t TopLevel(xcb_window_t window) {
    for (;;) {
      auto tree = Reply(xcb_query_tree_reply(C, xcb_query_tree(C, window), nullptr));
      if (!tree || tree->parent == Root) return window;
      window = tree->parent;
    }
  }
  // Window's rectangle on the screen, border included.
  QRect Outline(xcb_window_t window) {
    auto geometry = Reply(xcb_get_geometry_reply(C, xcb_get_geometry(C, window), nullptr));
    auto corner =
        Reply(xcb_translate_coordinates_reply(C, xcb_translate_coordinates(C, window, Root, 0, 0), nullptr));
    const int border = geometry->border_width;
    return QRect(corner->dst_x - border, corner->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
  }

  xcb_connection_t* C;
  xcb_screen_t* Screen;
  xcb_window_t Root;
};

// Runs Qt's events for a while.
void Wait(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Wait(std::chrono::milliseconds(20));
  }
  return true;
}

// A test window of another client: red, with the shape and the cursor.
class TForeignWindow {
 public:
  explicit TForeignWindow(TDisplay& display) : D(display) {
    xcb_connection_t* c = D.C;
    auto red = Reply(
        xcb_alloc_color_reply(c, xcb_alloc_color(c, D.Screen->default_colormap, 0xFFFF, 0, 0), nullptr));
    Id = xcb_generate_id(c);
    const uint32_t values[] = {red ? red->pixel : D.Screen->white_pixel, MakeCursor()};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, Id, D.Root, int16_t(Place.x()), int16_t(Place.y()),
                      uint16_t(Place.width()), uint16_t(Place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      D.Screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_CURSOR, values);
    // The place is the user's: window managers keep it.
    std::array<uint32_t, 18> hints{};
    hints[0] = 1 | 2;  // USPosition, USSize
    hints[1] = uint32_t(Place.x()), hints[2] = uint32_t(Place.y());
    hints[3] = uint32_t(Place.width()), hints[4] = uint32_t(Place.height());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, Id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        uint32_t(hints.size()), hints.data());
    const xcb_rectangle_t shape[] = {
        {int16_t(Corner.width()), 0, uint16_t(Place.width() - Corner.width()), uint16_t(Corner.height())},
        {0, int16_t(Corner.height()), uint16_t(Place.width()), uint16_t(Place.height() - Corner.height())}};
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, Id, 0, 0, 2,
                         shape);
    xcb_map_window(c, Id);
    xcb_flush(c);
  }
  ~TForeignWindow() {
    xcb_destroy_window(D.C, Id);
    xcb_free_cursor(D.C, Cursor);
    xcb_flush(D.C);
  }
  xcb_window_t Id = 0;

 private:
  // A core cursor: the square's mask, its middle in the foreground colour.
  xcb_cursor_t MakeCursor() {
    xcb_connection_t* c = D.C;
    const xcb_pixmap_t source = xcb_generate_id(c), mask = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, source, D.Root, CursorSize, CursorSize);
    xcb_create_pixmap(c, 1, mask, D.Root, CursorSize, CursorSize);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t zero = 0, one = 1;
    xcb_create_gc(c, gc, source, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t all{0, 0, CursorSize, CursorSize};
    const xcb_rectangle_t middle{int16_t(CursorMiddle.x()), int16_t(CursorMiddle.y()),
                                 uint16_t(CursorMiddle.width()), uint16_t(CursorMiddle.height())};
    xcb_poly_fill_rectangle(c, source, gc, 1, &all);
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &one);
    xcb_poly_fill_rectangle(c, source, gc, 1, &middle);
    xcb_poly_fill_rectangle(c, mask, gc, 1, &all);
    xcb_free_gc(c, gc);
    Cursor = xcb_generate_id(c);
    xcb_create_cursor(c, Cursor, source, mask, 0, 0xFFFF, 0, 0, 0, 0xFFFF, uint16_t(HotSpot.x()),
                      uint16_t(HotSpot.y()));
    xcb_free_pixmap(c, source);
    xcb_free_pixmap(c, mask);
    return Cursor;
  }
  TDisplay& D;
  xcb_cursor_t Cursor = 0;
};

// The same window as one of the program's own.
class TOwnWindow {
 public:
  TOwnWindow() {
    Widget.setGeometry(Place);
    QPalette palette = Widget.palette();
    palette.setColor(QPalette::Window, Qt::red);
    Widget.setPalette(palette);
    Widget.setAutoFillBackground(true);
    Widget.setMask(QRegion(0, 0, Place.width(), Place.height()) - QRegion(Corner));
    QImage cursor(CursorSize, CursorSize, QImage::Format_ARGB32);
    cursor.fill(Qt::blue);
    for (int y = CursorMiddle.top(); y <= CursorMiddle.bottom(); ++y)
      for (int x = CursorMiddle.left(); x <= CursorMiddle.right(); ++x)
        cursor.setPixel(x, y, qRgb(0, 255, 0));
    Widget.setCursor(QCursor(QPixmap::fromImage(cursor), HotSpot.x(), HotSpot.y()));
    Widget.show();
    Id = xcb_window_t(Widget.winId());
  }
  QWidget Widget;
  xcb_window_t Id = 0;
};

struct TPixel {
  uint8_t Blue, Green, Red, Alpha;
};
TPixel At(const TWindowCapture& capture, QPoint p) {
  const uint8_t* d = capture.Pixels.data() + (size_t(p.y()) * capture.Width + p.x()) * 4;
  return {d[0], d[1], d[2], d[3]};
}

}  // namespace

TEST(X11Snapshot, TheActiveWindowWithItsFrameShapeAndCursor) {
  if (!OnX()) GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  TDisplay display;
  struct TCase {
    const char* Name;
    std::function<xcb_window_t()> Open;
  };
  std::unique_ptr<TForeignWindow> foreign;
  std::unique_ptr<TOwnWindow> own;
  const TCase cases[] = {
      {"another client's window",
       [&] {
         foreign = std::make_unique<TForeignWindow>(display);
         return foreign->Id;
       }},
      {"the program's own window",
       [&] {
         own = std::make_unique<TOwnWindow>();
         return own->Id;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const xcb_window_t window = c.Open();
    ASSERT_TRUE(WaitFor([&] { return display.Viewable(window); }));
    display.Activate(window);
    ASSERT_TRUE(WaitFor([&] {
      const xcb_window_t active = display.ActiveWindow();
      return active == window || (active == 0 && display.Focus() == window);
    }));
    xcb_warp_pointer(display.C, XCB_NONE, window, 0, 0, 0, 0, int16_t(Pointer.x()), int16_t(Pointer.y()));
    xcb_flush(display.C);
    // The window manager and the program paint.
    Wait(std::chrono::milliseconds(500));

    TWindowCapture capture;
    ASSERT_TRUE(CaptureActiveWindow(capture));
    if (const char* folder = std::getenv("PICTAVO_SNAPSHOT_SHOT_FOLDER")) {
      QImage(capture.Pixels.data(), capture.Width, capture.Height, QImage::Format_ARGB32)
          .save(QString::fromUtf8(folder) + "/" + (c.Name == cases[0].Name ? "foreign" : "own") + ".png");
    }

    // The rectangle of the window manager's frame, or the window's own.
    const xcb_window_t top = display.TopLevel(window);
    const QRect frame = display.Outline(top);
    EXPECT_EQ(QSize(capture.Width, capture.Height), frame.size());
    if (top != window) {
      EXPECT_GT(capture.Width * capture.Height, Place.width() * Place.height());
    }
    const QPoint client = display.Outline(window).topLeft() - frame.topLeft();
    const QPoint cursor = client + Pointer - HotSpot;
    const struct {
      const char* What;
      QPoint Where;
      std::array<uint8_t, 4> Pixel;  // blue, green, red, alpha
    } expected[] = {
        {"the window", client + QPoint(Place.width() - 10, Place.height() - 10), {0, 0, 255, 255}},
        {"outside the shape", client + QPoint(10, 10), {0, 0, 0, 0}},
        {"the cursor's middle", cursor + QPoint(5, 5), {0, 255, 0, 255}},
        {"the cursor's rim", cursor, {255, 0, 0, 255}},
        {"past the cursor", cursor + QPoint(CursorSize + 1, CursorSize + 1), {0, 0, 255, 255}},
    };
    for (const auto& e : expected) {
      SCOPED_TRACE(e.What);
      ASSERT_TRUE(QRect(0, 0, capture.Width, capture.Height).contains(e.Where));
      const TPixel p = At(capture, e.Where);
      EXPECT_EQ(p.Alpha, e.Pixel[3]);
      if (e.Pixel[3] != 0) {
        EXPECT_EQ(p.Blue, e.Pixel[0]);
        EXPECT_EQ(p.Green, e.Pixel[1]);
        EXPECT_EQ(p.Red, e.Pixel[2]);
      }
    }
    foreign.reset();
    own.reset();
    Wait(std::chrono::milliseconds(100));
  }
}
