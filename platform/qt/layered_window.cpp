/*
 * Sets window opacity and per-pixel transparency where a compositing manager can show them.
 * LayeredWindowsAvailable starts false and is set by a check that InitializeLayeredWindows puts
 * off until after the first paint; until it is true, SetLayeredAlpha and SetLayeredBitmap return
 * without touching the window. The two getters read the widget's state whatever the flag says.
 */
#include "platform/layered_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "platform/after_first_paint.h"
#include "platform/qt/qt_window.h"
#include "platform/window_api.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

bool LayeredWindowsAvailable = false;

namespace {

#if QT_CONFIG(xcb)
// A compositing manager owns the selection _NET_WM_CM_S<screen>; asked
// through the X connection Qt already has (libxcb is bound at run time).
bool X11CompositorRuns() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  // Static, so the library is opened once and stays loaded; a failed open is remembered too.
  static void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
  using InternAtomReply =
      xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t, xcb_generic_error_t**);
  using GetOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t*, xcb_atom_t);
  using GetOwnerReply =
      xcb_get_selection_owner_reply_t* (*)(xcb_connection_t*, xcb_get_selection_owner_cookie_t,
                                           xcb_generic_error_t**);
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(library, "xcb_intern_atom"));
  auto internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(library, "xcb_intern_atom_reply"));
  auto getOwner = reinterpret_cast<GetOwner>(dlsym(library, "xcb_get_selection_owner"));
  auto getOwnerReply = reinterpret_cast<GetOwnerReply>(dlsym(library, "xcb_get_selection_owner_reply"));
  if (!internAtom || !internAtomReply || !getOwner || !getOwnerReply) return false;
  xcb_connection_t* connection = x11->connection();
  const std::string name = "_NET_WM_CM_S0";
  // The 0 asks the server to create the atom if it is unknown, so a valid atom proves nothing yet;
  // only the selection's owner below tells whether a compositor runs. Replies are the caller's to
  // free.
  xcb_intern_atom_reply_t* atom = internAtomReply(
      connection, internAtom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      getOwnerReply(connection, getOwner(connection, selection), nullptr);
  if (!owner) return false;
  const bool runs = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return runs;
}
#endif

TNativeWindow* LayeredWidget(HWND wnd) { return NativeWindowOf(wnd); }

}  // namespace

void InitializeLayeredWindows() {
  LayeredWindowsAvailable = false;
#if QT_CONFIG(xcb)
  // Only a drag image asks, so the question (two round trips to the X
  // server, the first of them waiting for the server to catch up with the
  // application's start) waits for the first paint.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    RunAfterFirstPaint([] { LayeredWindowsAvailable = X11CompositorRuns(); });
#endif
}

void SetLayeredAlpha(HWND wnd, uint8_t alpha) {
  if (!LayeredWindowsAvailable) return;
  TNativeWindow* w = LayeredWidget(wnd);
  if (!w) return;
  w->PerPixelAlpha = false;
  // An alpha of 0 means fully opaque here, not invisible; 51 gives 0.2. SetLayeredBitmap differs:
  // with a bitmap, 0 does make the window fully transparent.
  w->setWindowOpacity(alpha > 0 ? alpha / 255.0 : 1.0);
  w->update();
}

void SetLayeredBitmap(HWND wnd, const TBitmap* bitmap, uint8_t alpha) {
  if (!LayeredWindowsAvailable) return;
  TNativeWindow* w = LayeredWidget(wnd);
  if (!w) return;
  // The pixels of the bitmap are not read here: a non-null pointer only switches the mode on, and
  // only for a window that has a translucent background. Null switches it off and makes the window
  // opaque again.
  w->PerPixelAlpha = bitmap != nullptr && w->testAttribute(Qt::WA_TranslucentBackground);
  w->setWindowOpacity(bitmap ? alpha / 255.0 : 1.0);
  w->update();
}

double LayeredOpacity(HWND wnd) {
  TNativeWindow* w = LayeredWidget(wnd);
  return w ? w->windowOpacity() : 1.0;
}

bool LayeredPerPixel(HWND wnd) {
  TNativeWindow* w = LayeredWidget(wnd);
  return w && w->PerPixelAlpha;
}
