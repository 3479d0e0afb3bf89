#pragma once
// The ground of the tests that place tool boxes, bars and windows on a main
// form: the dock units with the commands and tool boxes (and, on request,
// the border docks and the drag), and the form as the application's main
// one, shown unless the test shows it itself.
#include <memory>

#include "dock_fixture.h"
#include "foundation/geometry.h"
#include "platform/forms.h"
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/drag.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

namespace dock_test {

class ToolBoxFormFixture : public DockFixture {
 protected:
  explicit ToolBoxFormFixture(bool bordersAndDrag = false) : BordersAndDrag(bordersAndDrag) {}

  void SetUp() override {
    DockFixture::SetUp();
    InitializeCommands();
    InitializeToolBoxes();
    if (BordersAndDrag) {
      InitializeBorderDocks();
      InitializeDrag();
    }
    MakeFactories();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(FormBounds.Left, FormBounds.Top, FormBounds.Width(), FormBounds.Height());
    Application->SetMainForm(Form.get());
    if (ShowsForm) Form->Show();
  }
  void TearDown() override {
    if (BordersAndDrag) {
      Drag->Cancel();
      FinalizeDrag();
    }
    Application->SetMainForm(nullptr);
    Form.reset();
    if (BordersAndDrag) FinalizeBorderDocks();
    FinalizeToolBoxes();
    FinalizeCommands();
    DockFixture::TearDown();
  }

  // The test's own factories, made once the units run and before the form.
  virtual void MakeFactories() {}

  std::unique_ptr<TForm> Form;
  // Small by default, so that floating windows lie beside it on the 800 x 600 screen.
  TRect FormBounds = MakeBounds(0, 0, 400, 300);
  bool ShowsForm = true;

 private:
  const bool BordersAndDrag;
};

// With a tool-window factory and windows made to order.
class ToolWindowFixture : public ToolBoxFormFixture {
 protected:
  void MakeFactories() override {
    Windows = new TToolWindowFactory(nullptr, "ToolWindow", "ToolWindow", {}, {});
  }
  // An empty window of the factory, shown and laid out at R.
  TToolWindow* NewWindow(const TRect& r) {
    auto* w = static_cast<TToolWindow*>(Windows->CreateControl());
    w->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    w->Show();
    w->UpdateBounds(dsAll);
    w->Relayout();
    return w;
  }

  TToolWindowFactory* Windows = nullptr;
};

}  // namespace dock_test
