/*
 * Runs a low-priority thread that turns elapsed time into window messages, which the GUI thread
 * turns into handler calls. Execute and the setters share their state under Lock and wake the
 * thread through Signal. A posted tick has to be answered by SetEvent before the next period is
 * measured. TEvery owns one such thread and switches it on with its first handler and off with its
 * last.
 */
#include "foundation/timers.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

TEvery* Every = nullptr;

TTimerThread::TTimerThread() {
  // The window comes first because Execute posts to it; the thread starts asleep, as Enabled is
  // still false.
  Window = AllocateHWnd(MakeMethod(this, &TTimerThread::WndProc));
  Thread = std::thread(&TTimerThread::Execute, this);
}

TTimerThread::~TTimerThread() {
  {
    std::lock_guard<std::mutex> guard(Lock);
    Terminated = true;
    Event = true;
  }
  Signal.notify_all();
  // Joined before the window goes, since the thread may still be about to post to it.
  Thread.join();
  DeallocateHWnd(Window);
}

void TTimerThread::SetInterval(int32_t value) {
  std::lock_guard<std::mutex> guard(Lock);
  if (value == Interval) return;
  Interval = value;
  Armed = false;
  Changed = true;
  Signal.notify_all();
}

void TTimerThread::SetEnabled(bool value) {
  std::lock_guard<std::mutex> guard(Lock);
  if (value == Enabled) return;
  Enabled = value;
  Changed = true;
  Signal.notify_all();
}

void TTimerThread::SetEvent() {
  {
    std::lock_guard<std::mutex> guard(Lock);
    Event = true;
  }
  Signal.notify_all();
}

void TTimerThread::Execute() {
  // The lowest priority: the ticker only feeds background work.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
  std::unique_lock<std::mutex> guard(Lock);
  Armed = true;
  while (!Terminated) {
    if (!Enabled) {
      Signal.wait(guard, [this] { return Terminated || Enabled; });
      Changed = false;
      Armed = true;
      continue;
    }
    Changed = false;
    auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(Interval < 0 ? 0 : Interval);
    Signal.wait_until(guard, due, [this] { return Terminated || Changed; });
    if (Terminated) break;
    if (Changed) {
      Armed = true;  // a new full period begins; the part before the change does not tick
      continue;
    }
    if (!Armed) {
      Armed = true;
      continue;
    }
    // Cleared before the post, so an answer that arrives before the wait below begins is not lost.
    // Lock is released round the post because the GUI thread needs it in SetEvent and the setters.
    Event = false;
    HWND window = Window;
    guard.unlock();
    bool posted = PostMessage(window, WM_USER, 0, 0);
    guard.lock();
    if (posted) Signal.wait(guard, [this] { return Terminated || Event; });
    Event = false;
  }
}

void TTimerThread::WndProc(TMessage& message) {
  if (message.Msg != WM_USER) return;
  // The thread waits for this tick: release it whatever the handler does.
  try {
    if (OnTimer) OnTimer(this);
  } catch (...) {
    SetEvent();
    throw;
  }
  SetEvent();
}

TEvery::TEvery(int32_t interval) : Thread(new TTimerThread) {
  Thread->SetInterval(interval);
  Thread->OnTimer = MakeMethod(this, &TEvery::Tick);
}

TEvery::~TEvery() { delete Thread; }

void TEvery::AddHandler(const TEveryEvent& handler) {
  Handlers.Add(handler);
  if (Handlers.Count == 1) Thread->SetEnabled(true);
}

void TEvery::RemoveHandler(const TEveryEvent& handler) {
  int32_t index = Handlers.IndexOf(handler);
  if (index < 0) return;
  Handlers.Delete(index);
  // With handlers 0 to 3 and number 2 running, removing 1 moves TickIndex to 1; the increment in
  // Tick makes it 2, now the former handler 3. Outside a tick it is -1 and stays so.
  if (TickIndex >= index) --TickIndex;
  if (Handlers.Count == 0) Thread->SetEnabled(false);
}

void TEvery::Tick(TObject*) {
  TickIndex = 0;
  try {
    while (TickIndex < Handlers.Count) {
      // A copy, so the call does not depend on the list entry if the handler removes itself.
      TEveryEvent handler = Handlers[TickIndex];
      handler(TickIndex, Handlers.Count);
      ++TickIndex;
    }
  } catch (...) {
    TickIndex = -1;
    throw;
  }
  TickIndex = -1;
}

void InitializeTimers() {
  if (!Every) Every = new TEvery(10);
}

void FinalizeTimers() {
  delete Every;
  Every = nullptr;
}
