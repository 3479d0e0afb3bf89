// Pictavo's entry point: the units start in order, the main form is made and
// completes the start-up, the message loop runs; after it the units stop in
// reverse.
#include "foundation/wait_form.h"
#include "platform/forms.h"
#include "platform/qt_application.h"
#include "shell/main_form.h"
#include "shell/unit_startup.h"

int main() {
  if (InitializeUnits()) {
    TMainForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->HandleNeeded();
    Application->CreateForm(WaitForm);
    mainForm->CompleteStartup();
    if (!mainForm->Visible()) mainForm->Show();
    Application->Run();
    if (MainForm) {
      MainForm->PrepareShutdown();
      delete MainForm;
    }
  }
  FinalizeUnits();
  ShutdownQtApplication();
  return 0;
}
