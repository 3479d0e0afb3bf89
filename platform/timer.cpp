/*
 * Runs OnTimer from a native timer. The setters store a value and let UpdateTimer start or stop
 * FNative to match; a tick goes through Timer to OnTimer, and whatever that throws ends in
 * ReportException.
 */
#include "platform/timer.h"

#include <cstdio>

#include "platform/native_timer.h"

namespace {

// Shared by all timers; a local static, so it exists even when first used during static
// initialization.
std::function<void(std::exception_ptr)>& ExceptionHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

void ReportException(std::exception_ptr error) {
  if (ExceptionHandler()) {
    ExceptionHandler()(error);
    return;
  }
  // Rethrowing is how the message is got out of an exception_ptr.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown error in a timer event\n");
  }
}

}  // namespace

// Nothing thrown by OnTimer may reach the system's event loop.
TTimer::TTimer(TComponent* owner)
    : TComponent(owner), FNative(NewNativeTimer([this] {
        try {
          Timer();
        } catch (...) {
          ReportException(std::current_exception());
        }
      })) {}

// Defined here because unique_ptr needs the complete TNativeTimer to delete it.
TTimer::~TTimer() = default;

void TTimer::SetExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  ExceptionHandler() = std::move(handler);
}

void TTimer::UpdateTimer() {
  if (FEnabled && FInterval > 0 && FOnTimer)
    FNative->Start(FInterval, true);
  else
    FNative->Stop();
}

void TTimer::SetInterval(uint32_t value) {
  if (value == FInterval) return;
  FInterval = value;
  UpdateTimer();
}

void TTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& value) {
  FOnTimer = value;
  UpdateTimer();
}

void TTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}
