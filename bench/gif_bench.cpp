// GIF decoding against giflib, over three files made at start-up with
// giflib's encoder: "animation", 40 frames of 400 x 300 over 256 colours, a
// moving picture with local changes (each frame a sub-rectangle, some with a
// transparent index), as screen recordings and animated banners are;
// "flat", 10 frames of 640 x 480 in 16 colours with large flat panels (long
// LZW strings); and "interlaced", one interlaced 800 x 600 picture of
// smooth waves in 256 colours. Both
// sides deliver every frame composed into a 32-bit canvas: ours through
// TGIF::LoadGIF, giflib through DGifSlurp and a straightforward composition.
// A check compares every composed frame of both sides once. Each pair runs
// twice: with fresh memory for every decode ("GifDecode") and with the
// allocator keeping it ("GifDecodeKept").
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_check.h"
#include "bench/support/reference_decoders.h"
#include "document/formats/gif_colors.h"
#include "document/formats/gif_reader.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

using Bytes = std::vector<uint8_t>;
// One test file: its screen, frames and colours.
struct TKind {
  const char* Name;
  int Width, Height, Frames, Colors;
  bool Interlaced, Flat;
};
const TKind Kinds[] = {
    {"animation", 400, 300, 40, 256, false, false},
    {"flat", 640, 480, 10, 16, false, true},
    {"interlaced", 800, 600, 1, 256, true, false},
};
constexpr size_t KindCount = sizeof Kinds / sizeof Kinds[0];

int WriteBytes(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

Bytes Encode(const TKind& k) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
  ColorMapObject* map = GifMakeMapObject(k.Colors, nullptr);
  for (int i = 0; i < k.Colors; ++i) {
    const int v = i * 255 / (k.Colors - 1);
    map->Colors[i] = GifColorType{uint8_t(v), uint8_t((v * 7) & 255), uint8_t(255 - v)};
  }
  int bits = 1;
  while ((1 << bits) < k.Colors) ++bits;
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, k.Width, k.Height, bits, 0, map);
  if (k.Frames > 1) {
    const uint8_t loop[3] = {1, 0, 0};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  std::vector<GifPixelType> line(size_t(k.Width));
  for (int f = 0; f < k.Frames; ++f) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = 5;
    gcb.TransparentColor = !k.Flat && f % 3 == 2 ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    // The first frame is whole; later ones a moving rectangle of two thirds of the screen.
    const int w = f == 0 ? k.Width : k.Width * 2 / 3, h = f == 0 ? k.Height : k.Height * 2 / 3;
    const int left = f == 0 ? 0 : (f * 7) % (k.Width - w), top = f == 0 ? 0 : (f * 5) % (k.Height - h);
    EGifPutImageDesc(gif, left, top, w, h, k.Interlaced, nullptr);
    // Interlaced rows go in the file's order: every 8th from 0, from 4, every 4th from 2, every 2nd from 1.
    std::vector<int> rows;
    if (k.Interlaced) {
      static constexpr int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = first[pass]; y < h; y += step[pass]) rows.push_back(y);
    } else {
      for (int y = 0; y < h; ++y) rows.push_back(y);
    }
    for (int y : rows) {
      for (int x = 0; x < w; ++x) {
        int v;
        if (k.Flat) {
          v = ((x + f * 9) / 80 + (y / 60) * 3) % k.Colors;
          if ((x + y * 3) % 97 == 0) v = (v + 5) % k.Colors;
        } else {
          const double d = 128 + 60 * std::sin((x + f * 3) * 0.05) + 60 * std::cos((y - f * 2) * 0.07);
          v = int(d + ((x * 13 + y * 7) & 15)) & 255;
        }
        line[size_t(x)] = GifPixelType(v % k.Colors);
      }
      EGifPutLine(gif, line.data(), w);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

const Bytes& File(size_t kind) {
  static const std::vector<Bytes> files = [] {
    std::vector<Bytes> all;
    for (const TKind& k : Kinds) all.push_back(Encode(k));
    return all;
  }();
  return files[kind];
}

// giflib's frames, each composed over the previous one into its own 32-bit
// picture (0xAARRGGBB, top row first); empty when the file does not open.
std::vector<std::vector<uint32_t>> DecodeGiflib(const Bytes& file) {
  reference_decoders::TMemoryReader reader{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, reference_decoders::ReadGifBytes, &error);
  std::vector<std::vector<uint32_t>> frames;
  if (!gif) return frames;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return frames;
  }
  const int w = gif->SWidth, h = gif->SHeight;
  std::vector<uint32_t> canvas(size_t(w) * size_t(h), 0);
  uint32_t colors[256] = {};
  const ColorMapObject* global = gif->SColorMap;
  for (int i = 0; global && i < global->ColorCount; ++i)
    colors[i] = 0xFF000000u | uint32_t(global->Colors[i].Red) << 16 | uint32_t(global->Colors[i].Green) << 8 |
                global->Colors[i].Blue;
  for (int f = 0; f < gif->ImageCount; ++f) {
    const SavedImage& image = gif->SavedImages[f];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, f, &gcb);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height && d.Top + y < h; ++y) {
      const GifByteType* s = image.RasterBits + size_t(y) * size_t(d.Width);
      uint32_t* p = canvas.data() + size_t(d.Top + y) * size_t(w) + size_t(d.Left);
      for (int x = 0; x < d.Width && d.Left + x < w; ++x)
        if (s[x] != gcb.TransparentColor) p[x] = colors[s[x]];
    }
    frames.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return frames;
}

// Once per file: every frame of ours against giflib's, pixel for pixel.
void CheckAgainstGiflib(size_t kind) {
  const TKind& k = Kinds[kind];
  const std::string group = std::string("GifDecode/") + k.Name;
  if (!FirstCheck(group)) return;
  const Bytes& file = File(kind);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), int32_t(file.size()));
  stream.SetPosition(0);
  TGIF gif;
  gif.LoadGIF(stream);
  const auto theirs = DecodeGiflib(file);
  if (gif.Count() != int32_t(theirs.size()) || theirs.empty()) {
    ReportCheck(group, "FAILED: " + std::to_string(gif.Count()) + " frames against giflib's " +
                           std::to_string(theirs.size()));
    return;
  }
  size_t differing = 0;
  for (int32_t f = 0; f < gif.Count(); ++f) {
    const TPixels* image = gif[f].Image;
    if (!image || image->Width != k.Width || image->Height != k.Height) {
      ReportCheck(group, "FAILED: frame " + std::to_string(f) + " has another size");
      return;
    }
    for (int y = 0; y < k.Height; ++y)
      for (int x = 0; x < k.Width; ++x) {
        const TBGRA* p = image->PixelAt(x, y);
        const uint32_t ours = uint32_t(p->A) << 24 | uint32_t(p->R) << 16 | uint32_t(p->G) << 8 | p->B;
        differing += ours != theirs[size_t(f)][size_t(y) * size_t(k.Width) + size_t(x)];
      }
  }
  ReportCheck(group, differing == 0
                         ? "vs giflib: same pixels in all " + std::to_string(gif.Count()) + " frames"
                         : "FAILED vs giflib: " + std::to_string(differing) + " pixels differ");
}

// How both sides get the memory of their frames. Fresh: every block of
// 128 KB and more is mapped anew and given back when freed, so each decode
// first-touches its 40 frames' pages, as a program opening one file does (on
// this virtual machine the page faults cost several times the decoding).
// Kept: the allocator keeps freed memory for the next decode, which leaves
// the decoders' own work.
void SetMemory(bool kept) {
  const int threshold = kept ? 1 << 30 : 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, threshold);
  mallopt(M_TRIM_THRESHOLD, threshold);
}

void GifDecodeOurs(benchmark::State& state, size_t kind, bool kept) {
  CheckAgainstGiflib(kind);
  SetMemory(kept);
  const Bytes& file = File(kind);
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), int32_t(file.size()));
  for (auto _ : state) {
    stream.SetPosition(0);
    TGIF gif;
    gif.LoadGIF(stream);
    benchmark::DoNotOptimize(gif.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void GifDecodeGiflib(benchmark::State& state, size_t kind, bool kept) {
  SetMemory(kept);
  const Bytes& file = File(kind);
  for (auto _ : state) {
    auto frames = DecodeGiflib(file);
    benchmark::DoNotOptimize(frames.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

// PICTAVO_BENCH_GIF_FORM=avx2 composes with the AVX2 form (no 512-bit byte
// permutes), =plain with the plain lookup, as other processors do.
void ChooseIndexForm() {
  const char* asked = std::getenv("PICTAVO_BENCH_GIF_FORM");
  if (asked && std::strcmp(asked, "avx2") == 0) LimitIndexForms(TIndexForm::AVX2);
  if (asked && std::strcmp(asked, "plain") == 0) LimitIndexForms(TIndexForm::Plain);
  static const char* const names[] = {"plain lookup", "AVX2", "AVX-512 byte permutes"};
  std::fprintf(stderr, "gif colours: %s\n", names[int(WidestIndexForm())]);
}

int Register() {
  ChooseIndexForm();
  for (const bool kept : {false, true})
    for (size_t kind = 0; kind < KindCount; ++kind) {
      const std::string group = kept ? "GifDecodeKept/" : "GifDecode/", name = Kinds[kind].Name;
      benchmark::RegisterBenchmark((group + "ours/" + name).c_str(), GifDecodeOurs, kind, kept)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((group + "giflib/" + name).c_str(), GifDecodeGiflib, kind, kept)
          ->Unit(benchmark::kMillisecond);
    }
  return 0;
}

const int kRegistered = Register();

}  // namespace
