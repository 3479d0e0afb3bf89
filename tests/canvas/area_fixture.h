#pragma once
// Shared helpers of the drawing-area tests: the globals the area and a tool
// need, a shown form holding the area, a probe tool that records what the
// area asks of it, and a picture tool that draws through the canvas rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/canvas_rendering.h"
#include "canvas/task.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/numbers.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "tests/canvas/area_host.h"
#include "widgets/appearance.h"

namespace area_test {

// Records the calls the area makes; reports the geometry of a picture of
// ImageWidth x ImageHeight at the area's zoom, as the picture tools do.
class TProbeTask : public TTask {
 public:
  explicit TProbeTask(const std::string& name) : TTask(name) {}
  int32_t ImageWidth = 0, ImageHeight = 0;
  std::vector<std::string> Log;
  std::vector<TPoint> Points;  // client points of the mouse calls
  TTask* SwitchOnActivate = nullptr;
  int32_t ComposeCount = 0;

  void Activate() override {
    Log.push_back(IsCurrent ? "activate current" : "activate");
    if (SwitchOnActivate) Area->SetTask(SwitchOnActivate);
  }
  void Deactivate() override { Log.push_back(IsCurrent ? "deactivate current" : "deactivate"); }
  void GetGeometry(TAreaGeometry& g) override {
    g = {};
    g.ImageWidth = ImageWidth;
    g.ImageHeight = ImageHeight;
    if (ImageWidth == 0 || ImageHeight == 0) return;
    g.ZoomedWidth = std::max<int32_t>(1, int32_t(int64_t(ImageWidth) * Area->Zoom / 100));
    g.ZoomedHeight = std::max<int32_t>(1, int32_t(int64_t(ImageHeight) * Area->Zoom / 100));
    g.ExtentWidth = g.ZoomedWidth + 32;
    g.ExtentHeight = g.ZoomedHeight + 32;
  }
  void ComposeBackground() override { ++ComposeCount; }
  void PenDown() override { Log.push_back("pen down"); }
  void PenUp() override { Log.push_back("pen up"); }
  void PenMove(int32_t kind) override { Log.push_back("pen move " + std::to_string(kind)); }
  void MouseDown(TMouseButton, TShiftState, int32_t x, int32_t y) override {
    Log.push_back(GetCapture() == Area->WindowHandle() ? "mouse down captured" : "mouse down");
    Points.push_back({x, y});
  }
  void MouseMove(TShiftState, int32_t x, int32_t y) override {
    Log.push_back("mouse move");
    Points.push_back({x, y});
  }
  void MouseUp(TMouseButton, TShiftState, int32_t x, int32_t y) override {
    Log.push_back(GetCapture() == Area->WindowHandle() ? "mouse up captured" : "mouse up");
    Points.push_back({x, y});
  }
  void CaptureLost() override { Log.push_back("capture lost"); }
  void MouseWheel(TShiftState, int32_t, TPoint&) override { Log.push_back("wheel"); }
};

// A picture tool drawing the current frame through the canvas rendering.
class TRenderTask : public TProbeTask {
 public:
  using TProbeTask::TProbeTask;
  void Activate() override {
    const TFrame* f = Images->CurrentFrame;
    Area->Pixels->SetSize(f ? f->Picture->Width : 0, f ? f->Picture->Height : 0);
    if (f) Area->Pixels->CopyFrom(0, 0, f->Picture.get());
    ImageWidth = Area->Pixels->Width;
    ImageHeight = Area->Pixels->Height;
    Area->UpdateGeometry(true);
  }
  void ComposeBackground() override { ComposePictureBackground(); }
  void ComposeDisplay() override { ComposePictureDisplay(); }
  void Paint(TPixels* pixels) override {
    PaintPicture(pixels);
    PaintSymmetryAxes(pixels);
  }
  void PaintThumbnail(TPixels* pixels, const TRect& rect) override { PaintPictureThumbnail(pixels, rect); }
};

class AreaTest : public testing::Test {
 protected:
  void SetUp() override {
    area_host::InitializeAreaUnits();
    Form = area_host::ShowAreaOnForm(500, 400);
  }
  void TearDown() override {
    if (Area) Area->SetTask(nullptr);
    ReleaseCapture();
    Tasks.clear();
    Form.reset();
    FinalizeEditor();
    FinalizeImages();
    FinalizeUndo();
  }
  template <typename TTool = TProbeTask>
  TTool* Make(const std::string& name = "probe") {
    auto tool = std::make_unique<TTool>(name);
    TTool* raw = tool.get();
    Tasks.push_back(std::move(tool));
    return raw;
  }
  // A new image with one frame of W x H, every pixel Pixel, on Paper.
  TFrame* NewFrame(int32_t w, int32_t h, TBGRA pixel, TColor paper = 0xFFFFFF) {
    Images->NewImage(Images->GetImageCount(), true, true, nfBlank);
    TFrame* f = Images->CurrentFrame;
    f->Picture->SetSize(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) *f->Picture->PixelAt(x, y) = pixel;
    f->PaperColor = paper;
    return f;
  }
  // The area's client painting into a buffer of the client size.
  std::unique_ptr<TPixels> PaintAll() {
    auto buffer = std::make_unique<TPixels>(Area->ClientWidth(), Area->ClientHeight());
    buffer->Clear();
    Area->PaintClient(buffer.get());
    return buffer;
  }

  std::unique_ptr<TForm> Form;
  std::vector<std::unique_ptr<TTask>> Tasks;
};

}  // namespace area_test
