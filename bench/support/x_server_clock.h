/* What the X tools of the benches share: the monotonic clock, an error
 * handler for windows that vanish, and the X server's clock turned into
 * ours (DAMAGE and other events carry the server's time of what they tell). */
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdint.h>
#include <time.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* Windows may vanish between an event and a request about them. */
static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

/* One server time and our clock at it. */
static Time ServerReference;
static double ClientReference;

/* Appending nothing to a property of a window of our own makes the server
 * report the change with its time; our clock is taken halfway through the
 * round trip. */
static void ReadServerClock(Display* display, Window root) {
  const Window own = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, own, PropertyChangeMask);
  XSync(display, False);
  const double before = NowMs();
  XChangeProperty(display, own, XA_WM_NAME, XA_STRING, 8, PropModeAppend, (const unsigned char*)"", 0);
  XEvent event;
  XWindowEvent(display, own, PropertyChangeMask, &event);
  const double after = NowMs();
  ServerReference = event.xproperty.time;
  ClientReference = (before + after) / 2;
  XDestroyWindow(display, own);
}

/* A server time (milliseconds that wrap at 2^32) on our clock. */
static double ClientMsOf(Time server) {
  return ClientReference + (double)(int32_t)(uint32_t)(server - ServerReference);
}
