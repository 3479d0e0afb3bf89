#pragma once
// The 10 ms ticker: TTimerThread waits on the steady clock, posts one tick to
// the GUI thread and waits until that tick has been handled, so ticks never
// queue up; it sleeps while disabled. TEvery calls its subscribed handlers on
// the GUI thread at every tick; its thread runs only while it has handlers.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "foundation/methods.h"
#include "platform/controls.h"
#include "platform/method.h"
#include "platform/object.h"

class TTimerThread : public TObject {
 public:
  TTimerThread();
  // Stops the thread and waits for it; a tick still on its way is dropped.
  ~TTimerThread() override;

  int32_t GetInterval() const { return Interval; }
  // A change skips the period in progress: the next tick comes a full new
  // interval after the change.
  void SetInterval(int32_t value);
  bool GetEnabled() const { return Enabled; }
  // Disabled, the thread sleeps until enabled again.
  void SetEnabled(bool value);
  // Called on the GUI thread at every tick.
  TNotifyEvent OnTimer;

 protected:
  void WndProc(TMessage& message);

 private:
  void Execute();
  void SetEvent();

  HWND Window = 0;
  std::mutex Lock;
  std::condition_variable Signal;
  bool Event = false;  // auto-reset: set when the GUI thread has handled a tick
  bool Enabled = false;
  int32_t Interval = 1000;
  bool Armed = true;     // false: the period in progress does not tick
  bool Changed = false;  // the interval or the enabled state changed
  bool Terminated = false;
  std::thread Thread;
};

// A ticker handler: (index in the handler list, number of handlers).
using TEveryEvent = TMethodPointer<void(int32_t, int32_t)>;

class TEvery : public TObject {
 public:
  explicit TEvery(int32_t interval);
  ~TEvery() override;

  // No duplicates; the first handler starts the thread.
  void AddHandler(const TEveryEvent& handler);
  // Removing a handler during a tick neither skips nor repeats another one;
  // the last one stops the thread.
  void RemoveHandler(const TEveryEvent& handler);
  // Calls every handler in order; handlers added meanwhile are called too.
  void Tick(TObject* sender);

  TTimerThread* GetThread() const { return Thread; }
  int32_t HandlerCount() const { return Handlers.Count; }

 private:
  TTimerThread* Thread;
  TMethods<TEveryEvent> Handlers;
  int32_t TickIndex = -1;
};

// The global 10 ms ticker, made by InitializeTimers and freed by FinalizeTimers.
extern TEvery* Every;
void InitializeTimers();
void FinalizeTimers();
