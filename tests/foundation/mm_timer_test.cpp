/*
 * Checks a timer whose ticks may arrive on other threads while its event runs on the GUI thread,
 * when messages are processed. Ticks gather in a pending count and are handed over as one number,
 * so the tests compare the sum of ticks and not the number of deliveries. Starting, stopping or
 * changing the interval begins a new run, and deliveries posted by an older run are dropped.
 */
#include "foundation/mm_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/forms.h"

namespace {

class MMTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeForms(); }
  void OnTimer(TObject*, int32_t ticks) {
    Deliveries.push_back(ticks);
    Total += ticks;
  }
  // Deliveries arrive only while messages are processed, so a plain sleep would not show them.
  static void PumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  TMMTimerEvent Handler() { return MakeMethod(this, &MMTimerTest::OnTimer); }
  std::vector<int32_t> Deliveries;
  int64_t Total = 0;
};

TEST_F(MMTimerTest, TicksFromManyThreadsAddUpInFewDeliveries) {
  TMMTimer timer(nullptr);
  timer.OnTimer = Handler();
  constexpr int Threads = 4, PerThread = 5000;
  std::vector<std::thread> tickers;
  for (int t = 0; t < Threads; ++t)
    tickers.emplace_back([&timer] {
      // The timer is not enabled: TickArrived is called directly, which makes the expected total
      // exact, 4 * 5000 = 20000.
      for (int i = 0; i < PerThread; ++i) timer.TickArrived();
    });
  // The GUI thread takes deliveries while the ticks come in.
  for (int i = 0; i < 50; ++i) Application->ProcessMessages();
  for (std::thread& t : tickers) t.join();
  PumpFor(20);
  EXPECT_EQ(Total, Threads * PerThread);  // none lost, none counted twice
  EXPECT_EQ(timer.PendingTicks(), 0);
  for (int32_t n : Deliveries) EXPECT_GT(n, 0);
}

TEST_F(MMTimerTest, ABusyGuiThreadGetsOneLargerDelivery) {
  TMMTimer timer(nullptr);
  timer.OnTimer = Handler();
  timer.SetInterval(2);
  timer.SetEnabled(true);
  EXPECT_EQ(ActiveTimers.load(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the GUI thread is blocked
  Application->ProcessMessages();
  ASSERT_FALSE(Deliveries.empty());
  // About 50 ticks of 2 ms fit into the blocked 100 ms, but thread timing varies, so the test only
  // asks for more than one.
  EXPECT_GT(Deliveries.front(), 1);
  timer.SetEnabled(false);
  EXPECT_EQ(ActiveTimers.load(), 0);
  size_t seen = Deliveries.size();
  PumpFor(20);
  EXPECT_EQ(Deliveries.size(), seen);  // a stopped timer's deliveries are dropped
}

TEST_F(MMTimerTest, RestartDropsDeliveriesOfEarlierRuns) {
  TMMTimer timer(nullptr);
  timer.OnTimer = Handler();
  timer.TickArrived();  // posted, not yet handled
  timer.SetInterval(0);
  timer.TickArrived();     // posted again after the restart
  timer.SetEnabled(true);  // another restart; still silent with interval 0
  timer.SetInterval(-5);
  EXPECT_EQ(timer.GetInterval(), 0);
  PumpFor(10);
  EXPECT_TRUE(Deliveries.empty());
  // This tick belongs to the current run. A total of 1 shows that the two earlier ones were not
  // added to it.
  timer.TickArrived();
  PumpFor(10);
  EXPECT_EQ(Total, 1);
}

TEST_F(MMTimerTest, DisabledOrZeroIntervalNeverTicksAndResolutionIsBalanced) {
  auto* a = new TMMTimer(nullptr);
  auto* b = new TMMTimer(nullptr);
  a->OnTimer = Handler();
  b->OnTimer = Handler();
  // a has an interval but is not enabled, b is enabled with interval 0; a timer runs only with
  // both.
  a->SetInterval(1);
  b->SetEnabled(true);
  b->SetInterval(0);
  EXPECT_EQ(ActiveTimers.load(), 0);
  PumpFor(20);
  EXPECT_TRUE(Deliveries.empty());
  a->SetEnabled(true);
  b->SetInterval(1);
  EXPECT_EQ(ActiveTimers.load(), 2);
  // Deleting a running timer must also stop it, or the count would stay up.
  delete a;
  EXPECT_EQ(ActiveTimers.load(), 1);
  delete b;
  EXPECT_EQ(ActiveTimers.load(), 0);
}

}  // namespace
