// The picture writers against the libraries a program would otherwise use:
// GIF encoding of a 100-frame animation against giflib's encoder (the whole
// writer against a giflib program that finds each frame's changed rectangle
// and colour table the same way; the LZW stage alone; and a many-coloured
// animation that both sides must quantise), PNG encoding of a document frame
// against libpng, and JPEG encoding of the same frame against libjpeg-turbo.
// Before timing, each pair's check reads the written files back with the
// reference library and compares them with the pictures written.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/support/bench_check.h"
#include "bench/support/reference_decoders.h"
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

// A frame's control extension: its disposal, delay and transparent index.
void PutControl(GifFileType* gif, int disposal, int delay, int transparent) {
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = disposal;
  gcb.DelayTime = delay;
  gcb.TransparentColor = transparent;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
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
    PutControl(gif, DISPOSE_DO_NOT, 4, NO_TRANSPARENT_COLOR);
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

// Row Y of Picture (top first) as 0xAARRGGBB values.
const uint32_t* PictureRow(const TPixels& picture, int y) {
  return reinterpret_cast<const uint32_t*>(picture.ScanLine(y));
}

// The composed frames of File, read back by giflib, against Pictures: how
// many pixels differ (the pictures are opaque, so each must show its colour)
// and the mean difference per channel; false when giflib cannot read it or a
// size differs.
struct TGifDifference {
  int64_t Pixels = 0;
  double MeanPerChannel = 0;
};

bool CompareGifFrames(const Bytes& file, const std::vector<std::unique_ptr<TPixels>>& pictures,
                      TGifDifference& difference) {
  int width = 0, height = 0;
  std::vector<std::vector<uint32_t>> frames;
  if (!reference_decoders::DecodeGifFrames(file, width, height, frames) || frames.size() != pictures.size())
    return false;
  double sum = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    const TPixels& p = *pictures[f];
    if (p.GetWidth() != width || p.GetHeight() != height) return false;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t a = frames[f][size_t(y) * size_t(width) + size_t(x)], b = PictureRow(p, y)[x] | 0xFF000000u;
        difference.Pixels += a != b;
        for (int shift = 0; shift < 24; shift += 8) sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
      }
  }
  difference.MeanPerChannel = sum / (double(frames.size()) * width * height * 3);
  return true;
}

Bytes StreamBytes(TMemoryStream& stream) {
  return Bytes(stream.Memory(), stream.Memory() + stream.GetPosition());
}

size_t EncodeChangesGiflib(const std::vector<std::unique_ptr<TPixels>>& frames, Bytes& out);

// Once: our file and giflib's read back by giflib, every frame against its picture.
void CheckGifEncode() {
  if (!FirstCheck("GIFEncode100Frames")) return;
  const auto image = MakeImage(Sprites());
  TMemoryStream stream;
  WriteGIF(*image, stream);
  Bytes theirs;
  EncodeChangesGiflib(Sprites(), theirs);
  auto said = [](const Bytes& file) {
    TGifDifference d;
    if (!CompareGifFrames(file, Sprites(), d)) return std::string("FAILED: giflib cannot read it");
    return d.Pixels == 0 ? std::string("same pixels") : "FAILED: " + std::to_string(d.Pixels) + " pixels differ";
  };
  ReportCheck("GIFEncode100Frames", "read back by giflib, all " + std::to_string(kFrames) +
                                        " frames against the pictures: ours " + said(StreamBytes(stream)) +
                                        ", giflib's " + said(theirs));
}

void GifEncodeOurs(benchmark::State& state) {
  CheckGifEncode();
  const auto image = MakeImage(Sprites());
  TMemoryStream out;
  for (auto _ : state) {
    out.SetPosition(0);
    WriteGIF(*image, out);
  }
  state.counters["bytes"] = double(out.GetPosition());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

// The exact colour table of a frame's changed pixels, looked up through a
// small open-addressed hash, as a giflib program would keep one.
class TExactTable {
 public:
  void Clear() {
    std::fill(std::begin(FSlots), std::end(FSlots), int16_t(-1));
    Count = 0;
  }
  // The index of Rgb (0xRRGGBB), added when new; -1 past 255 colours.
  int Find(uint32_t rgb) {
    for (uint32_t h = (rgb * 2654435761u) >> 22;; h = (h + 1) & (Size - 1)) {
      if (FSlots[h] < 0) {
        if (Count >= 255) return -1;
        FKeys[h] = rgb;
        FSlots[h] = int16_t(Count);
        Colors[Count] = GifColorType{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
        return Count++;
      }
      if (FKeys[h] == rgb) return FSlots[h];
    }
  }
  GifColorType Colors[256] = {};
  int Count = 0;

 private:
  static constexpr uint32_t Size = 1024;
  uint32_t FKeys[Size] = {};
  int16_t FSlots[Size] = {};
};

// The rectangle where Frame differs from Previous, [Left, Right) x [Top,
// Bottom); empty (Top == Bottom) when nothing changed.
struct TChange {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

TChange ChangedRectangle(const TPixels& frame, const TPixels& previous) {
  auto rowDiffers = [&](int y) { return std::memcmp(PictureRow(frame, y), PictureRow(previous, y), kWidth * 4) != 0; };
  TChange c;
  while (c.Top < kHeight && !rowDiffers(c.Top)) ++c.Top;
  c.Bottom = kHeight;
  while (c.Bottom > c.Top && !rowDiffers(c.Bottom - 1)) --c.Bottom;
  c.Left = kWidth;
  for (int y = c.Top; y < c.Bottom; ++y) {
    const uint32_t *a = PictureRow(frame, y), *b = PictureRow(previous, y);
    int x = 0;
    while (x < c.Left && a[x] == b[x]) ++x;
    c.Left = x;
    x = kWidth;
    while (x > c.Right && a[x - 1] == b[x - 1]) --x;
    c.Right = x;
  }
  return c;
}

// giflib's side of the whole writer, from the same 32-bit frames: each
// frame's rectangle of pixels that differ from the frame before (the first
// whole), the exact table of its colours with unchanged pixels transparent,
// and giflib's encoder. The pictures are opaque and have under 256 colours,
// so no alpha or quantising step is needed.
size_t EncodeChangesGiflib(const std::vector<std::unique_ptr<TPixels>>& frames, Bytes& out) {
  out.clear();
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, nullptr);
  const uint8_t loop[3] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);
  TExactTable table;
  Bytes indices;
  const TPixels* previous = nullptr;
  for (const auto& frame : frames) {
    TChange c{0, 0, kWidth, kHeight};
    if (previous) c = ChangedRectangle(*frame, *previous);
    if (c.Top == c.Bottom) c = TChange{0, 0, 1, 1};  // nothing changed: one unchanged pixel
    const int w = c.Right - c.Left, h = c.Bottom - c.Top;
    indices.resize(size_t(w) * size_t(h));
    table.Clear();
    constexpr uint8_t kUnchanged = 255;
    bool anyUnchanged = false;
    for (int y = 0; y < h; ++y) {
      const uint32_t* p = PictureRow(*frame, c.Top + y) + c.Left;
      const uint32_t* q = previous ? PictureRow(*previous, c.Top + y) + c.Left : nullptr;
      uint8_t* to = indices.data() + size_t(y) * size_t(w);
      for (int x = 0; x < w; ++x) {
        const bool same = q && p[x] == q[x];
        anyUnchanged |= same;
        to[x] = same ? kUnchanged : uint8_t(table.Find(p[x] & 0xFFFFFF));
      }
    }
    const int transparent = anyUnchanged ? table.Count : -1;
    if (anyUnchanged && transparent != kUnchanged)
      for (uint8_t& i : indices) i = i == kUnchanged ? uint8_t(transparent) : i;
    int size = 2;
    while (size < table.Count + (anyUnchanged ? 1 : 0)) size *= 2;
    ColorMapObject* map = GifMakeMapObject(size, table.Colors);
    PutControl(gif, DISPOSE_DO_NOT, 4, anyUnchanged ? transparent : NO_TRANSPARENT_COLOR);
    EGifPutImageDesc(gif, c.Left, c.Top, w, h, false, map);
    EGifPutLine(gif, indices.data(), w * h);
    GifFreeMapObject(map);
    previous = frame.get();
  }
  EGifCloseFile(gif, &error);
  return out.size();
}

void GifEncodeGiflib(benchmark::State& state) {
  Bytes out;
  for (auto _ : state) EncodeChangesGiflib(Sprites(), out);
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

std::vector<Bytes> PhotoPlanes();
void EncodeQuantisedGiflib(std::vector<Bytes>& planes, Bytes& out);

// Once: both files read back by giflib; the quantised frames' mean
// difference from the pictures.
void CheckGifQuantised() {
  if (!FirstCheck("GIFEncode100FramesQuantised")) return;
  const auto image = MakeImage(Photos());
  TMemoryStream stream;
  WriteGIF(*image, stream);
  std::vector<Bytes> planes = PhotoPlanes();
  Bytes theirs;
  EncodeQuantisedGiflib(planes, theirs);
  TGifDifference ours, reference;
  const bool read = CompareGifFrames(StreamBytes(stream), Photos(), ours) && CompareGifFrames(theirs, Photos(), reference);
  char text[200];
  std::snprintf(text, sizeof text,
                "read back by giflib, mean difference per channel from the pictures: ours %.2f, giflib's %.2f%s",
                ours.MeanPerChannel, reference.MeanPerChannel, read ? "" : " (FAILED: giflib cannot read a file)");
  ReportCheck("GIFEncode100FramesQuantised", text);
}

void GifPhotoOurs(benchmark::State& state) {
  CheckGifQuantised();
  const auto image = MakeImage(Photos());
  TMemoryStream out;
  for (auto _ : state) {
    out.SetPosition(0);
    WriteGIF(*image, out);
  }
  state.counters["bytes"] = double(out.GetPosition());
  state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}

// giflib takes separate red, green and blue planes: made outside the timing.
std::vector<Bytes> PhotoPlanes() {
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
  return planes;
}

void EncodeQuantisedGiflib(std::vector<Bytes>& planes, Bytes& out) {
  const size_t n = size_t(kPhotoWidth) * kPhotoHeight;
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
    PutControl(gif, DISPOSAL_UNSPECIFIED, 4, NO_TRANSPARENT_COLOR);
    EGifPutImageDesc(gif, 0, 0, kPhotoWidth, kPhotoHeight, false, map);
    EGifPutLine(gif, indices.data(), int(n));
    GifFreeMapObject(map);
  }
  EGifCloseFile(gif, &error);
}

void GifPhotoGiflib(benchmark::State& state) {
  std::vector<Bytes> planes = PhotoPlanes();
  Bytes out;
  for (auto _ : state) EncodeQuantisedGiflib(planes, out);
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

void EncodePngOurs(const TPixels& picture, TMemoryStream& out) {
  TPNGImage png;
  AssignPixelsToPNG(picture, png);
  out.SetPosition(0);
  png.SaveToStream(out);
}

void AppendPng(png_structp p, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + size);
}
void NoFlush(png_structp) {}

// libpng with our writer's settings: level 7, the Sub filter on every row and
// zlib's default strategy (libpng would pick Z_FILTERED for filtered rows).
bool EncodePngLibpng(const TPixels& picture, const std::vector<png_bytep>& rows, Bytes& out) {
  out.clear();
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    return false;
  }
  png_set_write_fn(p, &out, AppendPng, NoFlush);
  png_set_IHDR(p, info, png_uint_32(picture.GetWidth()), png_uint_32(picture.GetHeight()), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(p, 0, PNG_FILTER_SUB);
  png_set_compression_level(p, 7);
  png_set_compression_strategy(p, Z_DEFAULT_STRATEGY);
  png_write_info(p, info);
  png_set_bgr(p);
  png_write_image(p, const_cast<png_bytepp>(rows.data()));
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return true;
}

std::vector<png_bytep> PictureRows(const TPixels& picture) {
  std::vector<png_bytep> rows(size_t(picture.GetHeight()));
  for (int y = 0; y < picture.GetHeight(); ++y) rows[size_t(y)] = const_cast<uint8_t*>(picture.ScanLine(y));
  return rows;
}

// How many bytes of File, read back by libpng as blue-green-red-alpha rows,
// differ from Picture's; -1 when libpng cannot read it or the size differs.
int64_t PngBytesDiffering(const Bytes& file, const TPixels& picture) {
  int width = 0, height = 0;
  Bytes pixels;
  if (!reference_decoders::DecodePngBgra(file, width, height, pixels) || width != picture.GetWidth() ||
      height != picture.GetHeight())
    return -1;
  int64_t differing = 0;
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < size_t(width) * 4; ++i)
      differing += pixels[size_t(y) * size_t(width) * 4 + i] != picture.ScanLine(y)[i];
  return differing;
}

void CheckPngEncode() {
  if (!FirstCheck("PNGEncode")) return;
  const TPixels& picture = PngPicture();
  TMemoryStream stream;
  EncodePngOurs(picture, stream);
  Bytes theirs;
  EncodePngLibpng(picture, PictureRows(picture), theirs);
  const int64_t ours = PngBytesDiffering(StreamBytes(stream), picture), reference = PngBytesDiffering(theirs, picture);
  auto said = [](int64_t n) {
    return n < 0 ? std::string("FAILED: libpng cannot read it") : n == 0 ? std::string("same bytes")
                                                                       : "FAILED: " + std::to_string(n) + " bytes differ";
  };
  ReportCheck("PNGEncode", "read back by libpng against the picture: ours " + said(ours) + ", libpng's " + said(reference));
}

void PngEncodeOurs(benchmark::State& state) {
  CheckPngEncode();
  const TPixels& picture = PngPicture();
  TMemoryStream out;
  for (auto _ : state) EncodePngOurs(picture, out);
  state.counters["bytes"] = double(out.GetPosition());
  state.SetBytesProcessed(int64_t(state.iterations()) * kPngWidth * kPngHeight * 4);
}

void PngEncodeLibpng(benchmark::State& state) {
  const TPixels& picture = PngPicture();
  const std::vector<png_bytep> rows = PictureRows(picture);
  Bytes out;
  for (auto _ : state)
    if (!EncodePngLibpng(picture, rows, out)) {
      state.SkipWithError("libpng failed");
      return;
    }
  state.counters["bytes"] = double(out.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * kPngWidth * kPngHeight * 4);
}

// JPEG at quality 90 without chroma subsampling, as ours writes: libjpeg-turbo
// from the same blue-green-red-alpha rows (JCS_EXT_BGRA), its default
// integer DCT and standard Huffman tables.
void EncodeJpegLibjpeg(const TPixels& picture, Bytes& out) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(picture.GetWidth());
  c.image_height = JDIMENSION(picture.GetHeight());
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(picture.ScanLine(int32_t(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  out.assign(buffer, buffer + size);
  free(buffer);
}

// File read back by libjpeg-turbo against Picture's colour: the largest
// channel difference and the mean one; false when it cannot be read.
bool JpegErrors(const Bytes& file, const TPixels& picture, int& largest, double& mean) {
  int width = 0, height = 0;
  Bytes rgb;
  if (!reference_decoders::DecodeJpegRgb(file, width, height, rgb) || width != picture.GetWidth() ||
      height != picture.GetHeight())
    return false;
  largest = 0;
  double sum = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = picture.ScanLine(y) + size_t(x) * 4;
      const uint8_t* q = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
      for (int i = 0; i < 3; ++i) {
        const int d = std::abs(int(p[2 - i]) - int(q[i]));
        largest = std::max(largest, d);
        sum += d;
      }
    }
  mean = sum / (double(width) * height * 3);
  return true;
}

void CheckJpegEncode() {
  if (!FirstCheck("JPEGEncode")) return;
  const TPixels& picture = PngPicture();
  TMemoryStream stream;
  WriteJPEG(picture, 90, stream);
  Bytes theirs;
  EncodeJpegLibjpeg(picture, theirs);
  int oursLargest = 0, theirsLargest = 0;
  double oursMean = 0, theirsMean = 0;
  if (!JpegErrors(StreamBytes(stream), picture, oursLargest, oursMean) ||
      !JpegErrors(theirs, picture, theirsLargest, theirsMean)) {
    ReportCheck("JPEGEncode", "FAILED: libjpeg-turbo cannot read a file");
    return;
  }
  char text[200];
  std::snprintf(text, sizeof text,
                "read back by libjpeg-turbo against the picture: ours largest difference %d, mean %.3f; "
                "libjpeg-turbo's largest %d, mean %.3f",
                oursLargest, oursMean, theirsLargest, theirsMean);
  ReportCheck("JPEGEncode", text);
}

void JpegEncodeOurs(benchmark::State& state) {
  CheckJpegEncode();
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
  Bytes out;
  for (auto _ : state) {
    EncodeJpegLibjpeg(picture, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(out.size());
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
