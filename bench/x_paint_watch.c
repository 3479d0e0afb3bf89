/* Starts a program and times, from its start, when its first top-level
 * window is mapped, first exposed and first painted on the X screen of
 * DISPLAY, as events arrive rather than by polling: the watcher follows new
 * children of the root window, selects their structure and exposure events
 * at their creation (before they can be mapped) and asks the DAMAGE
 * extension for every drawing on them, each with the X server's time of it.
 * The window counts as painted at the first drawing after which the mean
 * brightness of its pixels is above 1 % (so the server's clearing of a black
 * window is not a paint): after a drawing the watcher takes every drawing
 * already reported, reads the window back once, and if it looks painted
 * takes the time of the last drawing the image holds, the server's time
 * turned into the watcher's clock. Reading a window back takes tens of
 * milliseconds on a loaded machine, so the time the answer comes back would
 * measure the watcher. Prints one line
 *     mapped <ms> exposed <ms> painted <ms> size <w>x<h>
 * and ends the program. Without DAMAGE the window is read back every 5 ms.
 * With -v every drawing on the window is printed to stderr as it is seen.
 *
 * Usage: x_paint_watch [-v] [-t timeout_ms] program [arguments...]
 * Exit status 0 when the window was painted, 1 otherwise.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/damageproto.h>
#include <X11/extensions/damagewire.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "support/x_server_clock.h"

/* ---- The DAMAGE extension through Xlib's request macros (which name the
 * display dpy) ---- */

static int DamageOpcode, DamageEvent = -1;

/* A drawing as the server reports it, laid over an XEvent. */
typedef struct {
  int type;
  unsigned long serial;
  Bool send_event;
  Display* display;
  Window window;
  Time time;
  int x, y, width, height;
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
  drawing->x = notify->area.x;
  drawing->y = notify->area.y;
  drawing->width = notify->area.width;
  drawing->height = notify->area.height;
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

/* A damage object reporting each drawing on the window as it is done (raw
 * rectangles, nothing to repair). */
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

/* ---- Reading the window back ---- */

/* Whether the window shows more than black: the mean of its channels over
 * every fourth pixel of every fourth row is above 1 % of full. Sets *taken
 * to the serial of the request that read it: a drawing reported with a
 * smaller serial was done before the server took the image. */
static int LooksPainted(Display* display, Window window, int* width, int* height, unsigned long* taken) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) return 0;
  *width = a.width;
  *height = a.height;
  *taken = NextRequest(display);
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

/* ---- Following the program's windows ---- */

typedef struct {
  Display* display;
  Window root;
  Bool damage, verbose;
  double start;
  /* The windows followed, in creation order. */
  Window windows[256];
  int followed;
  Window shown;
  double mapped, exposed;
  /* The server's time of the last drawing seen on the shown window. */
  Time lastDrawing;
  Bool drawn;
} Watch;

static void NoteDrawing(Watch* watch, const DrawingEvent* drawing) {
  watch->lastDrawing = drawing->time;
  watch->drawn = True;
  if (watch->verbose)
    fprintf(stderr, "drawing %dx%d at %d,%d: done at %.1f ms, seen at %.1f\n", drawing->width, drawing->height,
            drawing->x, drawing->y, ClientMsOf(drawing->time) - watch->start, NowMs() - watch->start);
}

static void Handle(Watch* watch, XEvent* event) {
  if (event->type == CreateNotify && event->xcreatewindow.parent == watch->root &&
      !event->xcreatewindow.override_redirect && watch->followed < 256) {
    const Window w = event->xcreatewindow.window;
    XSelectInput(watch->display, w, StructureNotifyMask | ExposureMask);
    if (watch->damage) WatchDamage(watch->display, w);
    watch->windows[watch->followed++] = w;
  } else if (event->type == MapNotify && watch->shown == None && event->xmap.event == watch->root) {
    for (int i = 0; i < watch->followed; ++i)
      if (watch->windows[i] == event->xmap.window) {
        watch->shown = watch->windows[i];
        watch->mapped = NowMs();
      }
  } else if (event->type == Expose && event->xexpose.window == watch->shown && watch->exposed < 0) {
    watch->exposed = NowMs();
  } else if (event->type == DamageEvent && event->xany.window == watch->shown) {
    NoteDrawing(watch, (const DrawingEvent*)event);
  }
}

/* A window and the serial of the request that read it back. */
typedef struct {
  Window window;
  unsigned long taken;
} ReadBack;

/* Picks out the queued drawings on the window made before it was read. */
static Bool DrawnBefore(Display* display, XEvent* event, XPointer arg) {
  (void)display;
  const ReadBack* read = (const ReadBack*)arg;
  return event->type == DamageEvent && event->xany.window == read->window && event->xany.serial < read->taken;
}

int main(int argc, char** argv) {
  int timeoutMs = 60000, first = 1;
  Bool verbose = False;
  if (first < argc && strcmp(argv[first], "-v") == 0) verbose = True, ++first;
  if (first + 1 < argc && strcmp(argv[first], "-t") == 0) timeoutMs = atoi(argv[first + 1]), first += 2;
  if (first >= argc) {
    fprintf(stderr, "usage: %s [-v] [-t timeout_ms] program [arguments...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_paint_watch: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  Watch watch = {.display = display, .root = DefaultRootWindow(display), .damage = StartDamage(display),
                 .verbose = verbose, .shown = None, .mapped = -1, .exposed = -1};
  ReadServerClock(display, watch.root);
  XSelectInput(display, watch.root, SubstructureNotifyMask);
  XSync(display, False);

  watch.start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (child < 0) return 2;

  double painted = -1;
  int width = 0, height = 0;
  unsigned long taken = 0;
  while (painted < 0) {
    const double left = watch.start + timeoutMs - NowMs();
    if (left <= 0 || waitpid(child, NULL, WNOHANG) == child) break;
    if (!XPending(display)) {
      struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
      const int wait = watch.damage || watch.mapped < 0 ? (int)left : 5;
      if (poll(&fd, 1, wait < (int)left ? wait : (int)left) == 0) {
        if (!watch.damage && watch.mapped >= 0 && LooksPainted(display, watch.shown, &width, &height, &taken))
          painted = NowMs();
        continue;
      }
    }
    XEvent event;
    XNextEvent(display, &event);
    Handle(&watch, &event);
    if (!watch.drawn) continue;
    /* Every drawing already here goes into the one read-back. */
    while (XPending(display)) {
      XNextEvent(display, &event);
      Handle(&watch, &event);
    }
    watch.drawn = False;
    if (!LooksPainted(display, watch.shown, &width, &height, &taken)) continue;
    /* The drawings reported while the image was read are in it too. */
    ReadBack read = {watch.shown, taken};
    while (XCheckIfEvent(display, &event, DrawnBefore, (XPointer)&read)) NoteDrawing(&watch, (const DrawingEvent*)&event);
    painted = ClientMsOf(watch.lastDrawing);
  }
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  if (painted < 0) {
    fprintf(stderr, "x_paint_watch: no painted window within %d ms (mapped %s)\n", timeoutMs,
            watch.mapped < 0 ? "no" : "yes");
    return 1;
  }
  printf("mapped %.0f exposed %.0f painted %.0f size %dx%d\n", watch.mapped - watch.start,
         watch.exposed < 0 ? -1.0 : watch.exposed - watch.start, painted - watch.start, width, height);
  return 0;
}
