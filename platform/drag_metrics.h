#pragma once
// The desktop's drag distance: how far the pointer must move from a press
// before a drag begins.
#include <cstdint>

// In pixels, on either axis; at least 1.
int32_t SystemDragDistance();
// True once (X, Y) lies more than the drag distance from (StartX, StartY) on
// either axis.
bool IsBeyondDragDistance(int32_t startX, int32_t startY, int32_t x, int32_t y);
