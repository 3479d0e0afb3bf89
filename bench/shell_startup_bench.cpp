// The program's start to its first painted main window: every unit started,
// the main form made and completed (one empty picture), shown and painted
// once into a client-sized buffer, then everything stopped again. There is
// no reference program to run beside it; the figure is ours alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/command_line.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"

namespace {

void StartToFirstPaint(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path runtime =
      fs::temp_directory_path() / ("pictavo_startup_bench_" + std::to_string(::getpid()));
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::vector<uint8_t> bits;
  for (auto _ : state) {
    if (!InitializeUnits()) {
      state.SkipWithError("the units did not start");
      break;
    }
    ParseCommandLine({"/NOSPLASHSCREEN"});
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    form->HandleNeeded();
    form->CompleteStartup();
    form->Show();
    Application->ProcessMessages();
    const TRect client = form->ClientRect();
    bits.assign(size_t(client.Width()) * client.Height() * 4, 0);
    TCanvas canvas(TSurface{bits.data(), client.Width(), client.Height()});
    form->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
    benchmark::DoNotOptimize(bits.data());
    delete form;
    FinalizeUnits();
  }
  fs::remove_all(runtime);
}
BENCHMARK(StartToFirstPaint)->Name("StartToFirstPaint/ours")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
