// Opening one file as a person's File Open does, for bench/open_cost.sh: the
// program started as it starts (every unit, the main form with its drawing
// area and organiser, the progress dialog) on its first-start layout in a
// private folder, then the file opened through the same call as the Open
// command's, the messages run until the windows have painted, and the
// program left. Prints one line: the open's wall time, the resident set's
// high-water mark before and after, and any message the program gave.
//
//   pictavo_open_cost <file>
//
// OPEN_PROGRESS_DELAY, when set, is the seconds a load runs before its
// progress dialog shows (0: from the start), so that the dialog's own cost
// shows on a machine where the load is quicker than the usual delay.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "canvas/document_container.h"
#include "document/load_progress.h"
#include "document/wait_form.h"
#include "foundation/command_line.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"
#include "widgets/input_form.h"

namespace {

namespace fs = std::filesystem;

// The resident set's high-water mark of this process, in MiB.
double PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
  return 0;
}

// What the program tells the person: its message boxes and its errors,
// which the program shows in a box of their own.
struct TSaid {
  std::string Text;
  void Add(const std::string& text) { Text += (Text.empty() ? "" : " / ") + text; }
  void Error(TObject*, const Exception& e) { Add(e.Message); }
};

void RunMessages() {
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pictavo_open_cost <file>\n");
    return 2;
  }
  const std::string file = fs::absolute(argv[1]).string();
  const fs::path folder = fs::temp_directory_path() / ("pictavo_open_cost_" + std::to_string(::getpid()));
  fs::create_directories(folder / "runtime");
  fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "home").c_str(), 1);
  if (!InitializeUnits()) return 1;
  if (const char* delay = std::getenv("OPEN_PROGRESS_DELAY")) LoadProgressDelay = std::strtod(delay, nullptr);
  ParseCommandLine({"/NOSPLASHSCREEN"});
  TSaid said;
  SetMessageDlgResponder([&](const TMessageDlgRequest& request) {
    said.Add(request.Text);
    return mrOk;
  });
  SetFileDialogResponder([](TOpenDialog&) { return false; });
  SetInputResponder([](const std::string&, const std::string&, std::string&) { return false; });
  TMainForm* form = nullptr;
  Application->CreateForm(form);
  form->HandleNeeded();
  Application->CreateForm(WaitForm);
  form->CompleteStartup();
  if (!form->Visible()) form->Show();
  RunMessages();
  Application->OnException = TExceptionEvent(&said, &TSaid::Error);
  const double started = PeakMiB();

  const auto start = std::chrono::steady_clock::now();
  try {
    OpenImages(file);
  } catch (const Exception& e) {
    said.Add(e.Message);
  }
  RunMessages();
  form->Repaint();
  RunMessages();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("open %.2f s, peak %.0f MiB (started %.0f MiB)%s%s\n", seconds, PeakMiB(), started,
              said.Text.empty() ? "" : ", said: ", said.Text.c_str());
  std::fflush(stdout);
  fs::remove_all(folder);
  // The pictures go with the process: a person's Quit would ask to keep them.
  std::_Exit(0);
}
