// Opening a 4000 x 3000 photograph as a document (TImages::LoadFromFile) from
// a baseline and a progressive JPEG and from 24- and 32-bit PNG files: the
// time of a whole open, and once per kind the most memory the open holds
// beside the picture it keeps, printed as
// "Open4000x3000/<kind> peak <N> MiB, picture <M> MiB".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_check.h"
#include "bench/support/reference_jpeg.h"
#include "document/document_list.h"
#include "platform/streams.h"
#include "raster/png_image.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4000, kHeight = 3000;

// Red, green, blue rows of smooth shapes with a little noise.
std::vector<uint8_t> PhotoRGB() {
  std::vector<uint8_t> p(size_t(kWidth) * kHeight * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int n = int(seed >> 29) - 4;
      const double v = 128 + 100 * std::sin(x * 0.004) * std::cos(y * 0.005);
      auto clamp = [](double c) { return uint8_t(c < 0 ? 0 : c > 255 ? 255 : c); };
      uint8_t* q = &p[(size_t(y) * kWidth + size_t(x)) * 3];
      q[0] = clamp(v + n), q[1] = clamp(255 - v * 0.7 + n), q[2] = clamp(v * 0.5 + 60 + n);
    }
  return p;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  TFileStream file(path.string(), fmCreate);
  file.WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

// A PNG file of the photograph: colour (24 bits) or colour with alpha (32).
void WritePng(const fs::path& path, const std::vector<uint8_t>& rgb, bool alpha) {
  TPNGImage png;
  png.InitTrueColor(kWidth, kHeight, alpha);
  const int bytes = alpha ? 4 : 3;
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* d = png.RowAddress(y);
    const uint8_t* s = &rgb[size_t(y) * kWidth * 3];
    for (int x = 0; x < kWidth; ++x, s += 3, d += bytes) {
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
      if (alpha) d[3] = uint8_t(255 - (x & 63));
    }
  }
  png.CompressionLevel = 1;
  TFileStream file(path.string(), fmCreate);
  png.SaveToStream(file);
}

struct TKind {
  const char* Name;
  fs::path Path;
};

const std::vector<TKind>& Kinds() {
  static const std::vector<TKind> kinds = [] {
    const fs::path dir = fs::temp_directory_path() / ("pictavo_open_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::vector<uint8_t> rgb = PhotoRGB();
    auto row = [&](int y) { return &rgb[size_t(y) * kWidth * 3]; };
    std::vector<TKind> all = {{"jpeg-baseline", dir / "baseline.jpg"},
                              {"jpeg-progressive", dir / "progressive.jpg"},
                              {"png24", dir / "photo24.png"},
                              {"png32", dir / "photo32.png"}};
    WriteFile(all[0].Path, EncodeReferenceJpeg(kWidth, kHeight, row));
    WriteFile(all[1].Path, EncodeReferenceJpeg(kWidth, kHeight, row, TReferenceJpeg{2, 2, true, 0}));
    WritePng(all[2].Path, rgb, false);
    WritePng(all[3].Path, rgb, true);
    std::atexit([] {
      fs::remove_all(fs::temp_directory_path() / ("pictavo_open_bench_" + std::to_string(getpid())));
    });
    return all;
  }();
  return kinds;
}

void Open(const TKind& kind) {
  TImages list(false);
  list.LoadFromFile(kind.Path.string(), false);
  benchmark::DoNotOptimize(list.GetImageCount());
}

void OpenPicture(benchmark::State& state, size_t index) {
  const TKind& kind = Kinds()[index];
  const std::string group = std::string("Open4000x3000/") + kind.Name;
  if (FirstCheck(group)) {
    const double picture = double(kWidth) * kHeight * 4 / (1 << 20);
    const double peak = PeakMegabytes([&] { Open(kind); });
    std::printf("%s peak %.1f MiB, picture %.1f MiB\n", group.c_str(), peak, picture);
    std::fflush(stdout);
    ReportCheck(group, "peak " + std::to_string(int(peak + 0.5)) + " MiB for a picture of " +
                           std::to_string(int(picture + 0.5)) + " MiB");
  }
  for (auto _ : state) Open(kind);
}

const bool Registered = [] {
  // The files are written when the first of them is opened.
  const char* names[] = {"jpeg-baseline", "jpeg-progressive", "png24", "png32"};
  for (size_t i = 0; i < 4; ++i)
    benchmark::RegisterBenchmark((std::string("Open4000x3000/") + names[i] + "/ours").c_str(),
                                 [i](benchmark::State& state) { OpenPicture(state, i); })
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
