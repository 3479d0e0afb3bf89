#pragma once
// What the layout fuzzers share: arbitrary bytes read as a settings file
// and loaded into a control of a dock factory; errors are fine, crashes,
// overruns and huge allocations are not. What loads must save and load
// again. Include from one file per program (it defines the sanitizer hook).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include "foundation/settings_data.h"
#include "foundation/texts/text_tables.h"
#include "fuzz/posted_messages.h"
#include "platform/controls.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/qt/qt_application.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/dock.h"
#include "widgets/factory.h"
#include "widgets/tool_box_registry.h"
#include "widgets/widget_factories.h"

// The font machinery keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

namespace fuzz_layout {

// The units a dock layout loads against, on the offscreen platform, and a
// plain gadget factory for the items the layouts name.
inline void StartDockUnits() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureQtApplication();
  InitializeForms();
  InitializeAppearance();
  InitializeTextTables();
  InitializeFactories();
  InitializeCommands();
  InitializeDocks();
  InitializeToolBoxes();
  new TGadgetFactory(nullptr, "Gadget", "Gadget", {}, {});
}

// Text read as settings into a fresh control of Factory (Place puts it on
// the screen first, Settle lays it out after the load), saved back as text
// into Saved. A load error frees the control and passes on.
inline void LoadLayout(TFactory* factory, const std::string& text, std::string& saved,
                       const std::function<void(TControl*)>& place = {},
                       const std::function<void(TControl*)>& settle = {}) {
  TData data;
  std::istringstream in(text);
  data.LoadFromText(in);
  TControl* control = factory->CreateControl();
  if (place) place(control);
  try {
    factory->LoadControl(control, &data);
    factory->AfterLoad(control);
    if (settle) settle(control);
  } catch (const Exception&) {
    delete control;
    throw;
  }
  TData out;
  factory->SaveControl(control, &out);
  std::ostringstream written;
  out.SaveToText(written);
  saved = written.str();
  delete control;
}

// The fuzz round over Data: inputs past 64 KiB are left out; what loads is
// loaded again from what it saved, which must hold an item list.
inline void RoundTrip(TFactory* factory, const uint8_t* data, size_t size,
                      const std::function<void(TControl*)>& place = {},
                      const std::function<void(TControl*)>& settle = {}) {
  if (size > (size_t(1) << 16)) return;
  const fuzz_messages::THandledAtEnd messages;
  std::string saved;
  try {
    LoadLayout(factory, std::string(reinterpret_cast<const char*>(data), size), saved, place, settle);
  } catch (const Exception&) {
    return;
  }
  std::string again;
  LoadLayout(factory, saved, again, place, settle);
  if (again.find("List") == std::string::npos) abort();
}

}  // namespace fuzz_layout
