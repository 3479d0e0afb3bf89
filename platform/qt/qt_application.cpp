#include "platform/qt/qt_application.h"

#include <QApplication>

#include "platform/fonts.h"
#include "platform/qt/qt_form_system.h"
#include "platform/qt/qt_window.h"

namespace {
int g_argc = 1;
char g_name[] = "pictavo";
char* g_argv[] = {g_name, nullptr};
QApplication* g_app = nullptr;
}  // namespace

void EnsureQtApplication() {
  if (!QCoreApplication::instance()) g_app = new QApplication(g_argc, g_argv);
  InstallQtWindowSystem();
  InstallQtFormSystem();
}

void ShutdownQtApplication() {
  ForgetKeptFontFaces();
  delete g_app;
  g_app = nullptr;
}
