// The stamp tool along a 1000-sample stroke at stamp sizes 16, 64 and 256,
// against pixman compositing the same turned stamps. The stroke waves across
// a 1024 x 768 picture; a stamp is placed every quarter of its size along it,
// turned by the stroke's direction, so every stamp is resampled and blended.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
  const std::string file = (std::filesystem::temp_directory_path() / "pictavo_stamp_bench.dib").string();
  TFileStream stream(file, fmCreate);
  p.SaveToStream(stream);
  return file;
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
void PlaceOurs(benchmark::State& state) {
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

// pixman: the same prepared stamp (premultiplied), each placement an OVER
// composite through its rotation about the stamp centre, bilinear.
void StampPixman(benchmark::State& state) {
  TBenchStamp& bench = Bench();
  bench.Use(int32_t(state.range(0)));
  const TPixels* stamp = bench.Task->Prepared.get();
  const int32_t w = stamp->Width, h = stamp->Height;
  std::vector<uint32_t> stampBits(size_t(w) * h),
      canvasBits(size_t(PictureWidth) * PictureHeight, 0xFFF0E6C8u);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TBGRA p = *stamp->PixelAt(x, y);
      auto pm = [&](uint8_t c) { return uint32_t((c * p.A + 127) / 255); };
      stampBits[size_t(y) * w + x] = (uint32_t(p.A) << 24) | (pm(p.R) << 16) | (pm(p.G) << 8) | pm(p.B);
    }
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, stampBits.data(), w * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, PictureWidth, PictureHeight,
                                                 canvasBits.data(), PictureWidth * 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
  const std::vector<TPlacement> placements = Placements(state.range(0) / 4);
  const double reference = ReferenceAngle();
  for (auto _ : state) {
    for (const TPlacement& p : placements) {
      // The tool turns the stamp's corners by Rotation: dest = M src with
      // M = (c, s; -s, c); pixman maps destination to source by M's transpose.
      const double rotation = reference - p.Angle;
      const double c = std::cos(rotation), s = std::sin(rotation);
      const double half = 0.5 * (std::fabs(c) * w + std::fabs(s) * h),
                   halfH = 0.5 * (std::fabs(s) * w + std::fabs(c) * h);
      const int32_t bw = int32_t(std::ceil(2 * half)), bh = int32_t(std::ceil(2 * halfH));
      const int32_t left = int32_t(std::floor(p.At.X)) - bw / 2, top = int32_t(std::floor(p.At.Y)) - bh / 2;
      const double cx = left + bw / 2.0, cy = top + bh / 2.0;
      pixman_transform_t t;
      t.matrix[0][0] = pixman_double_to_fixed(c);
      t.matrix[0][1] = pixman_double_to_fixed(-s);
      t.matrix[0][2] = pixman_double_to_fixed(w / 2.0 - c * cx + s * cy);
      t.matrix[1][0] = pixman_double_to_fixed(s);
      t.matrix[1][1] = pixman_double_to_fixed(c);
      t.matrix[1][2] = pixman_double_to_fixed(h / 2.0 - s * cx - c * cy);
      t.matrix[2][0] = 0;
      t.matrix[2][1] = 0;
      t.matrix[2][2] = pixman_fixed_1;
      pixman_image_set_transform(src, &t);
      pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, left, top, 0, 0, left, top, bw, bh);
    }
    benchmark::DoNotOptimize(canvasBits.data());
    benchmark::ClobberMemory();
  }
  state.counters["stamps"] = double(placements.size());
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

}  // namespace

BENCHMARK(StrokeOurs)->Name("StampStroke/ours")->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(StampPixman)->Name("StampStroke/pixman")->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(PlaceOurs)->Name("StampPlace/ours")->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(StampPixman)->Name("StampPlace/pixman")->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
