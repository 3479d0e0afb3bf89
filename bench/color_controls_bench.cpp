// The two colour controls that work at pen rate: one smear segment of the
// colour mixer (a pen move of 8 pixels across paint on a 200 x 200 palette,
// with the repaint of what changed) and one controller pass over twelve
// animating colour tins after one pen message (the tin with input mixes and
// drops a ripple, the other eleven fade, and the tins are repainted). The
// references do the same pixel work through pixman: per raster point of the
// segment a 17 x 17 copy and a masked composite back; per pass eleven ripple
// fades, one circle drop and twelve ripple composites over the tin pictures.
// Both sides repaint what changed: ours through the widgets' paint cycle, the
// references by painting the changed box into a window buffer as the widget
// paints it (background, then the pictures over it) and copying that box out
// to a screen buffer, which stands in for the blit.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/editor.h"
#include "canvas/color_box.h"
#include "controls/color_controls_unit.h"
#include "controls/color_mixer.h"
#include "controls/color_tin.h"
#include "controls/tool_box_tablet.h"
#include "document/document_list.h"
#include "foundation/color_formats.h"
#include "foundation/tablet.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "tests/canvas/area_host.h"
#include "widgets/appearance.h"
#include "widgets/skin.h"
#include "widgets/widget.h"

namespace {

constexpr int32_t MixerSide = 200;
constexpr int32_t TinCount = 12;

TTablet* BenchTablet = nullptr;
TWinControl* BenchTabletHost = nullptr;
TTablet* FindTablet(TWinControl* parent) { return parent == BenchTabletHost ? BenchTablet : nullptr; }

struct TBenchControls {
  std::unique_ptr<TForm> Form;
  TColorMixer* Mixer = nullptr;
  TWidget* Host = nullptr;
  std::vector<TColorTin*> Tins;
  TTablet Tablet;

  TBenchControls() {
    area_host::InitializeAreaUnits();
    InitializeColorFormats();
    InitializeColorBoxes();
    InitializeColorControls();
    if (!Skins) Skins = new TSkins;
    Skins->SetSize(50);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 800, 600);
    Mixer = new TColorMixer(Form.get());
    Mixer->SetBounds(0, 0, MixerSide, MixerSide);
    Mixer->SetParent(Form.get());
    Mixer->SetVisible(true);
    Host = new TWidget(Form.get());
    Host->SetBounds(220, 0, 4 * 70, 3 * 70);
    Host->SetParent(Form.get());
    Host->SetVisible(true);
    BenchTablet = &Tablet;
    BenchTabletHost = Host;
    ToolBoxTabletFinder = FindTablet;
    for (int32_t i = 0; i < TinCount; ++i) {
      auto* tin = new TColorTin(Host);
      tin->SetBounds((i % 4) * 70, (i / 4) * 70, 64, 64);
      tin->SetParent(Host);
      tin->SetVisible(true);
      tin->SetColor(HSVAToRGBA(MakeHSVA(uint8_t(i * 21), 255, 255, 255)));
      Tins.push_back(tin);
    }
    Form->Show();
    for (int32_t i = 0; i < 10; ++i) Application->ProcessMessages();
    // Paint stripes to smear through.
    for (int32_t y = 0; y < MixerSide; ++y)
      for (int32_t x = 0; x < MixerSide; ++x)
        *Mixer->Palette->PixelAt(x, y) =
            MakePixel(uint8_t(x), uint8_t(((x / 20) & 1) * 200), uint8_t(y), 230);
  }
  void PenMove(TColorTin* tin, int32_t x, int32_t y, int32_t pressure) {
    Tablet.X = tin->Left() + x, Tablet.Y = tin->Top() + y, Tablet.Pressure = pressure;
    tin->Perform(WM_TABLET_MOVE, reinterpret_cast<WPARAM>(&Tablet), 0);
  }
};

TBenchControls& Bench() {
  static TBenchControls bench;
  return bench;
}

// The pen's positions on a circle through the palette, 8 pixels apart.
TPoint CirclePoint(int32_t i) {
  const double a = i * 8.0 / 70.0;
  return {int32_t(100 + 70 * std::cos(a)), int32_t(100 + 70 * std::sin(a))};
}

// A window's repaint of Box: the box filled with the background, Layers
// composited over it in turn (each with its mask, or none), then the box
// copied out to Screen, as the paint cycle blits it.
struct TRepaintLayer {
  pixman_image_t* Picture;
  pixman_image_t* Mask;
  int32_t X, Y;  // where the picture's origin lies in the window
};

void RepaintBox(pixman_image_t* window, pixman_image_t* screen, pixman_image_t* background,
                std::initializer_list<TRepaintLayer> layers, int32_t left, int32_t top, int32_t width, int32_t height) {
  pixman_image_composite32(PIXMAN_OP_SRC, background, nullptr, window, 0, 0, 0, 0, left, top, width, height);
  for (const TRepaintLayer& l : layers)
    pixman_image_composite32(PIXMAN_OP_OVER, l.Picture, l.Mask, window, left - l.X, top - l.Y, left - l.X, top - l.Y,
                             left, top, width, height);
  pixman_image_composite32(PIXMAN_OP_SRC, window, nullptr, screen, left, top, 0, 0, left, top, width, height);
}

pixman_image_t* NewImage(int32_t width, int32_t height) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, width * 4);
}

void MixerOurs(benchmark::State& state) {
  TBenchControls& bench = Bench();
  TColorMixer* m = bench.Mixer;
  int32_t i = 0;
  const TPoint start = CirclePoint(0);
  m->LastX = start.X, m->LastY = start.Y;
  for (auto _ : state) {
    m->Mode = mmSmear;
    const TPoint p = CirclePoint(++i);
    m->Stroke(p.X, p.Y, 200);
  }
  m->Mode = mmNone;
}

void MixerPixman(benchmark::State& state) {
  TBenchControls& bench = Bench();
  TPixels palette(MixerSide, MixerSide);
  palette.CopyFrom(0, 0, bench.Mixer->Palette.get());
  std::vector<uint32_t> scratchBits(17 * 17), maskBits(17 * 17);
  for (int32_t y = 0; y < 17; ++y)
    for (int32_t x = 0; x < 17; ++x)
      maskBits[size_t(y * 17 + x)] = uint32_t(bench.Mixer->Blot->GetPixel(x, y).A * 200 / 255) << 24;
  // The rows from the lowest address up (the picture upside down, which the work does not mind).
  const bool bottomUp = palette.ScanLineStep < 0;
  uint8_t* first = palette.ScanLine(bottomUp ? MixerSide - 1 : 0);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, MixerSide, MixerSide, reinterpret_cast<uint32_t*>(first),
                               int(bottomUp ? -palette.ScanLineStep : palette.ScanLineStep));
  pixman_image_t* scratch = pixman_image_create_bits(PIXMAN_a8r8g8b8, 17, 17, scratchBits.data(), 17 * 4);
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, 17, 17, maskBits.data(), 17 * 4);
  pixman_image_t* window = NewImage(MixerSide, MixerSide);
  pixman_image_t* screen = NewImage(MixerSide, MixerSide);
  pixman_color_t face{0xF000, 0xF000, 0xF000, 0xFFFF};
  pixman_image_t* background = pixman_image_create_solid_fill(&face);
  int32_t i = 0;
  TPoint last = CirclePoint(0);
  for (auto _ : state) {
    const TPoint p = CirclePoint(++i);
    // One step per pixel along the major axis, as the raster line gives them.
    const int32_t n = std::max(std::abs(p.X - last.X), std::abs(p.Y - last.Y));
    int32_t x0 = MixerSide, y0 = MixerSide, x1 = 0, y1 = 0;
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t px = last.X + (p.X - last.X) * (k - 1) / n - 8,
                    py = last.Y + (p.Y - last.Y) * (k - 1) / n - 8;
      const int32_t qx = last.X + (p.X - last.X) * k / n - 8, qy = last.Y + (p.Y - last.Y) * k / n - 8;
      pixman_image_composite32(PIXMAN_OP_SRC, dst, nullptr, scratch, px, py, 0, 0, 0, 0, 17, 17);
      pixman_image_composite32(PIXMAN_OP_OVER, scratch, mask, dst, 0, 0, 0, 0, qx, qy, 17, 17);
      x0 = std::min({x0, px, qx}), y0 = std::min({y0, py, qy});
      x1 = std::max({x1, px + 17, qx + 17}), y1 = std::max({y1, py + 17, qy + 17});
    }
    // The changed box repainted: the widget's face, the palette over it.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, MixerSide), y1 = std::min(y1, MixerSide);
    if (x1 > x0 && y1 > y0) RepaintBox(window, screen, background, {{dst, nullptr, 0, 0}}, x0, y0, x1 - x0, y1 - y0);
    last = p;
    benchmark::DoNotOptimize(scratchBits.data());
  }
  pixman_image_unref(background);
  pixman_image_unref(screen);
  pixman_image_unref(window);
  pixman_image_unref(mask);
  pixman_image_unref(scratch);
  pixman_image_unref(dst);
}

void TinsOurs(benchmark::State& state) {
  TBenchControls& bench = Bench();
  for (TColorTin* tin : bench.Tins) {
    bench.Tablet.X = tin->Left() + 32, bench.Tablet.Y = tin->Top() + 32, bench.Tablet.Pressure = 200;
    tin->EndDip();
    tin->Perform(WM_TABLET_DOWN, reinterpret_cast<WPARAM>(&bench.Tablet), 0);
  }
  int32_t i = 0;
  for (auto _ : state) {
    // Every tin gets input in turn, so that none fades out during the run.
    TColorTin* tin = bench.Tins[size_t(i % TinCount)];
    bench.PenMove(tin, 20 + (i * 7) % 24, 20 + (i * 5) % 24, 200);
    ColorTinController->Tick();
    ++i;
  }
  state.counters["animating"] = double(ColorTinController->Tins.size());
}

void TinsPixman(benchmark::State& state) {
  const int32_t s = TColorTin::TinSide();
  std::vector<std::vector<uint32_t>> ripples(TinCount, std::vector<uint32_t>(size_t(s * s), 0x80FF0000u));
  std::vector<std::vector<uint32_t>> tins(TinCount, std::vector<uint32_t>(size_t(s * s), 0xFF808080u));
  std::vector<uint32_t> circle(size_t(s * s), 0);
  const int32_t r = s / 10 + 1;
  for (int32_t y = 0; y < s; ++y)
    for (int32_t x = 0; x < s; ++x)
      if ((x - s / 2) * (x - s / 2) + (y - s / 2) * (y - s / 2) <= r * r)
        circle[size_t(y * s + x)] = 0xC8000000u;
  std::vector<pixman_image_t*> rippleImages, tinImages;
  for (int32_t k = 0; k < TinCount; ++k) {
    rippleImages.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, s, s, ripples[size_t(k)].data(), s * 4));
    tinImages.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, s, s, tins[size_t(k)].data(), s * 4));
  }
  pixman_image_t* circleMask = pixman_image_create_bits(PIXMAN_a8r8g8b8, s, s, circle.data(), s * 4);
  pixman_color_t fadeColor{0, 0, 0, 0xF000};
  pixman_color_t paint{0x2000, 0x8000, 0xE000, 0xFFFF};
  pixman_image_t* fade = pixman_image_create_solid_fill(&fadeColor);
  pixman_image_t* drop = pixman_image_create_solid_fill(&paint);
  // The host window of the twelve tins and its repaint: each tin's box gets
  // the face, the plain and the tinted tin picture, and its ripple.
  TBenchControls& bench = Bench();
  const int32_t hostWidth = bench.Host->Width(), hostHeight = bench.Host->Height();
  pixman_image_t* window = NewImage(hostWidth, hostHeight);
  pixman_image_t* screen = NewImage(hostWidth, hostHeight);
  pixman_image_t* plain = NewImage(s, s);
  pixman_color_t face{0xF000, 0xF000, 0xF000, 0xFFFF};
  pixman_image_t* background = pixman_image_create_solid_fill(&face);
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t active = i++ % TinCount;
    for (int32_t k = 0; k < TinCount; ++k) {
      if (k == active)
        pixman_image_composite32(PIXMAN_OP_OVER, drop, circleMask, rippleImages[size_t(k)], 0, 0, 0, 0, 0, 0,
                                 s, s);
      else
        pixman_image_composite32(PIXMAN_OP_IN, fade, nullptr, rippleImages[size_t(k)], 0, 0, 0, 0, 0, 0, s,
                                 s);
      pixman_image_composite32(PIXMAN_OP_OVER, rippleImages[size_t(k)], nullptr, tinImages[size_t(k)], 0, 0,
                               0, 0, 0, 0, s, s);
      const TColorTin* tin = bench.Tins[size_t(k)];
      const int32_t x = tin->Left() + (tin->Width() - s) / 2, y = tin->Top() + (tin->Height() - s) / 2;
      const int32_t left = std::max(x, 0), top = std::max(y, 0);
      const int32_t width = std::min(x + s, hostWidth) - left, height = std::min(y + s, hostHeight) - top;
      if (width > 0 && height > 0)
        RepaintBox(window, screen, background,
                   {{plain, nullptr, x, y}, {tinImages[size_t(k)], nullptr, x, y},
                    {rippleImages[size_t(k)], tinImages[size_t(k)], x, y}},
                   left, top, width, height);
    }
    benchmark::DoNotOptimize(tins[0].data());
  }
  pixman_image_unref(background);
  pixman_image_unref(plain);
  pixman_image_unref(screen);
  pixman_image_unref(window);
  pixman_image_unref(drop);
  pixman_image_unref(fade);
  pixman_image_unref(circleMask);
  for (pixman_image_t* image : rippleImages) pixman_image_unref(image);
  for (pixman_image_t* image : tinImages) pixman_image_unref(image);
}

}  // namespace

BENCHMARK(MixerOurs)->Name("MixerSegment/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(MixerPixman)->Name("MixerSegment/pixman")->Unit(benchmark::kMicrosecond);
BENCHMARK(TinsOurs)->Name("TinPass12/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(TinsPixman)->Name("TinPass12/pixman")->Unit(benchmark::kMicrosecond);
