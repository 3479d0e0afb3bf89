#pragma once
// The selection of an organiser strip's cells: which cells a range holds,
// the range a click or a key makes (Shift extending it from its anchor), the
// cell each step key goes to, and the special keys a strip claims.
#include <cstdint>

#include "document/selections.h"

// Whether cell Index lies inside the range First .. First + Count - 1.
bool IsInRange(const TRangeSelection& selection, int32_t index);
// The range a click or a key on cell Index of Count cells makes: Index alone
// (an empty range in an empty strip) or, with Extend and a selection, the
// range from the selection's anchor to Index.
TRangeSelection ClickedRange(const TRangeSelection& selection, int32_t index, bool extend, int32_t count);

// The keys that move the selection along a strip.
enum class TStripStep { First, Last, Back, Forward };
// Home, End, and the strip's BackKey and ForwardKey; false for any other key.
bool StripStepOfKey(uint16_t key, uint16_t backKey, uint16_t forwardKey, TStripStep& step);
// The cell a step selects among Count cells (one at least): the first or the
// last; back from the current cell when extending, else from the first
// selected one; forward from the current cell when extending, else to the one
// after the selection. A row stops at its ends, a Ring wraps round them.
int32_t StepTarget(const TRangeSelection& selection, TStripStep step, bool extend, int32_t count, bool ring);
