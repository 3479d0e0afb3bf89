/*
 * Drives TTimer through Qt's event loop, pumping until a condition holds or five seconds pass. One
 * test lets the tick handler disable its own timer; the other throws from the handler and collects
 * the exception through the handler that all timers share.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/exceptions.h"

namespace {

struct TTicks {
  int Count = 0;
  TTimer* StopAfter = nullptr;
  int Limit = 0;
  void Tick(TObject*) {
    ++Count;
    // With a Limit of 3 the third tick disables the timer from inside its own handler, so the
    // count must stay at exactly 3.
    if (StopAfter && Count >= Limit) StopAfter->SetEnabled(false);
  }
};

// Runs the event loop until Done or a generous time-out.
template <typename F>
void RunUntil(F done) {
  QElapsedTimer clock;
  clock.start();
  // A time-out ends the loop silently, so callers check the outcome themselves.
  while (!done() && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

TEST(Timer, FiresInTheEventLoopUntilDisabled) {
  TTimer timer;
  TTicks ticks;
  ticks.StopAfter = &timer;
  ticks.Limit = 3;
  timer.SetInterval(5);
  timer.SetOnTimer(TNotifyEvent(&ticks, &TTicks::Tick));
  RunUntil([&] { return ticks.Count >= 3; });
  EXPECT_EQ(ticks.Count, 3);
  EXPECT_FALSE(timer.GetEnabled());
  // Disabled: no more ticks.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 40) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(ticks.Count, 3);
}

TEST(Timer, ExceptionsStopAtTheHandler) {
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
    // Leaving this scope destroys the owner and its timer while the exception handler is still
    // set.
    TComponent owner(nullptr);
    auto* timer = new TTimer(&owner);  // freed by its owner
    timer->SetInterval(1);
    timer->SetOnTimer(TNotifyEvent(&thrower, &TThrower::Tick));
    RunUntil([&] { return !seen.empty(); });
  }
  // The handler refers to the local string, so it must not outlive this test.
  TTimer::SetExceptionHandler(nullptr);
  EXPECT_EQ(seen, "tick failed");
  EXPECT_GE(thrower.Count, 1);
}

}  // namespace
