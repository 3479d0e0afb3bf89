/*
 * Calls FOnTimer repeatedly from Qt's event loop while the timer is enabled, has a nonzero
 * interval and has a handler. The setters store their value and leave it to UpdateTimer to stop or
 * restart the QTimer. Exceptions from a tick go to one handler shared by all timers, or to stderr.
 */
#include "platform/timer.h"

#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

std::function<void(std::exception_ptr)>& ExceptionHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

void ReportException(std::exception_ptr error) {
  if (ExceptionHandler()) {
    ExceptionHandler()(error);
    return;
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown error in a timer event\n");
  }
}

}  // namespace

struct TTimer::TImpl {
  QTimer Timer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner), FImpl(std::make_unique<TImpl>()) {
  FImpl->Timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] {
    // Exceptions must not unwind through Qt's event loop, so they are caught here.
    try {
      Timer();
    } catch (...) {
      ReportException(std::current_exception());
    }
  });
}

TTimer::~TTimer() { FImpl->Timer.stop(); }

void TTimer::SetExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  ExceptionHandler() = std::move(handler);
}

void TTimer::UpdateTimer() {
  // Restarting begins a full new interval, which is why SetInterval and SetEnabled ignore
  // unchanged values.
  FImpl->Timer.stop();
  if (FEnabled && FInterval > 0 && FOnTimer) {
    // QTimer takes an int, so 3000000000 is capped at 2147483647 instead of turning negative.
    FImpl->Timer.setInterval(static_cast<int>(std::min<uint32_t>(FInterval, INT32_MAX)));
    FImpl->Timer.start();
  }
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
