#pragma once
// Keys as the class library has them: virtual-key codes (the classic
// numbering, which short-cuts in configuration files rely on), the shift
// state, short-cut codes, and the state of keys and mouse buttons as the
// layer last saw it.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/messages.h"

enum : uint16_t {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_CANCEL = 0x03,
  VK_MBUTTON = 0x04,
  VK_XBUTTON1 = 0x05,
  VK_XBUTTON2 = 0x06,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,  // Alt
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,  // Page Up
  VK_NEXT = 0x22,   // Page Down
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SELECT = 0x29,
  VK_PRINT = 0x2A,
  VK_EXECUTE = 0x2B,
  VK_SNAPSHOT = 0x2C,  // PrintScreen
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_HELP = 0x2F,
  // '0'..'9' = 0x30..0x39, 'A'..'Z' = 0x41..0x5A
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,  // ..VK_NUMPAD9 = 0x69
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,  // ..VK_F24 = 0x87
  VK_F24 = 0x87,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
  VK_OEM_1 = 0xBA,  // ;:
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,    // /?
  VK_OEM_3 = 0xC0,    // `~
  VK_OEM_4 = 0xDB,    // [{
  VK_OEM_5 = 0xDC,    // \|
  VK_OEM_6 = 0xDD,    // ]}
  VK_OEM_7 = 0xDE,    // '"
  VK_OEM_102 = 0xE2,  // <> on the extra key of European keyboards
};

// The shift state: a set of keys and buttons held.
enum TShiftStateFlag : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateFlag> flags) {
    for (TShiftStateFlag f : flags) Bits |= uint8_t(1u << f);
  }
  constexpr bool Contains(TShiftStateFlag f) const { return (Bits >> f) & 1u; }
  constexpr void Include(TShiftStateFlag f) { Bits |= uint8_t(1u << f); }
  constexpr void Exclude(TShiftStateFlag f) { Bits &= uint8_t(~(1u << f)); }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr uint8_t Mask() const { return Bits; }
  // The keys held (Shift, Alt, Ctrl), without the mouse buttons.
  constexpr TShiftState Keys() const {
    TShiftState keys;
    keys.Bits = Bits & uint8_t((1u << ssShift) | (1u << ssAlt) | (1u << ssCtrl));
    return keys;
  }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;

 private:
  uint8_t Bits = 0;
};

// Short-cut codes: virtual key in the low byte, modifiers above.
using TShortCut = uint16_t;
enum : uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };
constexpr TShortCut ShortCut(uint16_t key, TShiftState shift) {
  return static_cast<TShortCut>((key & 0xFF) | (shift.Contains(ssShift) ? scShift : 0) |
                                (shift.Contains(ssCtrl) ? scCtrl : 0) | (shift.Contains(ssAlt) ? scAlt : 0));
}
constexpr void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
  key = shortCut & 0xFF;
  shift = TShiftState();
  if (shortCut & scShift) shift.Include(ssShift);
  if (shortCut & scCtrl) shift.Include(ssCtrl);
  if (shortCut & scAlt) shift.Include(ssAlt);
}

// Key data bit 29: Alt was held.
constexpr int32_t AltMask = 0x20000000;

// The state of a key or mouse button as the layer last saw it in the input it
// handled: the high bit (the result is negative) while it is held.
int16_t GetKeyState(int32_t virtualKey);
int16_t GetAsyncKeyState(int32_t virtualKey);
// Shift, Ctrl and Alt (from the last input) plus Alt from the key data.
TShiftState KeyDataToShiftState(int32_t keyData);
// Shift state of a mouse message's key flags, with Alt from the last input.
TShiftState KeysToShiftState(uint32_t keys);
// The character a virtual key gives unshifted (0 when none), for Alt+letter.
uint32_t MapVirtualKeyToChar(uint16_t virtualKey);

// Presses and releases a key as if typed into the control's window (for
// tests and headless runs): the virtual key, the text it types, and Ctrl.
class TWinControl;
void SendSyntheticKey(TWinControl* control, uint16_t virtualKey, const std::string& text, bool ctrl = false);
// Synthetic input, for tests: a press or release of a virtual key with Shift,
// Ctrl and Alt held as given, delivered to Control's window as the window
// system delivers keys.
void SendSyntheticKey(TWinControl* control, bool press, uint16_t virtualKey, TShiftState shift);
