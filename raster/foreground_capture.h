#pragma once
// A picture of the foreground window with the mouse cursor drawn in,
// transparent outside the window's shape.
class TPixels;

// A new picture owned by the caller; nullptr when there is no foreground
// window or it has no area.
TPixels* CaptureForegroundWindow();
