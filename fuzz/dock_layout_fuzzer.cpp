// Hands arbitrary bytes, read as a settings file, to the loader of dock
// layouts: item lists, nested docks, tool boxes and their rectangles come
// from the configuration file. Errors are fine; crashes, overruns and huge
// allocations are not. What loads must save and load again.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout_round_trip.h"
#include "widgets/dock.h"
#include "widgets/dock_factory.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_factory.h"

namespace {

TDockFactory* Docks = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    fuzz_layout::StartDockUnits();
    InitializeToolBoxAssociations();
    new TToolBoxFactory(nullptr, "ToolBox", "ToolBox", {}, {});
    Docks = new TDockFactory(nullptr, "Dock", "Dock");
    return true;
  }();
  (void)started;
  fuzz_layout::RoundTrip(Docks, data, size);
  return 0;
}
