// Opening a 4000 x 3000 photograph as a document (TImages::LoadFromFile) from
// a baseline and a progressive JPEG, from 24- and 32-bit PNG and BMP files, a
// 32-bit TGA file and a GIF of one frame: the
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
#include "document/formats/bmp_alpha.h"
#include "document/formats/gif_writer.h"
#include "document/formats/tga_writer.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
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

// A 24-bit BMP file of the photograph (rows bottom-up, padded to 4 bytes).
void WriteBmp24(const fs::path& path, const std::vector<uint8_t>& rgb) {
  TDIB dib;
  dib.SetSize(kWidth, kHeight, 24);
  uint8_t* row = dib.ScanLine0();
  for (int y = 0; y < kHeight; ++y, row += dib.ScanLineStep) {
    const uint8_t* s = &rgb[size_t(y) * kWidth * 3];
    for (int x = 0; x < kWidth; ++x, s += 3) row[x * 3] = s[2], row[x * 3 + 1] = s[1], row[x * 3 + 2] = s[0];
  }
  TFileStream file(path.string(), fmCreate);
  dib.SaveToStream(file);
}

// The photograph as a picture, opaque or with alpha falling off in stripes.
std::unique_ptr<TPixels> PhotoPixels(const std::vector<uint8_t>& rgb, bool alpha) {
  auto pixels = std::make_unique<TPixels>(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* s = &rgb[size_t(y) * kWidth * 3];
    TBGRA* d = pixels->PixelAt(0, y);
    for (int x = 0; x < kWidth; ++x, s += 3)
      d[x] = TBGRA{s[2], s[1], s[0], uint8_t(alpha ? 255 - (x & 63) : 255)};
  }
  return pixels;
}

// A GIF of one frame of the photograph (quantised by our writer).
void WriteGif(const fs::path& path, const std::vector<uint8_t>& rgb) {
  TImage image;
  image.InsertNewPhase(0, true, nfBlank);
  TFrame* frame = image.GetPhase(0)->GetFrame(0);
  frame->Picture = PhotoPixels(rgb, false);
  TFileStream file(path.string(), fmCreate);
  WriteGIFPhase(*image.GetPhase(0), false, file);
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
    std::vector<TKind> all = {
        {"jpeg-baseline", dir / "baseline.jpg"}, {"jpeg-progressive", dir / "progressive.jpg"},
        {"png24", dir / "photo24.png"},          {"png32", dir / "photo32.png"},
        {"bmp24", dir / "photo24.bmp"},          {"bmp32", dir / "photo32.bmp"},
        {"tga32", dir / "photo32.tga"},          {"gif", dir / "photo.gif"}};
    WriteFile(all[0].Path, EncodeReferenceJpeg(kWidth, kHeight, row));
    WriteFile(all[1].Path, EncodeReferenceJpeg(kWidth, kHeight, row, TReferenceJpeg{2, 2, true, 0}));
    WritePng(all[2].Path, rgb, false);
    WritePng(all[3].Path, rgb, true);
    WriteBmp24(all[4].Path, rgb);
    {
      TFileStream file(all[5].Path.string(), fmCreate);
      WriteAlphaBMP(*PhotoPixels(rgb, true), file);
    }
    {
      TFileStream file(all[6].Path.string(), fmCreate);
      WriteTGA(*PhotoPixels(rgb, true), file);
    }
    WriteGif(all[7].Path, rgb);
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
  const char* names[] = {
      "jpeg-baseline", "jpeg-progressive", "png24", "png32", "bmp24", "bmp32", "tga32", "gif"};
  for (size_t i = 0; i < std::size(names); ++i)
    benchmark::RegisterBenchmark((std::string("Open4000x3000/") + names[i] + "/ours").c_str(),
                                 [i](benchmark::State& state) { OpenPicture(state, i); })
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
