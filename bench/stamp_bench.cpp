// The stamp tool along a 1000-sample stroke at stamp sizes 16, 64 and 256
// (the whole tool, ours only), and its stamps alone against pixman
// compositing the same turned stamps. The stroke waves across
// a 1024 x 768 picture; a stamp is placed every quarter of its size along it,
// turned by the stroke's direction, so every stamp is resampled and blended.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_check.h"
#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/stamp_task.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "tests/canvas/area_host.h"
#include "widgets/appearance.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int32_t PictureWidth = 1024, PictureHeight = 768;
constexpr int32_t Samples = 1000;

// The pen samples: left to right over the picture on two waves (pixels).
TFloatPoint SampleAt(int32_t i) { return TFloatPoint{40 + i * 0.9, 384 + 200 * std::sin(i * 2 * Pi / 500)}; }

// A soft round blob of 256 x 256 with a colour gradient: what a stamp picture looks like.
std::string WriteStampFile() {
  TPixels p(256, 256);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      const double r = std::hypot(x - 127.5, y - 127.5) / 128;
      const uint8_t a = r >= 1 ? 0 : uint8_t(255 * std::min(1.0, (1 - r) * 4));
      *p.PixelAt(x, y) = TBGRA{uint8_t(x), uint8_t(y), uint8_t(255 - x / 2), a};
    }
  // The process's own file, removed at exit: benches running at once share
  // none. Never destroyed, so that the removal at exit can still name it.
  static const std::string* const file = [] {
    const std::string name = "pictavo_stamp_bench_" + std::to_string(getpid()) + ".dib";
    const auto* path = new std::string((std::filesystem::temp_directory_path() / name).string());
    std::atexit([] { std::remove(file->c_str()); });
    return path;
  }();
  TFileStream stream(*file, fmCreate);
  p.SaveToStream(stream);
  return *file;
}

// The program's globals, a shown form with the area, the stamp tool current
// on a 1024 x 768 picture; made once.
struct TBenchStamp {
  std::unique_ptr<TForm> Form;
  TStampTask* Task = nullptr;

  TBenchStamp() {
    area_host::InitializeAreaUnits();
    Images->NewImage(0, true, true, nfBlank);
    TPixels* p = Images->CurrentFrame->Picture.get();
    p->SetSize(PictureWidth, PictureHeight);
    p->Fill(MakeRGBA(240, 230, 200, 255));
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1100, 850);
    area_host::PlaceArea(Form.get(), 1060, 800);
    Area->SetZoom(100, false, false);
    Form->Show();
    Task = new TStampTask("stamp");
    Area->SetTask(Task);
    Task->SetStamp(WriteStampFile(), 1.0);
    for (int32_t i = 0; i < 20; ++i) Application->ProcessMessages();
  }
  // Stamps of Size pixels, one every quarter of the size.
  void Use(int32_t size) {
    Task->SetSize(size, false);
    Task->SetSpacing(size / 4, false);
    Task->Prepare();
  }
};

TBenchStamp& Bench() {
  static TBenchStamp bench;
  return bench;
}

// One stamp of the stroke: where its hot spot lies (pixels) and the stroke's direction there.
struct TPlacement {
  TFloatPoint At;
  double Angle;
};

// The stamps every Spacing pixels along the sample polyline, each with the
// direction of the segment it lies on.
std::vector<TPlacement> Placements(double spacing) {
  std::vector<TPlacement> result;
  double travelled = 0;
  result.push_back({SampleAt(0), GetFloatPointAngle(TFloatPoint{SampleAt(1).X - SampleAt(0).X,
                                                                SampleAt(1).Y - SampleAt(0).Y})});
  for (int32_t i = 1; i < Samples; ++i) {
    const TFloatPoint a = SampleAt(i - 1), b = SampleAt(i);
    const TFloatPoint d{b.X - a.X, b.Y - a.Y};
    const double length = GetFloatPointLength(d);
    double along = spacing - travelled;
    while (along <= length) {
      result.push_back(
          {TFloatPoint{a.X + d.X * along / length, a.Y + d.Y * along / length}, GetFloatPointAngle(d)});
      along += spacing;
    }
    travelled = length - (along - spacing);
  }
  return result;
}

// The reference direction the tool takes at the stroke's start: the first
// direction rounded to a quarter turn (the waves never turn a quarter turn away).
double ReferenceAngle() {
  const TFloatPoint d{SampleAt(20).X - SampleAt(0).X, SampleAt(20).Y - SampleAt(0).Y};
  return std::nearbyint(GetFloatPointAngle(d) / (Pi / 2)) * (Pi / 2);
}

// The whole tool: the press, 1000 pen moves (placing, turning and drawing the
// stamps, the area's refresh of what changed) and the release, which is
// cancelled untimed so that no undo steps pile up.
void StrokeOurs(benchmark::State& state) {
  TBenchStamp& bench = Bench();
  bench.Use(int32_t(state.range(0)));
  auto sample = [](int32_t i) {
    const TFloatPoint p = SampleAt(i);
    auto& s = Area->Samples;
    for (size_t k = 0; k < 3; ++k) s[k] = s[k + 1];
    s[3] = TPenSample{int32_t(p.X), int32_t(p.Y), FloatToFixed(p.X), FloatToFixed(p.Y), 128};
  };
  for (auto _ : state) {
    sample(0);
    Area->Samples.fill(Area->Samples[3]);
    bench.Task->PenDown();
    for (int32_t i = 1; i < Samples; ++i) {
      sample(i);
      bench.Task->PenMove(pkMoved);
    }
    state.PauseTiming();
    bench.Task->CancelOperation();
    state.ResumeTiming();
  }
  state.counters["stamps"] = double(Placements(state.range(0) / 4).size());
}

// The stamps alone: PlaceStamp of the prepared stamp at the placements,
// turned as the tool turns them, onto the working copy.
void CheckAgainstPixman(int32_t size);

void PlaceOurs(benchmark::State& state) {
  CheckAgainstPixman(int32_t(state.range(0)));
  TBenchStamp& bench = Bench();
  bench.Use(int32_t(state.range(0)));
  const std::vector<TPlacement> placements = Placements(state.range(0) / 4);
  bench.Task->Angle = ReferenceAngle();
  for (auto _ : state) {
    for (const TPlacement& p : placements) {
      TRect r;
      bench.Task->PlaceStamp(FloatToFixed(p.At.X), FloatToFixed(p.At.Y), r, p.Angle, 128);
    }
    benchmark::ClobberMemory();
  }
  state.counters["stamps"] = double(placements.size());
}

// pixman's side: the prepared stamp (premultiplied) and a picture of the
// ground colour, each placement an OVER composite through the stamp's
// rotation about its centre, bilinear.
class TPixmanStamps {
 public:
  explicit TPixmanStamps(const TPixels& stamp)
      : FWidth(stamp.Width), FHeight(stamp.Height), FStamp(size_t(FWidth) * size_t(FHeight)),
        Canvas(size_t(PictureWidth) * PictureHeight, Ground) {
    for (int32_t y = 0; y < FHeight; ++y)
      for (int32_t x = 0; x < FWidth; ++x) {
        const TBGRA p = *stamp.PixelAt(x, y);
        auto pm = [&](uint8_t c) { return uint32_t((c * p.A + 127) / 255); };
        FStamp[size_t(y) * size_t(FWidth) + size_t(x)] = (uint32_t(p.A) << 24) | (pm(p.R) << 16) | (pm(p.G) << 8) | pm(p.B);
      }
    FSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, FWidth, FHeight, FStamp.data(), FWidth * 4);
    FDest = pixman_image_create_bits(PIXMAN_a8r8g8b8, PictureWidth, PictureHeight, Canvas.data(), PictureWidth * 4);
    pixman_image_set_filter(FSource, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(FSource, PIXMAN_REPEAT_NONE);
  }
  ~TPixmanStamps() {
    pixman_image_unref(FSource);
    pixman_image_unref(FDest);
  }
  TPixmanStamps(const TPixmanStamps&) = delete;
  TPixmanStamps& operator=(const TPixmanStamps&) = delete;

  void Place(const std::vector<TPlacement>& placements, double reference) {
    for (const TPlacement& p : placements) {
      // The tool turns the stamp's corners by Rotation: dest = M src with
      // M = (c, s; -s, c); pixman maps destination to source by M's transpose.
      const double rotation = reference - p.Angle;
      const double c = std::cos(rotation), s = std::sin(rotation);
      const double half = 0.5 * (std::fabs(c) * FWidth + std::fabs(s) * FHeight),
                   halfH = 0.5 * (std::fabs(s) * FWidth + std::fabs(c) * FHeight);
      const int32_t bw = int32_t(std::ceil(2 * half)), bh = int32_t(std::ceil(2 * halfH));
      const int32_t left = int32_t(std::floor(p.At.X)) - bw / 2, top = int32_t(std::floor(p.At.Y)) - bh / 2;
      const double cx = left + bw / 2.0, cy = top + bh / 2.0;
      pixman_transform_t t;
      t.matrix[0][0] = pixman_double_to_fixed(c);
      t.matrix[0][1] = pixman_double_to_fixed(-s);
      t.matrix[0][2] = pixman_double_to_fixed(FWidth / 2.0 - c * cx + s * cy);
      t.matrix[1][0] = pixman_double_to_fixed(s);
      t.matrix[1][1] = pixman_double_to_fixed(c);
      t.matrix[1][2] = pixman_double_to_fixed(FHeight / 2.0 - s * cx - c * cy);
      t.matrix[2][0] = 0;
      t.matrix[2][1] = 0;
      t.matrix[2][2] = pixman_fixed_1;
      pixman_image_set_transform(FSource, &t);
      pixman_image_composite32(PIXMAN_OP_OVER, FSource, nullptr, FDest, left, top, 0, 0, left, top, bw, bh);
    }
  }

  static constexpr uint32_t Ground = 0xFFF0E6C8u;  // the bench picture's fill, opaque

 private:
  int32_t FWidth, FHeight;
  std::vector<uint32_t> FStamp;

 public:
  std::vector<uint32_t> Canvas;  // 0xAARRGGBB, top row first

 private:
  pixman_image_t* FSource = nullptr;
  pixman_image_t* FDest = nullptr;
};

// Once per size: the whole stroke's stamps laid by both sides on the ground
// colour, the pictures compared. The two resample differently (ours makes an
// anti-aliased turned copy first, pixman samples bilinear in one pass), so the
// check gives the differences rather than asking for the same bytes.
void CheckAgainstPixman(int32_t size) {
  const std::string group = "StampPlace/" + std::to_string(size);
  if (!FirstCheck(group)) return;
  TBenchStamp& bench = Bench();
  bench.Use(size);
  const std::vector<TPlacement> placements = Placements(size / 4);
  bench.Task->Angle = ReferenceAngle();
  TPixels& ours = *Area->Pixels;
  ours.Fill(MakeRGBA(240, 230, 200, 255));
  for (const TPlacement& p : placements) {
    TRect r;
    bench.Task->PlaceStamp(FloatToFixed(p.At.X), FloatToFixed(p.At.Y), r, p.Angle, 128);
  }
  TPixmanStamps theirs(*bench.Task->Prepared);
  theirs.Place(placements, ReferenceAngle());
  int largest = 0;
  double sum = 0;
  int64_t over4 = 0;
  for (int32_t y = 0; y < PictureHeight; ++y)
    for (int32_t x = 0; x < PictureWidth; ++x) {
      const TBGRA a = *ours.PixelAt(x, y);
      const uint32_t b = theirs.Canvas[size_t(y) * PictureWidth + size_t(x)];
      const int d[3] = {std::abs(int(a.B) - int(b & 255)), std::abs(int(a.G) - int((b >> 8) & 255)),
                        std::abs(int(a.R) - int((b >> 16) & 255))};
      const int most = std::max({d[0], d[1], d[2]});
      largest = std::max(largest, most);
      over4 += most > 4;
      sum += d[0] + d[1] + d[2];
    }
  char text[200];
  std::snprintf(text, sizeof text,
                "vs pixman over the %zu stamps: largest channel difference %d, mean %.3f, %.2f %% of pixels "
                "differ by more than 4",
                placements.size(), largest, sum / (3.0 * PictureWidth * PictureHeight),
                100.0 * double(over4) / (double(PictureWidth) * PictureHeight));
  ReportCheck(group, text);
}

void StampPixman(benchmark::State& state) {
  TBenchStamp& bench = Bench();
  bench.Use(int32_t(state.range(0)));
  TPixmanStamps pixman(*bench.Task->Prepared);
  const std::vector<TPlacement> placements = Placements(state.range(0) / 4);
  const double reference = ReferenceAngle();
  for (auto _ : state) {
    pixman.Place(placements, reference);
    benchmark::DoNotOptimize(pixman.Canvas.data());
    benchmark::ClobberMemory();
  }
  state.counters["stamps"] = double(placements.size());
}

}  // namespace

BENCHMARK(StrokeOurs)->Name("StampStroke/ours")->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaceOurs)->Name("StampPlace/ours")->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(StampPixman)->Name("StampPlace/pixman")->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
