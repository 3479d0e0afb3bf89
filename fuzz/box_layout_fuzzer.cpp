// Hands arbitrary bytes, read as a settings file, to the loader of a border
// dock holding tool bars and tool windows: anchors, item orders and the
// tool windows' grids come from the configuration file. Errors are fine;
// crashes, overruns and huge allocations are not. What loads must save and
// load again.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout_round_trip.h"
#include "platform/forms.h"
#include "widgets/border_dock.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_window.h"

namespace {

TForm* Form = nullptr;

// A top border dock of the form, laid out again once loaded.
void Place(TControl* control) {
  auto* dock = static_cast<TBorderDock*>(control);
  dock->SetParent(Form);
  dock->SetAlign(alTop);
  dock->Show();
  dock->UpdateBounds(dsAll);
}
void Settle(TControl* control) { static_cast<TBorderDock*>(control)->Relayout(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    fuzz_layout::StartDockUnits();
    InitializeBorderDocks();
    new TToolBarFactory(nullptr, "ToolBar", "", {}, {});
    new TToolWindowFactory(nullptr, "ToolWindow", "", {}, {});
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 800, 600);
    Application->SetMainForm(Form);
    Form->Show();
    return true;
  }();
  (void)started;
  fuzz_layout::RoundTrip(BorderDockFactory, data, size, Place, Settle);
  return 0;
}
