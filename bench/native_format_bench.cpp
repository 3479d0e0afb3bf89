// Saving and loading a compressed native document of 100 frames of 256 x 256
// against zlib alone deflating and inflating the same pixel bytes, frame by
// frame at the same level: the limit of the format, whose compressed
// pictures are deflate streams of the pixels plus a 54-byte header. The
// load's reference builds a picture per frame too.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/document_list.h"
#include "document/native_format.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

constexpr int kFrames = 100;
constexpr int kSize = 256;

// A frame of smooth shapes with a little noise, moving from frame to frame,
// and a soft alpha edge: compressible, but not trivially.
void FillFrame(TPixels& p, int frame) {
  uint32_t seed = uint32_t(frame) * 2654435761u + 1;
  for (int y = 0; y < kSize; ++y) {
    TBGRA* row = p.PixelAt(0, y);
    for (int x = 0; x < kSize; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int n = int(seed >> 29) - 4;
      const double fx = x / double(kSize), fy = y / double(kSize), t = frame * 0.07;
      const double v = 128 + 100 * std::sin(fx * 7 + t) * std::cos(fy * 5 - t);
      const double r = std::hypot(fx - 0.5, fy - 0.5);
      auto clamp = [](double c) { return uint8_t(c < 0 ? 0 : c > 255 ? 255 : c); };
      row[x] = TBGRA{clamp(v + n), clamp(255 - v * 0.7 + n), clamp(v * 0.5 + 60), clamp((0.5 - r) * 1200)};
    }
  }
}

struct TDocument {
  TImages List{false};
  TSaveOptions Options;
  TDocument() {
    List.NewImage(0, true, false, nfBlank);
    TPhase* phase = List.GetImage(0)->GetPhase(0);
    TPixels picture(kSize, kSize);
    for (int f = 0; f < kFrames; ++f) {
      FillFrame(picture, f);
      auto* frame = new TFrame;
      frame->Setup(&picture, 0xFFFFFF, TPoint{kSize / 2, kSize / 2}, nullptr);
      phase->InsertFrame(f, std::unique_ptr<TFrame>(frame));
    }
    InitSaveOptions(Options);
    Options.IsZip = true;
  }
};

TDocument& Document() {
  static TDocument document;
  return document;
}

void NativeSaveOurs(benchmark::State& state) {
  TDocument& d = Document();
  int64_t bytes = 0;
  for (auto _ : state) {
    TMemoryStream stream;
    d.List.SaveToStream(stream, d.Options);
    bytes = stream.GetSize();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = double(bytes);
}

// The pixel bytes of every frame, as the format stores them.
std::vector<std::vector<uint8_t>> FramePixels() {
  std::vector<std::vector<uint8_t>> pixels;
  for (const auto& frame : Document().List.GetImage(0)->GetPhase(0)->Frames) {
    const TPixels* p = frame->Picture.get();
    pixels.emplace_back(p->Bits.Memory, p->Bits.Memory + p->Bits.Size);
  }
  return pixels;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in) {
  uLongf size = compressBound(uLong(in.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, in.data(), uLong(in.size()), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

void NativeSaveZlib(benchmark::State& state) {
  const auto pixels = FramePixels();
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& frame : pixels) bytes += int64_t(Deflate(frame).size());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = double(bytes);
}

void NativeLoadOurs(benchmark::State& state) {
  TMemoryStream stream;
  Document().List.SaveToStream(stream, Document().Options);
  for (auto _ : state) {
    stream.SetPosition(0);
    TImages list(false);
    list.LoadFromStream(stream, TLoadOptions{});
    benchmark::DoNotOptimize(list.ImageList.data());
  }
}

// Inflates every frame into a new picture of its own and keeps them all, as
// a load builds its frames.
void NativeLoadZlib(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> packed;
  for (const auto& frame : FramePixels()) packed.push_back(Deflate(frame));
  for (auto _ : state) {
    std::vector<std::unique_ptr<TPixels>> frames;
    frames.reserve(packed.size());
    for (const auto& frame : packed) {
      auto picture = std::make_unique<TPixels>(kSize, kSize);
      uLongf size = uLongf(picture->Bits.Size);
      uncompress(picture->Bits.Memory, &size, frame.data(), uLong(frame.size()));
      frames.push_back(std::move(picture));
    }
    benchmark::DoNotOptimize(frames.data());
  }
}

}  // namespace

BENCHMARK(NativeSaveOurs)->Name("NativeSave100/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(NativeSaveZlib)->Name("NativeSave100/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(NativeLoadOurs)->Name("NativeLoad100/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(NativeLoadZlib)->Name("NativeLoad100/zlib")->Unit(benchmark::kMillisecond);
