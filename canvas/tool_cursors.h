#pragma once
// The screen cursors of the eyedropper, the hot-spot tool and the symmetry
// tool, drawn here and registered with the screen once (with a soft shadow
// when the system draws cursor shadows).
#include "platform/controls.h"

constexpr TCursor crPickColor = 4;
constexpr TCursor crHotSpot = 5;
constexpr TCursor crSymmetry = 6;

// Each registers its cursor when it is not there yet (nothing without a screen).
void RegisterPickColorCursor();
void RegisterHotSpotCursor();
void RegisterSymmetryCursor();
