/*
 * Works out which cells a click or a step key selects, without touching the strip itself.
 * StripStepOfKey names the step, StepTarget finds its cell, and ClickedRange can turn that cell
 * into the new selection.
 */
#include "controls/strip_selection.h"

#include <algorithm>

#include "controls/organizer_support.h"
#include "platform/keys.h"

bool IsInRange(const TRangeSelection& selection, int32_t index) {
  return index >= selection.First && index < selection.First + selection.Count;
}

TRangeSelection ClickedRange(const TRangeSelection& selection, int32_t index, bool extend, int32_t count) {
  if (extend && selection.Count > 0) return RangeFromAnchor(selection, index);
  return TRangeSelection{index, count > 0 ? 1 : 0, index};
}

bool StripStepOfKey(uint16_t key, uint16_t backKey, uint16_t forwardKey, TStripStep& step) {
  if (key == VK_HOME)
    step = TStripStep::First;
  else if (key == VK_END)
    step = TStripStep::Last;
  else if (key == backKey)
    step = TStripStep::Back;
  else if (key == forwardKey)
    step = TStripStep::Forward;
  else
    return false;
  return true;
}

int32_t StepTarget(const TRangeSelection& selection, TStripStep step, bool extend, int32_t count, bool ring) {
  const TRangeSelection& s = selection;
  const int32_t last = count - 1;
  switch (step) {
    case TStripStep::First:
      return 0;
    case TStripStep::Last:
      return last;
    case TStripStep::Back: {
      const int32_t target = (extend ? s.Current : s.First) - 1;
      // Adding count avoids a negative remainder: from cell 0 of 5, (-1 + 5) % 5 gives 4. The
      // count must not be 0 here.
      return ring ? (target + count) % count : std::max(target, 0);
    }
    case TStripStep::Forward: {
      // First + Count is already the cell after the selection: with cells 2 to 4 selected it is 5.
      const int32_t target = extend ? s.Current + 1 : s.First + s.Count;
      return ring ? target % count : std::min(target, last);
    }
  }
  return 0;
}
