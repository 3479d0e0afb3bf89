// Loading and saving a configuration: the shipped default layout read into a
// running main form (every tool box freed and made again, the painting state,
// the desktop and the commands applied), and the workspace written back.
// A control whose factory the program does not register yet is stood in for
// by a small gadget, so that every box holds its controls. There is no
// reference program to run beside it; the figures are ours alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/command_line.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "platform/control_class.h"
#include "platform/forms.h"
#include "shell/configuration.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"
#include "widgets/factory.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

namespace {

namespace fs = std::filesystem;

class TStandIn : public TGadget {
 public:
  explicit TStandIn(TComponent* owner) : TGadget(owner) {}
  static const TControlClass Class;
  bool GetPreferredSize(int32_t& width, int32_t& height) override {
    width = height = 24;
    return true;
  }
};
constinit const TControlClass TStandIn::Class{"TStandIn", &TGadget::Class, NewControl<TStandIn>};

struct TStandInFactory : TGadgetFactory {
  explicit TStandInFactory(const std::string& id) : TGadgetFactory(nullptr, id, id, {}, {}) {
    SetControlClass(&TStandIn::Class);
  }
};

// The program's units with a main form, for the length of one benchmark.
class TWorkspace {
 public:
  TWorkspace() {
    Runtime = fs::temp_directory_path() / ("pictavo_configuration_bench_" + std::to_string(::getpid()));
    fs::create_directories(Runtime / "config");
    fs::permissions(Runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Runtime / "config").c_str(), 1);
    Ready = InitializeUnits();
    if (!Ready) return;
    ParseCommandLine({"/NOSPLASHSCREEN"});
    Application->CreateForm(Form);
    Form->HandleNeeded();
    Form->CompleteStartup();
    Layout = ExeFolder + "../Config/Pictavo.cfg";
    Ready = IsExistingFile(Layout);
    if (Ready) StandInFor(Layout);
  }
  ~TWorkspace() {
    delete MainForm;
    FinalizeUnits();
    fs::remove_all(Runtime);
  }

  bool Ready = false;
  TMainForm* Form = nullptr;
  std::string Layout;
  fs::path Runtime;

 private:
  static void StandInFor(const std::string& layout) {
    std::ifstream input(layout);
    std::stringstream text;
    text << input.rdbuf();
    const std::string all = text.str(), key = "FactoryId = ";
    for (size_t at = all.find(key); at != std::string::npos; at = all.find(key, at)) {
      at += key.size();
      const std::string id = all.substr(at, all.find_first_of("\r\n", at) - at);
      if (!FactoryList->FindById(id)) new TStandInFactory(id);
    }
  }
};

void LoadDefaultLayout(benchmark::State& state) {
  TWorkspace workspace;
  if (!workspace.Ready) {
    state.SkipWithError("no shipped default layout beside the program");
    return;
  }
  for (auto _ : state) LoadConfiguration(workspace.Form, workspace.Layout, false);
}
BENCHMARK(LoadDefaultLayout)->Name("ConfigurationLoad/ours")->Unit(benchmark::kMillisecond);

void SaveDefaultLayout(benchmark::State& state) {
  TWorkspace workspace;
  if (!workspace.Ready) {
    state.SkipWithError("no shipped default layout beside the program");
    return;
  }
  LoadConfiguration(workspace.Form, workspace.Layout, false);
  const std::string target = (workspace.Runtime / "saved.cfg").string();
  for (auto _ : state) SaveConfiguration(workspace.Form, target);
}
BENCHMARK(SaveDefaultLayout)->Name("ConfigurationSave/ours")->Unit(benchmark::kMillisecond);

// The text alone: the file read into the settings tree.
void ParseDefaultLayout(benchmark::State& state) {
  InitializeProgramPaths();
  const std::string layout = ExeFolder + "../Config/Pictavo.cfg";
  if (!IsExistingFile(layout)) {
    state.SkipWithError("no shipped default layout beside the program");
    return;
  }
  for (auto _ : state) {
    TData data;
    data.LoadFromFile(layout);
    benchmark::DoNotOptimize(data.GetRoot());
  }
}
BENCHMARK(ParseDefaultLayout)->Name("ConfigurationParse/ours")->Unit(benchmark::kMicrosecond);

}  // namespace
