// Hands arbitrary bytes, read as a settings file, to the loader of a border
// dock holding tool bars and tool windows: anchors, item orders and the
// tool windows' grids come from the configuration file. Errors are fine;
// crashes, overruns and huge allocations are not. What loads must save and
// load again.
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
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/dock.h"
#include "widgets/factory.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"
#include "widgets/widget_factories.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

namespace {

TForm* Form = nullptr;

void LoadLayout(const std::string& text, std::string& saved) {
  TData data;
  std::istringstream in(text);
  data.LoadFromText(in);
  auto* dock = static_cast<TBorderDock*>(BorderDockFactory->CreateControl());
  dock->SetParent(Form);
  dock->SetAlign(alTop);
  dock->Show();
  dock->UpdateBounds(dsAll);
  try {
    BorderDockFactory->LoadControl(dock, &data);
    BorderDockFactory->AfterLoad(dock);
    dock->Relayout();
  } catch (const Exception&) {
    delete dock;
    throw;
  }
  TData out;
  BorderDockFactory->SaveControl(dock, &out);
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
    InitializeCommands();
    InitializeDocks();
    InitializeToolBoxes();
    InitializeBorderDocks();
    new TGadgetFactory(nullptr, "Gadget", "Gadget", {}, {});
    new TToolBarFactory(nullptr, "ToolBar", "", {}, {});
    new TToolWindowFactory(nullptr, "ToolWindow", "", {}, {});
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 800, 600);
    Application->SetMainForm(Form);
    Form->Show();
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
