// Hands arbitrary bytes, read as a settings file, to the loader of dock
// layouts: item lists, nested docks, tool boxes and their rectangles come
// from the configuration file. Errors are fine; crashes, overruns and huge
// allocations are not. What loads must save and load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/settings_data.h"
#include "foundation/texts/text_tables.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/qt_application.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/dock.h"
#include "widgets/dock_factory.h"
#include "widgets/factory.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"
#include "widgets/widget_factories.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

namespace {

TDockFactory* Docks = nullptr;

void LoadLayout(const std::string& text, std::string& saved) {
  TData data;
  std::istringstream in(text);
  data.LoadFromText(in);
  TDock* dock = static_cast<TDock*>(Docks->CreateControl());
  try {
    Docks->LoadControl(dock, &data);
    Docks->AfterLoad(dock);
  } catch (const Exception&) {
    delete dock;
    throw;
  }
  TData out;
  Docks->SaveControl(dock, &out);
  std::ostringstream written;
  out.SaveToText(written);
  saved = written.str();
  delete dock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureQtApplication();
    InitializeForms();
    InitializeAppearance();
    InitializeTextTables();
    InitializeFactories();
    InitializeDocks();
    InitializeCommands();
    InitializeToolBoxes();
    InitializeToolBoxAssociations();
    new TGadgetFactory(nullptr, "Gadget", "Gadget", {}, {});
    new TToolBoxFactory(nullptr, "ToolBox", "ToolBox", {}, {});
    Docks = new TDockFactory(nullptr, "Dock", "Dock");
    return true;
  }();
  (void)started;
  if (size > (size_t(1) << 16)) return 0;
  std::string saved;
  try {
    LoadLayout(std::string(reinterpret_cast<const char*>(data), size), saved);
  } catch (const Exception&) {
    return 0;
  }
  std::string again;
  LoadLayout(saved, again);
  if (again.find("List") == std::string::npos) abort();
  return 0;
}
