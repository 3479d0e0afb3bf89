/*
 * Runs real timers in the event loop and checks when their handlers are called. Each test hangs a
 * small counting object on a timer, pumps messages until a condition holds, then checks the
 * counts. The object must outlive the timer's last tick, since the event refers to it by address.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "gui_fixture.h"
#include "platform/exceptions.h"

namespace {

using TimerTest = GuiTest;

struct TTicks {
  int Count = 0;
  TTimer* StopAfter = nullptr;
  int Limit = 0;
  void Tick(TObject*) {
    ++Count;
    // Disables the timer from within its own tick, so a tick beyond Limit would show up as a
    // higher Count.
    if (StopAfter && Count >= Limit) StopAfter->SetEnabled(false);
  }
};

TEST_F(TimerTest, FiresInTheEventLoopUntilDisabled) {
  TTimer timer;
  TTicks ticks;
  ticks.StopAfter = &timer;
  ticks.Limit = 3;
  timer.SetInterval(5);
  timer.SetOnTimer(TNotifyEvent(&ticks, &TTicks::Tick));
  PumpUntil([&] { return ticks.Count >= 3; });
  EXPECT_EQ(ticks.Count, 3);
  EXPECT_FALSE(timer.GetEnabled());
  // Disabled: no more ticks.
  PumpFor(40);
  EXPECT_EQ(ticks.Count, 3);
}

TEST_F(TimerTest, ExceptionsStopAtTheHandler) {
  struct TThrower {
    int Count = 0;
    void Tick(TObject*) {
      ++Count;
      throw Exception("tick failed");
    }
  } thrower;
  std::string seen;
  TTimer::SetExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& error) {
      seen = error.Message;
    }
  });
  {
    TComponent owner(nullptr);
    auto* timer = new TTimer(&owner);  // freed by its owner
    timer->SetInterval(1);
    timer->SetOnTimer(TNotifyEvent(&thrower, &TThrower::Tick));
    PumpUntil([&] { return !seen.empty(); });
  }
  // The handler is shared by all timers and captures the local seen by reference, so it must go
  // before this test returns.
  TTimer::SetExceptionHandler(nullptr);
  EXPECT_EQ(seen, "tick failed");
  EXPECT_GE(thrower.Count, 1);
}

// A one-shot action frees its timer from the timer's own event.
TEST_F(TimerTest, MayBeFreedInsideItsOwnEvent) {
  struct TOneShot {
    std::unique_ptr<TTimer> Timer = std::make_unique<TTimer>();
    int Count = 0;
    void Tick(TObject*) {
      ++Count;
      Timer.reset();
    }
  } shot;
  shot.Timer->SetInterval(1);
  shot.Timer->SetOnTimer(TNotifyEvent(&shot, &TOneShot::Tick));
  PumpUntil([&] { return !shot.Timer; });
  PumpFor(20);
  EXPECT_EQ(shot.Count, 1);
}

}  // namespace
