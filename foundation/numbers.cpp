/*
 * Turns doubles into whole or 16.16 integers by way of Round.
 */
#include "foundation/numbers.h"

#include "platform/system.h"

int32_t FloorToInt(double x) {
  int64_t r = Round(x);
  // Round may have gone up: 2.7 gives 3, lowered to 2.
  if (x < static_cast<double>(r)) --r;
  return static_cast<int32_t>(r);
}

int32_t FloatToFixed(double x) { return static_cast<int32_t>(Round(x * 65536.0)); }
