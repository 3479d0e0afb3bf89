// GIF decoding of an animated file against giflib. The animation is made at
// start-up with giflib's encoder: 40 frames of 400 x 300 over 256 colours, a
// moving picture with local changes (each frame a sub-rectangle, some with a
// transparent index), as screen recordings and animated banners are. Both
// sides deliver every frame composed into a 32-bit canvas: ours through
// TGIF::LoadGIF, giflib through DGifSlurp and a straightforward composition.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/formats/gif_reader.h"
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

void GifDecodeOurs(benchmark::State& state) {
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

void GifDecodeGiflib(benchmark::State& state) {
  const Bytes& file = Animation();
  for (auto _ : state) {
    TReader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
    DGifSlurp(gif);
    // Every frame composed over the previous one into its own 32-bit picture.
    const int w = gif->SWidth, h = gif->SHeight;
    std::vector<uint32_t> canvas(size_t(w) * size_t(h), 0);
    std::vector<std::vector<uint32_t>> frames;
    uint32_t colors[256] = {};
    const ColorMapObject* global = gif->SColorMap;
    for (int i = 0; global && i < global->ColorCount; ++i)
      colors[i] = 0xFF000000u | uint32_t(global->Colors[i].Red) << 16 |
                  uint32_t(global->Colors[i].Green) << 8 | global->Colors[i].Blue;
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
    benchmark::DoNotOptimize(frames.size());
    DGifCloseFile(gif, &error);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

}  // namespace

BENCHMARK(GifDecodeOurs)->Name("GifDecode/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(GifDecodeGiflib)->Name("GifDecode/giflib")->Unit(benchmark::kMillisecond);
