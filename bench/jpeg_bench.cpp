// JPEG decoding against libjpeg-turbo and stb_image at 4000 x 3000: a
// baseline 4:2:0 file and a progressive one, both encoded at start-up by
// libjpeg from a synthetic photo-like picture (quality 90).
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "document/formats/jpeg_decoder.h"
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

Bytes Encode(const Bytes& pixels, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);  // YCbCr 4:2:0
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&pixels[size_t(c.next_scanline) * kWidth * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes file(out, out + size);
  std::free(out);
  return file;
}

const Bytes& File(bool progressive) {
  static const Bytes pixels = PhotoPixels();
  static const Bytes baseline = Encode(pixels, false);
  static const Bytes prog = Encode(pixels, true);
  return progressive ? prog : baseline;
}

void DecodeOurs(benchmark::State& state, bool progressive) {
  const Bytes& file = File(progressive);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), int32_t(file.size()));
  TPixels pixels;
  for (auto _ : state) {
    stream.SetPosition(0);
    LoadJPegPixels(stream, pixels);
    benchmark::DoNotOptimize(pixels.ScanLine(0));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

// libjpeg's defaults: the accurate integer transform, smooth upsampling.
void DecodeLibjpeg(benchmark::State& state, bool progressive) {
  const Bytes& file = File(progressive);
  Bytes pixels(size_t(kWidth) * kHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = &pixels[size_t(d.output_scanline) * kWidth * 3];
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

void DecodeStb(benchmark::State& state, bool progressive) {
  const Bytes& file = File(progressive);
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
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3);
}

int Register() {
  for (bool progressive : {false, true}) {
    std::string name = progressive ? "progressive" : "baseline420";
    benchmark::RegisterBenchmark(("JpegDecode/ours/" + name).c_str(), DecodeOurs, progressive)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("JpegDecode/libjpeg-turbo/" + name).c_str(), DecodeLibjpeg, progressive)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("JpegDecode/stb_image/" + name).c_str(), DecodeStb, progressive)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int kRegistered = Register();

}  // namespace
