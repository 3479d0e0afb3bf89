#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QFontDatabase>
#include <system_error>
#include <thread>

#include "platform/fonts.h"
#include "platform/qt/qt_form_system.h"
#include "platform/qt/qt_window.h"

namespace {
int g_argc = 1;
char g_name[] = "pictavo";
char* g_argv[] = {g_name, nullptr};
QApplication* g_app = nullptr;
// Fills Qt's font database (the font configuration read, every installed
// font listed: some 6 ms) while the units start; the first text waits for it
// on the database's own lock. A bare window pays none of it. Joined when the
// application goes, or at the latest when the process ends.
struct TFontLister {
  std::thread Thread;
  void Join() {
    if (Thread.joinable()) Thread.join();
  }
  ~TFontLister() { Join(); }
} g_fontLister;
}  // namespace

void EnsureQtApplication() {
  if (!QCoreApplication::instance()) {
    g_app = new QApplication(g_argc, g_argv);
    try {
      g_fontLister.Thread = std::thread([] { QFontDatabase::families(); });
    } catch (const std::system_error&) {
      // Listed on first use instead.
    }
  }
  InstallQtWindowSystem();
  InstallQtFormSystem();
}

void ShutdownQtApplication() {
  g_fontLister.Join();
  ForgetKeptFontFaces();
  delete g_app;
  g_app = nullptr;
}
