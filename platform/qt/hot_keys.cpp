/*
 * Gives windows system-wide hot keys by grabbing key combinations on the X root window and posting
 * WM_HOTKEY to the window that asked. RegisterHotKey turns a virtual key into a keysym and then a
 * key code, grabs it and records it in HotKeys(); the native event filter looks key presses up in
 * that same list. UnregisterHotKey drops the entry and releases the grab once no other entry
 * shares it. While simulation is on, both work on a separate list without X, and
 * SimulateHotKeyPress takes the place of the key press. The lists have no lock.
 */
#include "platform/hot_keys.h"

#include <QtGui/qguiapplication_platform.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/qt/xcb_connection.h"
#include "platform/window_api.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

// Registrations kept without a grab, for tests on offscreen.
struct TSimulatedHotKey {
  HWND Window;
  int32_t Id;
  uint32_t Modifiers;
  // Low byte only: it is masked with 0xFF on registration and again in SimulateHotKeyPress, so
  // both sides compare alike.
  uint32_t VirtualKey;
};
bool Simulating = false;
std::vector<TSimulatedHotKey>& SimulatedHotKeys() {
  static std::vector<TSimulatedHotKey> keys;
  return keys;
}

#if QT_CONFIG(xcb)

// The X modifier bits of our modifiers, and the lock bits a grab ignores.
constexpr uint16_t XShift = XCB_MOD_MASK_SHIFT, XControl = XCB_MOD_MASK_CONTROL, XAlt = XCB_MOD_MASK_1;
// The event filter leaves these two bits out of the state it compares, so they must stay the same
// bits that LockVariants adds to the grabs.
constexpr uint16_t XCapsLock = XCB_MOD_MASK_LOCK, XNumLock = XCB_MOD_MASK_2;

struct THotKey {
  HWND Window;
  int32_t Id;
  uint32_t Modifiers;
  uint32_t VirtualKey;
  // Resolved once at registration and kept, so that Ungrab releases the very code that was grabbed
  // even if the keyboard mapping has changed since.
  xcb_keycode_t KeyCode;
  uint16_t XModifiers;
};

std::vector<THotKey>& HotKeys() {
  static std::vector<THotKey> keys;
  return keys;
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  return screens.data ? screens.data->root : 0;
}

// The keysym a virtual key stands for on a standard keyboard; 0 for none.
uint32_t KeySymOf(uint32_t vk) {
  // Lower case, because KeyCodeOf compares with the unshifted keysym: 'A' (0x41) becomes 0x61.
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return vk;
  // The function keys' keysyms are consecutive: F5 is VK_F1 + 4 and gives 0xFFC2.
  if (vk >= VK_F1 && vk <= VK_F24) return 0xFFBE + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return 0xFFB0 + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SNAPSHOT:
      return 0xFF61;
    case VK_RETURN:
      return 0xFF0D;
    case VK_TAB:
      return 0xFF09;
    case VK_ESCAPE:
      return 0xFF1B;
    case VK_BACK:
      return 0xFF08;
    case VK_PAUSE:
      return 0xFF13;
    case VK_INSERT:
      return 0xFF63;
    case VK_DELETE:
      return 0xFFFF;
    case VK_HOME:
      return 0xFF50;
    case VK_LEFT:
      return 0xFF51;
    case VK_UP:
      return 0xFF52;
    case VK_RIGHT:
      return 0xFF53;
    case VK_DOWN:
      return 0xFF54;
    case VK_PRIOR:
      return 0xFF55;
    case VK_NEXT:
      return 0xFF56;
    case VK_END:
      return 0xFF57;
    case VK_MULTIPLY:
      return 0xFFAA;
    case VK_ADD:
      return 0xFFAB;
    case VK_SUBTRACT:
      return 0xFFAD;
    case VK_DECIMAL:
      return 0xFFAE;
    case VK_DIVIDE:
      return 0xFFAF;
    default:
      // Space and the punctuation keys: a Latin-1 keysym is the character itself.
      return vk <= 0xFFFF ? MapVirtualKeyToChar(uint16_t(vk)) : 0;
  }
}

// The first key code whose unshifted keysym is KeySym; 0 for none.
xcb_keycode_t KeyCodeOf(xcb_connection_t* connection, uint32_t keySym) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const xcb_keycode_t first = setup->min_keycode, last = setup->max_keycode;
  xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, first, uint8_t(last - first + 1)), nullptr);
  if (!mapping) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
  const int count = xcb_get_keyboard_mapping_keysyms_length(mapping);
  const int perCode = mapping->keysyms_per_keycode;
  xcb_keycode_t found = 0;
  // The reply holds perCode keysyms for each key code in turn, the unshifted one first. With first
  // 8 and perCode 7, index 14 belongs to code 10. A perCode of 0 would never advance the loop,
  // hence the test.
  for (int i = 0; perCode > 0 && i + perCode <= count && !found; i += perCode)
    if (syms[i] == keySym) found = xcb_keycode_t(first + i / perCode);
  std::free(mapping);
  return found;
}

// X matches a grab's modifiers exactly, so a grab without the lock bits would stay silent while
// Caps Lock or Num Lock is on. One grab is needed for each combination of the two.
constexpr uint16_t LockVariants[] = {0, XNumLock, XCapsLock, XNumLock | XCapsLock};

// Releases the key's grab unless another registration still holds the same
// combination (the server keeps one grab per combination for us).
void Ungrab(xcb_connection_t* connection, const THotKey& key) {
  // Compared by address: UnregisterHotKey passes the list's own entry, which must not count as its
  // own rival, while RegisterHotKey passes a local one that is not in the list yet.
  for (const THotKey& other : HotKeys())
    if (&other != &key && other.KeyCode == key.KeyCode && other.XModifiers == key.XModifiers) return;
  const xcb_window_t root = RootWindow(connection);
  for (uint16_t locks : LockVariants)
    xcb_ungrab_key(connection, key.KeyCode, root, uint16_t(key.XModifiers | locks));
  xcb_flush(connection);
}

// Turns presses of grabbed keys into WM_HOTKEY for their windows.
class THotKeyFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks events another client sent, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    const uint16_t state = press->state & (XShift | XControl | XAlt);
    // The earliest registration wins: when two windows hold the same combination, only the first
    // in the list gets the message.
    for (const THotKey& key : HotKeys()) {
      if (key.KeyCode != press->detail || key.XModifiers != state) continue;
      // Modifiers go in the low word and the virtual key in the high one: Ctrl+F5 (2 and 0x74)
      // gives 0x740002.
      PostMessage(key.Window, WM_HOTKEY, WPARAM(key.Id), LPARAM(key.Modifiers | (key.VirtualKey << 16)));
      return true;
    }
    return false;
  }
};

// Installs the filter at most once and leaves it in place. Without an application object nothing
// is remembered, so the next registration tries again.
void EnsureFilter() {
  static THotKeyFilter* filter = nullptr;
  if (filter || !QCoreApplication::instance()) return;
  filter = new THotKeyFilter();
  QCoreApplication::instance()->installNativeEventFilter(filter);
}

#endif

}  // namespace

bool RegisterHotKey(HWND window, int32_t id, uint32_t modifiers, uint32_t virtualKey) {
  if (Simulating) {
    for (const TSimulatedHotKey& key : SimulatedHotKeys())
      if (key.Window == window && key.Id == id) return false;
    SimulatedHotKeys().push_back({window, id, modifiers, virtualKey & 0xFF});
    return true;
  }
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XcbConnection();
  if (!connection) return false;
  for (const THotKey& key : HotKeys())
    if (key.Window == window && key.Id == id) return false;
  const xcb_keycode_t keyCode = KeyCodeOf(connection, KeySymOf(virtualKey & 0xFF));
  if (keyCode == 0) return false;
  uint16_t xModifiers = 0;
  if (modifiers & MOD_SHIFT) xModifiers |= XShift;
  if (modifiers & MOD_CONTROL) xModifiers |= XControl;
  if (modifiers & MOD_ALT) xModifiers |= XAlt;
  const THotKey key{window, id, modifiers, virtualKey & 0xFF, keyCode, xModifiers};
  const xcb_window_t root = RootWindow(connection);
  // All four grabs go out before the first check, so that the checks wait
  // for one answer of the server instead of one each.
  xcb_void_cookie_t cookies[std::size(LockVariants)];
  for (size_t i = 0; i < std::size(LockVariants); ++i)
    cookies[i] = xcb_grab_key_checked(connection, 1, root, uint16_t(xModifiers | LockVariants[i]), keyCode,
                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  bool taken = false;
  // The loop goes on after the first error, so that the answer to each of the checked requests is
  // collected.
  for (xcb_void_cookie_t cookie : cookies)
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
      std::free(error);
      taken = true;
    }
  // Some of the four grabs may have succeeded although another client holds one, so they are all
  // given back, unless an earlier entry of ours uses the same combination.
  if (taken) {
    Ungrab(connection, key);
    return false;
  }
  EnsureFilter();
  HotKeys().push_back(key);
  return true;
#else
  (void)window, (void)id, (void)modifiers, (void)virtualKey;
  return false;
#endif
}

bool UnregisterHotKey(HWND window, int32_t id) {
  if (Simulating) {
    auto& keys = SimulatedHotKeys();
    for (auto it = keys.begin(); it != keys.end(); ++it)
      if (it->Window == window && it->Id == id) {
        keys.erase(it);
        return true;
      }
    return false;
  }
#if QT_CONFIG(xcb)
  auto& keys = HotKeys();
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (it->Window != window || it->Id != id) continue;
    // Must come before the erase, since Ungrab reads the entry through a reference into the list.
    if (xcb_connection_t* connection = XcbConnection()) Ungrab(connection, *it);
    keys.erase(it);
    return true;
  }
#else
  (void)window, (void)id;
#endif
  return false;
}

// The simulated list is emptied on switching on as well as off, so each simulation starts without
// registrations and SimulateHotKeyPress finds nothing once it is off.
void SetHotKeySimulation(bool on) {
  Simulating = on;
  SimulatedHotKeys().clear();
}

bool SimulateHotKeyPress(uint32_t modifiers, uint32_t virtualKey) {
  for (const TSimulatedHotKey& key : SimulatedHotKeys()) {
    if (key.Modifiers != modifiers || key.VirtualKey != (virtualKey & 0xFF)) continue;
    PostMessage(key.Window, WM_HOTKEY, WPARAM(key.Id), LPARAM(key.Modifiers | (key.VirtualKey << 16)));
    return true;
  }
  return false;
}
