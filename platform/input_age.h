#pragma once
// How long ago the input being handled happened. The window system stamps
// every input event with its own clock; while the program is busy, events
// wait in the queue, and work that waits for the pointer to rest (the curve
// tool's idle flush) counts the time its event already waited.
#include <cstdint>

// The age in milliseconds of the input message being dispatched; 0 outside
// the dispatch of one, and for input whose time the back-end does not know.
uint32_t InputMessageAge();

// The age InputMessageAge answers while it lives (scopes nest).
class TInputAgeScope {
 public:
  explicit TInputAgeScope(uint32_t age);
  ~TInputAgeScope();
  TInputAgeScope(const TInputAgeScope&) = delete;
  TInputAgeScope& operator=(const TInputAgeScope&) = delete;

 private:
  uint32_t Saved;
};

// Turns event times of the window system's clock (milliseconds, wrapping at
// 2^32, with an origin of its own) into ages on the program's clock. The two
// clocks differ by a constant plus the time an event waited; the smallest
// difference seen lately stands for an event handled as it came. Lately is
// this window of WindowMs and the one before, so that a clock running at a
// slightly other rate is followed.
class TInputClock {
 public:
  static constexpr uint32_t WindowMs = 10000;
  uint32_t Age(uint32_t now, uint32_t eventTime);

 private:
  bool IsSet = false;
  uint32_t WindowStart = 0;
  int64_t Best = 0;      // smallest difference in this window
  int64_t Previous = 0;  // and in the one before
};
