#pragma once
// System-wide hot keys: on X11 a key grab on the root window, made for the
// key alone and with Num Lock and Caps Lock on, so that the key works
// whatever those locks are. A press anywhere on the desktop reaches the
// registering window as WM_HOTKEY (WParam the id, LParam the modifiers in
// the low word and the virtual key in the high word). Only registered keys
// are delivered. Nothing of this exists on offscreen.
#include <cstdint>

#include "platform/messages.h"

enum : uint32_t { MOD_ALT = 0x0001, MOD_CONTROL = 0x0002, MOD_SHIFT = 0x0004 };

// False on offscreen, for an id that Window has registered already, for a
// key without a key code on this keyboard, or when another program holds
// the key.
bool RegisterHotKey(HWND window, int32_t id, uint32_t modifiers, uint32_t virtualKey);
// Releases the grabs of Window's hot key Id; false when it has none.
bool UnregisterHotKey(HWND window, int32_t id);

// For tests, where no server grabs keys: while on, registrations are kept
// without a grab, and a simulated press reaches the window that registered
// the combination as a grabbed press would. Switching clears them.
void SetHotKeySimulation(bool on);
// Posts WM_HOTKEY to the registrant of the combination; false when none.
bool SimulateHotKeyPress(uint32_t modifiers, uint32_t virtualKey);
