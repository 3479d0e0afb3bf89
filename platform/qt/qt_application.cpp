#include "platform/qt/qt_application.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <cstdlib>
#include <future>
#include <string>
#include <system_error>
#include <thread>

#include "platform/after_first_paint.h"
#include "platform/application_icon.h"
#include "platform/fonts.h"
#include "platform/qt/qt_form_system.h"
#include "platform/qt/qt_window.h"
#include "platform/session_bus_ahead.h"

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
// Connects to the session bus meanwhile.
THelperThread g_busConnector;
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

bool SessionBusAddressKnown(const char* addressVariable, const char* runtimeDir) {
  if (addressVariable && *addressVariable) return true;
  if (!runtimeDir || !*runtimeDir) return false;
  struct stat info;
  const std::string socket = std::string(runtimeDir) + "/bus";
  return lstat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid();
}

void StartConnectingSessionBus() {
  if (!QCoreApplication::instance() || g_busConnector.Thread.joinable()) return;
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  // Finding the address by launching a bus forks a helper and reads its
  // answer: left to the bridge, on the GUI thread, as Qt does it.
  if (!SessionBusAddressKnown(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")))
    return;
  try {
    g_busConnector.Thread = std::thread([] { QDBusConnection::sessionBus(); });
  } catch (const std::system_error&) {
    // Connected when the bridge first asks instead.
  }
}

void ShutdownQtApplication() {
  g_fontLister.Join();
  g_busConnector.Join();
  if (g_fontConfiguration.valid()) g_fontConfiguration.wait();
  DropTasksAfterFirstPaint();
  FinishReadingApplicationIcon();
  ForgetKeptFontFaces();
  delete g_app;
  g_app = nullptr;
}
