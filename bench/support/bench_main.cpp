// Runs every benchmark of the program and prints, for each pair, how our code
// compares with the reference run in the same binary.
//
// Naming: "Group/ours[/args]" is our code; "Group/<reference>[/args]" is the
// same work done by a reference (a library, or memcpy as a bandwidth limit).
//
// With repetitions (make bench runs 5, interleaved at random so that a noisy
// neighbour hits both sides alike), the table shows each benchmark's median,
// and the summary gives per pair the median of the repetitions' ratios
// (reference time / our time, repetition i against repetition i) and their
// spread (lowest and highest ratio). Then come the pairs' work checks
// (bench_check.h).
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_check.h"

namespace {

std::mutex& CheckLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, std::string>& Checks() {
  static std::map<std::string, std::string> checks;
  return checks;
}
std::set<std::string>& Checked() {
  static std::set<std::string> checked;
  return checked;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      // Repeated runs show as their aggregates only.
      const bool repeated = run.run_type == Run::RT_Iteration && run.repetitions > 1;
      const bool shownAggregate =
          run.run_type != Run::RT_Aggregate || run.aggregate_name == "median" || run.aggregate_name == "cv";
      if (!repeated && shownAggregate) shown.push_back(run);
      // A failed run has no aggregate, so a repeated one would vanish from
      // the table: name it now and again at the end, and fail the program.
      if (run.error_occurred) {
        std::fprintf(stderr, "FAILED %s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        failures_.push_back(run.benchmark_name() + ": " + run.error_message);
      }
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.benchmark_name();
      size_t first = name.find('/');
      if (first == std::string::npos) continue;
      size_t second = name.find('/', first + 1);
      std::string who =
          name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      std::string key = name.substr(0, first) + (second == std::string::npos ? "" : name.substr(second));
      const double ns = run.GetAdjustedRealTime() * TimeScale(run.time_unit);
      auto& times = groups_[key][who];
      const size_t index = size_t(std::max<int64_t>(run.repetition_index, 0));
      if (times.size() <= index) times.resize(index + 1, -1);
      times[index] = ns;
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  bool Failed() const { return !failures_.empty(); }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const std::string& failure : failures_) std::printf("FAILED %s\n", failure.c_str());
    std::printf("\nRatios (reference time / our time; above 1 means ours is faster):\n");
    std::printf("  %-44s %-16s %8s  %-17s %s\n", "pair", "reference", "median", "spread (min..max)", "runs");
    std::vector<std::string> alone;
    for (const auto& [key, sides] : groups_) {
      auto ours = sides.find("ours");
      if (ours == sides.end()) continue;
      bool compared = false;
      for (const auto& [who, times] : sides) {
        if (who == "ours") continue;
        std::vector<double> ratios;
        for (size_t i = 0; i < std::min(times.size(), ours->second.size()); ++i)
          if (times[i] > 0 && ours->second[i] > 0) ratios.push_back(times[i] / ours->second[i]);
        if (ratios.empty()) continue;
        compared = true;
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        char spread[40];
        std::snprintf(spread, sizeof spread, "%.3f..%.3f", *low, *high);
        std::printf("  %-44s %-16s %8.3f  %-17s %zu\n", key.c_str(), who.c_str(), Median(ratios), spread,
                    ratios.size());
      }
      if (!compared) alone.push_back(key);
    }
    if (!alone.empty()) {
      std::printf("Ours only (timed, nothing to compare with):");
      for (const std::string& key : alone) std::printf(" %s", key.c_str());
      std::printf("\n");
    }
    std::lock_guard<std::mutex> guard(CheckLock());
    if (!Checks().empty()) {
      std::printf("\nChecks (both sides did the same work):\n");
      for (const auto& [group, text] : Checks()) std::printf("  %-44s %s\n", group.c_str(), text.c_str());
    }
  }

 private:
  static double TimeScale(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1;
    }
  }
  // Pair key -> side -> time of each repetition in ns (-1: none).
  std::map<std::string, std::map<std::string, std::vector<double>>> groups_;
  std::vector<std::string> failures_;
};

}  // namespace

void ReportCheck(const std::string& group, const std::string& text) {
  std::lock_guard<std::mutex> guard(CheckLock());
  Checks()[group] = text;
}

bool FirstCheck(const std::string& group) {
  std::lock_guard<std::mutex> guard(CheckLock());
  return Checked().insert(group).second;
}

namespace {

// A "Vm...:" line of /proc/self/status in kilobytes; -1 when missing.
long StatusKilobytes(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0) {
      value = std::atol(line + n);
      break;
    }
  std::fclose(f);
  return value;
}

}  // namespace

double PeakMegabytes(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (child == 0) {
    close(fds[0]);
    const long before = StatusKilobytes("VmRSS:");
    double megabytes = -1;
    try {
      // On a thread of its own: a new malloc arena and no memory that this
      // process's earlier work left free or kept for reuse.
      std::thread thread(work);
      thread.join();
      // The kernel brings its high-water mark up to date when memory is
      // unmapped: unmap a page so that the last state counts too.
      if (void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          page != MAP_FAILED) {
        *static_cast<volatile char*>(page) = 1;
        munmap(page, 4096);
      }
      const long peak = StatusKilobytes("VmHWM:");
      if (before >= 0 && peak >= 0) megabytes = double(peak - before) / 1024.0;
    } catch (...) {
    }
    (void)!write(fds[1], &megabytes, sizeof megabytes);
    _exit(0);
  }
  close(fds[1]);
  double megabytes = -1;
  if (read(fds[0], &megabytes, sizeof megabytes) != sizeof megabytes) megabytes = -1;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return megabytes;
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}
