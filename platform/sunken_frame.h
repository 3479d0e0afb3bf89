#pragma once
// The two-pixel sunken frame of edit fields and combo boxes, drawn inside
// Client: shadow on the top and left, highlight on the bottom and right.
#include "platform/colors.h"
#include "platform/types.h"

class TCanvas;

// A one-pixel line from (X1, Y1) to (X2, Y2), the end left out.
void DrawFrameLine(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color);

void DrawSunkenFrame(TCanvas& canvas, const TRect& client);
