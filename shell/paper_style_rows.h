#pragma once
// How a row of the paper style box looks: the no-style row shows its name
// bold and centred between two short dashes; a style row shows its name at
// the left and, in the open list, its size at the right. The colours come
// from the canvas's font colour, tinted green (the no-style row) or red (the
// size) while the row is not selected.
#include <cstdint>

#include "platform/canvas.h"
#include "platform/types.h"

struct TPaperStyle;

// Rect is filled with the brush first. InList: a row of the open list (else
// the box's own text part).
void DrawPaperStyleRow(TCanvas* canvas, const TRect& rect, const TPaperStyle& style, bool isPlaceholder,
                       bool selected, bool inList);
