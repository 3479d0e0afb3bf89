#pragma once
// What a windowed control asks of the window it is given.
#include <cstdint>
#include <string>

#include "platform/messages.h"

// A popup that the layer alone places and stacks above the program: a
// menu (and its sub-menus), a drop-down panel, a combo box's list or a hint.
// The window manager neither frames, places nor focuses it; the kind tells
// the desktop what the window is. None for every other window, floating
// ones included.
enum class TPopupKind : uint8_t { None, Menu, DropDown, Combo, Hint };

// What CreateParams gives the layer to make a window from.
struct TCreateParams {
  std::string Caption;
  uint32_t Style = 0;    // WS_CHILD: a child of WndParent; else top-level (WS_CAPTION: framed)
  uint32_t ExStyle = 0;  // WS_EX_TOOLWINDOW, WS_EX_TOPMOST, WS_EX_NOACTIVATE, ...
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = 0;                   // the parent window of a child; the owner of a top-level window
  uint32_t WindowClassStyle = 0;        // CS_DBLCLKS: double-click messages
  TPopupKind Popup = TPopupKind::None;  // a top-level WS_POPUP window only
  bool Splash = false;                  // a top-level start-up picture: the desktop hears it is a splash
};
