#pragma once
// The keyboard's way into a menu bar, watched application-wide: Alt pressed
// and released with no other key or mouse button between ("Alt alone"), and
// Alt with a character key that no short-cut took.
#include <cstdint>
#include <functional>

// Character 0 for Alt alone, else the key's character (upper-case letters
// and digits); answers true when a menu took the key, which then goes no
// further. Alt alone arrives after the key's release has been handled.
using TMenuKeyHandler = std::function<bool(uint32_t character)>;
// Installs the handler (nullptr removes it) and the event filter behind it.
void SetMenuKeyHandler(TMenuKeyHandler handler);
// The handler installed now (empty when none), for chaining after it.
TMenuKeyHandler GetMenuKeyHandler();

// The character F10 alone is offered with: it enters a menu bar as Alt
// alone does, without a release of its own to wait for.
constexpr uint32_t MenuKeyF10 = 0xFFFFFFFFu;

// For the layer's key dispatch: offers Alt+Character (or F10) to the handler.
bool OfferMenuKey(uint32_t character);

// Told whenever Alt goes down or up (repeats aside), so that menus can show
// their underlined letters while it is held.
using TAltStateHandler = std::function<void(bool down)>;
void SetAltStateHandler(TAltStateHandler handler);
