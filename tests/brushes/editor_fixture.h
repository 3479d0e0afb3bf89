#pragma once
// Shared pieces of the brush engine tests: a fresh Editor per test, a
// recorder of editor notifications, a nib that hands out a fixed dab, and a
// painter that records its calls and lays dabs with DrawOver.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brushes/editor.h"
#include "brushes/nib.h"
#include "brushes/painter.h"
#include "foundation/changes.h"
#include "platform/system.h"
#include "raster/pixels.h"

namespace brush_test {

// Collects every notification of Editor->Changes.
class TChangeRecorder : public TObject {
 public:
  TChangeRecorder() { Editor->Changes->AddChangeHandler(MakeMethod(this, &TChangeRecorder::Changed)); }
  ~TChangeRecorder() override {
    if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TChangeRecorder::Changed));
  }
  void Changed(TObject*, int32_t flags) { Flags.push_back(flags); }
  // The one notification since the last Clear, or -1 when there were none or several.
  int32_t Single() const { return Flags.size() == 1 ? Flags[0] : -1; }
  void Clear() { Flags.clear(); }
  std::vector<int32_t> Flags;
};

// A picture of the given size, every pixel Pixel.
inline std::unique_ptr<TPixels> Filled(int32_t w, int32_t h, TBGRA pixel) {
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *p->PixelAt(x, y) = pixel;
  return p;
}

// A nib giving one fixed dab with its hot spot, and recording what it was asked.
class TFixedNib : public TNib {
 public:
  TFixedNib(std::unique_ptr<TPixels> dab, TPoint hot) : Picture(std::move(dab)), Hot(hot) {}
  void GetDab(int32_t x, int32_t y, int32_t pressure, TPixels*& dab, TPoint& hot) override {
    DabCalls.push_back({x, y, pressure});
    dab = Picture.get();
    hot = Hot;
  }
  void ApplyToArea(int32_t x, int32_t y, int32_t pressure, int32_t areaLeft, int32_t areaTop,
                   TPixels*) override {
    AreaCalls.push_back({x, y, pressure, areaLeft, areaTop});
  }
  void AfterDab(int32_t coverage) override { Coverages.push_back(coverage); }
  void Selected() override { Log.push_back("nib selected"); }
  void Deselected() override { Log.push_back("nib deselected"); }
  void BeginSession() override { Log.push_back("nib begin"); }
  void EndSession() override { Log.push_back("nib end"); }

  std::unique_ptr<TPixels> Picture;
  TPoint Hot;
  std::vector<std::vector<int32_t>> DabCalls;
  std::vector<std::vector<int32_t>> AreaCalls;
  std::vector<int32_t> Coverages;
  std::vector<std::string> Log;
};

// One call of PaintDab or PaintArea as the painter saw it.
struct TPaintCall {
  int32_t X, Y, Pressure;
  TPoint Hot;
  TRect Rect;  // PaintArea's rect
  bool MirrorY, MirrorX;
  std::unique_ptr<TPixels> Piece;  // a copy of what was laid
};

// Records every call and lays positive dabs with DrawOver on the canvas;
// the rect returned is the part of the canvas it touched.
class TRecordingPainter : public TPainter {
 public:
  explicit TRecordingPainter(const std::string& caption = "test") : TPainter(caption) {}

  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override {
    Calls.push_back(Record(x, y, pressure, hot, TRect{}, mirrorY, mirrorX, dab));
    rect = TRect{};
    if (pressure <= 0 || !Canvas) return;
    const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
    Canvas->DrawOver(left, top, dab);
    rect = IntersectRects(MakeBounds(left, top, dab->Width, dab->Height), Canvas->Bounds);
  }
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override {
    Calls.push_back(Record(0, 0, pressure, TPoint{}, rect, mirrorY, mirrorX, area));
    outRect = TRect{};
    if (pressure <= 0 || !Canvas) return;
    Canvas->DrawOver(rect.Left, rect.Top, area);
    outRect = IntersectRects(rect, Canvas->Bounds);
  }
  void DoBeginStroke() override { Log.push_back("begin stroke"); }
  void DoEndStroke() override { Log.push_back("end stroke"); }
  void BeginSession(TPixels* canvas, TPixels* picture) override {
    Log.push_back("begin session");
    TPainter::BeginSession(canvas, picture);
  }
  void EndSession() override {
    Log.push_back("end session");
    TPainter::EndSession();
  }
  void ResetLastDab() override { Log.push_back("reset"); }
  void Selected() override { Log.push_back("selected"); }
  void Deselected() override { Log.push_back("deselected"); }

  std::vector<TPaintCall> Calls;
  std::vector<std::string> Log;

 private:
  static TPaintCall Record(int32_t x, int32_t y, int32_t pressure, TPoint hot, TRect rect, bool mirrorY,
                           bool mirrorX, const TPixels* piece) {
    auto copy = std::make_unique<TPixels>(piece->Width, piece->Height);
    copy->CopyFrom(0, 0, piece);
    return TPaintCall{x, y, pressure, hot, rect, mirrorY, mirrorX, std::move(copy)};
  }
};

// A fresh Editor for every test, and a fixed random seed.
class EditorTest : public testing::Test {
 protected:
  void SetUp() override {
    RandSeed = 12345;
    InitializeEditor();
  }
  void TearDown() override { FinalizeEditor(); }
};

// The 16.16 position of the centre of pixel (X, Y).
constexpr int32_t Centre(int32_t pixel) { return pixel * 65536 + 0x8000; }

}  // namespace brush_test
