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
    std::string folder = (fs::temp_directory_path() / "pictavo_fuzz_XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    made->Folder = folder;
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
    // The folder goes with the process (the units are left running).
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(program->Folder, ignored);
    });
    return made;
  }();
  return *program;
}

}  // namespace fuzz_program
