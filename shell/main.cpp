// Pictavo's entry point: the units start in order, the main window shows and
// the message loop runs; closing the window ends the loop and the process.
#include "platform/forms.h"
#include "platform/qt_application.h"
#include "shell/unit_startup.h"

int main() {
  if (InitializeUnits()) {
    Application->Title = "Pictavo";
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->SetCaption("Pictavo");
    mainForm->SetBounds(100, 100, 800, 600);
    mainForm->Position = poScreenCenter;
    Application->Run();
  }
  FinalizeUnits();
  ShutdownQtApplication();
  return 0;
}
