// The drawing area's repaint of a 1024 x 1024 picture with the grid on, at
// 100 % and 400 %, against a plain copy of the same client area; and the time
// from a pen move to the repainted rectangle on the screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/canvas_rendering.h"
#include "canvas/task.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "tests/canvas/area_host.h"
#include "widgets/appearance.h"

namespace {

constexpr int32_t kPicture = 1024;
constexpr int32_t kClientWidth = 1200, kClientHeight = 900;

// A picture tool as the paint tools draw: the canvas rendering, and a square
// dab laid at every pen move with the changed rectangle refreshed.
class TBenchTask : public TTask {
 public:
  using TTask::TTask;
  void Activate() override {
    const TFrame* f = Images->CurrentFrame;
    Area->Pixels->SetSize(f->Picture->Width, f->Picture->Height);
    Area->Pixels->CopyFrom(0, 0, f->Picture.get());
    Area->UpdateGeometry(true);
  }
  void GetGeometry(TAreaGeometry& g) override {
    g = {};
    g.ImageWidth = Area->Pixels->Width;
    g.ImageHeight = Area->Pixels->Height;
    if (g.ImageWidth == 0 || g.ImageHeight == 0) return;
    g.ZoomedWidth = std::max<int32_t>(1, int32_t(int64_t(g.ImageWidth) * Area->Zoom / 100));
    g.ZoomedHeight = std::max<int32_t>(1, int32_t(int64_t(g.ImageHeight) * Area->Zoom / 100));
    g.ExtentWidth = g.ZoomedWidth + 32;
    g.ExtentHeight = g.ZoomedHeight + 32;
  }
  void ComposeBackground() override { ComposePictureBackground(); }
  void ComposeDisplay() override { ComposePictureDisplay(); }
  int64_t Paints = 0;
  void Paint(TPixels* pixels) override {
    ++Paints;
    PaintPicture(pixels);
  }
  int64_t Dabs = 0;
  void PenMove(int32_t kind) override {
    if (kind != 2 || Area->Samples[3].Pressure == 0) return;
    ++Dabs;
    const int32_t x = Area->Samples[3].X >> 16, y = Area->Samples[3].Y >> 16;
    const TRect dab{x - 4, y - 4, x + 4, y + 4};
    Area->Pixels->FillRectOver(dab, MakeRGBA(20, 40, 200, 128));
    Area->RefreshRect(dab);
    Area->Update();
  }
};

// The program's globals, a shown form with the area, and a 1024 x 1024
// picture with transparent holes on white paper; made once.
struct TBenchArea {
  std::unique_ptr<TForm> Form;
  TBenchTask* Task = nullptr;

  TBenchArea() {
    area_host::InitializeAreaUnits();
    Images->NewImage(0, true, true, nfBlank);
    TPixels* p = Images->CurrentFrame->Picture.get();
    p->SetSize(kPicture, kPicture);
    for (int32_t y = 0; y < kPicture; ++y)
      for (int32_t x = 0; x < kPicture; ++x) {
        const uint32_t h = uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u);
        *p->PixelAt(x, y) =
            ((x / 32 + y / 32) % 5 == 0) ? TBGRA{} : TBGRA{uint8_t(h), uint8_t(x), uint8_t(y), 255};
      }
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, kClientWidth + 40, kClientHeight + 40);
    area_host::PlaceArea(Form.get(), kClientWidth + 4,
                         kClientHeight + 4);  // the sunken edge takes 2 each side
    Form->Show();
    Task = new TBenchTask("bench");
    Area->SetTask(Task);
    // Let the window be shown and painted once, so that repaints reach it.
    for (int32_t i = 0; i < 20; ++i) Application->ProcessMessages();
  }
};

TBenchArea& Bench() {
  static TBenchArea bench;
  return bench;
}

void AreaPaintOurs(benchmark::State& state) {
  Bench();
  Area->SetZoom(int32_t(state.range(0)), true, true);
  TPixels buffer(Area->ClientWidth(), Area->ClientHeight());
  for (auto _ : state) {
    Area->PaintClient(&buffer);
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * buffer.Width * buffer.Height * 4);
}
BENCHMARK(AreaPaintOurs)->Name("AreaPaint1024/ours")->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// A plain copy of a buffer of the same client size: the floor of any repaint.
void AreaPaintMemcpy(benchmark::State& state) {
  Bench();
  const size_t bytes = size_t(Area->ClientWidth()) * Area->ClientHeight() * 4;
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(AreaPaintMemcpy)->Name("AreaPaint1024/memcpy")->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// A full repaint as the window gets it: the whole client invalidated and
// painted at once through the platform's paint cycle, with the blit of the
// client picture to the (offscreen) window.
void AreaRepaintOurs(benchmark::State& state) {
  Bench();
  Area->SetZoom(int32_t(state.range(0)), true, true);
  Area->Update();
  const int64_t paints = Bench().Task->Paints;
  for (auto _ : state) {
    Area->Invalidate();
    Area->Update();
  }
  // The figure is per repaint only when this is 1.
  state.counters["paints_per_repaint"] = double(Bench().Task->Paints - paints) / double(state.iterations());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AreaRepaintOurs)->Name("AreaRepaint1024/ours")->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(AreaPaintMemcpy)->Name("AreaRepaint1024/memcpy")->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// A pen move on the area: the tablet, the pen history, the tool's dab, the
// recomposed rectangle and the window's repaint of it (through the platform's
// paint cycle and blit), one synthetic mouse move per iteration.
void AreaPenMoveOurs(benchmark::State& state) {
  Bench();
  Area->SetZoom(int32_t(state.range(0)), true, true);
  Area->Update();
  const TPoint start{Area->ClientWidth() / 2 - 100, Area->ClientHeight() / 2};
  SendSyntheticMouse(Area, smDown, start, mbLeft);
  const int64_t dabs = Bench().Task->Dabs, paints = Bench().Task->Paints;
  int32_t step = 0;
  for (auto _ : state) {
    const TPoint p{start.X + (step % 200), start.Y + ((step / 200) % 2) * 8};
    ++step;
    SendSyntheticMouse(Area, smMove, p, mbLeft);
    // What the message loop would do next; keeps the posted-event queue short.
    Application->ProcessMessages();
  }
  SendSyntheticMouse(Area, smUp, start, mbLeft);
  // Every move laid a dab (the figure is per move only when this is 1).
  state.counters["dabs_per_move"] = double(Bench().Task->Dabs - dabs) / double(state.iterations());
  state.counters["paints_per_move"] = double(Bench().Task->Paints - paints) / double(state.iterations());
  state.counters["moves_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AreaPenMoveOurs)->Name("AreaPenMove1024/ours")->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
