#pragma once
// Shared pieces of the tool tests: the globals a tool needs (text tables,
// undo list, document list with one image of one frame, editor, drawing area
// on a shown form), a solid square nib and a painter that lays it and records
// every dab, and helpers that press, drag and release the mouse on the area
// at picture pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/editor.h"
#include "brushes/nib.h"
#include "brushes/painter.h"
#include "canvas/area.h"
#include "canvas/shape_task.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "foundation/geometry.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "tests/canvas/area_host.h"
#include "widgets/appearance.h"

namespace paint_test {

// A solid Size x Size dab in the editor colour, hot spot in its middle.
class TSquareTestNib : public TNib {
 public:
  explicit TSquareTestNib(int32_t size = 3) : Dab(size, size), Hot{size / 2, size / 2} {}
  void GetDab(int32_t, int32_t, int32_t, TPixels*& dab, TPoint& hot) override { Give(dab, hot); }
  void GetCursorDab(int32_t, TPixels*& dab, TPoint& hot) override { Give(dab, hot); }

 private:
  void Give(TPixels*& dab, TPoint& hot) {
    Dab.Fill(Editor->Color);
    dab = &Dab;
    hot = Hot;
  }
  TPixels Dab;
  TPoint Hot;
};

// One dab as the painter got it (mirrored copies included).
struct TDabCall {
  int32_t X, Y, Pressure;
  bool MirrorY, MirrorX;
};

// Lays positive dabs over the canvas and erases (alpha 0) under negative ones.
class TTestPainter : public TPainter {
 public:
  TTestPainter() : TPainter("Test brush") {}
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override {
    Dabs.push_back({x, y, pressure, mirrorY, mirrorX});
    rect = TRect{};
    if (pressure == 0) return;
    const TRect r = IntersectRects(MakeBounds((x >> 16) - hot.X, (y >> 16) - hot.Y, dab->Width, dab->Height),
                                   MakeSizeRect(Canvas->Width, Canvas->Height));
    if (IsEmptyRect(r)) return;
    if (pressure > 0)
      Canvas->DrawOver((x >> 16) - hot.X, (y >> 16) - hot.Y, dab);
    else
      Canvas->FillRect(r, TRGBA{});
    rect = r;
  }
  std::vector<TDabCall> Dabs;
};

// The client point at the centre of picture pixel (X, Y).
inline TPoint ClientOf(int32_t x, int32_t y) {
  const int32_t zoom = Area->Zoom / 100;
  return TPoint{Area->ImageRect.Left + x * zoom + zoom / 2, Area->ImageRect.Top + y * zoom + zoom / 2};
}

class ToolTest : public testing::Test {
 protected:
  static constexpr int32_t Width = 32, Height = 24;

  void SetUp() override {
    area_host::InitializeAreaUnits();
    Images->NewImage(0, true, true, nfBlank);
    Frame = Images->CurrentFrame;
    ASSERT_NE(Frame, nullptr);
    Frame->Picture->SetSize(Width, Height);
    // A picture with something in every pixel, so that erasing shows.
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x)
        *Frame->Picture->PixelAt(x, y) = TBGRA{uint8_t(x * 7), uint8_t(y * 9), 40, 255};
    History = Images->CurrentImage->History.get();
    ASSERT_NE(History, nullptr);
    Nib = new TSquareTestNib();
    Painter = new TTestPainter();
    Editor->SetNib(Nib);
    Editor->SetPainter(Painter);
    Editor->SetColor(MakeRGBA(0, 0, 255, 255));
    Form = area_host::ShowAreaOnForm(400, 300);
  }

  void TearDown() override {
    if (Area) Area->SetTask(nullptr);
    Tasks.clear();
    Form.reset();
    FinalizeShapeTimer();
    Editor->SetNib(nullptr);
    Editor->SetPainter(nullptr);
    delete Nib;
    delete Painter;
    FinalizeEditor();
    FinalizeImages();
    FinalizeUndo();
  }

  // Makes a tool, owned by the test, and selects it.
  template <typename TTool>
  TTool* Select(const std::string& name) {
    auto tool = std::make_unique<TTool>(name);
    TTool* raw = tool.get();
    Tasks.push_back(std::move(tool));
    Area->SetTask(raw);
    return raw;
  }

  // A copy of the frame's picture.
  std::unique_ptr<TPixels> FrameCopy() const {
    auto copy = std::make_unique<TPixels>(Frame->Picture->Width, Frame->Picture->Height);
    copy->CopyFrom(0, 0, Frame->Picture.get());
    return copy;
  }

  void Mouse(TSyntheticMouse kind, int32_t x, int32_t y, TMouseButton button = mbLeft) {
    SendSyntheticMouse(Area, kind, ClientOf(x, y), button);
  }
  // Press at the first point, move through the others, release at the last.
  void Drag(const std::vector<TPoint>& path, TMouseButton button = mbLeft) {
    Mouse(smDown, path.front().X, path.front().Y, button);
    for (size_t i = 1; i < path.size(); ++i) Mouse(smMove, path[i].X, path[i].Y, button);
    Mouse(smUp, path.back().X, path.back().Y, button);
  }

  static bool SamePixel(const TPixels* a, const TPixels* b, int32_t x, int32_t y) {
    const TBGRA* p = a->PixelAt(x, y);
    const TBGRA* q = b->PixelAt(x, y);
    return p->B == q->B && p->G == q->G && p->R == q->R && p->A == q->A;
  }
  static bool SamePicture(const TPixels* a, const TPixels* b) {
    if (a->Width != b->Width || a->Height != b->Height) return false;
    for (int32_t y = 0; y < a->Height; ++y)
      for (int32_t x = 0; x < a->Width; ++x)
        if (!SamePixel(a, b, x, y)) return false;
    return true;
  }

  TFrame* Frame = nullptr;
  TUndoHistory* History = nullptr;
  TSquareTestNib* Nib = nullptr;
  TTestPainter* Painter = nullptr;
  std::unique_ptr<TForm> Form;
  std::vector<std::unique_ptr<TTask>> Tasks;
};

}  // namespace paint_test
