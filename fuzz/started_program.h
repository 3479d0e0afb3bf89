#pragma once
// The program as it starts, once per fuzz process, for the targets that load
// into the running workspace: every unit and the main form with its drawing
// area and tools, in a private folder (configuration, runtime and the files
// the inputs become), with every question the program might ask answered.
// Include from one file per program (it defines the sanitizer hook).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/command_line.h"
#include "fuzz/process_folder.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"
#include "widgets/input_form.h"

// The font machinery keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

namespace fuzz_program {

struct TProgram {
  std::filesystem::path Folder;
  TMainForm* Form = nullptr;
};

inline TProgram& Started() {
  namespace fs = std::filesystem;
  static TProgram* const program = [] {
    auto* made = new TProgram;
    // The folder goes with the process (the units are left running).
    made->Folder = fuzz_folders::MakeProcessFolder("pictavo_fuzz_");
    fs::create_directories(made->Folder / "runtime");
    fs::permissions(made->Folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", (made->Folder / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (made->Folder / "home").c_str(), 1);
    if (!InitializeUnits()) std::abort();
    ParseCommandLine({"/NOSPLASHSCREEN"});
    SetMessageDlgResponder([](const TMessageDlgRequest&) { return mrOk; });
    SetFileDialogResponder([](TOpenDialog&) { return false; });
    SetInputResponder([](const std::string&, const std::string&, std::string&) { return false; });
    Application->CreateForm(made->Form);
    made->Form->HandleNeeded();
    made->Form->CompleteStartup();
    return made;
  }();
  return *program;
}

}  // namespace fuzz_program
