// The first stroke on a fresh picture: the time from the mouse press on the
// drawing area to the first dab painted and refreshed, with a real felt pen
// (the stroke builds in a layer) and a real watercolour brush (a layer and an
// underlay), on square pictures of 1024, 2048 and 4096 pixels. Every
// iteration opens a new picture and hands the painter over afresh, so that
// nothing of the stroke before is kept: what the user meets at the first
// press on a newly opened picture (the memory the last one freed is given
// back to the system first). Prints "FirstStroke/<size> <N> ms" (felt pen,
// median over the iterations), the same for the watercolour as
// "FirstStrokeWet/<size>", for the felt pen with a paper texture chosen
// just before as "FirstStrokeTextured/<size>" and with a motif chosen just
// before as "FirstStrokeMotif/<size>".
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brushes/bristle_nibs.h"
#include "brushes/editor.h"
#include "brushes/medium_painters.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "brushes/textured_nibs.h"
#include "canvas/area.h"
#include "canvas/free_hand_tasks.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/geometry.h"
#include "platform/forms.h"
#include "platform/streams.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "tests/canvas/area_host.h"

namespace {

constexpr int32_t kClientWidth = 1000, kClientHeight = 700;

struct TBenchArea {
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TFreeHandCurveTask> Task;

  TBenchArea() {
    area_host::InitializeAreaUnits();
    Images->NewImage(0, true, true, nfBlank);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, kClientWidth + 40, kClientHeight + 40);
    area_host::PlaceArea(Form.get(), kClientWidth, kClientHeight);
    Form->Show();
    Task = std::make_unique<TFreeHandCurveTask>("Curve");
    Area->SetTask(Task.get());
    for (int32_t i = 0; i < 20; ++i) Application->ProcessMessages();
  }
};

TBenchArea& Bench() {
  static TBenchArea bench;
  return bench;
}

// The folder of the bench's files, removed at exit.
std::filesystem::path BenchFolder() {
  namespace fs = std::filesystem;
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("pictavo_first_stroke_" + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] {
      fs::remove_all(fs::temp_directory_path() / ("pictavo_first_stroke_" + std::to_string(getpid())));
    });
    return d;
  }();
  return dir;
}

// A BMP file of a Size x Size photo-like picture, written once.
std::string PictureFile(int32_t size) {
  const std::filesystem::path path = BenchFolder() / ("picture" + std::to_string(size) + ".bmp");
  if (std::filesystem::exists(path)) return path.string();
  TPixels p(size, size);
  for (int32_t y = 0; y < size; ++y) {
    TBGRA* row = p.PixelAt(0, y);
    for (int32_t x = 0; x < size; ++x) row[x] = TBGRA{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255};
  }
  TImages list(false);
  list.NewImage(0, true, true, nfBlank);
  list.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(&p, 0xFFFFFF, TPoint{0, 0}, nullptr);
  list.SetImageSelection(TRangeSelection{0, 1, 0});
  list.SaveToFile(path.string(), false);
  return path.string();
}

// A 128 x 128 paper texture of grey noise, written once.
std::string TextureFile() {
  const std::filesystem::path path = BenchFolder() / "texture.bmp";
  if (std::filesystem::exists(path)) return path.string();
  TPixels texture(128, 128);
  uint32_t seed = 99;
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x < 128; ++x) {
      const uint8_t v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
      *texture.PixelAt(x, y) = TBGRA{v, v, v, 255};
    }
  TFileStream file(path.string(), fmCreate);
  texture.SaveToStream(file);
  return path.string();
}

// A 48 x 32 motif of colour bands with a transparent corner, written once.
std::string MotifFile() {
  const std::filesystem::path path = BenchFolder() / "motif.bmp";
  if (std::filesystem::exists(path)) return path.string();
  TPixels motif(48, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 48; ++x)
      *motif.PixelAt(x, y) = TBGRA{uint8_t(x * 5), uint8_t(y * 8), 160, uint8_t(x + y < 12 ? 0 : 255)};
  TFileStream file(path.string(), fmCreate);
  motif.SaveToStream(file);
  return path.string();
}

// The picture of Size x Size opened as the only document, shown in the area.
// The memory the last picture freed goes back to the system first, so that
// the stroke meets memory as new to the process as a first stroke does.
void OpenFreshPicture(int32_t size) {
  const std::string path = PictureFile(size);
  while (Images->GetImageCount() > 0) Images->DeleteImages(0, 1);
  malloc_trim(0);
  Images->LoadFromFile(path, false);
  Area->SetZoom(100, false, false);
  Application->ProcessMessages();
}

std::map<std::string, std::vector<double>>& Times() {
  static std::map<std::string, std::vector<double>> times;
  return times;
}

// What is chosen afresh before each stroke.
enum class TUnder { Nothing, PaperTexture, Motif };

template <typename TNibKind, typename TPainterKind>
void FirstStroke(benchmark::State& state, const char* group, TUnder under = TUnder::Nothing) {
  Bench();
  const int32_t size = int32_t(state.range(0));
  TNibKind nib;
  TPainterKind painter("bench");
  Editor->SetNib(&nib);
  Editor->SetColor(MakeRGBA(30, 60, 200, 255));
  const TPoint at{kClientWidth / 2, kClientHeight / 2};
  std::vector<double>& times = Times()[std::string(group) + "/" + std::to_string(size)];
  for (auto _ : state) {
    // Choosing the brush again lets go of what its last picture left.
    Editor->SetPainter(nullptr);
    OpenFreshPicture(size);
    Editor->SetPainter(&painter);
    if (under == TUnder::PaperTexture) {
      Editor->Bump->SetFileName("");
      Editor->Bump->SetFileName(TextureFile());
    } else if (under == TUnder::Motif) {
      Editor->Motif->SetFileName("");
      Editor->Motif->SetFileName(MotifFile());
    }
    const auto start = std::chrono::steady_clock::now();
    SendSyntheticMouse(Area, smDown, at, mbLeft);
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
    if (IsEmptyRect(painter.StrokeRect)) state.SkipWithError("the press painted nothing");
    SendSyntheticMouse(Area, smUp, at, mbLeft);
  }
  Editor->Bump->SetFileName("");
  Editor->Motif->SetFileName("");
  Editor->SetPainter(nullptr);
  Editor->SetNib(nullptr);
}

void PrintMedians() {
  for (auto& [name, times] : Times()) {
    if (times.empty()) continue;
    std::sort(times.begin(), times.end());
    std::printf("%s %.1f ms\n", name.c_str(), times[times.size() / 2]);
  }
  std::fflush(stdout);
}

const bool Registered = [] {
  auto add = [](const char* name, int size, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)->Arg(size)->UseManualTime()->Iterations(5)->Unit(
        benchmark::kMillisecond);
  };
  for (const int size : {1024, 2048, 4096}) {
    add("FirstStroke/ours", size,
        [](benchmark::State& s) { FirstStroke<TFeltNib, TFeltPainter>(s, "FirstStroke"); });
    add("FirstStrokeWet/ours", size,
        [](benchmark::State& s) { FirstStroke<TWaterColorNib, TWaterColorPainter>(s, "FirstStrokeWet"); });
    add("FirstStrokeTextured/ours", size, [](benchmark::State& s) {
      FirstStroke<TFeltNib, TFeltPainter>(s, "FirstStrokeTextured", TUnder::PaperTexture);
    });
    add("FirstStrokeMotif/ours", size, [](benchmark::State& s) {
      FirstStroke<TFeltNib, TFeltPainter>(s, "FirstStrokeMotif", TUnder::Motif);
    });
  }
  Times();  // made before the printing is registered, so it outlives it
  std::atexit(PrintMedians);
  return true;
}();

}  // namespace
