/*
 * Checks TEvery, a ticker whose thread keeps the time while its handlers run on the GUI thread.
 * Ticks get through only while messages are processed, so the tests pump the application's queue
 * until a condition holds or a time limit passes. Where the order within one tick matters, Tick is
 * called directly, with an interval too long for the thread to interfere.
 */
#include "foundation/timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/forms.h"

namespace {

// A handler that records its calls and may act during a tick.
struct TRecorder {
  std::vector<std::pair<int32_t, int32_t>> Calls;
  std::thread::id Thread;
  std::function<void()> During;
  void Handle(int32_t index, int32_t count) {
    Calls.emplace_back(index, count);
    Thread = std::this_thread::get_id();
    if (During) During();
  }
  // Builds a new value on each call, so adding and removing must compare handlers by object and
  // method.
  TEveryEvent Method() { return MakeMethod(this, &TRecorder::Handle); }
};

class EveryTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeForms(); }
  // Gives up after five seconds, so a ticker that never fires fails the test instead of hanging
  // it.
  static bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static void PumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(EveryTest, TicksReachHandlersOnTheGuiThreadAndPauseWithoutHandlers) {
  TEvery every(10);
  EXPECT_FALSE(every.GetThread()->GetEnabled());
  TRecorder a, b;
  every.AddHandler(a.Method());
  every.AddHandler(a.Method());  // no duplicates
  every.AddHandler(b.Method());
  EXPECT_EQ(every.HandlerCount(), 2);
  EXPECT_TRUE(every.GetThread()->GetEnabled());
  ASSERT_TRUE(PumpUntil([&] { return b.Calls.size() >= 3; }));
  EXPECT_EQ(a.Thread, std::this_thread::get_id());
  EXPECT_EQ(a.Calls.front(), std::make_pair(0, 2));
  EXPECT_EQ(b.Calls.front(), std::make_pair(1, 2));

  every.RemoveHandler(a.Method());
  every.RemoveHandler(b.Method());
  EXPECT_FALSE(every.GetThread()->GetEnabled());
  PumpFor(30);  // a tick already on its way may still come
  // Counted after 30 ms of pumping, so a late tick is included; the next 60 ms, about six
  // intervals, must add nothing.
  size_t seen = b.Calls.size();
  PumpFor(60);
  EXPECT_EQ(b.Calls.size(), seen);

  every.AddHandler(b.Method());
  EXPECT_TRUE(PumpUntil([&] { return b.Calls.size() > seen; }));
}

TEST_F(EveryTest, RemovingTheHandlerBeingCalledGoesOnWithTheNext) {
  TEvery every(1000);
  TRecorder a, b, c, late;
  a.During = [&] { every.RemoveHandler(a.Method()); };
  b.During = [&] { every.AddHandler(late.Method()); };
  every.AddHandler(a.Method());
  every.AddHandler(b.Method());
  every.AddHandler(c.Method());
  // Handler a removes itself at index 0, so b moves down into that place and is called with index
  // 0 and count 2. A loop that simply went on to index 1 would skip b.
  every.Tick(nullptr);
  EXPECT_EQ(a.Calls.size(), 1u);
  EXPECT_EQ(b.Calls.size(), 1u);
  EXPECT_EQ(c.Calls.size(), 1u);
  EXPECT_EQ(late.Calls.size(), 1u);  // added during the tick, called in it
  EXPECT_EQ(b.Calls[0], std::make_pair(0, 2));
  every.Tick(nullptr);
  EXPECT_EQ(a.Calls.size(), 1u);
  EXPECT_EQ(c.Calls.size(), 2u);
}

TEST_F(EveryTest, AHandlerThatRaisesStillReleasesTheThread) {
  TEvery every(5);
  int calls = 0;
  TRecorder failing;
  // With an interval of 5 ms, three calls show that an exception does not leave the thread waiting
  // for a tick to finish.
  failing.During = [&] {
    ++calls;
    throw Exception("handler failed");
  };
  every.AddHandler(failing.Method());
  // Each exception stops at the loop boundary; the ticker keeps going.
  EXPECT_TRUE(PumpUntil([&] { return calls >= 3; }));
}

TEST_F(EveryTest, DestroyingARunningTickerIsPrompt) {
  auto start = std::chrono::steady_clock::now();
  {
    // The interval is longer than the limit checked below, so the destructor must wake the thread
    // rather than wait the interval out.
    TEvery every(10000);
    TRecorder a;
    every.AddHandler(a.Method());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
