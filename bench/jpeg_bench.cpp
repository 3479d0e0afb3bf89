// JPEG decoding against libjpeg-turbo and stb_image at 4000 x 3000, over
// files encoded at start-up by libjpeg from a synthetic photo-like picture
// (quality 90): baseline 4:2:0, 4:2:2 and 4:4:4, grey, 4:2:0 with a restart
// interval every row of blocks, and progressive 4:2:0.
//
// Equal work: in "JpegDecode" ours and libjpeg-turbo decode into the same
// buffer each time (the decoders' own speed); in "JpegDecodeFresh" every side
// decodes into a fresh buffer each time, as opening a file does and as
// stb_image always does (the first touch of 48 MB of fresh pages counts
// there, and on a virtual machine it can be most of the time). Our decoder
// keeps its block planes for the next decode on the same thread, where
// libjpeg-turbo takes its memory anew each time: "JpegDecodeUnpooled" is
// "JpegDecode" with ours freeing those planes after every decode, so that it
// too takes fresh memory for them. libjpeg-turbo writes the same 32-bit
// blue-green-red-alpha layout as ours and upsamples chroma the same way (by repeating samples,
// do_fancy_upsampling off), with the accurate integer transform; the check
// gives the largest channel difference between its pixels and ours. stb_image
// writes 24-bit red-green-blue with its own upsampling (not compared).
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "bench/support/bench_check.h"
#include "bench/support/reference_jpeg.h"
#include "document/formats/jpeg_decoder.h"
#include "document/formats/jpeg_idct.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

uint32_t Noise(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 24;
}

// Smooth shapes and gradients with sensor-like noise, red-green-blue rows.
Bytes PhotoPixels() {
  Bytes p(size_t(kWidth) * kHeight * 3);
  uint32_t seed = 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* q = &p[(size_t(y) * kWidth + x) * 3];
      double fx = x / double(kWidth), fy = y / double(kHeight);
      double base = 128 + 90 * std::sin(fx * 17.1 + fy * 5.3) * std::cos(fy * 11.7 - fx * 3);
      int n = int(Noise(seed) % 9) - 4;
      q[0] = uint8_t(std::clamp(int(base) + n, 0, 255));
      q[1] = uint8_t(std::clamp(int(base * 0.8 + 40 * fy) + n, 0, 255));
      q[2] = uint8_t(std::clamp(int(255 - base * 0.6) + n, 0, 255));
    }
  return p;
}

// One test file: how it is encoded.
struct TKind {
  const char* Name;
  int H, V;  // luma sampling factors (chroma 1 x 1); 0 for grey
  bool Progressive;
  int RestartRows;  // restart marker every that many block rows; 0 none
};

const TKind Kinds[] = {
    {"baseline420", 2, 2, false, 0}, {"baseline422", 2, 1, false, 0}, {"baseline444", 1, 1, false, 0},
    {"grey", 0, 0, false, 0},        {"restart420", 2, 2, false, 1},  {"progressive", 2, 2, true, 0},
};
constexpr size_t KindCount = sizeof Kinds / sizeof Kinds[0];

Bytes Encode(const Bytes& pixels, const TKind& kind) {
  return EncodeReferenceJpeg(
      kWidth, kHeight, [&](int y) { return &pixels[size_t(y) * kWidth * 3]; },
      TReferenceJpeg{kind.H, kind.V, kind.Progressive, kind.RestartRows});
}

const Bytes& File(size_t kind) {
  static const std::vector<Bytes> files = [] {
    const Bytes pixels = PhotoPixels();
    std::vector<Bytes> all;
    for (const TKind& k : Kinds) all.push_back(Encode(pixels, k));
    return all;
  }();
  return files[kind];
}

// libjpeg-turbo into Out (kWidth x kHeight x 4, top row first), laid out
// and upsampled as ours; false when it fails.
bool DecodeLibjpegInto(const Bytes& file, uint8_t* out) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
  if (jpeg_read_header(&d, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  d.out_color_space = JCS_EXT_BGRA;
  d.do_fancy_upsampling = FALSE;
  d.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out + size_t(d.output_scanline) * kWidth * 4;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return true;
}

// Once per file: the largest channel difference between libjpeg-turbo's
// pixels and ours.
void CheckAgainstLibjpeg(size_t kind) {
  const std::string group = std::string("JpegDecode/") + Kinds[kind].Name;
  if (!FirstCheck(group)) return;
  const Bytes& file = File(kind);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), int32_t(file.size()));
  stream.SetPosition(0);
  TPixels ours;
  LoadJPegPixels(stream, ours);
  Bytes theirs(size_t(kWidth) * kHeight * 4);
  if (!DecodeLibjpegInto(file, theirs.data()) || ours.Width != kWidth || ours.Height != kHeight) {
    ReportCheck(group, "FAILED: a side did not decode");
    return;
  }
  int largest = 0;
  size_t differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* a = ours.ScanLine(y);
    const uint8_t* b = theirs.data() + size_t(y) * kWidth * 4;
    for (int i = 0; i < kWidth * 4; ++i) {
      const int d = std::abs(int(a[i]) - int(b[i]));
      differing += d != 0;
      largest = std::max(largest, d);
    }
  }
  // Peak memory of one decode into a fresh result, each side in a child process.
  const double oursPeak = PeakMegabytes([&] {
    stream.SetPosition(0);
    TPixels pixels;
    LoadJPegPixels(stream, pixels);
  });
  const double turboPeak = PeakMegabytes([&] {
    std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(kWidth) * kHeight * 4]);
    DecodeLibjpegInto(file, out.get());
  });
  const double stbPeak = PeakMegabytes([&] {
    int w, h, n;
    stbi_image_free(stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 3));
  });
  char text[240];
  std::snprintf(
      text, sizeof text,
      "vs libjpeg-turbo: largest difference %d, %.4f %% of channels differ; peak memory MB: ours %.1f, "
      "libjpeg-turbo %.1f, stb_image %.1f (32-bit result %.1f)",
      largest, 100.0 * double(differing) / (double(kWidth) * kHeight * 4), oursPeak, turboPeak, stbPeak,
      double(kWidth) * kHeight * 4 / 1048576.0);
  ReportCheck(group, text);
}

// How a side takes its memory: Reused, one picture for every decode;
// Fresh, a new picture per decode; Unpooled, one picture, and ours gives the
// block planes it keeps for the next decode back after each one.
enum class TMemoryUse { Reused, Fresh, Unpooled };

void DecodeOurs(benchmark::State& state, size_t kind, TMemoryUse memory) {
  CheckAgainstLibjpeg(kind);
  const Bytes& file = File(kind);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), int32_t(file.size()));
  // The reused picture made before the timing, as libjpeg-turbo's buffer is.
  const bool fresh = memory == TMemoryUse::Fresh;
  TPixels reused;
  if (!fresh) {
    stream.SetPosition(0);
    LoadJPegPixels(stream, reused);
  }
  if (memory == TMemoryUse::Unpooled) FreeKeptJpegPlanes();
  for (auto _ : state) {
    stream.SetPosition(0);
    if (fresh) {
      TPixels pixels;
      LoadJPegPixels(stream, pixels);
      benchmark::DoNotOptimize(pixels.ScanLine(0));
    } else {
      LoadJPegPixels(stream, reused);
      benchmark::DoNotOptimize(reused.ScanLine(0));
    }
    if (memory == TMemoryUse::Unpooled) FreeKeptJpegPlanes();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void DecodeLibjpeg(benchmark::State& state, size_t kind, TMemoryUse memory) {
  const bool fresh = memory == TMemoryUse::Fresh;
  const Bytes& file = File(kind);
  std::unique_ptr<uint8_t[]> reused(new uint8_t[size_t(kWidth) * kHeight * 4]());
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> pixels(fresh ? new uint8_t[size_t(kWidth) * kHeight * 4] : nullptr);
    uint8_t* out = fresh ? pixels.get() : reused.get();
    if (!DecodeLibjpegInto(file, out)) {
      state.SkipWithError("libjpeg-turbo failed");
      return;
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void DecodeStb(benchmark::State& state, size_t kind) {
  const Bytes& file = File(kind);
  for (auto _ : state) {
    int w, h, n;
    stbi_uc* p = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 3);
    if (!p) {
      state.SkipWithError("stb_image failed");
      return;
    }
    benchmark::DoNotOptimize(p);
    stbi_image_free(p);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

// PICTAVO_BENCH_JPEG_FORM=avx2 leaves our 512-bit forms unused, to measure
// what a processor without them gets.
void ChooseForms() {
  const char* form = std::getenv("PICTAVO_BENCH_JPEG_FORM");
  if (form && std::string(form) == "avx2") {
    JPegAllowAVX512(false);
    std::fprintf(stderr, "jpeg_bench: 512-bit forms off\n");
  }
}

int Register() {
  ChooseForms();
  for (size_t kind = 0; kind < KindCount; ++kind) {
    const std::string name = Kinds[kind].Name;
    for (TMemoryUse memory : {TMemoryUse::Reused, TMemoryUse::Fresh, TMemoryUse::Unpooled}) {
      const std::string group = memory == TMemoryUse::Fresh      ? "JpegDecodeFresh"
                                : memory == TMemoryUse::Unpooled ? "JpegDecodeUnpooled"
                                                                 : "JpegDecode";
      benchmark::RegisterBenchmark((group + "/ours/" + name).c_str(), DecodeOurs, kind, memory)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((group + "/libjpeg-turbo/" + name).c_str(), DecodeLibjpeg, kind, memory)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark(("JpegDecodeFresh/stb_image/" + name).c_str(), DecodeStb, kind)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int kRegistered = Register();

}  // namespace
