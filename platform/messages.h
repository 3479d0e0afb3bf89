#pragma once
// Window messages as the class library has them: TMessage and its helpers,
// the system message numbers (the classic values, so ranges such as
// WM_MOUSEFIRST..WM_MOUSELAST hold), the class library's CM_ and CN_ messages,
// hit-test codes and the flag words that go with them. The layer translates
// its platform's input into these; nothing ever arrives from outside the
// process.
#include <cstdint>

#include "platform/types.h"

// A window handle: a number the layer gives each window it creates, never
// reused within a run; 0 is no window. A handle names a window, not a
// control: when a control's window is destroyed and made again it gets a new
// handle, and messages posted to the old one are dropped.
using HWND = uintptr_t;
// A device context: the canvas a paint message brings, clipped to what must
// be painted (see WM_PAINT and WM_NCPAINT below).
class TCanvas;
using HDC = TCanvas*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
  uint32_t Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A queued message as the application's message hook sees it.
struct TMsg {
  HWND hwnd = 0;
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;  // milliseconds since the layer started
  TPoint pt;          // cursor position on the screen
};

// A key message seen through the short-cut hooks: CharCode is the virtual
// key, KeyData the key flags (bit 29: Alt held; bits 16-23: scan code).
struct TWMKey {
  uint32_t Msg = 0;
  uint16_t CharCode = 0;
  int32_t KeyData = 0;
  LRESULT Result = 0;
};

constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr LPARAM MakeLParam(uint16_t lo, uint16_t hi) {
  return static_cast<LPARAM>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}
// A point packed as two signed 16-bit values (mouse messages).
constexpr LPARAM PointToLParam(const TPoint& p) {
  return MakeLParam(static_cast<uint16_t>(p.X), static_cast<uint16_t>(p.Y));
}
constexpr int32_t GetXLParam(LPARAM l) { return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(l))); }
constexpr int32_t GetYLParam(LPARAM l) { return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(l))); }
constexpr TPoint LParamToPoint(LPARAM l) { return TPoint{GetXLParam(l), GetYLParam(l)}; }
// The wheel delta in the high word of a wheel message's WParam.
constexpr int32_t GetWheelDelta(WPARAM w) { return static_cast<int16_t>(HiWord(w)); }

// System messages.
enum : uint32_t {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,   // WParam: WA_*; LParam: the other window
  WM_SETFOCUS = 0x0007,   // WParam: the window that lost the focus
  WM_KILLFOCUS = 0x0008,  // WParam: the window that gets the focus
  WM_ENABLE = 0x000A,
  WM_SETTEXT = 0x000C,
  WM_PAINT = 0x000F,  // WParam: HDC over the client area (client coordinates)
  WM_CLOSE = 0x0010,
  WM_ERASEBKGND = 0x0014,  // WParam: HDC; non-zero result: erased
  WM_SYSCOLORCHANGE = 0x0015,
  WM_SHOWWINDOW = 0x0018,
  WM_ACTIVATEAPP = 0x001C,  // WParam: non-zero when the application becomes active
  WM_CANCELMODE = 0x001F,
  WM_SETCURSOR = 0x0020,      // WParam: the window; LParam: hit code | mouse message << 16
  WM_MOUSEACTIVATE = 0x0021,  // result MA_*
  WM_GETMINMAXINFO = 0x0024,
  WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047,  // LParam: TWindowPos*
  WM_CONTEXTMENU = 0x007B,
  WM_NCCALCSIZE = 0x0083,  // LParam: TRect* window rectangle (window coordinates) -> client rectangle
  WM_NCHITTEST = 0x0084,   // LParam: screen point; result HT*
  WM_NCPAINT = 0x0085,     // WParam: HDC over the window (window coordinates), client area excluded
  WM_NCACTIVATE = 0x0086,
  WM_GETDLGCODE = 0x0087,   // result DLGC_*
  WM_NCMOUSEMOVE = 0x00A0,  // WParam: hit code; LParam: screen point
  WM_NCLBUTTONDOWN = 0x00A1,
  WM_NCLBUTTONUP = 0x00A2,
  WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_NCRBUTTONDOWN = 0x00A4,
  WM_NCRBUTTONUP = 0x00A5,
  WM_NCRBUTTONDBLCLK = 0x00A6,
  WM_NCMBUTTONDOWN = 0x00A7,
  WM_NCMBUTTONUP = 0x00A8,
  WM_NCMBUTTONDBLCLK = 0x00A9,
  WM_NCXBUTTONDOWN = 0x00AB,
  WM_NCXBUTTONUP = 0x00AC,
  WM_NCXBUTTONDBLCLK = 0x00AD,
  WM_KEYFIRST = 0x0100,
  WM_KEYDOWN = 0x0100,  // WParam: virtual key; LParam: key data
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,        // WParam: the character (a Unicode code point)
  WM_SYSKEYDOWN = 0x0104,  // keys with Alt held
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_KEYLAST = 0x0108,
  BM_GETCHECK = 0x00F0,  // result BST_*
  BM_SETCHECK = 0x00F1,  // WParam: BST_*
  WM_COMMAND = 0x0111,   // WParam: id | notification code << 16 (BN_*, EN_*)
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,  // WParam: scroll request (SB_*) in the low word
  WM_VSCROLL = 0x0115,
  WM_SYSCOMMAND = 0x0112,  // WParam: SC_*
  WM_MOUSEFIRST = 0x0200,
  WM_MOUSEMOVE = 0x0200,  // WParam: MK_*; LParam: client point
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,  // WParam: MK_* | delta << 16; LParam: SCREEN point
  WM_XBUTTONDOWN = 0x020B,
  WM_XBUTTONUP = 0x020C,
  WM_XBUTTONDBLCLK = 0x020D,
  WM_MOUSELAST = 0x020D,
  WM_CAPTURECHANGED =
      0x0215,  // to the window (or windowless control) losing capture; LParam: new capture window
  WM_DROPFILES = 0x0233,
  WM_MOUSELEAVE = 0x02A3,
  WM_PRINT = 0x0317,
  WM_HOTKEY = 0x0312,
  WM_CLIPBOARDUPDATE = 0x031D,
  WM_USER = 0x0400,
  WM_APP = 0x8000,
};

// The class library's control messages.
enum : uint32_t {
  CM_BASE = 0xB000,
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_DIALOGKEY = CM_BASE + 5,  // WParam: virtual key; non-zero result: handled
  CM_DIALOGCHAR = CM_BASE + 6,
  CM_FOCUSCHANGED = CM_BASE + 7,  // LParam: the control that got the focus
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9,
  CM_ENABLEDCHANGED = CM_BASE + 12,
  CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15,
  CM_PARENTCTL3DCHANGED = CM_BASE + 17,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
  CM_MENUCHANGED = CM_BASE + 21,
  CM_APPKEYDOWN = CM_BASE + 22,
  CM_BUTTONPRESSED = CM_BASE + 24,
  CM_SHOWINGCHANGED = CM_BASE + 25,
  CM_ENTER = CM_BASE + 26,
  CM_EXIT = CM_BASE + 27,
  CM_DESIGNHITTEST = CM_BASE + 28,
  CM_ICONCHANGED = CM_BASE + 29,
  CM_WANTSPECIALKEY = CM_BASE + 30,  // WParam: virtual key; non-zero: the control wants it as a plain key
  CM_INVOKEHELP = CM_BASE + 31,
  CM_WINDOWHOOK = CM_BASE + 32,
  CM_RELEASE = CM_BASE + 33,  // posted by TCustomForm::Release
  CM_SHOWHINTCHANGED = CM_BASE + 34,
  CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
  CM_SYSCOLORCHANGE = CM_BASE + 36,
  CM_WININICHANGE = CM_BASE + 37,
  CM_FONTCHANGE = CM_BASE + 38,
  CM_TIMECHANGE = CM_BASE + 39,
  CM_TABSTOPCHANGED = CM_BASE + 40,
  CM_UIACTIVATE = CM_BASE + 41,
  CM_UIDEACTIVATE = CM_BASE + 42,
  CM_DOCWINDOWACTIVATE = CM_BASE + 43,
  CM_CONTROLLISTCHANGE = CM_BASE + 44,  // WParam: the control; LParam: non-zero when inserted
  CM_GETDATALINK = CM_BASE + 45,
  CM_CHILDKEY = CM_BASE + 46,  // WParam: virtual key; LParam: the control where the key arose
  CM_DRAG = CM_BASE + 47,
  CM_HINTSHOW = CM_BASE + 48,
  CM_DIALOGHANDLE = CM_BASE + 49,
  CM_ISTOOLCONTROL = CM_BASE + 50,
  CM_RECREATEWND = CM_BASE + 51,
  CM_INVALIDATE = CM_BASE + 52,
  CM_SYSFONTCHANGED = CM_BASE + 53,
  CM_CONTROLCHANGE = CM_BASE + 54,  // WParam: the control; LParam: non-zero when inserted
  CM_CHANGED = CM_BASE + 55,
  CM_DOCKCLIENT = CM_BASE + 56,
  CM_UNDOCKCLIENT = CM_BASE + 57,
  CM_FLOAT = CM_BASE + 58,
  CM_BORDERCHANGED = CM_BASE + 59,
  CM_BIDIMODECHANGED = CM_BASE + 60,
  CM_PARENTBIDIMODECHANGED = CM_BASE + 61,
  CM_ALLCHILDRENFLIPPED = CM_BASE + 62,
  CM_ACTIONUPDATE = CM_BASE + 63,
  CM_ACTIONEXECUTE = CM_BASE + 64,
  CM_HINTSHOWPAUSE = CM_BASE + 65,
  CM_DOCKNOTIFICATION = CM_BASE + 66,
  CM_MOUSEWHEEL = CM_BASE + 67,  // as WM_MOUSEWHEEL, handled by the control itself
  CM_ISSHORTCUT = CM_BASE + 68,
  CM_INVALIDATEDOCKHOST = CM_BASE + 70,
  CM_SETACTIVECONTROL = CM_BASE + 71,
  CM_POPUPHWNDDESTROY = CM_BASE + 72,
  CM_CREATEPOPUP = CM_BASE + 73,
  CM_DESTROYHANDLE = CM_BASE + 74,
  CM_MOUSEACTIVATE = CM_BASE + 75,
  CM_CONTROLLISTCHANGING = CM_BASE + 76,
  CM_BUFFEREDPRINTCLIENT = CM_BASE + 77,
  CM_UNTHEMECONTROL = CM_BASE + 78,
  CM_VISIBLECHANGED = CM_BASE + 79,  // WParam: non-zero when now visible
  // LParam: a point in the control's coordinates; 0: the point is not over
  // the control, so the mouse goes to what lies below. Default HTCLIENT.
  CM_HITTEST = CM_BASE + 80,

  // Notifications the layer sends a control about its own window.
  CN_BASE = 0xBC00,
  CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
  CN_KEYUP = CN_BASE + WM_KEYUP,
  CN_CHAR = CN_BASE + WM_CHAR,
  CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN,
  CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
  CN_COMMAND = CN_BASE + WM_COMMAND,  // a button or edit of ours reports to itself
};

// Hit-test codes (WM_NCHITTEST results; WParam of the non-client mouse messages).
enum : int32_t {
  HTERROR = -2,
  HTTRANSPARENT = -1,  // the window behind (its parent) is asked instead
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,  // a press moves a top-level window
  HTSYSMENU = 3,
  HTGROWBOX = 4,
  HTMENU = 5,
  HTHSCROLL = 6,
  HTVSCROLL = 7,
  HTMINBUTTON = 8,
  HTMAXBUTTON = 9,
  HTLEFT = 10,  // HTLEFT..HTBOTTOMRIGHT: a press sizes a top-level window
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
  HTBORDER = 18,
  HTCLOSE = 20,
  HTHELP = 21,
};

// Mouse key flags (low word of a mouse message's WParam).
enum : uint32_t {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
  MK_XBUTTON1 = 0x0020,
  MK_XBUTTON2 = 0x0040,
};

// WM_ACTIVATE states.
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_MOUSEACTIVATE answers.
enum : int32_t { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };
// WM_GETDLGCODE answers.
enum : uint32_t {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTTAB = 0x0002,
  DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTMESSAGE = 0x0004,
  DLGC_HASSETSEL = 0x0008,
  DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020,
  DLGC_RADIOBUTTON = 0x0040,
  DLGC_WANTCHARS = 0x0080,
  DLGC_BUTTON = 0x2000,
};
// Notification codes of buttons and edits (high word of WM_COMMAND's WParam).
enum : uint32_t { BN_CLICKED = 0, EN_CHANGE = 0x0300 };
// Check states of BM_GETCHECK and BM_SETCHECK.
enum : uint32_t { BST_UNCHECKED = 0, BST_CHECKED = 1 };
// WM_SYSCOMMAND commands.
enum : uint32_t {
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060,
  SC_KEYMENU = 0xF100,
  SC_RESTORE = 0xF120,
};
// WM_PRINT flags.
enum : uint32_t { PRF_CHECKVISIBLE = 0x1, PRF_NONCLIENT = 0x2, PRF_CLIENT = 0x4, PRF_ERASEBKGND = 0x8 };

// Window styles that the layer reads from CreateParams.
enum : uint32_t {
  WS_OVERLAPPED = 0x00000000,
  WS_POPUP = 0x80000000,
  WS_CHILD = 0x40000000,
  WS_MINIMIZE = 0x20000000,
  WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000,
  WS_CLIPSIBLINGS = 0x04000000,
  WS_CLIPCHILDREN = 0x02000000,
  WS_MAXIMIZE = 0x01000000,
  WS_CAPTION = 0x00C00000,  // a top-level window with the window manager's frame and title
  WS_BORDER = 0x00800000,
  WS_DLGFRAME = 0x00400000,
  WS_VSCROLL = 0x00200000,
  WS_HSCROLL = 0x00100000,
  WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000,
  WS_MINIMIZEBOX = 0x00020000,
  WS_MAXIMIZEBOX = 0x00010000,
  WS_TABSTOP = 0x00010000,
  WS_OVERLAPPEDWINDOW = 0x00CF0000,
};
enum : uint32_t {
  WS_EX_DLGMODALFRAME = 0x00000001,
  WS_EX_TOPMOST = 0x00000008,
  WS_EX_TRANSPARENT = 0x00000020,
  WS_EX_TOOLWINDOW = 0x00000080,
  WS_EX_WINDOWEDGE = 0x00000100,
  WS_EX_CLIENTEDGE = 0x00000200,
  WS_EX_CONTROLPARENT = 0x00010000,
  WS_EX_APPWINDOW = 0x00040000,
  WS_EX_LAYERED = 0x00080000,
  WS_EX_NOACTIVATE = 0x08000000,
};
// Window class styles.
enum : uint32_t { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_SAVEBITS = 0x0800 };

// SetWindowPos flags and the special insert-after handles.
enum : uint32_t {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_FRAMECHANGED = 0x0020,  // asks the window for its non-client margins again
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
  SWP_NOCOPYBITS = 0x0100,
  SWP_NOOWNERZORDER = 0x0200,
};
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);

// ShowWindow commands.
enum : int32_t {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
};

// WM_WINDOWPOSCHANGED's record: the new placement (parent client coordinates
// for a child, screen for a top-level window) and what changed.
struct TWindowPos {
  HWND hwnd = 0;
  HWND hwndInsertAfter = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  uint32_t flags = 0;
};

// WM_GETMINMAXINFO's record.
struct TMinMaxInfo {
  TPoint ptMaxSize;
  TPoint ptMaxPosition;
  TPoint ptMinTrackSize;
  TPoint ptMaxTrackSize;
};
