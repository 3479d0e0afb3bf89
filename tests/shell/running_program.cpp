/*
 * Brackets one shell test with a running program: the private folder and runtime variable come
 * first, then the units, then the command line, and teardown undoes them from the other end.
 * Started joins the two halves, so teardown does nothing for a fixture that never touched the
 * environment.
 */
#include "running_program.h"

#include <cstdlib>

#include "canvas/document_container.h"
#include "document/image_defaults.h"
#include "foundation/command_line.h"
#include "platform/desktop_services.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "shell/unit_startup.h"
#include "widgets/input_form.h"

namespace shell_test {

namespace fs = std::filesystem;

// A parameterised test's name holds a '/', so it is kept out of the folder's
// name: the folder would be made one level down, and removing it would
// leave its parent behind.
RunningProgramTest::RunningProgramTest(const std::string& tag)
    : OwnFolder("pictavo_" + tag + "_"), Dir(OwnFolder.Path()) {}

bool RunningProgramTest::StartUnits(const std::vector<std::string>& arguments) {
  if (Dir.empty()) return false;
  fs::remove_all(Dir);
  fs::create_directories(Dir / "runtime");
  // create_directories leaves the mode to the umask, while a runtime folder is meant to be open to
  // its owner alone.
  fs::permissions(Dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset variable and an empty one are told apart here, so teardown can unset the first and
  // restore the second.
  HadRuntime = runtime != nullptr;
  SavedRuntime = runtime ? runtime : "";
  setenv("XDG_RUNTIME_DIR", (Dir / "runtime").c_str(), 1);
  // Set before the units start, so that a failed InitializeUnits still gets its folder and
  // variable put back.
  Started = true;
  if (!InitializeUnits()) return false;
  ParseCommandLine(arguments);
  return true;
}

TMainForm* RunningProgramTest::MakeMainForm() {
  TMainForm* form = nullptr;
  Application->CreateForm(form);
  form->HandleNeeded();
  return form;
}

TMainForm* RunningProgramTest::StartMainForm() {
  TMainForm* form = MakeMainForm();
  form->CompleteStartup();
  return form;
}

void RunningProgramTest::TearDown() {
  if (!Started) return;
  SetMessageDlgResponder({});
  SetFileDialogResponder({});
  SetInputResponder({});
  SetDesktopOpener(nullptr);
  delete MainForm;
  IsOnePicture = false;
  ImageDefaults.Width = 640;
  ImageDefaults.Height = 480;
  FinalizeUnits();
  if (HadRuntime)
    setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(Dir);
  Started = false;
}

}  // namespace shell_test
