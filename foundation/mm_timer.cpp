/*
 * Runs one thread per active timer, which sleeps until the next period boundary, counts ticks and
 * posts a message to the timer's own window; WndProc then takes the whole count and hands it to
 * Timer. Changes of Enabled or Interval go through Restart, which joins the old thread before it
 * starts another. Lock guards StopRequested, while the tick count, the posted flag and the
 * generation are atomics shared by both threads.
 */
#include "foundation/mm_timer.h"

#include <chrono>

#include "foundation/error_messages.h"

int32_t TimerResolution = 1;
std::atomic<int32_t> ActiveTimers{0};

TMMTimer::TMMTimer(TComponent* owner) : TComponent(owner) {
  Window = AllocateHWnd(MakeMethod(this, &TMMTimer::WndProc));
}

TMMTimer::~TMMTimer() {
  // With Enabled cleared, Restart only stops. The thread must be joined before the window goes,
  // since TickArrived posts to it.
  Enabled = false;
  Restart();
  DeallocateHWnd(Window);
}

void TMMTimer::SetEnabled(bool value) {
  if (value == Enabled) return;
  Enabled = value;
  Restart();
}

void TMMTimer::SetInterval(int32_t value) {
  if (value < 0) value = 0;
  if (value == Interval) return;
  Interval = value;
  Restart();
}

void TMMTimer::Stop() {
  if (!Running) return;
  {
    // Setting the flag under Lock keeps the thread from missing the wake-up between its test of
    // the flag and its sleep.
    std::lock_guard<std::mutex> guard(Lock);
    StopRequested = true;
  }
  Wake.notify_all();
  Thread.join();
  Running = false;
  ActiveTimers.fetch_sub(1);
}

void TMMTimer::Restart() {
  Stop();
  Ticks.store(0);
  Posted.store(false);
  // Deliveries of the earlier run carry the old generation and are dropped.
  uint32_t generation = Generation.fetch_add(1) + 1;
  if (Enabled && Interval > 0) {
    ActiveTimers.fetch_add(1);
    // No lock is needed here: Stop has joined the earlier thread and the new one does not exist
    // yet.
    StopRequested = false;
    try {
      Thread = std::thread(&TMMTimer::Run, this, Interval, generation);
      Running = true;
    } catch (...) {
      ActiveTimers.fetch_sub(1);  // silent, but enabled
    }
  }
}

void TMMTimer::Run(int32_t interval, uint32_t generation) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(interval);
  const auto start = Clock::now();
  int64_t fired = 0;
  std::unique_lock<std::mutex> guard(Lock);
  while (!StopRequested) {
    // Due times count from the start, so lateness does not add up. With a 40 ms period and one
    // tick fired, waking at 130 ms sends two ticks and waits for 160 ms.
    auto due = start + period * (fired + 1);
    if (Wake.wait_until(guard, due, [this] { return StopRequested; })) break;
    // Periods missed while this thread was not scheduled count as ticks too.
    int64_t elapsed = (Clock::now() - start) / period;
    guard.unlock();
    while (fired < elapsed) {
      ++fired;
      if (Generation.load() != generation) break;
      TickArrived();
    }
    guard.lock();
  }
}

void TMMTimer::TickArrived() {
  Ticks.fetch_add(1);
  if (!Posted.exchange(true)) {
    // A failed post clears the flag, so the next tick tries again.
    if (!PostMessage(Window, WM_TIMER, Generation.load(), 0)) Posted.store(false);
  }
}

void TMMTimer::WndProc(TMessage& message) {
  if (message.Msg != WM_TIMER) return;
  if (message.WParam != Generation.load()) return;  // from a run before a restart
  // The flag is cleared before the count is taken. In the reverse order a tick arriving in between
  // would be counted without a message of its own; this way the worst case is an extra message
  // that finds 0.
  Posted.store(false);
  // Ticks counted meanwhile stay for the next delivery.
  int32_t n = Ticks.exchange(0);
  if (n <= 0) return;
  try {
    Timer(n);
  } catch (...) {
    ShowCurrentException();
  }
}

void TMMTimer::Timer(int32_t ticksCount) {
  if (OnTimer) OnTimer(this, ticksCount);
}
