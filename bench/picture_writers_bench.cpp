// The picture writers against the libraries a program would otherwise use:
// GIF encoding of a 100-frame animation against giflib's encoder (the whole
// writer against giflib writing the same frame rectangles and tables, read
// back from our file; the LZW stage alone; and a many-coloured animation that
// both sides must quantise), PNG encoding of a document frame against libpng, and JPEG
// encoding of the same frame against libjpeg-turbo.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/formats/gif_lzw_encoder.h"
#include "document/formats/gif_writer.h"
#include "document/formats/jpeg_encoder.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kFrames = 100;
constexpr int kWidth = 320, kHeight = 240;

// A sprite animation as icons, cursors and banners have: a patterned
// background of 96 colours, a ball of 24 shades moving across it and a
// blinking marker; under 256 colours in all, a small part changing per frame.
std::vector<std::unique_ptr<TPixels>> SpriteFrames() {
  std::vector<std::unique_ptr<TPixels>> frames;
  for (int f = 0; f < kFrames; ++f) {
    auto p = std::make_unique<TPixels>(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int band = ((x / 20) + (y / 15)) % 12, shade = (x + 2 * y) % 8;
        *p->PixelAt(x, y) =
            TBGRA{uint8_t(60 + band * 15), uint8_t(90 + shade * 12), uint8_t(200 - band * 10), 255};
      }
    const int cx = 30 + (f * 5) % (kWidth - 60), cy = 120 + int(60 * std::sin(f * 0.2));
    for (int y = -24; y < 24; ++y)
      for (int x = -24; x < 24; ++x) {
        const int d2 = x * x + y * y;
        if (d2 >= 24 * 24) continue;
        const int shade = d2 * 24 / (24 * 24);
        *p->PixelAt(cx + x, cy + y) =
            TBGRA{uint8_t(20 + shade * 4), uint8_t(40 + shade * 6), uint8_t(250 - shade * 5), 255};
      }
    if (f % 10 < 5)
      for (int y = 8; y < 20; ++y)
        for (int x = 290; x < 310; ++x) *p->PixelAt(x, y) = TBGRA{0, 0, 255, 255};
    frames.push_back(std::move(p));
  }
  return frames;
}

// Smooth colours over the whole frame, moving: thousands of colours each.
std::vector<std::unique_ptr<TPixels>> PhotoFrames(int width, int height) {
  std::vector<std::unique_ptr<TPixels>> frames;
  for (int f = 0; f < kFrames; ++f) {
    auto p = std::make_unique<TPixels>(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double v = std::sin((x + f * 2) * 0.04) * std::cos((y - f) * 0.05);
        *p->PixelAt(x, y) =
            TBGRA{uint8_t(128 + 120 * v), uint8_t(x * 255 / width), uint8_t(y * 255 / height), 255};
      }
    frames.push_back(std::move(p));
  }
  return frames;
}

std::unique_ptr<TImage> MakeImage(const std::vector<std::unique_ptr<TPixels>>& pictures) {
  auto image = std::make_unique<TImage>();
  auto* phase = new TPhase;
  for (const auto& picture : pictures) {
    auto* frame = new TFrame;
    frame->Setup(picture.get(), 0xFFFFFF, TPoint{0, 0}, nullptr);
    frame->Delay = 40;
    phase->InsertFrame(phase->GetFrameCount(), std::unique_ptr<TFrame>(frame));
  }
  image->InsertPhase(0, std::unique_ptr<TPhase>(phase));
  return image;
}

// Every frame as indices into one table of its colours (at most 256).
struct TIndexed {
  std::vector<Bytes> Frames;
  std::vector<GifColorType> Colors;
};

TIndexed Index(const std::vector<std::unique_ptr<TPixels>>& pictures) {
  TIndexed out;
  std::unordered_map<uint32_t, uint8_t> table;
  for (const auto& p : pictures) {
    Bytes indices(size_t(p->GetWidth()) * size_t(p->GetHeight()));
    for (int y = 0; y < p->GetHeight(); ++y)
      for (int x = 0; x < p->GetWidth(); ++x) {
        const TBGRA c = *p->PixelAt(x, y);
        auto [it, added] = table.emplace(c.Value() & 0xFFFFFF, uint8_t(table.size()));
        if (added) out.Colors.push_back(GifColorType{c.R, c.G, c.B});
        indices[size_t(y) * size_t(p->GetWidth()) + size_t(x)] = it->second;
      }
    out.Frames.push_back(std::move(indices));
  }
  out.Colors.resize(256);
  return out;
}

int AppendGif(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

// giflib's encoder: a looping animation of whole frames with one global
// table and a control extension per frame, as a giflib program writes it.
size_t EncodeGiflib(const std::vector<Bytes>& frames, const GifColorType* colors, int width, int height,
                    Bytes& out) {
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  ColorMapObject* map = GifMakeMapObject(256, colors);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  const uint8_t loop[3] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);
  for (const Bytes& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = 4;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    EGifPutLine(gif, const_cast<GifPixelType*>(f.data()), int(f.size()));
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out.size();
}

const std::vector<std::unique_ptr<TPixels>>& Sprites() {
  static const auto frames = SpriteFrames();
  return frames;
}

void GifEncodeOurs(benchmark::State& state) {
  const auto image = MakeImage(Sprites());
  TMemoryStream out;
  for (auto _ : state) {
    out.SetPosition(0);
    WriteGIF(*image, out);
  }
  state.counters["bytes"] = double(out.GetPosition());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

struct TGifSource {
  const Bytes* File;
  size_t Pos;
};

int ReadGif(GifFileType* gif, GifByteType* data, int size) {
  auto* r = static_cast<TGifSource*>(gif->UserData);
  const size_t n = std::min(size_t(size), r->File->size() - r->Pos);
  std::memcpy(data, r->File->data() + r->Pos, n);
  r->Pos += n;
  return int(n);
}

// giflib writing the frame rectangles, colour tables and control extensions
// of Saved (our file read back) again, so that both sides write the same
// pictures.
size_t ReencodeGiflib(GifFileType* saved, Bytes& out) {
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, saved->SWidth, saved->SHeight, saved->SColorResolution, saved->SBackGroundColor,
                    saved->SColorMap);
  const uint8_t loop[3] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);
  for (int f = 0; f < saved->ImageCount; ++f) {
    const SavedImage& image = saved->SavedImages[f];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(saved, f, &gcb);
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    const GifImageDesc& d = image.ImageDesc;
    EGifPutImageDesc(gif, d.Left, d.Top, d.Width, d.Height, false, d.ColorMap);
    EGifPutLine(gif, image.RasterBits, d.Width * d.Height);
  }
  EGifCloseFile(gif, &error);
  return out.size();
}

void GifEncodeGiflib(benchmark::State& state) {
  // Our file, read back by giflib outside the timing.
  const auto image = MakeImage(Sprites());
  TMemoryStream ours;
  WriteGIF(*image, ours);
  const Bytes file(ours.Memory(), ours.Memory() + ours.GetSize());
  TGifSource source{&file, 0};
  int error = 0;
  GifFileType* saved = DGifOpen(&source, ReadGif, &error);
  if (!saved || DGifSlurp(saved) != GIF_OK) {
    if (saved) DGifCloseFile(saved, &error);
    state.SkipWithError("giflib cannot read our file");
    return;
  }
  Bytes out;
  for (auto _ : state) ReencodeGiflib(saved, out);
  DGifCloseFile(saved, &error);
  state.counters["bytes"] = double(out.size());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

// The LZW stage alone, on the same whole frames of indices.
void GifLZWOurs(benchmark::State& state) {
  const TIndexed indexed = Index(Sprites());
  auto encoder = std::make_unique<TGIFLZWEncoder>();
  Bytes out;
  for (auto _ : state) {
    out.clear();
    for (const Bytes& f : indexed.Frames) encoder->Encode(f.data(), f.size(), 8, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * kWidth * kHeight);
}

void GifLZWGiflib(benchmark::State& state) {
  const TIndexed indexed = Index(Sprites());
  Bytes out;
  for (auto _ : state) EncodeGiflib(indexed.Frames, indexed.Colors.data(), kWidth, kHeight, out);
  state.counters["bytes"] = double(out.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * kWidth * kHeight);
}

// Many colours: both sides quantise every frame to 256 colours (ours: Wu's
// boxes with error diffusion; giflib: its median cut, GifQuantizeBuffer).
constexpr int kPhotoWidth = 160, kPhotoHeight = 120;

const std::vector<std::unique_ptr<TPixels>>& Photos() {
  static const auto frames = PhotoFrames(kPhotoWidth, kPhotoHeight);
  return frames;
}

void GifPhotoOurs(benchmark::State& state) {
  const auto image = MakeImage(Photos());
  TMemoryStream out;
  for (auto _ : state) {
    out.SetPosition(0);
    WriteGIF(*image, out);
  }
  state.counters["bytes"] = double(out.GetPosition());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

void GifPhotoGiflib(benchmark::State& state) {
  // giflib takes separate red, green and blue planes: made outside the timing.
  const size_t n = size_t(kPhotoWidth) * kPhotoHeight;
  std::vector<Bytes> planes;
  for (const auto& p : Photos()) {
    Bytes rgb(n * 3);
    for (int y = 0; y < kPhotoHeight; ++y)
      for (int x = 0; x < kPhotoWidth; ++x) {
        const TBGRA c = *p->PixelAt(x, y);
        const size_t i = size_t(y) * kPhotoWidth + size_t(x);
        rgb[i] = c.R, rgb[n + i] = c.G, rgb[2 * n + i] = c.B;
      }
    planes.push_back(std::move(rgb));
  }
  Bytes out;
  for (auto _ : state) {
    out.clear();
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kPhotoWidth, kPhotoHeight, 8, 0, nullptr);
    Bytes indices(n);
    GifColorType colors[256];
    for (Bytes& rgb : planes) {
      int size = 256;
      GifQuantizeBuffer(kPhotoWidth, kPhotoHeight, &size, rgb.data(), rgb.data() + n, rgb.data() + 2 * n,
                        indices.data(), colors);
      ColorMapObject* map = GifMakeMapObject(256, colors);
      GraphicsControlBlock gcb{};
      gcb.DelayTime = 4;
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
      EGifPutImageDesc(gif, 0, 0, kPhotoWidth, kPhotoHeight, false, map);
      EGifPutLine(gif, indices.data(), int(n));
      GifFreeMapObject(map);
    }
    EGifCloseFile(gif, &error);
  }
  state.counters["bytes"] = double(out.size());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

// PNG: a 1024 x 768 frame with alpha (a painted picture on a transparent
// ground), ours as a document frame is written (TPixels to TPNGImage, then
// SaveToStream, level 7 with the Sub filter), libpng from the same rows
// (blue-green-red-alpha through png_set_bgr) with the same level and filter.
constexpr int kPngWidth = 1024, kPngHeight = 768;

const TPixels& PngPicture() {
  static const std::unique_ptr<TPixels> picture = [] {
    auto p = std::make_unique<TPixels>(kPngWidth, kPngHeight);
    uint32_t seed = 3;
    for (int y = 0; y < kPngHeight; ++y)
      for (int x = 0; x < kPngWidth; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const double dx = x - kPngWidth / 2.0, dy = y - kPngHeight / 2.0;
        const double r = std::sqrt(dx * dx + dy * dy);
        const int noise = int(seed >> 29) - 4;
        const uint8_t alpha = r < 300 ? 255 : (r < 340 ? uint8_t(255 * (340 - r) / 40) : 0);
        *p->PixelAt(x, y) =
            alpha == 0 ? TBGRA{0, 0, 0, 0}
                       : TBGRA{uint8_t(std::clamp(int(120 + 80 * std::sin(x * 0.01)) + noise, 0, 255)),
                               uint8_t(std::clamp(int(100 + y * 0.15) + noise, 0, 255)),
                               uint8_t(std::clamp(int(200 - r * 0.3) + noise, 0, 255)), alpha};
      }
    return p;
  }();
  return *picture;
}

void PngEncodeOurs(benchmark::State& state) {
  const TPixels& picture = PngPicture();
  TMemoryStream out;
  for (auto _ : state) {
    TPNGImage png;
    AssignPixelsToPNG(picture, png);
    out.SetPosition(0);
    png.SaveToStream(out);
  }
  state.counters["bytes"] = double(out.GetPosition());
  state.SetBytesProcessed(int64_t(state.iterations()) * kPngWidth * kPngHeight * 4);
}

void AppendPng(png_structp p, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + size);
}
void NoFlush(png_structp) {}

void PngEncodeLibpng(benchmark::State& state) {
  const TPixels& picture = PngPicture();
  std::vector<png_bytep> rows(kPngHeight);
  for (int y = 0; y < kPngHeight; ++y) rows[size_t(y)] = picture.ScanLine(y);
  Bytes out;
  for (auto _ : state) {
    out.clear();
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (setjmp(png_jmpbuf(p))) {
      png_destroy_write_struct(&p, &info);
      state.SkipWithError("libpng failed");
      return;
    }
    png_set_write_fn(p, &out, AppendPng, NoFlush);
    png_set_IHDR(p, info, kPngWidth, kPngHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(p, 0, PNG_FILTER_SUB);
    png_set_compression_level(p, 7);
    png_write_info(p, info);
    png_set_bgr(p);
    png_write_image(p, rows.data());
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
  }
  state.counters["bytes"] = double(out.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * kPngWidth * kPngHeight * 4);
}

// JPEG at quality 90 without chroma subsampling, as ours writes: libjpeg-turbo
// from the same blue-green-red-alpha rows (JCS_EXT_BGRA), its default
// integer DCT and standard Huffman tables.
void JpegEncodeOurs(benchmark::State& state) {
  const TPixels& picture = PngPicture();
  TMemoryStream out;
  for (auto _ : state) {
    out.SetPosition(0);
    WriteJPEG(picture, 90, out);
  }
  state.counters["bytes"] = double(out.GetPosition());
  state.SetBytesProcessed(int64_t(state.iterations()) * kPngWidth * kPngHeight * 4);
}

void JpegEncodeLibjpeg(benchmark::State& state) {
  const TPixels& picture = PngPicture();
  unsigned long size = 0;
  for (auto _ : state) {
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = kPngWidth;
    c.image_height = kPngHeight;
    c.input_components = 4;
    c.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = picture.ScanLine(int32_t(c.next_scanline));
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    benchmark::DoNotOptimize(buffer);
    free(buffer);
  }
  state.counters["bytes"] = double(size);
  state.SetBytesProcessed(int64_t(state.iterations()) * kPngWidth * kPngHeight * 4);
}

}  // namespace

BENCHMARK(GifEncodeOurs)->Name("GIFEncode100Frames/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(GifEncodeGiflib)->Name("GIFEncode100Frames/giflib")->Unit(benchmark::kMillisecond);
BENCHMARK(GifLZWOurs)->Name("GIFLZW100Frames/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(GifLZWGiflib)->Name("GIFLZW100Frames/giflib")->Unit(benchmark::kMillisecond);
BENCHMARK(GifPhotoOurs)->Name("GIFEncode100FramesQuantised/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(GifPhotoGiflib)->Name("GIFEncode100FramesQuantised/giflib")->Unit(benchmark::kMillisecond);
BENCHMARK(PngEncodeOurs)->Name("PNGEncode/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PngEncodeLibpng)->Name("PNGEncode/libpng")->Unit(benchmark::kMillisecond);
BENCHMARK(JpegEncodeOurs)->Name("JPEGEncode/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(JpegEncodeLibjpeg)->Name("JPEGEncode/libjpeg")->Unit(benchmark::kMillisecond);
