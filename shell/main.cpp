// Pictavo's entry point: the application with its main window; closing the
// window ends the message loop and the process.
#include "platform/forms.h"
#include "platform/qt_application.h"

int main() {
  InitializeForms();
  Application->Initialize();
  Application->Title = "Pictavo";
  TForm* mainForm = nullptr;
  Application->CreateForm(mainForm);
  mainForm->SetCaption("Pictavo");
  mainForm->SetBounds(100, 100, 800, 600);
  mainForm->Position = poScreenCenter;
  Application->Run();
  FinalizeForms();
  ShutdownQtApplication();
  return 0;
}
