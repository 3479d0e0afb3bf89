#pragma once
// TTimer: fires OnTimer every Interval milliseconds on the GUI thread while
// Enabled, Interval > 0 and OnTimer is assigned, as the class library's timer.
// It runs on the system's timer of native_timer.h.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/components.h"

class TNativeTimer;

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;

  uint32_t GetInterval() const { return FInterval; }
  void SetInterval(uint32_t value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value);
  const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& value);

  // Where an exception that escapes OnTimer goes (it must not cross the event
  // loop). The application sets this to its exception display; by default the
  // message goes to standard error.
  static void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);

 protected:
  std::string ClassName() const override { return "TTimer"; }
  // Calls OnTimer.
  virtual void Timer();

 private:
  void UpdateTimer();
  std::unique_ptr<TNativeTimer> FNative;
  uint32_t FInterval = 1000;
  bool FEnabled = true;
  TNotifyEvent FOnTimer;
};
