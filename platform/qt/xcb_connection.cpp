/*
 * Borrows the X connection from Qt's application object and interns atoms on it, waiting for the
 * server's answer each time.
 */
#include "platform/qt/xcb_connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
xcb_connection_t* XcbConnection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t XcbAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  // The reply is malloc'ed memory that the caller owns, so the atom is copied out before it goes.
  std::free(reply);
  return atom;
}
#endif
