#pragma once
// TMMTimer: a precise periodic timer for the preview. Its ticks are counted on
// a timer thread of the steady clock and delivered on the GUI thread as one
// event that says how many ticks elapsed, so that a busy GUI thread gets one
// larger delivery instead of a backlog of messages.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/components.h"
#include "platform/controls.h"
#include "platform/method.h"

using TMMTimerEvent = TMethodPointer<void(TObject*, int32_t)>;

// The finest period the timers ask for (milliseconds), and how many run.
extern int32_t TimerResolution;
extern std::atomic<int32_t> ActiveTimers;

class TMMTimer : public TComponent {
 public:
  explicit TMMTimer(TComponent* owner);
  ~TMMTimer() override;

  bool GetEnabled() const { return Enabled; }
  void SetEnabled(bool value);
  int32_t GetInterval() const { return Interval; }
  // Negative values become 0; 0 stops the ticks.
  void SetInterval(int32_t value);
  TMMTimerEvent OnTimer;

  // One tick of the timer thread: counts it and posts one delivery unless one
  // is already on its way. Safe from any thread.
  void TickArrived();
  // Ticks counted and not yet delivered.
  int32_t PendingTicks() const { return Ticks.load(); }

 protected:
  std::string ClassName() const override { return "TMMTimer"; }
  // Calls OnTimer.
  virtual void Timer(int32_t ticksCount);
  void WndProc(TMessage& message);

 private:
  // Stops the running timer, drops the counted ticks and every delivery still
  // on its way, and starts again when Enabled and Interval > 0.
  void Restart();
  void Stop();
  void Run(int32_t interval, uint32_t generation);

  std::atomic<int32_t> Ticks{0};
  std::atomic<bool> Posted{false};
  std::atomic<uint32_t> Generation{0};
  HWND Window = 0;
  bool Enabled = false;
  int32_t Interval = 1000;
  bool Running = false;
  std::thread Thread;
  std::mutex Lock;
  std::condition_variable Wake;
  bool StopRequested = false;
};
