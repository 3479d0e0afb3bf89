// Runs every benchmark of the program and prints, for each group, how our code
// compares with the reference run in the same binary.
//
// Naming: "Group/ours[/args]" is our code; "Group/<reference>[/args]" is the
// same work done by a reference (a library, or memcpy as a bandwidth limit).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string who;
  double nanoseconds;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.benchmark_name();
      size_t first = name.find('/');
      if (first == std::string::npos) continue;
      size_t second = name.find('/', first + 1);
      std::string who = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      std::string key = name.substr(0, first) + (second == std::string::npos ? "" : name.substr(second));
      double ns = run.GetAdjustedRealTime() * TimeScale(run.time_unit);
      groups_[key].push_back({who, ns});
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (reference time / our time; above 1 means ours is faster):\n");
    for (const auto& [key, entries] : groups_) {
      const Entry* ours = nullptr;
      for (const Entry& e : entries)
        if (e.who == "ours") ours = &e;
      if (!ours) continue;
      for (const Entry& e : entries) {
        if (&e == ours) continue;
        std::printf("  %-40s vs %-14s %8.3f\n", key.c_str(), e.who.c_str(), e.nanoseconds / ours->nanoseconds);
      }
    }
  }

 private:
  static double TimeScale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1;
    }
  }
  std::map<std::string, std::vector<Entry>> groups_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
