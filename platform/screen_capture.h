#pragma once
// A picture of the active window with the mouse cursor drawn in at its
// place, for the snapshot command. On X11 this is the desktop's active
// window, whichever program it belongs to, with the window manager's frame;
// elsewhere only the program's own active window, without the frame that the
// platform draws out of the program's reach.
#include <cstdint>
#include <vector>

struct TWindowCapture {
  int32_t Width = 0;
  int32_t Height = 0;
  // Top-down rows, Width * 4 bytes each: blue, green, red, alpha; alpha 255
  // inside the window's shape and 0 outside it.
  std::vector<uint8_t> Pixels;
};

// False (Capture left empty) when there is no active window or it has no area.
bool CaptureActiveWindow(TWindowCapture& capture);
