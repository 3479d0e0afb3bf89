#include "platform/input_age.h"

#include <algorithm>

namespace {
uint32_t CurrentAge = 0;
}  // namespace

uint32_t InputMessageAge() { return CurrentAge; }

TInputAgeScope::TInputAgeScope(uint32_t age) : Saved(CurrentAge) { CurrentAge = age; }

TInputAgeScope::~TInputAgeScope() { CurrentAge = Saved; }

uint32_t TInputClock::Age(uint32_t now, uint32_t eventTime) {
  // Both clocks wrap: their difference is taken in 32 bits.
  const int64_t difference = static_cast<int32_t>(now - eventTime);
  if (!IsSet || now - WindowStart >= 2 * WindowMs) {
    // The first event, or none for two windows: nothing seen before holds.
    IsSet = true;
    WindowStart = now;
    Best = Previous = difference;
  } else if (now - WindowStart >= WindowMs) {
    WindowStart = now;
    Previous = Best;
    Best = difference;
  } else {
    Best = std::min(Best, difference);
  }
  const int64_t base = std::min(Best, Previous);
  return static_cast<uint32_t>(std::clamp<int64_t>(difference - base, 0, INT32_MAX));
}
