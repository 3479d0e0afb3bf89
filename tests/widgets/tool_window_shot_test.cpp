// Floating tool windows held on the screen for a look at their frames: one
// open with its title on top, one minimised to its title, and one titled on
// the left, each with the minimise button beside its close button; a fourth
// in design mode shows the drop preview of a control hovering beside one of
// its cells.
// Runs only when PICTAVO_TOOLWINDOW_SHOW_SECONDS is set, under a real display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "dock_fixture.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/command.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

using namespace dock_test;

namespace {

class ToolWindowShot : public DockFixture {};

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_ToolWindowShot = ToolWindowShot;

TEST_F(DISABLED_ToolWindowShot, HoldsOpenAndMinimisedWindowsOnTheScreen) {
  const char* seconds = std::getenv("PICTAVO_TOOLWINDOW_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_TOOLWINDOW_SHOW_SECONDS to hold the windows on the screen";
  InitializeCommands();
  InitializeToolBoxes();
  {
    TForm form(nullptr);
    form.SetBounds(40, 40, 640, 420);
    form.SetCaption("Tool windows");
    Application->SetMainForm(&form);
    form.Show();
    auto* windows = new TToolWindowFactory(nullptr, "ToolWindow", "ToolWindow", {}, {});
    auto make = [&](const char* caption, int32_t title, TRect at, int32_t count) {
      auto* w = static_cast<TToolWindow*>(windows->CreateControl());
      w->SetCaption(caption);
      w->SetTitle(title, true, true);
      w->SetBounds(at.Left, at.Top, at.Width(), at.Height());
      w->ShowBox();
      w->UpdateBounds(dsAll);
      for (int32_t i = 0; i < count; ++i) {
        auto* s = new TSwatch(nullptr);
        s->Fill = TRGBA{static_cast<uint8_t>(60 + 40 * i), 120, static_cast<uint8_t>(220 - 30 * i), 255};
        s->SetBounds(0, 0, 24, 24);
        const TPoint p = w->ClientToScreen({28 * (i % 3) + 12, 28 * (i / 3) + 12});
        w->InsertControl(s, Gadgets, p, MakeBoundsAt({p.X - 12, p.Y - 12}, 24, 24));
      }
      return w;
    };
    TToolWindow* open = make("Colours", 1, MakeBounds(100, 120, 140, 100), 6);
    TToolWindow* collapsed = make("Brushes", 1, MakeBounds(300, 120, 140, 100), 4);
    collapsed->SetMinimized(true);
    TToolWindow* side = make("Side", 0, MakeBounds(480, 120, 110, 120), 3);
    TToolWindow* design = make("Design", 1, MakeBounds(100, 300, 140, 100), 4);
    design->BeginDesign();
    design->BeginRootPreview();
    TSwatch hovering(nullptr);
    hovering.SetBounds(0, 0, 24, 24);
    TTable* cell = static_cast<TToolWindowItem*>(design->GetItem(0))->Hook->Table;
    const TPoint hover = design->ClientToScreen(
        {cell->InnerRect.Right - 3, (cell->InnerRect.Top + cell->InnerRect.Bottom) / 2});
    design->ShowInsertPreview(&hovering, Gadgets, hover, MakeBoundsAt({hover.X - 12, hover.Y - 12}, 24, 24));
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    while (std::chrono::steady_clock::now() < end) Application->ProcessMessages();
    delete open;
    delete collapsed;
    delete side;
    design->EndRootPreview();
    delete design;
    Application->SetMainForm(nullptr);
  }
  FinalizeToolBoxes();
  FinalizeCommands();
}

}  // namespace
