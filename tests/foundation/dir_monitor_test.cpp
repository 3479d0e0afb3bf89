#include "foundation/dir_monitor.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/forms.h"

namespace {

namespace fs = std::filesystem;

// Counts the reports through the Change hook.
class TCountingMonitor : public TDirMonitor {
 public:
  using TDirMonitor::TDirMonitor;
  int Changes = 0;

 protected:
  void Change() override { ++Changes; }
};

class DirMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    Root = fs::temp_directory_path() / ("pictavo_monitor_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    fs::create_directories(Root);
  }
  void TearDown() override { fs::remove_all(Root); }
  static void PumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  static bool PumpUntil(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }
  // Gives the monitor thread time to set up its watch.
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

  fs::path Root;
};

TEST_F(DirMonitorTest, ABurstOfChangesIsReportedOnce) {
  TCountingMonitor monitor(Root.string(), true, true);
  int events = 0;
  struct TCounter {
    int* Count;
    void Count1(TObject*) { ++*Count; }
  } counter{&events};
  monitor.OnChange = MakeMethod(&counter, &TCounter::Count1);
  Settle();
  for (int i = 0; i < 10; ++i) Touch(Root / ("file" + std::to_string(i) + ".png"));
  ASSERT_TRUE(PumpUntil([&] { return monitor.Changes > 0; }, 5000));
  PumpFor(monitor.GetDelay() + 300);
  EXPECT_EQ(monitor.Changes, 1);
  EXPECT_EQ(events, 1);
  // The next burst is reported again.
  fs::remove(Root / "file3.png");
  EXPECT_TRUE(PumpUntil([&] { return monitor.Changes == 2; }, 5000));
}

// No settling: a file written the moment the monitor exists must count, or a
// folder filled right after a control opens it stays out of date.
TEST_F(DirMonitorTest, AChangeRightAfterCreationIsReported) {
  std::vector<std::unique_ptr<TCountingMonitor>> monitors;
  for (int i = 0; i < 16; ++i) {
    fs::create_directories(Root / std::to_string(i));
    monitors.push_back(std::make_unique<TCountingMonitor>((Root / std::to_string(i)).string(), false, true));
    Touch(Root / std::to_string(i) / "new.png");
  }
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (auto& monitor : monitors)
          if (monitor->Changes == 0) return false;
        return true;
      },
      5000));
}

TEST_F(DirMonitorTest, SubFoldersAreNotWatchedAndFlagsChooseWhatCounts) {
  fs::create_directories(Root / "sub");
  TCountingMonitor files(Root.string() + "/", false, true);
  TCountingMonitor folders(Root.string(), true, false);
  EXPECT_EQ(files.GetFolder(), Root.string());
  Settle();
  Touch(Root / "sub" / "deep.png");        // inside a sub-folder: nobody
  fs::create_directories(Root / "other");  // a folder: only the folder monitor
  PumpFor(files.GetDelay() + 500);
  EXPECT_EQ(files.Changes, 0);
  EXPECT_EQ(folders.Changes, 1);
}

TEST_F(DirMonitorTest, AFolderCreatedLaterIsReported) {
  fs::path later = Root / "later" / "Stamps";
  TCountingMonitor monitor(later.string(), false, true);
  Settle();
  fs::create_directories(later);
  ASSERT_TRUE(PumpUntil([&] { return monitor.Changes == 1; }, 5000));
  Settle();
  Touch(later / "a.png");
  EXPECT_TRUE(PumpUntil([&] { return monitor.Changes == 2; }, 5000));
}

TEST_F(DirMonitorTest, StoppingIsPrompt) {
  auto* monitor = new TCountingMonitor(Root.string(), true, true);
  auto* waiting = new TCountingMonitor((Root / "missing").string(), true, true);
  Settle();
  Touch(Root / "a.png");  // armed, report pending
  auto start = std::chrono::steady_clock::now();
  delete monitor;
  delete waiting;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  PumpFor(100);  // what was posted for them is dropped
}

// The monitors share one watching thread: one that goes must leave the
// others watching, and one made later must be watched too.
TEST_F(DirMonitorTest, MonitorsOutliveEachOther) {
  for (const char* name : {"a", "b", "c"}) fs::create_directories(Root / name);
  auto first = std::make_unique<TCountingMonitor>((Root / "a").string(), false, true);
  TCountingMonitor second((Root / "b").string(), false, true);
  first.reset();
  TCountingMonitor third((Root / "c").string(), false, true);
  Touch(Root / "b" / "x.png");
  Touch(Root / "c" / "x.png");
  EXPECT_TRUE(PumpUntil([&] { return second.Changes == 1 && third.Changes == 1; }, 5000));
}

// Waiting for a missing folder is a watch on the folder above, not a loop:
// the process stays all but idle meanwhile.
TEST_F(DirMonitorTest, WaitingForAMissingFolderTakesNoTime) {
  TCountingMonitor monitor((Root / "missing" / "deeper").string(), false, true);
  auto cpu = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
  };
  const double before = cpu();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(cpu() - before, 100.0);
  fs::create_directories(Root / "missing" / "deeper");
  EXPECT_TRUE(PumpUntil([&] { return monitor.Changes == 1; }, 5000));
}

TEST(DirMonitorFolder, TrailingSeparators) {
  EXPECT_EQ(TDirMonitor("/tmp/x\\", false, false).GetFolder(), "/tmp/x");
  EXPECT_EQ(TDirMonitor("C:\\", false, false).GetFolder(), "C:\\");
  EXPECT_EQ(TDirMonitor("/", false, false).GetFolder(), "/");
  EXPECT_EQ(TDirMonitor("/tmp//", false, false).GetFolder(), "/tmp//");
}

}  // namespace
