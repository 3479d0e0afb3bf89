/* Starts a program and times, from its start, when its first top-level
 * window is mapped, first exposed and first painted on the X screen of
 * DISPLAY, as events arrive rather than by polling: the watcher follows new
 * children of the root window, selects their structure and exposure events
 * at their creation (before they can be mapped) and asks the DAMAGE
 * extension for every drawing on them. After each drawing it reads the
 * window back; the window counts as painted at the first drawing after
 * which the mean brightness of its pixels is above 1 % (so the server's
 * clearing of a black window is not a paint). Prints one line
 *     mapped <ms> exposed <ms> painted <ms> size <w>x<h>
 * and ends the program. Without DAMAGE the window is read back every 5 ms.
 *
 * Usage: x_paint_watch [-t timeout_ms] program [arguments...]
 * Exit status 0 when the window was painted, 1 otherwise.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/damageproto.h>
#include <X11/extensions/damagewire.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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

/* ---- The DAMAGE extension through Xlib's request macros (which name the
 * display dpy) ---- */

static int DamageOpcode, DamageEvent = -1;

static Bool DamageWireToEvent(Display* display, XEvent* event, xEvent* wire) {
  const xDamageNotifyEvent* notify = (const xDamageNotifyEvent*)wire;
  XAnyEvent* any = &event->xany;
  any->type = notify->type & 0x7F;
  any->serial = _XSetLastRequestRead(display, (xGenericReply*)wire);
  any->send_event = (notify->type & 0x80) != 0;
  any->display = display;
  any->window = notify->drawable;
  return True;
}

static Bool StartDamage(Display* dpy) {
  int event, error;
  if (!XQueryExtension(dpy, "DAMAGE", &DamageOpcode, &event, &error)) return False;
  XESetWireToEvent(dpy, event + XDamageNotify, DamageWireToEvent);
  /* The version must be asked before any other request of the extension. */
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

/* A damage object reporting every drawing on the window; returns its id. */
static CARD32 WatchDamage(Display* dpy, Window window) {
  const CARD32 id = (CARD32)XAllocID(dpy);
  xDamageCreateReq* req;
  LockDisplay(dpy);
  GetReq(DamageCreate, req);
  req->reqType = (CARD8)DamageOpcode;
  req->damageReqType = X_DamageCreate;
  req->damage = id;
  req->drawable = (CARD32)window;
  req->level = XDamageReportNonEmpty;
  UnlockDisplay(dpy);
  SyncHandle();
  return id;
}

/* Empties the damage of the window (the one we made for it), so that the
 * next drawing is reported again. */
static void RepairDamage(Display* dpy, CARD32 damage) {
  xDamageSubtractReq* req;
  LockDisplay(dpy);
  GetReq(DamageSubtract, req);
  req->reqType = (CARD8)DamageOpcode;
  req->damageReqType = X_DamageSubtract;
  req->damage = damage;
  req->repair = None;
  req->parts = None;
  UnlockDisplay(dpy);
  SyncHandle();
}

/* ---- Reading the window back ---- */

/* Whether the window shows more than black: the mean of its channels over
 * every fourth pixel of every fourth row is above 1 % of full. */
static int LooksPainted(Display* display, Window window, int* width, int* height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return 0;
  *width = a.width;
  *height = a.height;
  XImage* image = XGetImage(display, window, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  double sum = 0;
  long count = 0;
  for (int y = 0; y < a.height; y += 4)
    for (int x = 0; x < a.width; x += 4, ++count) {
      const unsigned long p = XGetPixel(image, x, y);
      sum += (double)((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    }
  XDestroyImage(image);
  return count > 0 && sum / (count * 3.0 * 255.0) > 0.01;
}

int main(int argc, char** argv) {
  int timeoutMs = 60000, first = 1;
  if (argc > 2 && strcmp(argv[1], "-t") == 0) timeoutMs = atoi(argv[2]), first = 3;
  if (first >= argc) {
    fprintf(stderr, "usage: %s [-t timeout_ms] program [arguments...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_paint_watch: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Bool damage = StartDamage(display);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (child < 0) return 2;

  Window shown = None;
  CARD32 shownDamage = 0;
  double mapped = -1, exposed = -1, painted = -1;
  int width = 0, height = 0;
  /* Damage ids of the windows followed, by window, in creation order. */
  Window windows[256];
  CARD32 damages[256];
  int followed = 0;
  while (painted < 0) {
    const double left = start + timeoutMs - NowMs();
    if (left <= 0 || waitpid(child, NULL, WNOHANG) == child) break;
    if (!XPending(display)) {
      struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
      const int wait = damage || mapped < 0 ? (int)left : 5;
      if (poll(&fd, 1, wait < (int)left ? wait : (int)left) == 0) {
        if (!damage && mapped >= 0 && LooksPainted(display, shown, &width, &height)) painted = NowMs();
        continue;
      }
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
        !event.xcreatewindow.override_redirect && followed < 256) {
      const Window w = event.xcreatewindow.window;
      XSelectInput(display, w, StructureNotifyMask | ExposureMask);
      windows[followed] = w;
      damages[followed] = damage ? WatchDamage(display, w) : 0;
      ++followed;
    } else if (event.type == MapNotify && shown == None && event.xmap.event == root) {
      for (int i = 0; i < followed; ++i)
        if (windows[i] == event.xmap.window) {
          shown = windows[i];
          shownDamage = damages[i];
          mapped = NowMs();
        }
    } else if (event.type == Expose && event.xexpose.window == shown && exposed < 0) {
      exposed = NowMs();
    } else if (damage && event.type == DamageEvent && event.xany.window == shown) {
      RepairDamage(display, shownDamage);
      if (LooksPainted(display, shown, &width, &height)) painted = NowMs();
    }
  }
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  if (painted < 0) {
    fprintf(stderr, "x_paint_watch: no painted window within %d ms (mapped %s)\n", timeoutMs,
            mapped < 0 ? "no" : "yes");
    return 1;
  }
  printf("mapped %.0f exposed %.0f painted %.0f size %dx%d\n", mapped - start,
         exposed < 0 ? -1.0 : exposed - start, painted - start, width, height);
  return 0;
}
