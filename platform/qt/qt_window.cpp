// The window side of the control tree: Qt widgets behind windowed controls,
// posting, the mouse grab, focus, key state and the translation of Qt's
// input into the layer's messages. Controls are reached through
// window_client.h only; the handle registry and the capture bookkeeping are
// the class library's.
#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/after_first_paint.h"
#include "platform/canvas.h"
#include "platform/create_params.h"
#include "platform/cursors.h"
#include "platform/exceptions.h"
#include "platform/input_age.h"
#include "platform/keys.h"
#include "platform/menu_keys.h"
#include "platform/qt/backing_store_pages.h"
#include "platform/qt/pointer_fraction.h"
#include "platform/qt/qt_own_size_move.h"
#include "platform/qt/qt_surface.h"
#include "platform/region.h"
#include "platform/window_api.h"
#include "platform/window_moves.h"
#include "platform/window_registry.h"
#include "platform/window_system.h"
#include "platform/zeroed_blocks.h"

namespace {

// A count and not a flag, because a handler can run an event loop that dispatches further events
// inside the first. DestroyWindow reads it: above 0 a widget is only hidden and is deleted later,
// since one of its own handlers may still be on the stack. TNativeWindow::event and the call
// queued by PostMessage raise and lower it.
int DispatchDepth = 0;  // > 0 while a Qt event is being handled

// The input state as of the last handled event, not of the hardware at this moment.
// UpdateInputState writes it, key events refresh the modifiers alone, and the key-state functions,
// MouseKeys and GetCursorPos read it.
Qt::KeyboardModifiers LastModifiers;
QPoint LastCursorPos;
QPoint LastRoundedCursorPos;
bool HaveCursorPos = false;
Qt::MouseButtons LastButtons;
// Indexed by virtual key and written by DispatchKey. GetKeyState does not use it for Shift, Ctrl,
// Alt and the mouse buttons, which come from LastModifiers and LastButtons. A key without a
// virtual key writes slot 0.
bool KeyDown[256] = {};
// A window asked for the focus while its top-level window was not active
// yet: it takes the focus once that window's activation has been handled,
// which would otherwise put the focus where the window last had it.
QPointer<QWidget> FocusOnActivation;
// The window the keyboard was handed back to, until a window is active.
QPointer<QWidget> AwaitedActiveWindow;

// Starts at the first call, so message times count milliseconds from there and not from system
// start.
QElapsedTimer& Clock() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer;
}
// Wraps to 0 after 2^32 ms, about 49.7 days, so two times should be compared by their unsigned
// difference.
uint32_t MessageTime() { return static_cast<uint32_t>(Clock().elapsed()); }

// How long the event waited before it was handled; 0 for events made without
// the window system's time (synthetic ones).
uint32_t InputEventAge(const QInputEvent* e) {
  static TInputClock clock;
  return e->timestamp() == 0 ? 0 : clock.Age(MessageTime(), static_cast<uint32_t>(e->timestamp()));
}

// The offscreen platform has no real pointer and no window manager. Raising, the mouse grab and
// placing the cursor are skipped there, and GetCursorPos answers from the recorded place.
bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

QPoint ToQ(const TPoint& p) { return QPoint(p.X, p.Y); }
TPoint FromQ(const QPoint& p) { return TPoint{p.x(), p.y()}; }

// The pixel a pointer position lies in. Under a scaled screen Qt hands over
// positions between pixels (a device pixel is half a pixel at a factor of
// 2); rounding them would take the right or lower half of a pixel for its
// neighbour. The slack absorbs the division's error at exact pixel edges.
QPoint PixelAt(const QPointF& p) {
  // At 10.5 the pixel is 10, where rounding would give 11. An edge that comes out as 9.9999 still
  // counts as 10, since the slack of about 0.00024 carries it over. A bare cast would go towards
  // zero and put -0.5 into pixel 0; floor puts it into -1.
  constexpr double slack = 1.0 / 4096;
  return QPoint(static_cast<int>(std::floor(p.x() + slack)), static_cast<int>(std::floor(p.y() + slack)));
}

// The point a posted message carries. The mouse's messages ask the display
// where the pointer is; nobody reads the point of the others, which take the
// last one seen instead of a round trip each (several before the first
// paint).
TPoint PostedMessagePoint(uint32_t msg) {
  const bool mouse =
      (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK);
  return mouse ? GetCursorPos() : FromQ(LastCursorPos);
}

LRESULT Perform(TWinControl* control, uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return TWindowAccess::Perform(control, msg, wParam, lParam);
}
HWND HandleOf(const TWinControl* control) { return TWindowAccess::Handle(control); }
TNativeWindow* WindowOf(const TWinControl* control) {
  return control ? TWindowAccess::Window(control) : nullptr;
}
// Looks the handle up in the registry, so the test works even when a control pointer held by the
// caller is dangling. That is why calls that run program code are followed by Alive(wnd) and not
// by a look at the control.
bool Alive(HWND wnd) { return FindControl(wnd) != nullptr; }

// Where a control's window lies inside its parent widget.
QRect WindowGeometry(TWinControl* control) {
  TRect bounds = TWindowAccess::Bounds(control);
  QRect r(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  // A child's bounds count from its parent's client area, Qt's from the parent widget's corner, so
  // the client offset is added: a child at 10 in a parent whose client area starts 4 pixels in
  // goes to 14.
  if (TWinControl* parent = TWindowAccess::Parent(control)) {
    TRect client = TWindowAccess::ClientInWindow(parent);
    r.translate(client.Left, client.Top);
  } else if (TWinControl* host = FindControl(TWindowAccess::ParentWindow(control))) {
    // A control without a parent control may still sit in a window named by its handle. The offset
    // applies only when its widget is embedded there; a top-level widget keeps its screen
    // coordinates.
    QWidget* w = QtWidget(control);
    if (w && !w->isWindow()) {
      TRect client = TWindowAccess::ClientInWindow(host);
      r.translate(client.Left, client.Top);
    }
  }
  return r;
}

// Global is the pixel the pointer lies in; Rounded is the place Qt names
// for it, as the pointer's place asked of Qt comes.
void UpdateInputState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint global,
                      QPoint rounded) {
  LastButtons = buttons;
  LastModifiers = modifiers;
  LastCursorPos = global;
  LastRoundedCursorPos = rounded;
  HaveCursorPos = true;
}

// Builds the MK_ flags from the recorded state, so UpdateInputState has to run before the
// dispatch, as it does in event. On a release Qt's button set no longer holds the released button,
// and neither does the result.
uint32_t MouseKeys() {
  uint32_t keys = 0;
  if (LastButtons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (LastButtons & Qt::RightButton) keys |= MK_RBUTTON;
  if (LastButtons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (LastButtons & Qt::XButton1) keys |= MK_XBUTTON1;
  if (LastButtons & Qt::XButton2) keys |= MK_XBUTTON2;
  if (LastModifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (LastModifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// --- Keys ----------------------------------------------------------------------

struct TKeyPair {
  // The table is searched both ways. Each Qt key stands in it once, but a virtual key can have
  // several entries and SendSyntheticKey takes the first, so the plain key has to come before its
  // variants: VK_TAB gives Key_Tab and not Key_Backtab, VK_OEM_1 gives Key_Semicolon and not
  // Key_Colon.
  int Qt;
  uint16_t Vk;
};

// Qt keys to virtual keys; shifted symbols map to the key that makes them on
// the standard layout.
constexpr TKeyPair KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Printer, VK_PRINT},
    {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// X key codes of the standard PC keyboard (evdev + 8) for keys whose Qt key
// says nothing usable (letters of other scripts): position decides.
constexpr uint16_t XKeyTable[] = {
    // 0x00..0x0F
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    VK_ESCAPE,
    '1',
    '2',
    '3',
    '4',
    '5',
    '6',
    // 0x10..0x1F
    '7',
    '8',
    '9',
    '0',
    VK_OEM_MINUS,
    VK_OEM_PLUS,
    VK_BACK,
    VK_TAB,
    'Q',
    'W',
    'E',
    'R',
    'T',
    'Y',
    'U',
    'I',
    // 0x20..0x2F
    'O',
    'P',
    VK_OEM_4,
    VK_OEM_6,
    VK_RETURN,
    VK_CONTROL,
    'A',
    'S',
    'D',
    'F',
    'G',
    'H',
    'J',
    'K',
    'L',
    VK_OEM_1,
    // 0x30..0x3F
    VK_OEM_7,
    VK_OEM_3,
    VK_SHIFT,
    VK_OEM_5,
    'Z',
    'X',
    'C',
    'V',
    'B',
    'N',
    'M',
    VK_OEM_COMMA,
    VK_OEM_PERIOD,
    VK_OEM_2,
    VK_SHIFT,
    VK_MULTIPLY,
    // 0x40..0x4F
    VK_MENU,
    VK_SPACE,
    VK_CAPITAL,
    VK_F1,
    VK_F1 + 1,
    VK_F1 + 2,
    VK_F1 + 3,
    VK_F1 + 4,
    VK_F1 + 5,
    VK_F1 + 6,
    VK_F1 + 7,
    VK_F1 + 8,
    VK_F1 + 9,
    VK_NUMLOCK,
    VK_SCROLL,
    VK_NUMPAD0 + 7,
    // 0x50..0x5F
    VK_NUMPAD0 + 8,
    VK_NUMPAD0 + 9,
    VK_SUBTRACT,
    VK_NUMPAD0 + 4,
    VK_NUMPAD0 + 5,
    VK_NUMPAD0 + 6,
    VK_ADD,
    VK_NUMPAD0 + 1,
    VK_NUMPAD0 + 2,
    VK_NUMPAD0 + 3,
    VK_NUMPAD0,
    VK_DECIMAL,
    0,
    0,
    VK_OEM_102,
    VK_F1 + 10,
    // 0x60
    VK_F1 + 11,
};

// Tries the keypad meaning first, then letters, digits and function keys by arithmetic, then
// KeyTable, and last the key's position in XKeyTable. A letter of another script matches none of
// the earlier ones; with X key code 38 it comes out as 'A'. When nothing fits the result is 0, and
// DispatchKey then sends no key message but still the characters of the key's text.
uint16_t VirtualKeyOf(const QKeyEvent* e) {
  int key = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  // Has to come before the general digit test, since Qt gives keypad digits the same key values
  // and only the modifier tells them apart: 5 on the keypad is VK_NUMPAD0 + 5, in the main row it
  // is '5'. Keys the switch does not name, such as Enter and the arrows, go on to the tests below.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (key - Qt::Key_0));
    switch (key) {
      case Qt::Key_Asterisk:
        return VK_MULTIPLY;
      case Qt::Key_Plus:
        return VK_ADD;
      case Qt::Key_Minus:
        return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma:
        return VK_DECIMAL;
      case Qt::Key_Slash:
        return VK_DIVIDE;
      default:
        break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
  for (const TKeyPair& p : KeyTable)
    if (p.Qt == key) return p.Vk;
  // Gaps in the table hold 0 and codes past its end give 0, so both mean an unknown key.
  quint32 code = e->nativeScanCode();
  if (code < std::size(XKeyTable)) return XKeyTable[code];
  return 0;
}

// Packs the key data as Win32 lays it out: repeat count 1 in the low word, the scan code in bits
// 16 to 23, AltMask while Alt is held, bit 30 for a key that was already down and bit 31 for a
// release. X codes lie 8 above the scan code, hence the subtraction: the A key, code 38, gives 30,
// so its press carries 0x001E0001 and its release 0xC01E0001.
int32_t KeyDataOf(const QKeyEvent* e, bool release) {
  quint32 code = e->nativeScanCode();
  int32_t data = 1;
  if (code >= 8) data |= static_cast<int32_t>(((code - 8) & 0xFF) << 16);
  if (e->modifiers() & Qt::AltModifier) data |= AltMask;
  if (release)
    data |= static_cast<int32_t>(0xC0000000u);
  else if (e->isAutoRepeat())
    data |= 0x40000000;
  return data;
}

// --- Input dispatch -------------------------------------------------------------

// Runs a queued message: the application's hook, then the window.
bool DispatchQueued(TMsg& m) {
  if (TApplicationHooks::DispatchHook(m)) return false;
  // Tested after the hook and not before, since the hook may have destroyed the window.
  if (!IsWindow(m.hwnd)) return false;
  SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
  return true;
}

// Turns one Qt mouse event into one message of the layer. The target is the capture window, or
// else the control HitTarget finds, which also yields the hit code. That code chooses between a
// client message, with client coordinates and MK_ flags, and a non-client one, with screen
// coordinates and the hit code itself. source is only the widget Qt delivered the event to; the
// target may be another control.
void DispatchMouse(TNativeWindow* source, QEvent::Type type, Qt::MouseButton button, QPoint global,
                   QPoint local) {
  TWinControl* target = source->Control;
  if (!target) return;
  int32_t hit = HTCLIENT;
  QPoint windowPoint = local;
  HWND capture = GetCapture();
  bool captured = capture != 0;
  // With a capture there is no hit test: hit stays HTCLIENT, so the holder gets client messages
  // wherever the pointer is, even over a frame. Its coordinates can then be negative or lie beyond
  // its size.
  if (captured) {
    target = FindControl(capture);
    if (QWidget* w = QtWidget(target)) windowPoint = w->mapFromGlobal(global);
  } else {
    target = TWindowAccess::HitTarget(target, FromQ(global), hit);
    if (!target) return;
    if (QWidget* w = QtWidget(target)) windowPoint = w->mapFromGlobal(global);
  }
  HWND wnd = HandleOf(target);
  bool client = hit == HTCLIENT;
  int index = button == Qt::RightButton                            ? 1
              : button == Qt::MiddleButton                         ? 2
              : (button == Qt::XButton1 || button == Qt::XButton2) ? 3
                                                                   : 0;
  // The down, up and double-click codes of a button follow one another, so up is down + 1 and
  // double-click is down + 2. Index 1 in the client area gives WM_RBUTTONDOWN, and + 1 makes it
  // WM_RBUTTONUP.
  uint32_t msg = 0;
  static constexpr uint32_t clientDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN};
  static constexpr uint32_t ncDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN,
                                        WM_NCXBUTTONDOWN};
  switch (type) {
    case QEvent::MouseMove:
      msg = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
      break;
    case QEvent::MouseButtonPress:
      msg = client ? clientDown[index] : ncDown[index];
      break;
    case QEvent::MouseButtonRelease:
      msg = (client ? clientDown[index] : ncDown[index]) + 1;
      break;
    case QEvent::MouseButtonDblClick: {
      // Qt reports the second press of a double click as MouseButtonDblClick. A window without
      // DoubleClicks gets a plain down message for it, so fast clicking loses no press. Outside
      // the client area the double click is sent in any case.
      TNativeWindow* w = TWindowAccess::WindowNeeded(target);
      bool dbl = !client || (w && w->DoubleClicks);
      msg = (client ? clientDown[index] : ncDown[index]) + (dbl ? 2 : 0);
      break;
    }
    default:
      return;
  }
  WPARAM wParam;
  LPARAM lParam;
  if (client) {
    TRect c = TWindowAccess::ClientInWindow(target);
    wParam = MouseKeys();
    // One message serves both extra buttons, so the high word says which: 1 or 2. A plain move has
    // no button, which leaves index at 0 and the high word empty.
    if (index == 3) wParam |= static_cast<WPARAM>(button == Qt::XButton1 ? 1 : 2) << 16;
    lParam = PointToLParam(TPoint{windowPoint.x() - c.Left, windowPoint.y() - c.Top});
  } else {
    wParam = static_cast<WPARAM>(static_cast<uint32_t>(hit));
    lParam = PointToLParam(FromQ(global));
  }
  if (!captured && type == QEvent::MouseMove) {
    // Goes out before the move, so the cursor already fits the place when the move is handled. Its
    // handler can destroy the window, hence the check after it.
    SendMessage(wnd, WM_SETCURSOR, wnd, MakeLParam(static_cast<uint16_t>(hit), static_cast<uint16_t>(msg)));
    if (!Alive(wnd)) return;
  }
  TMsg m{wnd, msg, wParam, lParam, MessageTime(), FromQ(global)};
  DispatchQueued(m);
  if (type == QEvent::MouseMove && Alive(wnd))
    TWindowAccess::MouseMoved(target, captured, client, LParamToPoint(lParam), FromQ(global));
}

void DispatchWheel(TNativeWindow* source, QWheelEvent* e) {
  // A capture window comes first, then the focus, and the widget that got the event only when
  // neither exists. The pointer's place is carried in the message but does not choose the target.
  HWND wnd = GetFocus();
  if (!wnd && source->Control) wnd = source->Handle;
  if (HWND capture = GetCapture()) wnd = capture;
  // The wheel the controls know turns up and down. Qt hands that turn over
  // as a sideways one while Alt is held; any other sideways turn (a tilted
  // wheel, a touch pad swiped across) has no meaning here and would zoom.
  int delta = e->angleDelta().y();
  if (delta == 0 && (e->modifiers() & Qt::AltModifier)) delta = e->angleDelta().x();
  if (delta == 0) return;
  // Clamped before the cut to 16 bits, so that a large turn keeps its direction: 40000 would
  // otherwise read as -25536. A turn of -120 is packed as 0xFF880000.
  delta = std::clamp(delta, -32768, 32767);
  WPARAM wParam = MouseKeys() | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
  // Wheel messages carry screen coordinates, so no client offset is taken off as for the other
  // client messages.
  QPoint global = source->mapToGlobal(PixelAt(ExactPointerPosition(source, e)));
  TMsg m{wnd, WM_MOUSEWHEEL, wParam, PointToLParam(FromQ(global)), MessageTime(), FromQ(global)};
  DispatchQueued(m);
}

// Sends a key through a chain in which each step before the last can take it: the application's
// hook, for a press the short-cuts and menu keys, then the CN_ notification, and at the end the
// key message itself. A press that gets through goes on to its characters, each with a hook, a
// notification and a message of its own. These steps run program code, so the window is looked up
// again by its handle along the way.
void DispatchKey(TNativeWindow* source, QKeyEvent* e, bool press) {
  uint16_t vk = VirtualKeyOf(e);
  // Recorded before anything can return, so GetKeyState is up to date inside the handlers and also
  // after keys that one of them takes.
  KeyDown[vk & 0xFF] = press;
  TWinControl* target = source->Control;
  if (!target) return;
  HWND wnd = source->Handle;
  bool alt = e->modifiers() & Qt::AltModifier;
  int32_t keyData = KeyDataOf(e, !press);
  uint32_t msg = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  TMsg m{wnd, msg, vk, keyData, MessageTime(), GetCursorPos()};
  if (vk != 0) {
    if (TApplicationHooks::DispatchHook(m)) return;
    // The hook may have pointed the key at another window, so the handle is read back from the
    // message. The characters further down start from that window too.
    wnd = m.hwnd;
    target = FindControl(wnd);
    if (!target) return;
    // Key notifications go to the capture window when there is one.
    HWND capture = GetCapture();
    TWinControl* notified = capture ? FindControl(capture) : target;
    HWND notifiedWnd = HandleOf(notified);
    if (press) {
      TWMKey key{m.message, vk, keyData, 0};
      if (TApplicationHooks::RunShortCuts(key, target)) return;
      // Alt with a character that no short-cut took may open a menu.
      if (alt && !(e->modifiers() & Qt::ControlModifier))
        if (uint32_t ch = MapVirtualKeyToChar(vk); ch > ' ' && OfferMenuKey(ch)) return;
      // F10 alone enters the menu bar, as Alt alone does.
      if (vk == VK_F1 + 9 &&
          !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
          OfferMenuKey(MenuKeyF10))
        return;
      // A short-cut or menu offer can close windows even when it does not take the key.
      if (!Alive(notifiedWnd)) return;
      if (Perform(notified, alt ? CN_SYSKEYDOWN : CN_KEYDOWN, vk, keyData) != 0) return;
    } else {
      // There is one notification for releases, with or without Alt; the message that follows
      // still tells the two apart.
      if (Perform(notified, CN_KEYUP, vk, keyData) != 0) return;
    }
    if (!Alive(wnd)) return;
    Perform(target, m.message, m.wParam, m.lParam);
  }
  if (!press) return;
  // Alt+F without text, for example: MapVirtualKeyToChar gives 'F', which becomes 'f' without
  // Shift and goes out as WM_SYSCHAR. With Ctrl held as well nothing is made up.
  QString text = e->text();
  // Alt with a letter types nothing, yet it is a character for the menus
  // and the dialogs' underlined letters.
  if (alt && text.isEmpty() && !(e->modifiers() & Qt::ControlModifier))
    if (uint32_t ch = MapVirtualKeyToChar(vk); ch > ' ' && ch < 0x80)
      text = QChar(
          char16_t(ch >= 'A' && ch <= 'Z' && !(e->modifiers() & Qt::ShiftModifier) ? ch - 'A' + 'a' : ch));
  // Goes by code point and not by UTF-16 unit, so a character outside the basic plane arrives as
  // one message with its full value. A character that is taken skips only itself; the loop ends
  // early only when the window is gone.
  for (char32_t ch : text.toUcs4()) {
    if (!Alive(wnd)) return;
    uint32_t charMsg = alt ? WM_SYSCHAR : WM_CHAR;
    TMsg c{wnd, charMsg, static_cast<WPARAM>(ch), keyData, MessageTime(), GetCursorPos()};
    if (TApplicationHooks::DispatchHook(c)) continue;
    TWinControl* to = FindControl(c.hwnd);
    if (!to) continue;
    if (Perform(to, alt ? CN_SYSCHAR : CN_CHAR, c.wParam, c.lParam) != 0) continue;
    if (Alive(c.hwnd)) Perform(to, c.message, c.wParam, c.lParam);
  }
}

// Numbers without a case show the arrow. The diagonals are named by their ends here and by their
// slant in Qt: NESW runs like a slash, which is SizeBDiagCursor.
Qt::CursorShape ShapeOf(int16_t cursor) {
  switch (cursor) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
      return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
      return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

// --- The widget ------------------------------------------------------------------

TNativeWindow::TNativeWindow(TWinControl* control, HWND handle, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), Control(control), Handle(handle) {
  // Moves have to arrive without a pressed button as well, since WM_MOUSEMOVE and WM_SETCURSOR are
  // made from them.
  setMouseTracking(true);
  // Qt itself moves the focus neither on a click nor on Tab; setFocus works whatever the policy
  // is, so the program decides.
  setFocusPolicy(Qt::NoFocus);
  // Paint fills the exposed area itself, so Qt is told not to clear it first. CreateWindow takes
  // the opaque promise back for layered windows.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_InputMethodEnabled);
}

TNativeWindow::~TNativeWindow() {
  // The widget can also be deleted by Qt, along with its parent, and then the control has to be
  // told. Control is cleared before Gone, so code called from there finds no control behind this
  // window. After DestroyWindow it is null already and this part is skipped.
  if (Control) {
    TWinControl* control = Control;
    Control = nullptr;
    TWindowAccess::Gone(control);
  }
}

// Draws one exposed rectangle into a memory surface of just that size and puts it on screen in one
// blit. The client part comes first, through WM_ERASEBKGND and WM_PAINT, then the frame through
// WM_NCPAINT. The canvas travels as a pointer in wParam and lives only as long as this call, so a
// handler must not keep it. If a handler destroys the window, the surface is dropped and nothing
// reaches the screen.
void TNativeWindow::Paint(const QRect& area) {
  TWinControl* control = Control;
  QRect r = area & rect();
  if (r.isEmpty() || !control) return;
  TZeroedBlock bits(size_t(r.width()) * size_t(r.height()) * 4);
  if (!bits.Data()) throw EOutOfMemory("Out of memory");
  TSurface surface{bits.Data(), r.width(), r.height()};
  TCanvas canvas(surface);
  TRect client = TWindowAccess::ClientInWindow(control);
  QRect clientQ(client.Left, client.Top, client.Width(), client.Height());
  HWND wnd = Handle;
  if (clientQ.intersects(r)) {
    // Shifts client coordinates onto a surface that begins at r. With the client area at (4, 23)
    // and r at (10, 30) the origin is (-6, -7), so client point (6, 7) falls on the surface's
    // top-left pixel.
    canvas.SetOrigin({client.Left - r.x(), client.Top - r.y()});
    // QRect's right and bottom name the last pixel inside, the clip's the first one outside, hence
    // the + 1.
    canvas.SetClipRect(
        {r.x() - client.Left, r.y() - client.Top, r.right() + 1 - client.Left, r.bottom() + 1 - client.Top});
    canvas.IntersectClipRect(TWindowAccess::ClientRect(control));
    Perform(control, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas));
    if (Alive(wnd)) Perform(control, WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.Flush();
  }
  if (!Alive(wnd)) return;
  if (!clientQ.contains(r)) {
    canvas.SetSurface(surface);
    // From here on coordinates count from the window's corner instead of the client area's. The
    // client area is cut out of the clip, so the frame cannot draw over what WM_PAINT left.
    canvas.SetOrigin({-r.x(), -r.y()});
    canvas.SetClipRect({r.x(), r.y(), r.right() + 1, r.bottom() + 1});
    canvas.ExcludeClipRect(client);
    Perform(control, WM_NCPAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.Flush();
  }
  // The block starts zeroed, so pixels drawn without alpha would be see-through in a translucent
  // window. Unless the window brings its own alpha, the fourth byte of each pixel is set to 255.
  if (testAttribute(Qt::WA_TranslucentBackground) && !PerPixelAlpha)
    for (size_t i = 3; i < bits.Size(); i += 4) bits.Data()[i] = 255;
  MapBackingStoreRows(this, r);
  QPainter painter(this);
  // Nothing may read the surface as bottom-up after this, since the call leaves its rows top-down.
  BlitSurfaceOnce(painter, surface, r.topLeft());
  NoteWindowPainted();
}

// Translates Qt's events into the layer's messages. It does so inside a try block, because
// exceptions must not pass through Qt's event loop; they go to the application's handler instead.
// Events with a case of their own do not reach QWidget, apart from moves and resizes. Once Control
// is cleared the widget is on its way out and gets Qt's default treatment.
bool TNativeWindow::event(QEvent* event) {
  // The window's type again on each native window made for it (set off
  // first: Qt passes an attribute on only when it changes).
  if (event->type() == QEvent::WinIdChange && WindowType != Qt::WA_AttributeCount && internalWinId()) {
    setAttribute(WindowType, false);
    setAttribute(WindowType, true);
  }
  TWinControl* control = Control;
  if (!control) return QWidget::event(event);
  ++DispatchDepth;
  bool handled = true;
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint local = PixelAt(ExactPointerPosition(this, e));
        // Made from the local pixel and not taken from the event, so both name the same pixel. The
        // event's own rounded place is recorded beside it, to be compared with what Qt answers
        // later.
        const QPoint global = mapToGlobal(local);
        UpdateInputState(e->buttons(), e->modifiers(), global, e->globalPosition().toPoint());
        const TInputAgeScope age(InputEventAge(e));
        DispatchMouse(this, e->type(), e->button(), global, local);
        break;
      }
      case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        UpdateInputState(e->buttons(), e->modifiers(), mapToGlobal(PixelAt(ExactPointerPosition(this, e))),
                         e->globalPosition().toPoint());
        DispatchWheel(this, e);
        break;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        LastModifiers = e->modifiers();
        DispatchKey(this, e, event->type() == QEvent::KeyPress);
        break;
      }
      case QEvent::ShortcutOverride:
        // Accepting tells Qt that the key is wanted here, so it comes as an ordinary KeyPress and
        // DispatchKey offers it to the short-cuts, instead of a Qt short-cut taking it.
        event->accept();
        break;
      case QEvent::Paint:
        Paint(static_cast<QPaintEvent*>(event)->rect());
        break;
      case QEvent::FocusIn: {
        // Qt may already name this widget as the focused one, and a window must not hear that it
        // took the focus from itself. The message then carries 0.
        QWidget* previous = QApplication::focusWidget() == this ? nullptr : QApplication::focusWidget();
        TWinControl* other = ControlOfWidget(previous);
        Perform(control, WM_SETFOCUS, other ? HandleOf(other) : 0);
        break;
      }
      case QEvent::FocusOut: {
        TWinControl* other = ControlOfWidget(QApplication::focusWidget());
        Perform(control, WM_KILLFOCUS, other ? HandleOf(other) : 0);
        break;
      }
      case QEvent::WindowActivate:
        if (isWindow()) {
          AwaitedActiveWindow = nullptr;
          // Taken off the list before WM_ACTIVATE and carried out after it, so a focus change made
          // by the handler does not win over the request. The local QPointer turns null if the
          // handler destroys the widget.
          QPointer<QWidget> pending = FocusOnActivation;
          if (pending && pending->window() == this) FocusOnActivation = nullptr;
          Perform(control, WM_ACTIVATE, WA_ACTIVE, 0);
          if (pending && pending->window() == this) pending->setFocus(Qt::ActiveWindowFocusReason);
        }
        break;
      case QEvent::WindowDeactivate:
        if (isWindow()) {
          // The capture ends with the activation, but only when its holder lies in this window;
          // the capture of another window is left alone.
          if (HWND capture = GetCapture()) {
            TWinControl* holder = FindControl(capture);
            QWidget* w = holder ? QtWidget(holder) : nullptr;
            if (w && w->window() == this) ReleaseCapture();
          }
          // Control is tested again, since giving up the capture can run code that destroys the
          // window.
          if (Control) Perform(control, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        break;
      case QEvent::Close:
        // Ignored so that Qt does not hide the window by itself; what closing means is left to
        // whoever handles WM_CLOSE.
        event->ignore();
        Perform(control, WM_CLOSE);
        break;
      case QEvent::Resize:
      case QEvent::Move:
        // Takes over only geometry that came from outside. Applying is up while PlaceWindow moves
        // the widget and here while the control takes its new bounds, so the two do not answer
        // each other. Bounds that agree already are skipped, which also covers a late report of
        // the program's own placement.
        if (isWindow() && !Applying) {
          QRect g = geometry();
          TRect bounds{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
          TRect now = TWindowAccess::Bounds(control);
          if (bounds.Left != now.Left || bounds.Top != now.Top || bounds.Width() != now.Width() ||
              bounds.Height() != now.Height()) {
            Applying = true;
            try {
              // Not the program's own placement: the window manager's.
              TWindowSystemMoveScope systemMove(control);
              TWindowAccess::SetBounds(control, bounds);
            } catch (...) {
              Applying = false;
              throw;
            }
            Applying = false;
          }
        }
        handled = QWidget::event(event);
        break;
      case QEvent::Leave:
        TWindowAccess::MouseLeft(control);
        break;
      case QEvent::Enter: {
        // The window came under a pointer that did not move (a dialog above
        // it closed, a window beside it went): it hears where the pointer is
        // as from a move, so what follows the pointer shows there at once. A
        // pointer that moved in is at a new place, and its own move follows.
        auto* e = static_cast<QEnterEvent*>(event);
        // (Qt gives it rounded: the last move's exact place stands for it.)
        if (HaveCursorPos && e->globalPosition().toPoint() == LastRoundedCursorPos &&
            LastButtons == Qt::NoButton && !GetCapture())
          DispatchMouse(this, QEvent::MouseMove, Qt::NoButton, LastCursorPos, mapFromGlobal(LastCursorPos));
        break;
      }
      default:
        handled = QWidget::event(event);
        break;
    }
  } catch (...) {
    // Handle can still be read although the control may be gone: DispatchDepth is above 0, so
    // DestroyWindow has only scheduled the widget's deletion. The handler gets no control in that
    // case.
    TApplicationHooks::HandleException(Alive(Handle) ? control : nullptr);
  }
  --DispatchDepth;
  return handled;
}

QWidget* QtWidget(TWinControl* control) { return control ? TWindowAccess::WindowNeeded(control) : nullptr; }

TNativeWindow* NativeWindowOf(HWND wnd) { return WindowOf(FindControl(wnd)); }

// Raises each owned window before going on to the ones it owns, so that they end up above it.
// Children that are plain controls are passed over, and so are hidden windows together with what
// they own.
void RaiseOwnedWindows(QWidget* owner) {
  if (Offscreen()) return;
  // Owned windows are the owner's children that are windows themselves.
  for (QObject* child : owner->children()) {
    auto* owned = qobject_cast<QWidget*>(child);
    if (!owned || !owned->isWindow() || !owned->isVisible()) continue;
    owned->raise();
    RaiseOwnedWindows(owned);
  }
}

void RaiseWindow(QWidget* window) {
  if (Offscreen()) return;
  window->raise();
  RaiseOwnedWindows(window);
}

// Activation arrives later, as an event. Until then no window may be active, and
// ActiveOrAwaitedWindow answers with the one remembered here; WindowActivate clears it.
void HandKeyboardBack(QWidget* window) {
  AwaitedActiveWindow = window;
  window->activateWindow();
}

QWidget* ActiveOrAwaitedWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  // A window that was hidden or disabled in the meantime cannot take the keyboard and counts as
  // none. A deleted one reads as null through the QPointer.
  QWidget* awaited = AwaitedActiveWindow;
  return awaited && awaited->isVisible() && awaited->isEnabled() ? awaited : nullptr;
}

namespace {

// Hides Window; when it had the keyboard, the keyboard goes on to its owner,
// or else to a shown window of ours that nobody owns, as the desktop hands
// it on when the active window goes. Without a window manager nobody would,
// and the keys would go nowhere (after the progress dialog of a long
// operation, for one).
void HideWindow(QWidget* window) {
  // Asked before hide, after which Qt may no longer name this window as the active one.
  const bool wasActive = window->isWindow() && QApplication::activeWindow() == window;
  window->hide();
  if (!wasActive) return;
  // Another visible window is active by now, so the keyboard has already moved on and is left
  // there.
  if (QWidget* active = QApplication::activeWindow(); active && active != window && active->isVisible())
    return;
  auto takes = [&](QWidget* w) {
    // Popups (menus, lists, hints) never take the keyboard.
    return w && w != window && w->isVisible() && w->isEnabled() && dynamic_cast<TNativeWindow*>(w) &&
           !(w->windowFlags() & Qt::X11BypassWindowManagerHint);
  };
  QWidget* next = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (!takes(next)) {
    next = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (!top->parentWidget() && takes(top)) {
        next = top;
        break;
      }
  }
  if (next) HandKeyboardBack(next);
}

}  // namespace

// Walks up from any Qt widget to the nearest one with a control, so a widget placed inside a
// control's window counts as part of it. Windows whose Control has been cleared are passed over.
// The walk does not stop at a top-level window but goes on to its owner; null gives null.
TWinControl* ControlOfWidget(QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (auto* w = dynamic_cast<TNativeWindow*>(widget))
      if (w->Control) return w->Control;
  return nullptr;
}

// --- The window system of the control tree -------------------------------------

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// What the desktop hears a popup is (_NET_WM_WINDOW_TYPE).
Qt::WidgetAttribute PopupWindowType(TPopupKind kind) {
  switch (kind) {
    case TPopupKind::Menu:
      return Qt::WA_X11NetWmWindowTypePopupMenu;
    case TPopupKind::DropDown:
      return Qt::WA_X11NetWmWindowTypeDropDownMenu;
    case TPopupKind::Combo:
      return Qt::WA_X11NetWmWindowTypeCombo;
    case TPopupKind::Hint:
      return Qt::WA_X11NetWmWindowTypeToolTip;
    case TPopupKind::None:
      break;
  }
  // Stands for no type at all; event compares WindowType with it before setting the attribute.
  return Qt::WA_AttributeCount;
}

// Carries out for Qt what the control tree asks of its window system. CreateWindow ties a control
// to its widget and DestroyWindow parts them. Apart from CreateWindow and GrabMouse, the methods
// look the widget up through WindowOf and do nothing when there is none, so they can be called for
// a control without a window.
class TQtWindowSystem final : public TWindowSystem {
 public:
  // Translates Win32 styles into Qt's window flags, makes the widget and attaches it to the
  // control. A child needs a parent that has a window, or the call throws. A top-level window may
  // do without an owner; if it has one, the owner's window becomes its Qt parent, so Qt deletes
  // both together. PlaceWindow finds the widget through the control, so Attach has to run before
  // it.
  void CreateWindow(TWinControl& control, const TCreateParams& params) override {
    QWidget* parent = nullptr;
    Qt::WindowFlags flags;
    bool child = params.Style & WS_CHILD;
    if (child) {
      TNativeWindow* host = WindowOf(FindControl(params.WndParent));
      if (!host)
        throw EInvalidOperation("Control '" + TWindowAccess::Name(&control) + "' has no parent window");
      parent = host;
    } else {
      if (TNativeWindow* owner = WindowOf(FindControl(params.WndParent))) parent = owner->window();
      bool popup = params.Popup != TPopupKind::None;
      // WS_CAPTION consists of two bits, one of them WS_BORDER, so it is compared as a whole: a
      // window with a mere border would pass a plain bit test and be given a frame.
      bool framed = !popup && (params.Style & WS_CAPTION) == WS_CAPTION;
      bool tool = popup || (params.ExStyle & WS_EX_TOOLWINDOW) || (!framed && parent);
      // A popup, a tool window or a frameless window with an owner becomes a Tool, a framed one
      // with an owner a Dialog. What is left has no owner and becomes a plain Window.
      flags = tool ? Qt::Tool : (framed && parent ? Qt::Dialog : Qt::Window);
      if (!framed) flags |= Qt::FramelessWindowHint;
      if (params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
      if (params.ExStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
      // An input-transparent top-level window (a drag image) is placed by us
      // alone: the window manager neither frames nor moves it.
      if (params.ExStyle & WS_EX_TRANSPARENT)
        flags |= Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint;
      // A popup (menu, drop-down, combo list, hint) is override-redirect as
      // well: no frame, no placement, no focus of the window manager's. Not
      // a Qt popup: its grab and its closing on a press outside are our
      // popup loop's to do. One made without WS_EX_NOACTIVATE (a panel with
      // edit fields) can still take the keyboard when a field is focused.
      if (popup) flags |= Qt::X11BypassWindowManagerHint;
      // UpdateSizeLimits also knows a fixed-size window by this flag and leaves its limits alone.
      if (framed && !(params.Style & WS_THICKFRAME)) flags |= Qt::MSWindowsFixedSizeDialogHint;
      // A main window without a minimise box: its buttons named one by one.
      if (framed && (flags & Qt::WindowType_Mask) == Qt::Window && (params.Style & WS_SYSMENU) &&
          !(params.Style & WS_MINIMIZEBOX)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (params.Style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
      }
    }
    HWND handle = TWindowAccess::NewHandle();
    auto* window = new TNativeWindow(&control, handle, parent, flags);
    window->DoubleClicks = (params.WindowClassStyle & CS_DBLCLKS) != 0;
    if (params.ExStyle & WS_EX_NOACTIVATE) window->setAttribute(Qt::WA_ShowWithoutActivating);
    if (!child)
      window->WindowType = params.Splash ? Qt::WA_X11NetWmWindowTypeSplash : PopupWindowType(params.Popup);
    if (!child && (params.ExStyle & WS_EX_LAYERED)) {
      // The constructor promised opaque painting, which does not hold for a window with
      // see-through pixels.
      window->setAttribute(Qt::WA_OpaquePaintEvent, false);
      window->setAttribute(Qt::WA_TranslucentBackground);
    }
    if (!child) {
      window->setWindowTitle(QString::fromStdString(params.Caption));
      // Sets minimum and maximum to the same size. PlaceWindow relies on that equality to
      // recognise such a window when the program resizes it.
      if ((params.Style & WS_CAPTION) == WS_CAPTION && !(params.Style & WS_THICKFRAME))
        window->setFixedSize(params.Width, params.Height);
    }
    if (params.Style & WS_DISABLED) window->setEnabled(false);
    TWindowAccess::Attach(&control, handle, window);
    PlaceWindow(control);
  }

  // The window manager keeps the window between the sizes the control
  // answers (X11's minimum and maximum size hints). Fixed-size windows keep
  // their own.
  void UpdateSizeLimits(TWinControl& control) override {
    TNativeWindow* window = WindowOf(&control);
    if (!window || !window->isWindow() || (window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint)) return;
    // Starts with the widest range Qt knows, so a control that does not answer the message leaves
    // its window unlimited.
    TMinMaxInfo info;
    info.ptMinTrackSize = {0, 0};
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    Perform(&control, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const QSize least(std::clamp<int>(info.ptMinTrackSize.X, 0, QWIDGETSIZE_MAX),
                      std::clamp<int>(info.ptMinTrackSize.Y, 0, QWIDGETSIZE_MAX));
    // The minimum bounds the maximum from below, so contradictory answers still give a valid
    // range: a minimum of 300 with a maximum of 200 makes both 300.
    const QSize most(std::clamp<int>(info.ptMaxTrackSize.X, least.width(), QWIDGETSIZE_MAX),
                     std::clamp<int>(info.ptMaxTrackSize.Y, least.height(), QWIDGETSIZE_MAX));
    if (window->minimumSize() == least && window->maximumSize() == most) return;
    // Widening the range first: Qt would otherwise resize to meet it.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setMinimumSize(least);
    window->setMaximumSize(most);
  }

  void DestroyWindow(TWinControl& control) override {
    TNativeWindow* window = WindowOf(&control);
    if (!window) return;
    // Cleared first, so the destructor does not report the loss a second time and events still on
    // their way get Qt's default treatment.
    window->Control = nullptr;
    TWindowAccess::Gone(&control);
    if (DispatchDepth > 0) {
      window->hide();
      window->deleteLater();
    } else {
      delete window;
    }
  }

  void PlaceWindow(TWinControl& control) override {
    TNativeWindow* window = WindowOf(&control);
    if (!window) return;
    // Limits come before the geometry, because setGeometry keeps to them: with old ones in place a
    // size that is allowed by now could be cut.
    UpdateSizeLimits(control);
    QRect g = WindowGeometry(&control);
    if (window->geometry() == g) return;
    // The old value is put back instead of false, since this can be called from within event while
    // the flag is already up.
    bool applying = window->Applying;
    window->Applying = true;
    // Such a window would hold on to its old size, so both limits move to the new one first.
    if (window->isWindow() && window->minimumSize() == window->maximumSize() &&
        window->minimumSize() != g.size())
      window->setFixedSize(g.size());
    window->setGeometry(g);
    window->Applying = applying;
  }

  void SetWindowTitle(TWinControl& control, const std::string& title) override {
    TNativeWindow* window = WindowOf(&control);
    if (window && window->isWindow()) window->setWindowTitle(QString::fromStdString(title));
  }

  void ShowWindow(TWinControl& control, bool show) override {
    TNativeWindow* window = WindowOf(&control);
    if (!window) return;
    if (show) {
      UpdateSizeLimits(control);
      // Showing leaves activation out; it has to be asked for separately, as SetWindowPos, the
      // free ShowWindow function and SetFocus do.
      if (window->isWindow()) window->setAttribute(Qt::WA_ShowWithoutActivating);
      window->show();
      if (window->isWindow()) RaiseOwnedWindows(window);
    } else {
      HideWindow(window);
    }
  }

  void InvalidateWindow(TWinControl& control, const TRect& area) override {
    if (TNativeWindow* window = WindowOf(&control)) window->update(ToQRect(area));
  }

  // InvalidateWindow only queues an update request, which Qt gathers at the top-level widget.
  // Delivering just that kind of event paints at once without letting input or other events in
  // between.
  void UpdateWindow(TWinControl& control) override {
    if (TNativeWindow* window = WindowOf(&control))
      QCoreApplication::sendPostedEvents(window->window(), QEvent::UpdateRequest);
  }

  bool WindowHasFocus(const TWinControl& control) override {
    TNativeWindow* window = WindowOf(&control);
    return window && window->hasFocus();
  }

  // Lets go of the previous grab in any case, so a null control simply ends it. Qt grabs for
  // visible widgets only; for a hidden one nothing takes the old grab's place.
  void GrabMouse(TWinControl* control) override {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    TNativeWindow* window = WindowOf(control);
    if (window && window->isVisible() && !Offscreen()) window->grabMouse();
  }

  void ShowCursor(TWinControl& control, int16_t cursor, const TCursorPicture* picture) override {
    TNativeWindow* w = WindowOf(&control);
    // The number last applied is remembered with the window, so asking for the same cursor again
    // costs nothing.
    if (!w || w->AppliedCursor == cursor) return;
    w->AppliedCursor = cursor;
    if (picture) {
      QImage image(picture->Width, picture->Height, QImage::Format_ARGB32);
      // The picture's rows are stored bottom-up, a QImage's top-down, so each row is fetched from
      // its mirror place: at a height of 32, image row 0 takes row 31.
      for (int32_t y = 0; y < picture->Height; ++y)
        std::memcpy(image.scanLine(y),
                    picture->Bits + static_cast<size_t>(picture->Height - 1 - y) * picture->Width * 4,
                    static_cast<size_t>(picture->Width) * 4);
      w->setCursor(QCursor(QPixmap::fromImage(image), picture->HotSpot.X, picture->HotSpot.Y));
      return;
    }
    w->setCursor(QCursor(ShapeOf(cursor)));
  }
};

}  // namespace

void InstallQtWindowSystem() {
  // Static, because only its address is handed over and has to stay valid while controls use it.
  static TQtWindowSystem system;
  SetWindowSystem(&system);
}

// --- Window functions ---------------------------------------------------------

namespace {

bool InputTransparent(const QWindow* window) { return window->flags() & Qt::WindowTransparentForInput; }

// The top-level window under a screen point that takes input. The X server
// already passes over input-transparent windows; where the platform does not
// (offscreen), the windows are searched newest first as it does itself.
QWidget* TopLevelAt(const QPoint& p) {
  QWindow* window = QGuiApplication::topLevelAt(p);
  if (window && InputTransparent(window)) {
    window = nullptr;
    const QWindowList all = QGuiApplication::topLevelWindows();
    for (auto it = all.rbegin(); it != all.rend() && !window; ++it)
      if ((*it)->isVisible() && !InputTransparent(*it) && (*it)->geometry().contains(p)) window = *it;
  }
  if (!window) return nullptr;
  // Goes back from the QWindow to the widget that owns it; a window with no widget behind it gives
  // null.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

}  // namespace

// Windows count only while they have a control. One that waits for its deletion, or a top-level
// widget of another class, does not make the answer true.
bool AnyWindowShown() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
    const auto* window = dynamic_cast<TNativeWindow*>(w);
    return window && window->Control && window->isVisible();
  });
}

HWND WindowFromPoint(const TPoint& screenPoint) {
  QWidget* top = TopLevelAt(ToQ(screenPoint));
  if (!top) return 0;
  // Null when the point lies on the top-level widget itself and on none of its children; the
  // top-level widget then stands for the point.
  QWidget* w = top->childAt(top->mapFromGlobal(ToQ(screenPoint)));
  TWinControl* c = ControlOfWidget(w ? w : top);
  return c ? HandleOf(c) : 0;
}

// For a child the answer is the control around it, for a top-level window its owner.
HWND GetParent(HWND wnd) {
  TNativeWindow* w = NativeWindowOf(wnd);
  if (!w) return 0;
  QWidget* p = w->parentWidget();
  if (w->isWindow() && p) p = p->window();
  TWinControl* pc = ControlOfWidget(p);
  return pc ? HandleOf(pc) : 0;
}

// False also for a control whose own flag is on while a parent is hidden, since Qt's isVisible
// takes the parents into account.
bool IsWindowVisible(HWND wnd) {
  TNativeWindow* w = NativeWindowOf(wnd);
  return w && w->isVisible();
}

// Qt passes the disabled state down, so a control inside a disabled parent counts as disabled too.
bool IsWindowEnabled(HWND wnd) {
  TNativeWindow* w = NativeWindowOf(wnd);
  return w && w->isEnabled();
}

// Returns whether the window was disabled before, as Win32 does, and not whether the call worked;
// an unknown handle gives false as well. WM_ENABLE goes out only when the state really changes.
bool EnableWindow(HWND wnd, bool enable) {
  TWinControl* c = FindControl(wnd);
  TNativeWindow* w = WindowOf(c);
  if (!w) return false;
  bool was = w->isEnabled();
  if (was != enable) {
    w->setEnabled(enable);
    Perform(c, WM_ENABLE, enable ? 1 : 0);
  }
  return !was;
}

// Holds across several levels but only within one top-level window: an owned dialog is not a child
// here, although its owner is its Qt parent.
bool IsChild(HWND parent, HWND wnd) {
  TNativeWindow* p = NativeWindowOf(parent);
  TNativeWindow* c = NativeWindowOf(wnd);
  if (!p || !c || p == c) return false;
  return p->isAncestorOf(c);
}

// Right and bottom lie one past the last pixel: a window at (100, 50) of 200 by 80 gives (100, 50,
// 300, 130). A frame drawn by the window manager is not included.
bool GetWindowRect(HWND wnd, TRect& rect) {
  TNativeWindow* w = NativeWindowOf(wnd);
  if (!w) return false;
  QPoint tl = w->mapToGlobal(QPoint(0, 0));
  rect = {tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
  return true;
}

// With the pointer at 10.5 the last event recorded pixel 10 and rounded place 11. While Qt still
// answers 11 the result is 10, so a handler that asks gets the same pixel its message carried.
TPoint GetCursorPos() {
  if (Offscreen() && HaveCursorPos) return FromQ(LastCursorPos);
  // Qt rounds the place: where it is still the last event's, that event's
  // pixel is the one the pointer lies in.
  const QPoint rounded = QCursor::pos();
  return FromQ(HaveCursorPos && rounded == LastRoundedCursorPos ? LastCursorPos : rounded);
}

void SetCursorPos(const TPoint& screenPoint) {
  const QPoint p = ToQ(screenPoint);
  // Until the display reports the move, the pointer is where it was put.
  UpdateInputState(LastButtons, LastModifiers, p, p);
  if (!Offscreen()) QCursor::setPos(p);
}

void SetWindowOpacity(HWND wnd, double opacity) {
  if (TNativeWindow* w = NativeWindowOf(wnd)) w->setWindowOpacity(std::clamp(opacity, 0.0, 1.0));
}

void SetWindowShape(HWND wnd, const TRegion* region) {
  TNativeWindow* w = NativeWindowOf(wnd);
  if (!w) return;
  if (region)
    w->setMask(QtRegion(*region));
  else
    w->clearMask();
}

// Works in a fixed order: frame, bounds, stacking, visibility, repaint of the frame. Place and
// size go through the control, not straight to the widget, so the control's bounds and the
// widget's geometry do not drift apart.
bool SetWindowPos(HWND wnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  TWinControl* c = FindControl(wnd);
  if (!WindowOf(c)) return false;
  if (flags & SWP_FRAMECHANGED) TWindowAccess::FrameChanged(c);
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    TRect now = TWindowAccess::Bounds(c);
    // A part that is not to change is filled in from the present bounds. At (10, 20) with
    // SWP_NOMOVE and a new size of 200 by 80 the bounds become (10, 20, 210, 100).
    int32_t l = (flags & SWP_NOMOVE) ? now.Left : x, t = (flags & SWP_NOMOVE) ? now.Top : y;
    int32_t w = (flags & SWP_NOSIZE) ? now.Width() : cx, h = (flags & SWP_NOSIZE) ? now.Height() : cy;
    TWindowAccess::SetBounds(c, {l, t, l + w, t + h});
    // Taking new bounds runs program code that may destroy the window; the rest is dropped then
    // and the call still counts as done. The widget is fetched only after this point.
    if (!IsWindow(wnd)) return true;
  }
  TNativeWindow* w = WindowOf(c);
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
      if (w->isWindow())
        RaiseWindow(w);
      else
        w->raise();
    } else if (insertAfter == HWND_BOTTOM) {
      w->lower();
    } else if (insertAfter != HWND_NOTOPMOST) {
      // stackUnder works among siblings only, so a window with another parent leaves the order as
      // it is.
      TNativeWindow* above = NativeWindowOf(insertAfter);
      if (above && above->parentWidget() == w->parentWidget()) w->stackUnder(above);
    }
  }
  if (flags & SWP_SHOWWINDOW) {
    if (flags & SWP_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
    if (w->isWindow()) RaiseOwnedWindows(w);
    if (!(flags & SWP_NOACTIVATE) && w->isWindow()) w->activateWindow();
  } else if (flags & SWP_HIDEWINDOW) {
    HideWindow(w);
  }
  // A changed frame has to be drawn again even when neither place nor size changed. The area is in
  // window coordinates, so it starts at 0, 0.
  if (flags & SWP_FRAMECHANGED) {
    TRect bounds = TWindowAccess::Bounds(c);
    TWindowAccess::InvalidateNC(c, {0, 0, bounds.Width(), bounds.Height()});
  }
  return true;
}

// Returns whether the window was visible before, not whether the command worked; false also stands
// for an unknown handle.
bool ShowWindow(HWND wnd, int32_t command) {
  TNativeWindow* w = NativeWindowOf(wnd);
  if (!w) return false;
  bool was = w->isVisible();
  switch (command) {
    case SW_HIDE:
      HideWindow(w);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      w->setAttribute(Qt::WA_ShowWithoutActivating);
      w->show();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      w->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      w->showNormal();
      if (w->isWindow()) w->activateWindow();
      break;
    default:
      // The attribute stays on a widget once set, by SW_SHOWNOACTIVATE or the control tree's
      // ShowWindow for example, so it is cleared before a show that is meant to activate.
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      w->show();
      if (w->isWindow()) w->activateWindow();
      break;
  }
  if (command != SW_HIDE && w->isWindow()) RaiseOwnedWindows(w);
  return was;
}

// Without a focused control the active window stands in, so the wheel still has a goal. A caller
// cannot tell the two cases apart; 0 means that neither leads to a control.
HWND GetFocus() {
  TWinControl* c = ControlOfWidget(QApplication::focusWidget());
  if (!c) {
    if (QWidget* active = QApplication::activeWindow()) c = ControlOfWidget(active);
  }
  return c ? HandleOf(c) : 0;
}

// Returns what GetFocus gave before. An older request is dropped first, so the last call wins. In
// a window that is not active yet the request is also kept for event to carry out once the
// activation arrives. Handle 0 takes the focus away; an unknown handle changes nothing beyond
// dropping the request.
HWND SetFocus(HWND wnd) {
  HWND old = GetFocus();
  FocusOnActivation = nullptr;
  if (TNativeWindow* w = NativeWindowOf(wnd)) {
    if (!w->window()->isActiveWindow()) {
      FocusOnActivation = w;
      w->window()->activateWindow();
    }
    w->setFocus(Qt::OtherFocusReason);
  } else if (wnd == 0) {
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
  }
  return old;
}

HWND GetActiveWindow() {
  TWinControl* c = ControlOfWidget(QApplication::activeWindow());
  return c ? HandleOf(c) : 0;
}

// Queues a call on the application object, so the message is handled from the event loop after the
// caller has gone on. True means only that it was queued: DispatchQueued checks the handle on
// delivery, and a window destroyed by then just misses the message. Time and point are taken on
// delivery as well, not at posting.
bool PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || wnd == 0) return false;
  QMetaObject::invokeMethod(
      app,
      [wnd, msg, wParam, lParam] {
        ++DispatchDepth;
        try {
          TMsg m{wnd, msg, wParam, lParam, MessageTime(), PostedMessagePoint(msg)};
          DispatchQueued(m);
        } catch (...) {
          TApplicationHooks::HandleException(FindControl(wnd));
        }
        --DispatchDepth;
      },
      Qt::QueuedConnection);
  return true;
}

// --- Key state -------------------------------------------------------------------

int16_t GetKeyState(int32_t virtualKey) {
  bool down = false;
  // The left and right variants share one answer, since Qt's modifiers do not tell the sides
  // apart.
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      down = LastModifiers & Qt::ShiftModifier;
      break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      down = LastModifiers & Qt::ControlModifier;
      break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      down = LastModifiers & Qt::AltModifier;
      break;
    case VK_LBUTTON:
      down = LastButtons & Qt::LeftButton;
      break;
    case VK_RBUTTON:
      down = LastButtons & Qt::RightButton;
      break;
    case VK_MBUTTON:
      down = LastButtons & Qt::MiddleButton;
      break;
    case VK_XBUTTON1:
      down = LastButtons & Qt::XButton1;
      break;
    case VK_XBUTTON2:
      down = LastButtons & Qt::XButton2;
      break;
    default:
      down = virtualKey >= 0 && virtualKey < 256 && KeyDown[virtualKey];
      break;
  }
  // Sets the high bit, which makes the int16_t negative, so a test for < 0 finds a held key too.
  // The low bit stays 0.
  return down ? static_cast<int16_t>(0x8000) : 0;
}

// Like GetKeyState it answers from the last handled event, so a loop that waits for a key has to
// let events be processed meanwhile.
int16_t GetAsyncKeyState(int32_t virtualKey) { return GetKeyState(virtualKey); }

TShiftState KeyDataToShiftState(int32_t keyData) {
  TShiftState s;
  if (LastModifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (LastModifiers & Qt::ControlModifier) s.Include(ssCtrl);
  // Either source is enough for Alt. Shift and Ctrl have no bit in the key data and come from the
  // recorded modifiers alone.
  if ((keyData & AltMask) || (LastModifiers & Qt::AltModifier)) s.Include(ssAlt);
  return s;
}

TShiftState KeysToShiftState(uint32_t keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  // Alt has no MK_ flag, so it is the one state here that does not come from the message.
  if (LastModifiers & Qt::AltModifier) s.Include(ssAlt);
  return s;
}

// Gives the unshifted character of a key on the standard layout, letters in upper case, and 0 for
// keys without one. It does not ask for the layout in use.
uint32_t MapVirtualKeyToChar(uint16_t virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) return virtualKey;
  switch (virtualKey) {
    case VK_SPACE:
      return ' ';
    case VK_OEM_1:
      return ';';
    case VK_OEM_PLUS:
      return '=';
    case VK_OEM_COMMA:
      return ',';
    case VK_OEM_MINUS:
      return '-';
    case VK_OEM_PERIOD:
      return '.';
    case VK_OEM_2:
      return '/';
    case VK_OEM_3:
      return '`';
    case VK_OEM_4:
      return '[';
    case VK_OEM_5:
      return '\\';
    case VK_OEM_6:
      return ']';
    case VK_OEM_7:
      return '\'';
    default:
      return 0;
  }
}

// Sends a press and then a release straight to the widget, so both have been handled when it
// returns. Letters and digits need no table, as Qt's values for them equal their character codes.
// A key that KeyTable does not have sends nothing.
void SendSyntheticKey(TWinControl* control, uint16_t virtualKey, const std::string& text, bool ctrl) {
  int key = 0;
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    key = virtualKey;
  else
    for (const TKeyPair& p : KeyTable)
      if (p.Vk == virtualKey) {
        key = p.Qt;
        break;
      }
  QWidget* w = QtWidget(control);
  if (!w || key == 0) return;
  HWND wnd = HandleOf(control);
  Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  QString t = QString::fromStdString(text);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, t);
  QCoreApplication::sendEvent(w, &press);
  // The press may have closed the window, and w could then be dangling.
  if (!FindControl(wnd)) return;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, t);
  QCoreApplication::sendEvent(w, &release);
}

void SendSyntheticWindowMove(TWinControl* control, const TRect& bounds) {
  QWidget* w = WindowOf(control);
  if (!w || !w->isWindow()) return;
  // A visible window hears of its new geometry at once, as from the window
  // manager: nothing of the program's own placement is running.
  w->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

namespace {

// False when the hit code drags nothing or when the platform declines; StartSystemMove then turns
// to StartOwnSizeMove, which refuses such a hit code as well.
bool StartWindowManagerMove(QWindow* window, int32_t hit) {
  Qt::Edges edges;
  if (!HitEdges(hit, edges)) return false;
  return edges == Qt::Edges{} ? window->startSystemMove() : window->startSystemResize(edges);
}

}  // namespace

void StartSystemMove(TWinControl* control, int32_t hit) {
  QWidget* w = WindowOf(control);
  // A widget has a QWindow only once its native window has been made; before that there is nothing
  // to drag.
  if (!w || !w->isWindow() || !w->windowHandle()) return;
  // Without the window manager's move-resize (no manager, or one without
  // the extended hints) the program drags the window itself, from the
  // point of the press.
  if (!StartWindowManagerMove(w->windowHandle(), hit))
    StartOwnSizeMove(w, hit, HaveCursorPos ? LastCursorPos : QCursor::pos());
}

// Sends one half of a key stroke, without text, so characters can come only from DispatchKey's
// rule for Alt. The key is built so that VirtualKeyOf leads back to the same virtual key:
// VK_NUMPAD0 + 5 goes out as Key_5 with the keypad modifier and is read as VK_NUMPAD0 + 5 again.
void SendSyntheticKey(TWinControl* control, bool press, uint16_t virtualKey, TShiftState shift) {
  QWidget* w = QtWidget(control);
  if (!w) return;
  Qt::KeyboardModifiers modifiers;
  if (shift.Contains(ssShift)) modifiers |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) modifiers |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) modifiers |= Qt::AltModifier;
  const uint16_t vk = virtualKey;
  int key = 0;
  quint32 scanCode = 0;
  if (vk >= 'A' && vk <= 'Z') {
    key = Qt::Key_A + (vk - 'A');
  } else if (vk >= '0' && vk <= '9') {
    key = Qt::Key_0 + (vk - '0');
  } else if (vk >= VK_F1 && vk <= VK_F24) {
    key = Qt::Key_F1 + (vk - VK_F1);
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    key = Qt::Key_0 + (vk - VK_NUMPAD0);
    modifiers |= Qt::KeypadModifier;
  } else {
    static constexpr std::pair<uint16_t, int> keypad[] = {{VK_MULTIPLY, Qt::Key_Asterisk},
                                                          {VK_ADD, Qt::Key_Plus},
                                                          {VK_SUBTRACT, Qt::Key_Minus},
                                                          {VK_DECIMAL, Qt::Key_Period},
                                                          {VK_DIVIDE, Qt::Key_Slash}};
    for (const auto& p : keypad)
      if (p.first == vk) key = p.second, modifiers |= Qt::KeypadModifier;
    // The test of key lets the first entry win and keeps a keypad key found just before.
    for (const TKeyPair& p : KeyTable)
      if (!key && p.Vk == vk) key = p.Qt;
  }
  // VK_OEM_102 is one of these: it is found at code 0x5E and sent as Key_unknown with that code,
  // from which VirtualKeyOf reads it back.
  if (!key) {
    // A key without a Qt key of its own comes by its position.
    for (quint32 code = 0; code < std::size(XKeyTable) && !scanCode; ++code)
      if (XKeyTable[code] == vk && vk != 0) scanCode = code;
    // Code 0 can mean not found because the table's entry 0 is no key.
    if (!scanCode) return;
    key = Qt::Key_unknown;
  }
  QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, scanCode, 0, 0);
  QCoreApplication::sendEvent(w, &e);
}
