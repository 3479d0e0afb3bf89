// PNG decoding against libpng and libspng over the same files, and PNG
// encoding against libpng at the same zlib level and filter. The files are
// made at start-up: a photo-like and a screenshot-like picture in 24 and 32
// bits, the photo interlaced, in grey and in 16 bits per channel, and the
// screenshot with a palette, each encoded once by libpng.
//
// Equal work: libpng is asked for our stored form (blue-green-red order,
// 16-bit samples cut to their high byte, grey and palette pictures as their
// 8-bit values and indices), and a check compares its rows with ours byte for
// byte once per file. libspng decodes to the file's own form (not compared).
#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_check.h"
#include "platform/streams.h"
#include "raster/png_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

uint32_t Noise(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 24;
}

// Smooth shapes and gradients with sensor-like noise.
Bytes PhotoPixels(int channels) {
  Bytes p(size_t(kWidth) * kHeight * channels);
  uint32_t seed = 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* q = &p[(size_t(y) * kWidth + x) * channels];
      double fx = x / double(kWidth), fy = y / double(kHeight);
      double base = 128 + 90 * std::sin(fx * 6.1 + fy * 2.3) * std::cos(fy * 4.7 - fx);
      int n = int(Noise(seed) % 9) - 4;
      q[0] = uint8_t(std::clamp(int(base) + n, 0, 255));
      q[1] = uint8_t(std::clamp(int(base * 0.8 + 40 * fy) + n, 0, 255));
      q[2] = uint8_t(std::clamp(int(255 - base * 0.6) + n, 0, 255));
      if (channels == 4) q[3] = uint8_t(std::clamp(int(255 * (1 - fx * fy)) + n, 0, 255));
    }
  return p;
}

// Flat panels, hard edges and rows of small glyph-like marks.
Bytes ScreenshotPixels(int channels) {
  Bytes p(size_t(kWidth) * kHeight * channels);
  uint32_t seed = 7;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* q = &p[(size_t(y) * kWidth + x) * channels];
      uint8_t v = (x < 200) ? 60 : (y < 40 ? 220 : 245);
      bool glyph =
          x > 220 && y > 60 && (y % 18) < 11 && ((x * 7 + (y / 18) * 13) % 11) < 5 && (x / 90) % 4 != 3;
      if (glyph) v = uint8_t(20 + (Noise(seed) & 31));
      q[0] = v, q[1] = v, q[2] = uint8_t(x < 200 ? 90 : v);
      if (channels == 4) q[3] = x < 200 ? 200 : 255;
    }
  return p;
}

void Append(png_structp p, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + size);
}
void NoFlush(png_structp) {}

// libpng's encoding; Filters and Level as given, default strategy. Pixels
// holds rows of the colour type's samples at BitDepth (16-bit ones big-endian);
// a palette picture takes Palette.
Bytes EncodeLibpngAs(const Bytes& pixels, int colorType, int bitDepth, bool interlaced, int filters,
                     int level, const std::vector<png_color>& palette = {}) {
  Bytes out;
  out.reserve(pixels.size() / 2);
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return {};
  }
  png_set_write_fn(p, &out, Append, NoFlush);
  png_set_IHDR(p, info, kWidth, kHeight, bitDepth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(p, info, palette.data(), int(palette.size()));
  png_set_filter(p, 0, filters);
  png_set_compression_level(p, level);
  png_set_compression_strategy(p, Z_DEFAULT_STRATEGY);
  png_write_info(p, info);
  const size_t rowBytes = pixels.size() / kHeight;
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) rows[size_t(y)] = const_cast<uint8_t*>(&pixels[size_t(y) * rowBytes]);
  png_write_image(p, rows.data());
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return out;
}

Bytes EncodeLibpng(const Bytes& pixels, int channels, bool interlaced, int filters, int level) {
  return EncodeLibpngAs(pixels, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, 8, interlaced,
                        filters, level);
}

// The photo's green channel as grey.
Bytes Grey(const Bytes& rgb) {
  Bytes g(rgb.size() / 3);
  for (size_t i = 0; i < g.size(); ++i) g[i] = rgb[i * 3 + 1];
  return g;
}

// The photo at 16 bits per sample: each byte as the high byte, noise below.
Bytes Deep(const Bytes& rgb) {
  Bytes d(rgb.size() * 2);
  uint32_t seed = 5;
  for (size_t i = 0; i < rgb.size(); ++i) d[i * 2] = rgb[i], d[i * 2 + 1] = uint8_t(Noise(seed));
  return d;
}

// The screenshot in 256 colours: 3 bits of red and green, 2 of blue.
Bytes Indexed(const Bytes& rgb, std::vector<png_color>& palette) {
  palette.resize(256);
  for (int i = 0; i < 256; ++i)
    palette[size_t(i)] =
        png_color{uint8_t((i >> 5) * 255 / 7), uint8_t(((i >> 2) & 7) * 255 / 7), uint8_t((i & 3) * 255 / 3)};
  Bytes out(rgb.size() / 3);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = uint8_t((rgb[i * 3] >> 5) << 5 | (rgb[i * 3 + 1] >> 5) << 2 | rgb[i * 3 + 2] >> 6);
  return out;
}

struct TFile {
  std::string Name;
  Bytes Data;
};

const std::vector<TFile>& Files() {
  static const std::vector<TFile> files = [] {
    Bytes photo24 = PhotoPixels(3), photo32 = PhotoPixels(4);
    Bytes shot24 = ScreenshotPixels(3), shot32 = ScreenshotPixels(4);
    std::vector<png_color> palette;
    return std::vector<TFile>{
        {"photo24", EncodeLibpng(photo24, 3, false, PNG_ALL_FILTERS, 6)},
        {"photo32", EncodeLibpng(photo32, 4, false, PNG_ALL_FILTERS, 6)},
        {"screenshot24", EncodeLibpng(shot24, 3, false, PNG_ALL_FILTERS, 6)},
        {"screenshot32", EncodeLibpng(shot32, 4, false, PNG_ALL_FILTERS, 6)},
        {"photo24-adam7", EncodeLibpng(photo24, 3, true, PNG_ALL_FILTERS, 6)},
        {"photo-grey8", EncodeLibpngAs(Grey(photo24), PNG_COLOR_TYPE_GRAY, 8, false, PNG_ALL_FILTERS, 6)},
        {"photo48", EncodeLibpngAs(Deep(photo24), PNG_COLOR_TYPE_RGB, 16, false, PNG_ALL_FILTERS, 6)},
        {"screenshot-palette8", EncodeLibpngAs(Indexed(shot24, palette), PNG_COLOR_TYPE_PALETTE, 8, false,
                                               PNG_ALL_FILTERS, 6, palette)},
    };
  }();
  return files;
}

void CheckAgainstLibpng(size_t index);

void DecodeOurs(benchmark::State& state, size_t index) {
  CheckAgainstLibpng(index);
  const TFile& f = Files()[index];
  TMemoryStream stream;
  stream.WriteBuffer(f.Data.data(), int32_t(f.Data.size()));
  TPNGImage png;
  for (auto _ : state) {
    stream.SetPosition(0);
    png.LoadFromStream(stream);
    benchmark::DoNotOptimize(png.Bits);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

struct TReader {
  const Bytes* Data;
  size_t At;
};
void ReadBytes(png_structp p, png_bytep data, png_size_t size) {
  auto* r = static_cast<TReader*>(png_get_io_ptr(p));
  if (r->At + size > r->Data->size()) png_error(p, "end of data");
  std::memcpy(data, r->Data->data() + r->At, size);
  r->At += size;
}

// libpng into Pixels in our stored form (see the top), rows top first;
// answers the row length, 0 when it fails.
size_t DecodeLibpngInto(const Bytes& data, Bytes& pixels, std::vector<png_bytep>& rows) {
  TReader reader{&data, 0};
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    return 0;
  }
  png_set_read_fn(p, &reader, ReadBytes);
  png_read_info(p, info);
  png_set_interlace_handling(p);
  png_set_strip_16(p);
  png_set_bgr(p);
  png_read_update_info(p, info);
  const size_t rowBytes = png_get_rowbytes(p, info);
  if (rowBytes * kHeight > pixels.size()) {
    png_destroy_read_struct(&p, &info, nullptr);
    return 0;
  }
  for (int y = 0; y < kHeight; ++y) rows[size_t(y)] = pixels.data() + size_t(y) * rowBytes;
  png_read_image(p, rows.data());
  png_read_end(p, nullptr);
  png_destroy_read_struct(&p, &info, nullptr);
  return rowBytes;
}

// Once per file: libpng's rows against ours, byte for byte.
void CheckAgainstLibpng(size_t index) {
  const TFile& f = Files()[index];
  const std::string group = "PngDecode/" + f.Name;
  if (!FirstCheck(group)) return;
  TMemoryStream stream;
  stream.WriteBuffer(f.Data.data(), int32_t(f.Data.size()));
  stream.SetPosition(0);
  TPNGImage png;
  png.LoadFromStream(stream);
  Bytes pixels(size_t(kWidth) * kHeight * 4);
  std::vector<png_bytep> rows(kHeight);
  const size_t rowBytes = DecodeLibpngInto(f.Data, pixels, rows);
  if (rowBytes == 0 || png.Width != kWidth || png.Height != kHeight) {
    ReportCheck(group, "FAILED: a side did not decode");
    return;
  }
  size_t differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (size_t i = 0; i < rowBytes; ++i) differing += png.RowAddress(y)[i] != rows[size_t(y)][i];
  // Peak memory of one decode, each side in a child process.
  const double oursPeak = PeakMegabytes([&] {
    stream.SetPosition(0);
    TPNGImage fresh;
    fresh.LoadFromStream(stream);
  });
  const double libpngPeak = PeakMegabytes([&] {
    Bytes out(size_t(kWidth) * kHeight * 4);
    std::vector<png_bytep> outRows(kHeight);
    DecodeLibpngInto(f.Data, out, outRows);
  });
  char peaks[120];
  std::snprintf(peaks, sizeof peaks, "; peak memory MB: ours %.1f, libpng %.1f", oursPeak, libpngPeak);
  ReportCheck(group, (differing == 0 ? std::string("vs libpng: same bytes")
                                     : "FAILED vs libpng: " + std::to_string(differing) + " bytes differ") +
                         peaks);
}

void DecodeLibpng(benchmark::State& state, size_t index) {
  const TFile& f = Files()[index];
  Bytes pixels(size_t(kWidth) * kHeight * 4);
  std::vector<png_bytep> rows(kHeight);
  for (auto _ : state) {
    if (DecodeLibpngInto(f.Data, pixels, rows) == 0) {
      state.SkipWithError("libpng failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void DecodeLibspng(benchmark::State& state, size_t index) {
  const TFile& f = Files()[index];
  Bytes pixels(size_t(kWidth) * kHeight * 8);  // 16-bit files stay 16-bit
  for (auto _ : state) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, f.Data.data(), f.Data.size());
    size_t size = 0;
    spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size);
    if (size > pixels.size() || spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_PNG, 0) != 0) {
      spng_ctx_free(ctx);
      state.SkipWithError("libspng failed");
      return;
    }
    spng_ctx_free(ctx);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

// Encoding: the photo in 24 bits at level 7 with the Sub filter on every row,
// our writer's defaults.
const Bytes& EncodePixels() {
  static const Bytes pixels = PhotoPixels(3);
  return pixels;
}

void EncodeOurs(benchmark::State& state) {
  const Bytes& pixels = EncodePixels();
  TPNGImage png;
  png.InitTrueColor(kWidth, kHeight, false);
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* s = &pixels[size_t(y) * kWidth * 3];
    uint8_t* d = png.RowAddress(y);
    for (int x = 0; x < kWidth; ++x)
      d[x * 3] = s[x * 3 + 2], d[x * 3 + 1] = s[x * 3 + 1], d[x * 3 + 2] = s[x * 3];
  }
  TMemoryStream out;
  for (auto _ : state) {
    out.SetPosition(0);
    png.SaveToStream(out);
  }
  state.counters["bytes"] = double(out.GetPosition());
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void EncodeLibpngBench(benchmark::State& state) {
  const Bytes& pixels = EncodePixels();
  size_t size = 0;
  for (auto _ : state) {
    Bytes file = EncodeLibpng(pixels, 3, false, PNG_FILTER_SUB, 7);
    size = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["bytes"] = double(size);
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

int Register() {
  for (size_t i = 0; i < Files().size(); ++i) {
    const std::string& name = Files()[i].Name;
    benchmark::RegisterBenchmark(("PngDecode/ours/" + name).c_str(), DecodeOurs, i)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PngDecode/libpng/" + name).c_str(), DecodeLibpng, i)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PngDecode/libspng/" + name).c_str(), DecodeLibspng, i)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("PngEncode/ours", EncodeOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PngEncode/libpng", EncodeLibpngBench)->Unit(benchmark::kMillisecond);
  return 0;
}

const int kRegistered = Register();

}  // namespace
