#pragma once
// The screen cursors of the eyedropper, the hot-spot tool and the symmetry
// tool, registered with the screen once from the program's cursor files
// (the shadowed ones when the system draws cursor shadows); drawn here when
// a file is missing.
#include <cstdint>
#include <functional>

#include "platform/controls.h"
#include "platform/forms.h"

constexpr TCursor crPickColor = 4;
constexpr TCursor crHotSpot = 5;
constexpr TCursor crSymmetry = 6;

// Each registers its cursor when it is not there yet (nothing without a screen).
void RegisterPickColorCursor();
void RegisterHotSpotCursor();
void RegisterSymmetryCursor();

// A Size x Size cursor drawn from a shape: the shape's pixels in Ink, the
// pixels touching it in Edge, and with Shadow a soft shadow two pixels down
// and to the right.
TCursorImage MakeOutlinedCursorImage(int32_t size, TPoint hot,
                                     const std::function<bool(int32_t, int32_t)>& onShape, uint8_t ink,
                                     uint8_t edge, bool shadow);
