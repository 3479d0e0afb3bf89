// Pictavo's entry point: the units start in order, the main form is made and
// completes the start-up, the message loop runs; after it the units stop in
// reverse.
#include "document/wait_form.h"
#include "foundation/command_line.h"
#include "platform/application_icon.h"
#include "platform/forms.h"
#include "platform/qt/qt_application.h"
#include "shell/configuration_folders.h"
#include "shell/designer_form.h"
#include "shell/main_form.h"
#include "shell/splash_form.h"
#include "shell/unit_startup.h"
#include "widgets/skins_ahead.h"

int main() {
  if (InitializeUnits()) {
    // The icon the configuration will set, read while the main form is made.
    StartReadingApplicationIcon(ApplicationIconFile(StartupConfigurationFile()));
    TMainForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->HandleNeeded();
    if (ShowSplash) {
      SplashForm = new TSplashForm(nullptr);
      SplashForm->Show();
      SplashForm->Repaint();
    }
    Application->CreateForm(WaitForm);
    CreateDesignerFormOnFirstDesign();
    mainForm->CompleteStartup();
    // The skins the first paint shows, made while it goes on.
    StartLoadingSkinsAhead(3);
    if (!mainForm->Visible()) mainForm->Show();
    // The splash stays above the main window until its time is up.
    if (SplashForm) SplashForm->BringToTop();
    Application->Run();
    // A splash still up when the program ends goes with it.
    delete SplashForm;
    if (MainForm) {
      MainForm->PrepareShutdown();
      delete MainForm;
    }
  }
  FinalizeUnits();
  ShutdownQtApplication();
  return 0;
}
