// What the stamp browser costs the interface: one thumbnail (a 4000 x 3000
// JPEG stamp: decode, shrink to 128 x 96), the longest tick of the ticker
// while a folder of large JPEG, PNG and GIF stamps renders, the JPEG decode
// at 1/2, 1/4 and 1/8 size, and the repaint of a full browser (3 x 4 cells
// of loaded thumbnails into a 416 x 400 picture). References: the same file
// read from disk and decoded by libjpeg-turbo at full size and at 1/8 (its
// own scaled decode, the same work as ours), each averaged down to the
// thumbnail by pixman's box filter; libjpeg-turbo's scaled decodes; pixman
// compositing the same twelve thumbnails.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <pixman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/reference_jpeg.h"
#include "controls/stamp_browser.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/formats/jpeg_decoder.h"
#include "document/images.h"
#include "document/phases.h"
#include "platform/streams.h"
#include "foundation/geometry.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/text_tables.h"
#include "foundation/timers.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kWidth = 4000, kHeight = 3000;

// A photo-like picture: smooth gradients with a ripple, encoded at quality 90.
std::vector<uint8_t> EncodeJpeg() {
  std::vector<uint8_t> rgb(size_t(kWidth) * 3);
  return EncodeReferenceJpeg(kWidth, kHeight, [&](int y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      rgb[size_t(x) * 3] = uint8_t(x * 255 / kWidth);
      rgb[size_t(x) * 3 + 1] = uint8_t(y * 255 / kHeight);
      rgb[size_t(x) * 3 + 2] = uint8_t(128 + ((x ^ y) & 63));
    }
    return rgb.data();
  });
}

struct TBenchFolder {
  fs::path Root;
  std::string File;
  std::vector<uint8_t> Jpeg;
  TBenchFolder() {
    InitializeTextTables();
    InitializeForms();
    InitializeAppearance();
    InitializeTimers();
    Root = fs::temp_directory_path() / ("pictavo_stamp_bench_" + std::to_string(::getpid()));
    fs::create_directories(Root);
    Jpeg = EncodeJpeg();
    File = (Root / "photo.jpg").string();
    std::ofstream(File, std::ios::binary)
        .write(reinterpret_cast<const char*>(Jpeg.data()), std::streamsize(Jpeg.size()));
  }
  ~TBenchFolder() { fs::remove_all(Root); }
};

TBenchFolder& Bench() {
  static TBenchFolder bench;
  return bench;
}

void RenderStepOurs(benchmark::State& state) {
  const std::string& file = Bench().File;
  for (auto _ : state) {
    TStampBrowserItem item(file);
    item.Load();
    benchmark::DoNotOptimize(item.Thumbnail->Width);
  }
}

// libjpeg-turbo's decode of the file at 1 / Denom into BGRA; Fancy: its
// smooth chroma upsampling (else replicated chroma, as ours).
std::vector<uint32_t> DecodeLibjpeg(const std::vector<uint8_t>& file, int denom, bool fancy, int& w, int& h) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGRA;
  d.do_fancy_upsampling = fancy ? TRUE : FALSE;
  d.scale_num = 1;
  d.scale_denom = unsigned(denom);
  jpeg_start_decompress(&d);
  w = int(d.output_width), h = int(d.output_height);
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(&pixels[size_t(d.output_scanline) * size_t(w)]);
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return pixels;
}

// The file read from disk, as ours reads it for every thumbnail.
std::vector<uint8_t> ReadFileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file read, decoded at 1 / Denom, then averaged down to the thumbnail
// with pixman's box filter (an area average, as ours shrinks).
void RenderStepLibjpeg(benchmark::State& state, int denom) {
  const std::string& name = Bench().File;
  for (auto _ : state) {
    const std::vector<uint8_t> file = ReadFileBytes(name);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = DecodeLibjpeg(file, denom, false, w, h);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4);
    std::vector<uint32_t> thumb(128 * 96);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 128, 96, thumb.data(), 128 * 4);
    const double sx = double(w) / 128, sy = double(h) / 96;
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
    pixman_image_set_transform(src, &t);
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 0, 0);
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    free(params);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, 128, 96);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    benchmark::DoNotOptimize(thumb.data());
  }
}

// Decodes at 1 / Denom: ours asks for the box that 1 / Denom covers exactly.
void ReducedDecodeOurs(benchmark::State& state, int denom) {
  const std::vector<uint8_t>& file = Bench().Jpeg;
  for (auto _ : state) {
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), int32_t(file.size()));
    stream.SetPosition(0);
    TPixels pixels;
    LoadJPegPixels(stream, pixels, kWidth / denom, kHeight / denom);
    benchmark::DoNotOptimize(pixels.Width);
  }
}

void ReducedDecodeLibjpeg(benchmark::State& state, int denom) {
  const std::vector<uint8_t>& file = Bench().Jpeg;
  for (auto _ : state) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = DecodeLibjpeg(file, denom, false, w, h);
    benchmark::DoNotOptimize(pixels.data());
  }
}

// A folder of large stamps: two 4000 x 3000 JPEG photographs, two 3000 x 2000
// PNG pictures and two 2048 x 2048 GIF pictures, written once.
struct TLargeFolder {
  std::string Folder;
  TLargeFolder() {
    Folder = (Bench().Root / "large").string() + "/";
    fs::create_directories(Folder);
    std::ofstream(Folder + "photo1.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(Bench().Jpeg.data()), std::streamsize(Bench().Jpeg.size()));
    fs::copy_file(Folder + "photo1.jpg", Folder + "photo2.jpg");
    auto save = [&](int32_t w, int32_t h, const std::string& name) {
      TPixels picture(w, h);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          *picture.PixelAt(x, y) = TBGRA{uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x ^ y) & 0xC0), 255};
      TImages list(false);
      list.NewImage(0, true, true, nfBlank);
      list.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(&picture, 0xFFFFFF, TPoint{0, 0}, nullptr);
      list.SetImageSelection(TRangeSelection{0, 1, 0});
      list.SaveToFile(Folder + name, false);
    };
    save(3000, 2000, "picture1.png");
    save(3000, 2000, "picture2.png");
    save(2048, 2048, "picture1.gif");
    save(2048, 2048, "picture2.gif");
  }
};

TLargeFolder& Large() {
  static TLargeFolder large;
  return large;
}

// The ticker's ticks while the folder renders, one every millisecond: the
// reported time is the longest tick (the interface is stalled that long).
void LongestTickOurs(benchmark::State& state) {
  TLargeFolder& large = Large();
  static std::unique_ptr<TForm> form;
  if (!form) {
    InitializeStampBrowsers();
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 600, 500);
  }
  StampsFolder = large.Folder;
  UserStampsFolder = "";
  double longestSeen = 0;
  for (auto _ : state) {
    auto* browser = new TStampBrowser(form.get());
    browser->SetBounds(0, 0, 3 * 132 + 16 + 4, 2 * 100 + 4);
    browser->SetParent(form.get());
    browser->HandleNeeded();
    double longest = 0;
    while (browser->IsRendering) {
      const auto start = std::chrono::steady_clock::now();
      browser->RenderStep();
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.SetIterationTime(longest);
    longestSeen = std::max(longestSeen, longest);
    delete browser;
  }
  state.counters["longest_ms"] = longestSeen * 1000;
}

// The same folder with each thumbnail made inside the tick from the whole
// picture, as the browser did before its worker: the file's first picture
// read in full (LoadFileAsGraphic), then the smooth shrink to the cell.
void LongestTickInTheTick(benchmark::State& state) {
  TLargeFolder& large = Large();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(large.Folder)) files.push_back(entry.path().string());
  double longestSeen = 0;
  for (auto _ : state) {
    double longest = 0;
    for (const std::string& file : files) {
      const auto start = std::chrono::steady_clock::now();
      std::unique_ptr<TGraphic> graphic(LoadFileAsGraphic(file));
      TPixels whole;
      whole.Assign(graphic.get());
      int32_t w = 0, h = 0;
      ShrinkSize(whole.Width, whole.Height, 128, 96, w, h);
      TPixels thumb(w, h);
      thumb.Clear();
      thumb.StretchDraw({0, 0, w, h}, &whole, true);
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetIterationTime(longest);
    longestSeen = std::max(longestSeen, longest);
  }
  state.counters["longest_ms"] = longestSeen * 1000;
}

// Twelve loaded 128 x 96 thumbnails in a browser 3 cells wide and 4 high.
struct TFullBrowser {
  std::unique_ptr<TForm> Form;
  TStampBrowser* Browser = nullptr;
  TFullBrowser() {
    Bench();
    StampsFolder = (Bench().Root / "stamps").string() + "/";
    UserStampsFolder = "";
    fs::create_directories(StampsFolder);
    for (int32_t i = 0; i < 12; ++i) {
      TPixels p(256, 192);
      p.Fill({uint8_t(20 * i), 120, 200, 255});
      p.FillRect({40, 40, 200, 150}, {250, 250, 20, 160});
      p.SaveToFile(StampsFolder + "s" + std::to_string(i) + ".bmp");
    }
    InitializeStampBrowsers();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 600, 500);
    Browser = new TStampBrowser(Form.get());
    Browser->SetBounds(0, 0, 3 * 132 + 16 + 4, 4 * 100 + 4);
    Browser->SetParent(Form.get());
    Browser->HandleNeeded();
    for (int32_t i = 0; i < Browser->Count(); ++i) Browser->GetItem(i)->GetThumbnail();
    Browser->StopRendering();
  }
};

TFullBrowser& Full() {
  static TFullBrowser full;
  return full;
}

void RepaintOurs(benchmark::State& state) {
  TStampBrowser* b = Full().Browser;
  TPixels buffer(b->ClientWidth(), b->ClientHeight());
  for (auto _ : state) {
    b->PaintClient(&buffer);
    benchmark::DoNotOptimize(buffer.PixelAt(0, 0));
  }
  state.counters["cells"] = b->Count();
}

void RepaintPixman(benchmark::State& state) {
  TStampBrowser* b = Full().Browser;
  const int32_t w = b->ClientWidth(), h = b->ClientHeight();
  std::vector<uint32_t> target(size_t(w) * size_t(h));
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, target.data(), w * 4);
  std::vector<pixman_image_t*> thumbs;
  std::vector<std::vector<uint32_t>> bits;
  for (int32_t i = 0; i < b->Count(); ++i) {
    TPixels* t = b->GetItem(i)->Thumbnail.get();
    bits.emplace_back(size_t(t->Width) * size_t(t->Height));
    for (int32_t y = 0; y < t->Height; ++y)
      for (int32_t x = 0; x < t->Width; ++x) {
        const TBGRA p = *t->PixelAt(x, y);
        const uint32_t a = p.A;
        bits.back()[size_t(y) * size_t(t->Width) + size_t(x)] =
            (a << 24) | ((p.R * a / 255) << 16) | ((p.G * a / 255) << 8) | (p.B * a / 255);
      }
    thumbs.push_back(
        pixman_image_create_bits(PIXMAN_a8r8g8b8, t->Width, t->Height, bits.back().data(), t->Width * 4));
  }
  pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  pixman_image_t* fill = pixman_image_create_solid_fill(&white);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    for (int32_t i = 0; i < b->Count(); ++i) {
      const TRect& c = b->GetItem(i)->CellRect;
      TPixels* t = b->GetItem(i)->Thumbnail.get();
      pixman_image_composite32(PIXMAN_OP_OVER, thumbs[size_t(i)], nullptr, dst, 0, 0, 0, 0,
                               (c.Left + c.Right) / 2 - t->Width / 2, (c.Top + c.Bottom) / 2 - t->Height / 2,
                               t->Width, t->Height);
    }
    benchmark::DoNotOptimize(target.data());
  }
  for (auto* t : thumbs) pixman_image_unref(t);
  pixman_image_unref(fill);
  pixman_image_unref(dst);
}

}  // namespace

BENCHMARK(RenderStepOurs)->Name("StampRenderStep/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderStepLibjpeg, full, 1)->Name("StampRenderStep/libjpeg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderStepLibjpeg, eighth, 8)
    ->Name("StampRenderStep/libjpeg-scaled")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LongestTickOurs)
    ->Name("StampBrowserLongestTick/ours")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LongestTickInTheTick)
    ->Name("StampBrowserLongestTick/in-tick")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReducedDecodeOurs, half, 2)->Name("JpegReducedDecode/ours/2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReducedDecodeLibjpeg, half, 2)
    ->Name("JpegReducedDecode/libjpeg/2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReducedDecodeOurs, quarter, 4)->Name("JpegReducedDecode/ours/4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReducedDecodeLibjpeg, quarter, 4)
    ->Name("JpegReducedDecode/libjpeg/4")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReducedDecodeOurs, eighth, 8)->Name("JpegReducedDecode/ours/8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReducedDecodeLibjpeg, eighth, 8)
    ->Name("JpegReducedDecode/libjpeg/8")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintOurs)->Name("StampBrowserRepaint/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintPixman)->Name("StampBrowserRepaint/pixman")->Unit(benchmark::kMicrosecond);
