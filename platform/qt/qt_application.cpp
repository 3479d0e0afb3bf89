#include "platform/qt/qt_application.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontDatabase>
#include <future>
#include <system_error>
#include <thread>

#include "platform/after_first_paint.h"
#include "platform/application_icon.h"
#include "platform/fonts.h"
#include "platform/qt/qt_form_system.h"
#include "platform/qt/qt_window.h"

namespace {
int g_argc = 1;
char g_name[] = "pictavo";
char* g_argv[] = {g_name, nullptr};
QApplication* g_app = nullptr;
struct THelperThread {
  std::thread Thread;
  void Join() {
    if (Thread.joinable()) Thread.join();
  }
  ~THelperThread() { Join(); }
};
// Reads the font configuration before Qt starts, for the lister to go on from.
std::future<void> g_fontConfiguration;
// Fills Qt's font database while the program's units start.
THelperThread g_fontLister;
}  // namespace

void EnsureQtApplication() {
  if (!QCoreApplication::instance()) g_app = new QApplication(g_argc, g_argv);
  InstallQtWindowSystem();
  InstallQtFormSystem();
}

void StartReadingFontConfiguration() {
  if (g_fontConfiguration.valid()) return;
  try {
    g_fontConfiguration = std::async(std::launch::async, [] { FcInit(); });
  } catch (const std::system_error&) {
    // Read by the font listing instead.
  }
}

void StartListingFonts() {
  if (!QCoreApplication::instance() || g_fontLister.Thread.joinable()) return;
  try {
    g_fontLister.Thread = std::thread([] {
      // Reading the configuration twice at once would read it twice.
      if (g_fontConfiguration.valid()) g_fontConfiguration.wait();
      QFontDatabase::families();
    });
  } catch (const std::system_error&) {
    // Listed on first use instead.
  }
}

void ShutdownQtApplication() {
  g_fontLister.Join();
  if (g_fontConfiguration.valid()) g_fontConfiguration.wait();
  DropTasksAfterFirstPaint();
  FinishReadingApplicationIcon();
  ForgetKeptFontFaces();
  delete g_app;
  g_app = nullptr;
}
