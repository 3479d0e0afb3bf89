// Tool boxes held on the screen for a look at their bands: a docked box with
// a title and one with a grip in a dock along the top of a form, and a
// floating box with its title and close button, which a title drag docks,
// and one with its title on the left.
// Runs only when
// PICTAVO_TOOLBOX_SHOW_SECONDS is set, under a real display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "dock_fixture.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"

using namespace dock_test;

namespace {

// The main form's title-drag handler in its simplest form: a dock drag.
struct TTitleDrags {
  void Start(TToolBox* box, int32_t x, int32_t y) { TDockThing::Create(box, box->Factory, x, y, false); }
};

class ToolBoxShot : public DockFixture {};

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_ToolBoxShot = ToolBoxShot;

TEST_F(DISABLED_ToolBoxShot, HoldsDockedAndFloatingBoxesOnTheScreen) {
  const char* seconds = std::getenv("PICTAVO_TOOLBOX_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_TOOLBOX_SHOW_SECONDS to hold the boxes on the screen";
  InitializeToolBoxes();
  InitializeDrag();
  {
    TForm form(nullptr);
    form.SetBounds(40, 40, 640, 400);
    form.SetCaption("Tool boxes");
    Application->SetMainForm(&form);
    TTitleDrags drags;
    auto* boxes = new TToolBoxFactory(nullptr, "ToolBox", "ToolBox",
                                      TToolBoxTitleDragEvent(&drags, &TTitleDrags::Start), {});
    auto* border = new TFramedDock(nullptr);
    border->SetParent(&form);
    border->SetAlign(alTop);
    border->SetBounds(0, 0, 640, 60);
    border->SetColor(clBtnFace);
    border->Show();
    form.Show();
    auto swatches = [&](TToolBox* box, int count) {
      for (int i = 0; i < count; ++i) {
        auto* s = new TSwatch(nullptr);
        s->Fill = TRGBA{static_cast<uint8_t>(60 + 60 * i), 120, static_cast<uint8_t>(220 - 50 * i), 255};
        s->SetBounds(0, 0, 24, 24);
        TPoint at = box->ClientToScreen({28 * i, 0});
        box->InsertControl(s, Gadgets, at, MakeBoundsAt(at, 24, 24));
      }
    };
    auto* titled = static_cast<TToolBox*>(boxes->CreateControl());
    titled->SetCaption("Colours");
    swatches(titled, 4);
    TPoint at = border->ClientToScreen({4, 4});
    border->InsertControl(titled, boxes, at, MakeBoundsAt(at, titled->Width(), titled->Height()));
    auto* gripped = static_cast<TToolBox*>(boxes->CreateControl());
    gripped->SetTitle(1, false, true);
    swatches(gripped, 3);
    at = border->ClientToScreen({180, 4});
    border->InsertControl(gripped, boxes, at, MakeBoundsAt(at, gripped->Width(), gripped->Height()));
    auto* floating = static_cast<TToolBox*>(boxes->CreateControl());
    floating->SetCaption("Brushes");
    floating->SetBounds(300, 200, 10, 10);
    swatches(floating, 5);
    floating->ShowBox();
    auto* side = static_cast<TToolBox*>(boxes->CreateControl());
    side->SetCaption("Side");
    side->SetTitle(0, true, true);
    side->SetKind(tkVertical);
    side->SetBounds(520, 150, 10, 10);
    for (int i = 0; i < 3; ++i) {
      auto* s = new TSwatch(nullptr);
      s->SetBounds(0, 0, 24, 24);
      TPoint at = side->ClientToScreen({0, 28 * i});
      side->InsertControl(s, Gadgets, at, MakeBoundsAt(at, 24, 24));
    }
    side->ShowBox();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    while (std::chrono::steady_clock::now() < end) Application->ProcessMessages();
    delete floating;
    delete side;
    delete border;
    Application->SetMainForm(nullptr);
  }
  FinalizeDrag();
  FinalizeToolBoxes();
}

}  // namespace
