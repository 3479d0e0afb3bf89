// GIF decoding of an animated file against giflib. The animation is made at
// start-up with giflib's encoder: 40 frames of 400 x 300 over 256 colours, a
// moving picture with local changes (each frame a sub-rectangle, some with a
// transparent index), as screen recordings and animated banners are. Both
// sides deliver every frame composed into a 32-bit canvas: ours through
// TGIF::LoadGIF, giflib through DGifSlurp and a straightforward composition.
// A check compares every composed frame of both sides once.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_check.h"
#include "document/formats/gif_reader.h"
#include "raster/pixels.h"
#include "platform/streams.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kWidth = 400, kHeight = 300, kFrames = 40;

int WriteBytes(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

const Bytes& Animation() {
  static const Bytes file = [] {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i)
      map->Colors[i] = GifColorType{uint8_t(i), uint8_t((i * 7) & 255), uint8_t(255 - i)};
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
    const uint8_t loop[3] = {1, 0, 0};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
    std::vector<GifPixelType> line(kWidth);
    for (int f = 0; f < kFrames; ++f) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = DISPOSE_DO_NOT;
      gcb.DelayTime = 5;
      gcb.TransparentColor = f % 3 == 2 ? 0 : NO_TRANSPARENT_COLOR;
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
      // The first frame is whole; later ones a moving rectangle of a third of the screen.
      const int w = f == 0 ? kWidth : kWidth * 2 / 3, h = f == 0 ? kHeight : kHeight * 2 / 3;
      const int left = f == 0 ? 0 : (f * 7) % (kWidth - w), top = f == 0 ? 0 : (f * 5) % (kHeight - h);
      EGifPutImageDesc(gif, left, top, w, h, false, nullptr);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const double v = 128 + 60 * std::sin((x + f * 3) * 0.05) + 60 * std::cos((y - f * 2) * 0.07);
          line[size_t(x)] = GifPixelType(int(v + ((x * 13 + y * 7) & 15)) & 255);
        }
        EGifPutLine(gif, line.data(), w);
      }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
  }();
  return file;
}

struct TReader {
  const Bytes* File;
  size_t Pos;
};

int ReadBytes(GifFileType* gif, GifByteType* data, int size) {
  auto* r = static_cast<TReader*>(gif->UserData);
  const size_t n = std::min(size_t(size), r->File->size() - r->Pos);
  std::memcpy(data, r->File->data() + r->Pos, n);
  r->Pos += n;
  return int(n);
}

// giflib's frames, each composed over the previous one into its own 32-bit
// picture (0xAARRGGBB, top row first); empty when the file does not open.
std::vector<std::vector<uint32_t>> DecodeGiflib(const Bytes& file) {
  TReader reader{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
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

// Once: every frame of ours against giflib's, pixel for pixel.
void CheckAgainstGiflib() {
  if (!FirstCheck("GifDecode")) return;
  const Bytes& file = Animation();
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), int32_t(file.size()));
  stream.SetPosition(0);
  TGIF gif;
  gif.LoadGIF(stream);
  const auto theirs = DecodeGiflib(file);
  if (gif.Count() != int32_t(theirs.size()) || theirs.empty()) {
    ReportCheck("GifDecode", "FAILED: " + std::to_string(gif.Count()) + " frames against giflib's " +
                                 std::to_string(theirs.size()));
    return;
  }
  size_t differing = 0;
  for (int32_t f = 0; f < gif.Count(); ++f) {
    const TPixels* image = gif[f].Image;
    if (!image || image->Width != kWidth || image->Height != kHeight) {
      ReportCheck("GifDecode", "FAILED: frame " + std::to_string(f) + " has another size");
      return;
    }
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const TBGRA* p = image->PixelAt(x, y);
        const uint32_t ours = uint32_t(p->A) << 24 | uint32_t(p->R) << 16 | uint32_t(p->G) << 8 | p->B;
        differing += ours != theirs[size_t(f)][size_t(y) * kWidth + size_t(x)];
      }
  }
  ReportCheck("GifDecode", differing == 0 ? "vs giflib: same pixels in all " + std::to_string(gif.Count()) + " frames"
                                          : "FAILED vs giflib: " + std::to_string(differing) + " pixels differ");
}

void GifDecodeOurs(benchmark::State& state) {
  CheckAgainstGiflib();
  const Bytes& file = Animation();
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

void GifDecodeGiflib(benchmark::State& state) {
  const Bytes& file = Animation();
  for (auto _ : state) {
    auto frames = DecodeGiflib(file);
    benchmark::DoNotOptimize(frames.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

}  // namespace

BENCHMARK(GifDecodeOurs)->Name("GifDecode/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(GifDecodeGiflib)->Name("GifDecode/giflib")->Unit(benchmark::kMillisecond);
