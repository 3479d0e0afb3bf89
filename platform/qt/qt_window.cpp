// The window side of the control tree: Qt widgets behind windowed controls,
// the handle registry, posting, capture, focus, key state and the
// translation of Qt's input into the layer's messages.
#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/menu_keys.h"
#include "platform/qt/qt_surface.h"
#include "platform/window_registry.h"
#include "platform/window_system.h"

namespace {

// Handles are never reused; 1 is kept for the application's window.
std::atomic<HWND> NextHandle{0x100};
std::unordered_map<HWND, TWinControl*> Windows;
std::unordered_map<HWND, TWndMethod> Targets;

HWND CaptureWnd = 0;
TControl* CaptureControlVar = nullptr;  // a windowless control holding the capture through its parent
TControl* MouseControl = nullptr;       // the control under the mouse (CM_MOUSEENTER / CM_MOUSELEAVE)
int DispatchDepth = 0;                  // > 0 while a Qt event is being handled

Qt::KeyboardModifiers LastModifiers;
QPoint LastCursorPos;
bool HaveCursorPos = false;
Qt::MouseButtons LastButtons;
bool KeyDown[256] = {};

QElapsedTimer& Clock() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer;
}
uint32_t MessageTime() { return static_cast<uint32_t>(Clock().elapsed()); }

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

QPoint ToQ(const TPoint& p) { return QPoint(p.X, p.Y); }
TPoint FromQ(const QPoint& p) { return TPoint{p.x(), p.y()}; }

void HandleLoopException(TObject* sender) {
  try {
    if (Application) {
      Application->HandleException(sender);
      return;
    }
  } catch (...) {
  }
}

// Where a control's window lies inside its parent widget.
QRect WindowGeometry(TWinControl* control) {
  QRect r(control->Left(), control->Top(), control->Width(), control->Height());
  if (TWinControl* parent = control->Parent()) {
    TRect client = parent->ClientRectInWindow();
    r.translate(client.Left, client.Top);
  } else if (TWinControl* host = FindControl(control->ParentWindow())) {
    QWidget* w = QtWidget(control);
    if (w && !w->isWindow()) {
      TRect client = host->ClientRectInWindow();
      r.translate(client.Left, client.Top);
    }
  }
  return r;
}

void NotifyCaptureLost(HWND old, TControl* oldControl, HWND now) {
  TWinControl* window = FindControl(old);
  if (oldControl && window && oldControl->Parent() == window) {
    oldControl->Perform(WM_CAPTURECHANGED, 0, static_cast<LPARAM>(now));
    return;
  }
  SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(now));
}

void GrabFor(HWND wnd) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (TWinControl* c = FindControl(wnd)) {
    QWidget* w = QtWidget(c);
    if (w && w->isVisible() && !Offscreen()) w->grabMouse();
  }
}

// Moves the capture to Wnd (0: none) with Control as its windowless holder.
void MoveCapture(HWND wnd, TControl* control) {
  HWND old = CaptureWnd;
  TControl* oldControl = CaptureControlVar;
  if (old == wnd && oldControl == control) return;
  CaptureWnd = wnd;
  CaptureControlVar = control;
  if (old != wnd) GrabFor(wnd);
  if (old) NotifyCaptureLost(old, oldControl, wnd);
}

void TrackMouseControl(TControl* control) {
  if (control == MouseControl) return;
  TControl* old = MouseControl;
  MouseControl = control;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (control && MouseControl == control) control->Perform(CM_MOUSEENTER);
}

void UpdateInputState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint global) {
  LastButtons = buttons;
  LastModifiers = modifiers;
  LastCursorPos = global;
  HaveCursorPos = true;
}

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

uint16_t VirtualKeyOf(const QKeyEvent* e) {
  int key = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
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
  quint32 code = e->nativeScanCode();
  if (code < std::size(XKeyTable)) return XKeyTable[code];
  return 0;
}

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

bool Alive(HWND wnd) { return Windows.count(wnd) != 0; }

// Runs a queued message: the application's hook, then the window.
bool DispatchQueued(TMsg& m) {
  if (Application && Application->DispatchHook(m)) return false;
  if (!Alive(m.hwnd) && !Targets.count(m.hwnd)) return false;
  SendMessage(m.hwnd, m.message, m.wParam, m.lParam);
  return true;
}

void DispatchMouse(TQtWindow* source, QEvent::Type type, Qt::MouseButton button, QPoint global,
                   QPoint local) {
  TWinControl* target = source->Control;
  if (!target) return;
  int32_t hit = HTCLIENT;
  QPoint windowPoint = local;
  bool captured = CaptureWnd && Alive(CaptureWnd);
  if (captured) {
    target = FindControl(CaptureWnd);
    if (QWidget* w = QtWidget(target)) windowPoint = w->mapFromGlobal(global);
  } else {
    for (int depth = 0; depth < 64; ++depth) {
      hit = static_cast<int32_t>(target->Perform(WM_NCHITTEST, 0, PointToLParam(FromQ(global))));
      if (hit != HTTRANSPARENT) break;
      TWinControl* parent = target->Parent();
      if (!parent || !parent->HandleAllocated()) return;
      target = parent;
    }
    if (hit == HTTRANSPARENT) return;
    if (QWidget* w = QtWidget(target)) windowPoint = w->mapFromGlobal(global);
  }
  HWND wnd = target->WindowHandle();
  bool client = hit == HTCLIENT;
  int index = button == Qt::RightButton                            ? 1
              : button == Qt::MiddleButton                         ? 2
              : (button == Qt::XButton1 || button == Qt::XButton2) ? 3
                                                                   : 0;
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
      TQtWindow* w = static_cast<TQtWindow*>(QtWidget(target));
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
    TRect c = target->ClientRectInWindow();
    wParam = MouseKeys();
    if (index == 3) wParam |= static_cast<WPARAM>(button == Qt::XButton1 ? 1 : 2) << 16;
    lParam = PointToLParam(TPoint{windowPoint.x() - c.Left, windowPoint.y() - c.Top});
  } else {
    wParam = static_cast<WPARAM>(static_cast<uint32_t>(hit));
    lParam = PointToLParam(FromQ(global));
  }
  if (!captured && type == QEvent::MouseMove) {
    SendMessage(wnd, WM_SETCURSOR, wnd, MakeLParam(static_cast<uint16_t>(hit), static_cast<uint16_t>(msg)));
    if (!Alive(wnd)) return;
  }
  TMsg m{wnd, msg, wParam, lParam, MessageTime(), FromQ(global)};
  DispatchQueued(m);
  if (type == QEvent::MouseMove && Alive(wnd)) {
    TControl* under = target;
    if (!captured && client) {
      TPoint p = LParamToPoint(lParam);
      if (TControl* child = target->ControlAtPos(p, false)) under = child;
    } else if (captured) {
      under = FindDragTarget(FromQ(global), false);
    }
    TrackMouseControl(under);
  }
}

void DispatchWheel(TQtWindow* source, QWheelEvent* e) {
  HWND wnd = GetFocus();
  if (!wnd && source->Control) wnd = source->Handle;
  if (CaptureWnd && Alive(CaptureWnd)) wnd = CaptureWnd;
  int delta = e->angleDelta().y();
  if (delta == 0) delta = e->angleDelta().x();
  delta = std::clamp(delta, -32768, 32767);
  WPARAM wParam = MouseKeys() | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
  QPoint global = e->globalPosition().toPoint();
  TMsg m{wnd, WM_MOUSEWHEEL, wParam, PointToLParam(FromQ(global)), MessageTime(), FromQ(global)};
  DispatchQueued(m);
}

// The short-cut steps of a key press: the application's hook, then the
// control's form, then the main form.
bool RunShortCutHooks(TWMKey& key, TWinControl* target) {
  HWND wnd = target->WindowHandle();
  if (Application && Application->OnShortCut) {
    bool handled = false;
    Application->OnShortCut(key, handled);
    if (handled || !Alive(wnd)) return true;
  }
  TCustomForm* form = GetParentForm(target);
  if (form && form->IsShortCut(key)) return true;
  if (!Alive(wnd)) return true;
  TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
  if (mainForm && mainForm != form && mainForm->Enabled() && mainForm->IsShortCut(key)) return true;
  return !Alive(wnd);
}

void DispatchKey(TQtWindow* source, QKeyEvent* e, bool press) {
  uint16_t vk = VirtualKeyOf(e);
  KeyDown[vk & 0xFF] = press;
  TWinControl* target = source->Control;
  if (!target) return;
  HWND wnd = source->Handle;
  bool alt = e->modifiers() & Qt::AltModifier;
  int32_t keyData = KeyDataOf(e, !press);
  uint32_t msg = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  TMsg m{wnd, msg, vk, keyData, MessageTime(), GetCursorPos()};
  if (vk != 0) {
    if (Application && Application->DispatchHook(m)) return;
    wnd = m.hwnd;
    target = FindControl(wnd);
    if (!target) return;
    // Key notifications go to the capture window when there is one.
    TWinControl* notified = (CaptureWnd && Alive(CaptureWnd)) ? FindControl(CaptureWnd) : target;
    HWND notifiedWnd = notified->WindowHandle();
    if (press) {
      TWMKey key{m.message, vk, keyData, 0};
      if (RunShortCutHooks(key, target)) return;
      // Alt with a character that no short-cut took may open a menu.
      if (alt && !(e->modifiers() & Qt::ControlModifier))
        if (uint32_t ch = MapVirtualKeyToChar(vk); ch > ' ' && OfferMenuKey(ch)) return;
      if (!Alive(notifiedWnd)) return;
      if (notified->Perform(alt ? CN_SYSKEYDOWN : CN_KEYDOWN, vk, keyData) != 0) return;
    } else {
      if (notified->Perform(CN_KEYUP, vk, keyData) != 0) return;
    }
    if (!Alive(wnd)) return;
    target->Perform(m.message, m.wParam, m.lParam);
  }
  if (!press) return;
  const QString text = e->text();
  for (char32_t ch : text.toUcs4()) {
    if (!Alive(wnd)) return;
    uint32_t charMsg = alt ? WM_SYSCHAR : WM_CHAR;
    TMsg c{wnd, charMsg, static_cast<WPARAM>(ch), keyData, MessageTime(), GetCursorPos()};
    if (Application && Application->DispatchHook(c)) continue;
    TWinControl* to = FindControl(c.hwnd);
    if (!to) continue;
    if (to->Perform(alt ? CN_SYSCHAR : CN_CHAR, c.wParam, c.lParam) != 0) continue;
    if (Alive(c.hwnd)) to->Perform(c.message, c.wParam, c.lParam);
  }
}

Qt::CursorShape ShapeOf(TCursor cursor) {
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

TQtWindow::TQtWindow(TWinControl* control, HWND handle, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), Control(control), Handle(handle) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_InputMethodEnabled);
}

TQtWindow::~TQtWindow() {
  if (Control) {
    TWinControl* control = Control;
    Control = nullptr;
    TWindowAccess::Gone(control);
  }
}

void TQtWindow::Paint(const QRect& area) {
  TWinControl* control = Control;
  QRect r = area & rect();
  if (r.isEmpty() || !control) return;
  std::vector<uint8_t> bits(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()) * 4);
  TSurface surface{bits.data(), r.width(), r.height()};
  TCanvas canvas(surface);
  TRect client = control->ClientRectInWindow();
  QRect clientQ(client.Left, client.Top, client.Width(), client.Height());
  HWND wnd = Handle;
  if (clientQ.intersects(r)) {
    canvas.SetOrigin({client.Left - r.x(), client.Top - r.y()});
    canvas.SetClipRect(
        {r.x() - client.Left, r.y() - client.Top, r.right() + 1 - client.Left, r.bottom() + 1 - client.Top});
    canvas.IntersectClipRect(control->GetClientRect());
    control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas));
    if (Alive(wnd)) control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.Flush();
  }
  if (!Alive(wnd)) return;
  if (!clientQ.contains(r)) {
    canvas.SetSurface(surface);
    canvas.SetOrigin({-r.x(), -r.y()});
    canvas.SetClipRect({r.x(), r.y(), r.right() + 1, r.bottom() + 1});
    canvas.ExcludeClipRect(client);
    control->Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&canvas));
    canvas.Flush();
  }
  if (testAttribute(Qt::WA_TranslucentBackground) && !PerPixelAlpha)
    for (size_t i = 3; i < bits.size(); i += 4) bits[i] = 255;
  QPainter painter(this);
  BlitSurface(painter, surface, QRect(0, 0, r.width(), r.height()), r.topLeft());
}

bool TQtWindow::event(QEvent* event) {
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
        UpdateInputState(e->buttons(), e->modifiers(), e->globalPosition().toPoint());
        DispatchMouse(this, e->type(), e->button(), e->globalPosition().toPoint(), e->position().toPoint());
        break;
      }
      case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        UpdateInputState(e->buttons(), e->modifiers(), e->globalPosition().toPoint());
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
        event->accept();
        break;
      case QEvent::Paint:
        Paint(static_cast<QPaintEvent*>(event)->rect());
        break;
      case QEvent::FocusIn: {
        QWidget* previous = QApplication::focusWidget() == this ? nullptr : QApplication::focusWidget();
        TWinControl* other = ControlOfWidget(previous);
        control->Perform(WM_SETFOCUS, other ? other->WindowHandle() : 0);
        break;
      }
      case QEvent::FocusOut: {
        TWinControl* other = ControlOfWidget(QApplication::focusWidget());
        control->Perform(WM_KILLFOCUS, other ? other->WindowHandle() : 0);
        break;
      }
      case QEvent::WindowActivate:
        if (isWindow()) control->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
        break;
      case QEvent::WindowDeactivate:
        if (isWindow()) {
          if (CaptureWnd) {
            TWinControl* holder = FindControl(CaptureWnd);
            QWidget* w = holder ? QtWidget(holder) : nullptr;
            if (w && w->window() == this) ReleaseCapture();
          }
          if (Control) control->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
        }
        break;
      case QEvent::Close:
        event->ignore();
        control->Perform(WM_CLOSE);
        break;
      case QEvent::Resize:
      case QEvent::Move:
        if (isWindow() && !Applying) {
          QRect g = geometry();
          if (g.x() != control->Left() || g.y() != control->Top() || g.width() != control->Width() ||
              g.height() != control->Height()) {
            Applying = true;
            try {
              control->SetBounds(g.x(), g.y(), g.width(), g.height());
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
        if (!CaptureWnd && MouseControl) {
          TWinControl* owner = dynamic_cast<TWinControl*>(MouseControl);
          if (!owner) owner = MouseControl->Parent();
          if (owner == control) TrackMouseControl(nullptr);
        }
        break;
      case QEvent::Enter:
        break;
      default:
        handled = QWidget::event(event);
        break;
    }
  } catch (...) {
    HandleLoopException(Alive(Handle) ? control : nullptr);
  }
  --DispatchDepth;
  return handled;
}

QWidget* QtWidget(TWinControl* control) {
  if (!control) return nullptr;
  control->HandleNeeded();
  return control->QtWindow();
}

void RaiseWindow(QWidget* window) {
  if (!Offscreen()) window->raise();
}

TWinControl* ControlOfWidget(QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (auto* w = dynamic_cast<TQtWindow*>(widget))
      if (w->Control) return w->Control;
  return nullptr;
}

// --- The window system of the control tree -------------------------------------

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

class TQtWindowSystem final : public TWindowSystem {
 public:
  void CreateWindow(TWinControl& control, const TCreateParams& params) override {
    QWidget* parent = nullptr;
    Qt::WindowFlags flags;
    bool child = params.Style & WS_CHILD;
    if (child) {
      TWinControl* host = FindControl(params.WndParent);
      if (!host || !host->QtWindow())
        throw EInvalidOperation("Control '" + control.Name + "' has no parent window");
      parent = host->QtWindow();
    } else {
      if (TWinControl* owner = FindControl(params.WndParent))
        if (owner->QtWindow()) parent = owner->QtWindow()->window();
      bool framed = (params.Style & WS_CAPTION) == WS_CAPTION;
      bool tool = (params.ExStyle & WS_EX_TOOLWINDOW) || (!framed && parent);
      flags = tool ? Qt::Tool : (framed && parent ? Qt::Dialog : Qt::Window);
      if (!framed) flags |= Qt::FramelessWindowHint;
      if (params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
      if (params.ExStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
      // An input-transparent top-level window (a drag image) is placed by us
      // alone: the window manager neither frames nor moves it.
      if (params.ExStyle & WS_EX_TRANSPARENT)
        flags |= Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint;
      if (framed && !(params.Style & WS_THICKFRAME)) flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    HWND handle = NextHandle.fetch_add(1);
    auto* window = new TQtWindow(&control, handle, parent, flags);
    window->DoubleClicks = (params.WindowClassStyle & CS_DBLCLKS) != 0;
    if (params.ExStyle & WS_EX_NOACTIVATE) window->setAttribute(Qt::WA_ShowWithoutActivating);
    if (!child && (params.ExStyle & WS_EX_LAYERED)) {
      window->setAttribute(Qt::WA_OpaquePaintEvent, false);
      window->setAttribute(Qt::WA_TranslucentBackground);
    }
    if (!child) {
      window->setWindowTitle(QString::fromStdString(params.Caption));
      if ((params.Style & WS_CAPTION) == WS_CAPTION && !(params.Style & WS_THICKFRAME))
        window->setFixedSize(params.Width, params.Height);
    }
    if (params.Style & WS_DISABLED) window->setEnabled(false);
    TWindowAccess::Attach(&control, handle, window);
    Windows[handle] = &control;
    PlaceWindow(control);
  }

  void DestroyWindow(TWinControl& control) override {
    TQtWindow* window = control.QtWindow();
    if (!window) return;
    HWND handle = control.WindowHandle();
    if (CaptureWnd == handle) {
      if (control.IsDestroying()) {
        CaptureWnd = 0;
        CaptureControlVar = nullptr;
        if (QWidget::mouseGrabber()) QWidget::mouseGrabber()->releaseMouse();
      } else {
        ReleaseCapture();
      }
    }
    window->Control = nullptr;
    TWindowAccess::Gone(&control);
    if (DispatchDepth > 0) {
      window->hide();
      window->deleteLater();
    } else {
      delete window;
    }
  }

  void ForgetWindow(TWinControl& control) override {
    HWND handle = control.WindowHandle();
    Windows.erase(handle);
    if (CaptureWnd == handle) {
      CaptureWnd = 0;
      CaptureControlVar = nullptr;
    }
  }

  void PlaceWindow(TWinControl& control) override {
    TQtWindow* window = control.QtWindow();
    if (!window) return;
    QRect g = WindowGeometry(&control);
    if (window->geometry() == g) return;
    bool applying = window->Applying;
    window->Applying = true;
    if (window->isWindow() && window->minimumSize() == window->maximumSize() &&
        window->minimumSize() != g.size())
      window->setFixedSize(g.size());
    window->setGeometry(g);
    window->Applying = applying;
  }

  void SetWindowTitle(TWinControl& control, const std::string& title) override {
    TQtWindow* window = control.QtWindow();
    if (window && window->isWindow()) window->setWindowTitle(QString::fromStdString(title));
  }

  void ShowWindow(TWinControl& control, bool show) override {
    TQtWindow* window = control.QtWindow();
    if (!window) return;
    if (show) {
      if (window->isWindow()) window->setAttribute(Qt::WA_ShowWithoutActivating);
      window->show();
    } else {
      window->hide();
    }
  }

  void InvalidateWindow(TWinControl& control, const TRect& area) override {
    if (TQtWindow* window = control.QtWindow()) window->update(ToQRect(area));
  }

  void UpdateWindow(TWinControl& control) override {
    if (TQtWindow* window = control.QtWindow())
      QCoreApplication::sendPostedEvents(window->window(), QEvent::UpdateRequest);
  }

  bool WindowHasFocus(const TWinControl& control) override {
    return control.QtWindow() && control.QtWindow()->hasFocus();
  }
};

}  // namespace

void InstallQtWindowSystem() {
  static TQtWindowSystem system;
  SetWindowSystem(&system);
}

// --- Window functions ---------------------------------------------------------

TWinControl* FindControl(HWND wnd) {
  auto it = Windows.find(wnd);
  return it == Windows.end() ? nullptr : it->second;
}

bool IsWindow(HWND wnd) { return Windows.count(wnd) || Targets.count(wnd); }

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
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}

}  // namespace

HWND WindowFromPoint(const TPoint& screenPoint) {
  QWidget* top = TopLevelAt(ToQ(screenPoint));
  if (!top) return 0;
  QWidget* w = top->childAt(top->mapFromGlobal(ToQ(screenPoint)));
  TWinControl* c = ControlOfWidget(w ? w : top);
  return c ? c->WindowHandle() : 0;
}

TControl* FindDragTarget(const TPoint& screenPoint, bool allowDisabled) {
  TWinControl* c = FindControl(WindowFromPoint(screenPoint));
  if (!c) return nullptr;
  if (TControl* child = c->ControlAtPos(c->ScreenToClient(screenPoint), allowDisabled)) return child;
  return c;
}

HWND GetParent(HWND wnd) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->QtWindow()) return 0;
  QWidget* p = c->QtWindow()->parentWidget();
  if (c->QtWindow()->isWindow() && p) p = p->window();
  TWinControl* pc = ControlOfWidget(p);
  return pc ? pc->WindowHandle() : 0;
}

bool IsWindowVisible(HWND wnd) {
  TWinControl* c = FindControl(wnd);
  return c && c->QtWindow() && c->QtWindow()->isVisible();
}

bool IsWindowEnabled(HWND wnd) {
  TWinControl* c = FindControl(wnd);
  return c && c->QtWindow() && c->QtWindow()->isEnabled();
}

bool EnableWindow(HWND wnd, bool enable) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->QtWindow()) return false;
  bool was = c->QtWindow()->isEnabled();
  if (was != enable) {
    c->QtWindow()->setEnabled(enable);
    c->Perform(WM_ENABLE, enable ? 1 : 0);
  }
  return !was;
}

bool IsChild(HWND parent, HWND wnd) {
  TWinControl* p = FindControl(parent);
  TWinControl* c = FindControl(wnd);
  if (!p || !c || !p->QtWindow() || !c->QtWindow() || p == c) return false;
  return p->QtWindow()->isAncestorOf(c->QtWindow());
}

bool GetWindowRect(HWND wnd, TRect& rect) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->QtWindow()) return false;
  QPoint tl = c->QtWindow()->mapToGlobal(QPoint(0, 0));
  rect = {tl.x(), tl.y(), tl.x() + c->QtWindow()->width(), tl.y() + c->QtWindow()->height()};
  return true;
}

bool GetClientRect(HWND wnd, TRect& rect) {
  TWinControl* c = FindControl(wnd);
  if (!c) return false;
  rect = c->GetClientRect();
  return true;
}

TPoint GetCursorPos() { return FromQ(Offscreen() && HaveCursorPos ? LastCursorPos : QCursor::pos()); }

void SetWindowOpacity(HWND wnd, double opacity) {
  if (TWinControl* c = FindControl(wnd))
    if (QWidget* w = c->QtWindow()) w->setWindowOpacity(std::clamp(opacity, 0.0, 1.0));
}

void SetWindowShape(HWND wnd, const TRegion* region) {
  TWinControl* c = FindControl(wnd);
  QWidget* w = c ? c->QtWindow() : nullptr;
  if (!w) return;
  if (region)
    w->setMask(QtRegion(*region));
  else
    w->clearMask();
}

bool SetWindowPos(HWND wnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->QtWindow()) return false;
  if (flags & SWP_FRAMECHANGED) c->FrameChanged();
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    int32_t l = (flags & SWP_NOMOVE) ? c->Left() : x, t = (flags & SWP_NOMOVE) ? c->Top() : y;
    int32_t w = (flags & SWP_NOSIZE) ? c->Width() : cx, h = (flags & SWP_NOSIZE) ? c->Height() : cy;
    c->SetBounds(l, t, w, h);
    if (!IsWindow(wnd)) return true;
  }
  QWidget* w = c->QtWindow();
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
      if (w->isWindow())
        RaiseWindow(w);
      else
        w->raise();
    } else if (insertAfter == HWND_BOTTOM) {
      w->lower();
    } else if (insertAfter != HWND_NOTOPMOST) {
      TWinControl* above = FindControl(insertAfter);
      if (above && above->QtWindow() && above->QtWindow()->parentWidget() == w->parentWidget())
        w->stackUnder(above->QtWindow());
    }
  }
  if (flags & SWP_SHOWWINDOW) {
    if (flags & SWP_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
    if (!(flags & SWP_NOACTIVATE) && w->isWindow()) w->activateWindow();
  } else if (flags & SWP_HIDEWINDOW) {
    w->hide();
  }
  if (flags & SWP_FRAMECHANGED) c->InvalidateNC({0, 0, c->Width(), c->Height()});
  return true;
}

bool ShowWindow(HWND wnd, int32_t command) {
  TWinControl* c = FindControl(wnd);
  if (!c || !c->QtWindow()) return false;
  QWidget* w = c->QtWindow();
  bool was = w->isVisible();
  switch (command) {
    case SW_HIDE:
      w->hide();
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
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      w->show();
      if (w->isWindow()) w->activateWindow();
      break;
  }
  return was;
}

HWND GetFocus() {
  TWinControl* c = ControlOfWidget(QApplication::focusWidget());
  if (!c) {
    if (QWidget* active = QApplication::activeWindow()) c = ControlOfWidget(active);
  }
  return c ? c->WindowHandle() : 0;
}

HWND SetFocus(HWND wnd) {
  HWND old = GetFocus();
  TWinControl* c = FindControl(wnd);
  if (c && c->QtWindow()) {
    QWidget* w = c->QtWindow();
    if (!w->window()->isActiveWindow()) w->window()->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
  } else if (wnd == 0) {
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
  }
  return old;
}

HWND GetActiveWindow() {
  TWinControl* c = ControlOfWidget(QApplication::activeWindow());
  return c ? c->WindowHandle() : 0;
}

LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (TWinControl* c = FindControl(wnd)) return c->Perform(msg, wParam, lParam);
  auto it = Targets.find(wnd);
  if (it == Targets.end() || !it->second) return 0;
  TMessage message{msg, wParam, lParam, 0};
  TWndMethod method = it->second;
  method(message);
  return message.Result;
}

bool PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || wnd == 0) return false;
  QMetaObject::invokeMethod(
      app,
      [wnd, msg, wParam, lParam] {
        ++DispatchDepth;
        try {
          TMsg m{wnd, msg, wParam, lParam, MessageTime(), GetCursorPos()};
          DispatchQueued(m);
        } catch (...) {
          HandleLoopException(FindControl(wnd));
        }
        --DispatchDepth;
      },
      Qt::QueuedConnection);
  return true;
}

HWND AllocateHWnd(TWndMethod method) {
  HWND handle = NextHandle.fetch_add(1);
  Targets[handle] = method;
  return handle;
}

void DeallocateHWnd(HWND wnd) { Targets.erase(wnd); }

void AllocateApplicationHWnd(HWND handle, TWndMethod method) { Targets[handle] = method; }

HWND GetCapture() { return Alive(CaptureWnd) ? CaptureWnd : 0; }

HWND SetCapture(HWND wnd) {
  HWND old = GetCapture();
  if (wnd && !Alive(wnd)) return old;
  MoveCapture(wnd, nullptr);
  return old;
}

bool ReleaseCapture() {
  MoveCapture(0, nullptr);
  return true;
}

TControl* GetCaptureControl() {
  TWinControl* window = FindControl(CaptureWnd);
  if (window && CaptureControlVar && CaptureControlVar->Parent() == window) return CaptureControlVar;
  return window;
}

void SetCaptureControl(TControl* control) {
  if (!control) {
    MoveCapture(0, nullptr);
    return;
  }
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    MoveCapture(win->Handle(), nullptr);
    return;
  }
  TWinControl* parent = control->Parent();
  if (!parent) return;
  MoveCapture(parent->Handle(), control);
}

void ControlDestroyed(TControl* control) {
  if (CaptureControlVar == control) {
    CaptureControlVar = nullptr;
    CaptureWnd = 0;
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  }
  if (MouseControl == control) MouseControl = nullptr;
}

void ApplyCursor(TWinControl* control, TCursor cursor) {
  if (!control || !control->WindowHandle()) return;
  TQtWindow* w = control->QtWindow();
  if (w->AppliedCursor == cursor) return;
  w->AppliedCursor = cursor;
  if (Screen && Screen->HasCursor(cursor)) {
    const TCursorImage& image = Screen->FCursorImages.at(cursor);
    QImage picture(image.Width, image.Height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < image.Height; ++y)
      std::memcpy(picture.scanLine(y),
                  image.Bits.data() + static_cast<size_t>(image.Height - 1 - y) * image.Width * 4,
                  static_cast<size_t>(image.Width) * 4);
    w->setCursor(QCursor(QPixmap::fromImage(picture), image.HotSpot.X, image.HotSpot.Y));
    return;
  }
  w->setCursor(QCursor(ShapeOf(cursor)));
}

// --- Key state -------------------------------------------------------------------

int16_t GetKeyState(int32_t virtualKey) {
  bool down = false;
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
  return down ? static_cast<int16_t>(0x8000) : 0;
}

int16_t GetAsyncKeyState(int32_t virtualKey) { return GetKeyState(virtualKey); }

TShiftState KeyDataToShiftState(int32_t keyData) {
  TShiftState s;
  if (LastModifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (LastModifiers & Qt::ControlModifier) s.Include(ssCtrl);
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
  if (LastModifiers & Qt::AltModifier) s.Include(ssAlt);
  return s;
}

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
  HWND wnd = control->WindowHandle();
  Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  QString t = QString::fromStdString(text);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, t);
  QCoreApplication::sendEvent(w, &press);
  if (!FindControl(wnd)) return;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, t);
  QCoreApplication::sendEvent(w, &release);
}

void StartSystemMove(TWinControl* control, int32_t hit) {
  QWidget* w = control ? control->QtWindow() : nullptr;
  if (!w || !w->isWindow() || !w->windowHandle()) return;
  QWindow* window = w->windowHandle();
  switch (hit) {
    case HTCAPTION:
      window->startSystemMove();
      break;
    case HTLEFT:
      window->startSystemResize(Qt::LeftEdge);
      break;
    case HTRIGHT:
      window->startSystemResize(Qt::RightEdge);
      break;
    case HTTOP:
      window->startSystemResize(Qt::TopEdge);
      break;
    case HTBOTTOM:
      window->startSystemResize(Qt::BottomEdge);
      break;
    case HTTOPLEFT:
      window->startSystemResize(Qt::TopEdge | Qt::LeftEdge);
      break;
    case HTTOPRIGHT:
      window->startSystemResize(Qt::TopEdge | Qt::RightEdge);
      break;
    case HTBOTTOMLEFT:
      window->startSystemResize(Qt::BottomEdge | Qt::LeftEdge);
      break;
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
      window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
      break;
    default:
      break;
  }
}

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
    for (const TKeyPair& p : KeyTable)
      if (!key && p.Vk == vk) key = p.Qt;
  }
  if (!key) {
    // A key without a Qt key of its own comes by its position.
    for (quint32 code = 0; code < std::size(XKeyTable) && !scanCode; ++code)
      if (XKeyTable[code] == vk && vk != 0) scanCode = code;
    if (!scanCode) return;
    key = Qt::Key_unknown;
  }
  QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, scanCode, 0, 0);
  QCoreApplication::sendEvent(w, &e);
}
