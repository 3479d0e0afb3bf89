/* Drags strokes over a window of the X screen of DISPLAY and times how long
 * the window goes on drawing after the pointer stopped: the trail of a
 * program that paints behind the pointer. The pointer is moved by the XTEST
 * extension in even steps at a fixed interval (a mouse reporting at that
 * rate), the button held; after the last move the watcher waits until the
 * window has drawn nothing for the quiet time, then releases the button.
 * The DAMAGE extension reports every drawing on the window and its
 * descendants with the X server's time of it, so the trail is the server's
 * time of the last drawing before the release, on the watcher's clock,
 * less the watcher's time of the last move (taken when the server had
 * answered the request after it). Prints one line per stroke:
 *     trail <ms> stroke <ms> drawings <n> during <n>
 * (the stroke's own duration, the drawings after the press, and how many of
 * them came before the last move) and a median line at the end.
 *
 * Usage: x_stroke_trail [-v] [-s strokes] [-n moves] [-d dx,dy] [-i interval_ms]
 *                       [-q quiet_ms] [-g gap_ms] window x,y
 * X, Y are screen coordinates of the first press; each stroke starts a few
 * pixels below the one before. Exit status 0 when every stroke drew.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>
#include <X11/extensions/damagewire.h>
#include <X11/extensions/xtestproto.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "support/x_server_clock.h"

static void SleepUntil(double ms) {
  struct timespec t;
  t.tv_sec = (time_t)(ms / 1000.0);
  t.tv_nsec = (long)((ms - (double)t.tv_sec * 1000.0) * 1e6);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) != 0) {
  }
}

/* ---- DAMAGE and XTEST through Xlib's request macros (which name the
 * display dpy) ---- */

static int DamageOpcode, DamageEvent = -1, TestOpcode;

typedef struct {
  int type;
  unsigned long serial;
  Bool send_event;
  Display* display;
  Window window;
  Time time;
} DrawingEvent;
_Static_assert(sizeof(DrawingEvent) <= sizeof(XEvent), "a drawing fits in an event");

static Bool DamageWireToEvent(Display* display, XEvent* event, xEvent* wire) {
  const xDamageNotifyEvent* notify = (const xDamageNotifyEvent*)wire;
  DrawingEvent* drawing = (DrawingEvent*)event;
  drawing->type = notify->type & 0x7F;
  drawing->serial = _XSetLastRequestRead(display, (xGenericReply*)wire);
  drawing->send_event = (notify->type & 0x80) != 0;
  drawing->display = display;
  drawing->window = notify->drawable;
  drawing->time = notify->timestamp;
  return True;
}

static Bool StartExtensions(Display* dpy) {
  int event, error;
  if (!XQueryExtension(dpy, "DAMAGE", &DamageOpcode, &event, &error)) return False;
  if (!XQueryExtension(dpy, "XTEST", &TestOpcode, &error, &error)) return False;
  XESetWireToEvent(dpy, event + XDamageNotify, DamageWireToEvent);
  xDamageQueryVersionReq* req;
  xDamageQueryVersionReply reply;
  LockDisplay(dpy);
  GetReq(DamageQueryVersion, req);
  req->reqType = (CARD8)DamageOpcode;
  req->damageReqType = X_DamageQueryVersion;
  req->majorVersion = 1;
  req->minorVersion = 1;
  const Status ok = _XReply(dpy, (xReply*)&reply, 0, xTrue);
  UnlockDisplay(dpy);
  SyncHandle();
  if (!ok) return False;
  DamageEvent = event + XDamageNotify;
  return True;
}

static void WatchDamage(Display* dpy, Window window) {
  xDamageCreateReq* req;
  LockDisplay(dpy);
  GetReq(DamageCreate, req);
  req->reqType = (CARD8)DamageOpcode;
  req->damageReqType = X_DamageCreate;
  req->damage = (CARD32)XAllocID(dpy);
  req->drawable = (CARD32)window;
  req->level = XDamageReportRawRectangles;
  UnlockDisplay(dpy);
  SyncHandle();
}

static void WatchTree(Display* display, Window window) {
  WatchDamage(display, window);
  Window root, parent, *children = NULL;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) WatchTree(display, children[i]);
  if (children) XFree(children);
}

/* One faked input event: MotionNotify to (X, Y) or a press or release of button 1. */
static void FakeInput(Display* dpy, int type, int x, int y) {
  xXTestFakeInputReq* req;
  LockDisplay(dpy);
  GetReq(XTestFakeInput, req);
  req->reqType = (CARD8)TestOpcode;
  req->xtReqType = X_XTestFakeInput;
  req->type = (BYTE)type;
  req->detail = type == MotionNotify ? False : 1;
  req->time = CurrentTime;
  req->root = type == MotionNotify ? DefaultRootWindow(dpy) : None;
  req->rootX = (INT16)x;
  req->rootY = (INT16)y;
  req->deviceid = 0;
  UnlockDisplay(dpy);
  SyncHandle();
}

/* ---- Strokes ---- */

typedef struct {
  Display* display;
  Bool verbose;
  double origin;
  int drawings;
  Time last;
} Watch;

/* Takes every drawing reported until Until (watcher's clock). */
static void TakeDrawings(Watch* watch, double until) {
  for (;;) {
    while (XPending(watch->display)) {
      XEvent event;
      XNextEvent(watch->display, &event);
      if (event.type != DamageEvent) continue;
      const DrawingEvent* drawing = (const DrawingEvent*)&event;
      ++watch->drawings;
      watch->last = drawing->time;
      if (watch->verbose)
        fprintf(stderr, "  drawing at %.1f ms\n", ClientMsOf(drawing->time) - watch->origin);
    }
    const double left = until - NowMs();
    if (left <= 0) return;
    struct pollfd fd = {ConnectionNumber(watch->display), POLLIN, 0};
    poll(&fd, 1, (int)left + 1);
  }
}

/* Waits until nothing was drawn for Quiet ms (at most Limit ms from now). */
static void WaitQuiet(Watch* watch, double quiet, double limit) {
  const double end = NowMs() + limit;
  for (;;) {
    const int before = watch->drawings;
    TakeDrawings(watch, NowMs() + quiet);
    if (watch->drawings == before || NowMs() > end) return;
  }
}

static int CompareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  int strokes = 5, moves = 60, dx = 5, dy = 1, gap = 1500;
  double interval = 10, quiet = 1500;
  Bool verbose = False;
  int a = 1;
  for (; a + 1 < argc && argv[a][0] == '-'; a += 2) {
    const char* v = argv[a + 1];
    switch (argv[a][1]) {
      case 'v':
        verbose = True, --a;
        break;
      case 's':
        strokes = atoi(v);
        break;
      case 'n':
        moves = atoi(v);
        break;
      case 'd':
        sscanf(v, "%d,%d", &dx, &dy);
        break;
      case 'i':
        interval = atof(v);
        break;
      case 'q':
        quiet = atof(v);
        break;
      case 'g':
        gap = atoi(v);
        break;
      default:
        a = argc;
        break;
    }
  }
  int x0, y0;
  if (a + 2 != argc || sscanf(argv[a + 1], "%d,%d", &x0, &y0) != 2 || strokes < 1 || strokes > 100) {
    fprintf(stderr,
            "usage: %s [-v] [-s strokes] [-n moves] [-d dx,dy] [-i interval_ms] [-q quiet_ms] [-g gap_ms] "
            "window x,y\n",
            argv[0]);
    return 2;
  }
  const Window window = (Window)strtoul(argv[a], NULL, 0);
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_stroke_trail: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  if (!StartExtensions(display)) {
    fprintf(stderr, "x_stroke_trail: the X server lacks DAMAGE or XTEST\n");
    return 2;
  }
  ReadServerClock(display, DefaultRootWindow(display));
  WatchTree(display, window);
  XSync(display, False);

  Watch watch = {.display = display, .verbose = verbose};
  double trails[100];
  int drawn = 0;
  for (int s = 0; s < strokes; ++s) {
    const int x = x0, y = y0 + s * 7;
    FakeInput(display, MotionNotify, x, y);
    XSync(display, False);
    WaitQuiet(&watch, 300, 5000);
    watch.drawings = 0;
    FakeInput(display, ButtonPress, 0, 0);
    XSync(display, False);
    const double start = NowMs();
    watch.origin = start;
    double lastMove = start;
    for (int i = 1; i <= moves; ++i) {
      SleepUntil(start + i * interval);
      FakeInput(display, MotionNotify, x + i * dx, y + i * dy);
      XSync(display, False);
      lastMove = NowMs();
      TakeDrawings(&watch, 0);
    }
    const int during = watch.drawings;
    WaitQuiet(&watch, quiet, 60000);
    const double trail = ClientMsOf(watch.last) - lastMove;
    const int held = watch.drawings;
    FakeInput(display, ButtonRelease, 0, 0);
    XSync(display, False);
    WaitQuiet(&watch, 300, 10000);
    if (held == 0) {
      printf("stroke %d drew nothing\n", s + 1);
    } else {
      trails[drawn++] = trail;
      printf("trail %.0f stroke %.0f drawings %d during %d\n", trail, lastMove - start, held, during);
    }
    fflush(stdout);
    SleepUntil(NowMs() + gap);
  }
  XCloseDisplay(display);
  if (drawn > 0) {
    qsort(trails, (size_t)drawn, sizeof trails[0], CompareDoubles);
    printf("median trail %.0f ms (%.0f..%.0f) over %d strokes\n", trails[drawn / 2], trails[0],
           trails[drawn - 1], drawn);
  }
  return drawn == strokes ? 0 : 1;
}
