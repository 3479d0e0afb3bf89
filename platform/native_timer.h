#pragma once
// The system's timer as the class library's TTimer runs on it: a tick on the
// GUI thread every interval. The back-end makes it (platform/qt/native_timer.cpp).
#include <cstdint>
#include <functional>
#include <memory>

class TNativeTimer {
 public:
  virtual ~TNativeTimer() = default;
  // Ticks every IntervalMs milliseconds from now on; a running timer starts
  // over. Precise asks for ticks to the millisecond rather than
  // whatever the system finds cheapest.
  virtual void Start(uint32_t intervalMs, bool precise) = 0;
  virtual void Stop() = 0;
};

// A stopped timer whose ticks call Tick, which must not throw. The timer may
// be freed from inside Tick.
std::unique_ptr<TNativeTimer> NewNativeTimer(std::function<void()> tick);
