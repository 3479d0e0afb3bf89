/*
 * Works on X11 windows that belong to other programs: tests whether one exists, makes it the owner
 * of a form, activates or iconifies it, and sends it a message carrying one value. What the window
 * manager has to carry out goes to the root window, while the notification goes straight to the
 * target. Two of the calls leave an event filter on the form's Qt window, parented to that window
 * so that both end together. Without xcb in Qt, or without an X connection, the calls return
 * false.
 */
#include "platform/external_windows.h"

#include <QtGui/qguiapplication_platform.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "platform/qt/qt_window.h"
#include "platform/qt/xcb_connection.h"
#include "platform/window_api.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

// X atoms are matched by name, so the receiving program has to intern this same string to
// recognise the message.
const char* const ExternalNotifyAtomName = "PICTAVO_EXTERNAL_EDIT";

#if QT_CONFIG(xcb)
namespace {

xcb_window_t Root(xcb_connection_t* connection) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  return screens.data ? screens.data->root : 0;
}

bool Exists(xcb_connection_t* connection, uint32_t window) {
  if (window == 0) return false;
  // This is a round trip to the server. A window that is gone yields an error instead of a reply,
  // and the null error pointer discards it. The answer holds for that moment, as the other program
  // can close its window at any time.
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
  if (!reply) return false;
  std::free(reply);
  return true;
}

// A 32-bit client message about Window, sent to Target with Mask.
void SendClientMessage(xcb_connection_t* connection, xcb_window_t target, uint32_t mask, xcb_window_t window,
                       xcb_atom_t type, uint32_t d0, uint32_t d1 = 0, uint32_t d2 = 0) {
  xcb_client_message_event_t event;
  // The event goes out as a fixed block of 32 bytes, so data words and padding left unset would
  // carry stack contents.
  std::memset(&event, 0, sizeof(event));
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  event.data.data32[0] = d0;
  event.data.data32[1] = d1;
  event.data.data32[2] = d2;
  xcb_send_event(connection, 0, target, mask, reinterpret_cast<const char*>(&event));
  // xcb queues requests; without the flush this one could wait until something else empties the
  // buffer.
  xcb_flush(connection);
}

// Sets WM_TRANSIENT_FOR of the top-level Window to the X window.
void WriteOwner(QWidget* window, uint32_t xWindow) {
  xcb_connection_t* connection = XcbConnection();
  if (!connection) return;
  // winId() creates the native window if there is none yet, so the property has a window to go on.
  const auto own = static_cast<xcb_window_t>(window->winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                      1, &xWindow);
  xcb_flush(connection);
}

// Writes the owner again once each show of the window is done.
class TOwnerKeeper : public QObject {
 public:
  TOwnerKeeper(QWidget* window, uint32_t xWindow) : QObject(window), Window(window), XWindow(xWindow) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // A filter runs before the widget handles the event, so an owner written here at once would
    // come before Qt's own writes. The zero timer puts it after them, and passing this as its
    // context drops the call if the keeper is destroyed first.
    if (event->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { WriteOwner(Window, XWindow); });
    return false;
  }
  QWidget* Window;
  uint32_t XWindow;
};

// A window manager selects these events on the root window, so a message sent there with this mask
// reaches it.
constexpr uint32_t WindowManagerMask =
    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

}  // namespace
#endif

bool ExternalWindowExists(uint32_t xWindow) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XcbConnection();
  return connection && Exists(connection, xWindow);
#else
  (void)xWindow;
  return false;
#endif
}

bool SetExternalOwner(HWND form, uint32_t xWindow) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XcbConnection();
  QWidget* window = NativeWindowOf(form);
  if (!connection || !window || !Exists(connection, xWindow)) return false;
  // Covers a window that is already on screen; the filter below covers later shows.
  WriteOwner(window, xWindow);
  // Qt writes the window's properties again when it shows it.
  window->installEventFilter(new TOwnerKeeper(window, xWindow));
  return true;
#else
  (void)form, (void)xWindow;
  return false;
#endif
}

bool ActivateExternalWindow(uint32_t xWindow) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XcbConnection();
  if (!connection || !Exists(connection, xWindow)) return false;
  // Source 1: a request of an application.
  SendClientMessage(connection, Root(connection), WindowManagerMask, xWindow,
                    XcbAtom(connection, "_NET_ACTIVE_WINDOW"), 1, XCB_CURRENT_TIME);
  // True means the request was sent; the window manager may still decline it.
  return true;
#else
  (void)xWindow;
  return false;
#endif
}

bool IconifyExternalWindow(uint32_t xWindow) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XcbConnection();
  if (!connection || !Exists(connection, xWindow)) return false;
  constexpr uint32_t IconicState = 3;
  SendClientMessage(connection, Root(connection), WindowManagerMask, xWindow,
                    XcbAtom(connection, "WM_CHANGE_STATE"), IconicState);
  return true;
#else
  (void)xWindow;
  return false;
#endif
}

#if QT_CONFIG(xcb)
namespace {
// Watches a top-level window for being minimised.
class TMinimizeWatch : public QObject {
 public:
  TMinimizeWatch(QWidget* window, uint32_t xWindow) : QObject(window), XWindow(xWindow) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto* window = static_cast<QWidget*>(object);
      // The widget already holds its new state when this event arrives. Restoring the form sends
      // nothing, so the external window stays iconified.
      if (window->windowState() & Qt::WindowMinimized) IconifyExternalWindow(XWindow);
    }
    return false;
  }
  uint32_t XWindow;
};
}  // namespace
#endif

bool IconifyExternalWindowWith(HWND form, uint32_t xWindow) {
#if QT_CONFIG(xcb)
  QWidget* window = NativeWindowOf(form);
  // The external window is not tested here: IconifyExternalWindow does that at each minimise, so
  // it may close in the meantime.
  if (!XcbConnection() || !window) return false;
  window->installEventFilter(new TMinimizeWatch(window, xWindow));
  return true;
#else
  (void)form, (void)xWindow;
  return false;
#endif
}

bool NotifyExternalWindow(uint32_t xWindow, uint32_t value) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XcbConnection();
  if (!connection || !Exists(connection, xWindow)) return false;
  // With an empty event mask the X server delivers the message to the client that created the
  // window, whatever events it selected.
  SendClientMessage(connection, xWindow, XCB_EVENT_MASK_NO_EVENT, xWindow,
                    XcbAtom(connection, ExternalNotifyAtomName), value);
  return true;
#else
  (void)xWindow, (void)value;
  return false;
#endif
}
