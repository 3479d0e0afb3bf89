#pragma once
// Shared pieces of the shape-tool tests: a painter that also lays filled
// areas (so that filled shapes and fills show), a fixture on a small
// transparent picture, and the stored pictures the shapes are compared with
// (kept beside the brush goldens, tests/brushes/data/golden/<name>.raw, raw
// rows of blue, green, red, alpha bytes, top row first; run with
// PICTAVO_UPDATE_GOLDENS=1 to write them anew after an intended change, and
// look at the difference before keeping it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/multi_point_tasks.h"
#include "paint_test_fixture.h"
#include "tests/support/stored_pictures.h"
#include "tests/support/test_folders.h"

namespace shape_test {

// TTestPainter that lays a filled area over the canvas (erases under a
// negative pressure), recording every call.
class TAreaTestPainter : public paint_test::TTestPainter {
 public:
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool, bool,
                 TRect& outRect) override {
    ++AreaCalls;
    outRect = IntersectRects(rect, MakeSizeRect(Canvas->Width, Canvas->Height));
    if (IsEmptyRect(outRect) || pressure == 0) {
      outRect = TRect{};
      return;
    }
    if (pressure > 0) {
      Canvas->DrawOver(rect.Left, rect.Top, area);
    } else {
      for (int32_t y = outRect.Top; y < outRect.Bottom; ++y)
        for (int32_t x = outRect.Left; x < outRect.Right; ++x)
          if (area->PixelAt(x - rect.Left, y - rect.Top)->A) *Canvas->PixelAt(x, y) = TBGRA{};
    }
  }
  int32_t AreaCalls = 0;
};

// Tools on a picture of GoldenWidth x GoldenHeight, transparent but for an
// opaque grey column at the right, painted with a one-pixel nib.
class ShapeTest : public paint_test::ToolTest {
 public:
  template <typename TTool>
  TTool* Use(const std::string& name) {
    return Select<TTool>(name);
  }

 protected:
  static constexpr int32_t GoldenWidth = 20, GoldenHeight = 16;

  void SetUp() override {
    ToolTest::SetUp();
    Editor->SetPainter(nullptr);
    delete Painter;
    Painter = AreaPainter = new TAreaTestPainter();
    Editor->SetNib(nullptr);
    delete Nib;
    Nib = new paint_test::TSquareTestNib(1);
    Editor->SetNib(Nib);
    Editor->SetPainter(Painter);
    Editor->SetIsAntiAliasing(false);
    Frame->Picture->SetSize(GoldenWidth, GoldenHeight);
    Frame->Picture->Clear();
    for (int32_t y = 0; y < GoldenHeight; ++y)
      *Frame->Picture->PixelAt(GoldenWidth - 1, y) = TBGRA{90, 90, 90, 255};
    IsDrawOnDrag = false;
    FinalizeLastPoints();
  }
  void TearDown() override {
    IsDrawOnDrag = false;
    FinalizeLastPoints();
    ToolTest::TearDown();
  }

  static std::string GoldenPath(const std::string& name) {
    return std::string(TestSourceDir()) + "/tests/brushes/data/golden/" + name + ".raw";
  }

  // The frame's picture against the stored one, or stored anew on request.
  void ExpectGolden(const std::string& name) {
    test_support::ExpectStoredPicture(*Frame->Picture, GoldenPath(name), name);
  }

  // The picture as rows of '#' (painted in the editor colour), '.' (clear)
  // and 'o' (anything else), for messages.
  std::string Art() const {
    std::string s;
    for (int32_t y = 0; y < Frame->Picture->Height; ++y) {
      for (int32_t x = 0; x < Frame->Picture->Width; ++x) {
        const TBGRA* p = Frame->Picture->PixelAt(x, y);
        s += p->A == 0 ? '.' : (p->B == 255 && p->R == 0) ? '#' : 'o';
      }
      s += '\n';
    }
    return s;
  }
  bool Painted(int32_t x, int32_t y) const {
    const TBGRA* p = Frame->Picture->PixelAt(x, y);
    return p->A == 255 && p->B == 255 && p->R == 0 && p->G == 0;
  }
  // The area's client painting into a buffer of the client size.
  std::unique_ptr<TPixels> PaintAllClient() {
    auto buffer = std::make_unique<TPixels>(Area->ClientWidth(), Area->ClientHeight());
    buffer->Clear();
    Area->PaintClient(buffer.get());
    return buffer;
  }
  void Key(TTask* tool, uint16_t key, TShiftState shift = {}) { tool->KeyDown(key, shift); }
  void Click(int32_t x, int32_t y, TMouseButton button = mbLeft) {
    Mouse(smDown, x, y, button);
    Mouse(smUp, x, y, button);
  }

  TAreaTestPainter* AreaPainter = nullptr;
};

}  // namespace shape_test
