// The form system on Qt: top-level windows, the event loop, message boxes,
// the application-wide cursor and the desktop; and the application's
// signals that the class library hears of.
#include "platform/qt/qt_form_system.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cstring>

#include "platform/form_system.h"
#include "platform/qt/pointer_fraction.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_window.h"

namespace {

constexpr TRect FallbackScreen{0, 0, 1024, 768};

TRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

// Shows a window minimised, maximised or, for any other state, by Normal
// (restored from a minimised or maximised state, or shown as it was).
void ShowInState(QWidget* window, TWindowState state, void (QWidget::*normal)()) {
  switch (state) {
    case wsMinimized:
      window->showMinimized();
      break;
    case wsMaximized:
      window->showMaximized();
      break;
    default:
      (window->*normal)();
      break;
  }
}

Qt::WindowStates QtWindowState(TWindowState state) {
  switch (state) {
    case wsMinimized:
      return Qt::WindowMinimized;
    case wsMaximized:
      return Qt::WindowMaximized;
    default:
      return Qt::WindowNoState;
  }
}

QWidget* TopLevelOf(HWND handle) {
  QWidget* window = NativeWindowOf(handle);
  return window && window->isWindow() ? window : nullptr;
}

// Whether Window is owned by Owner, directly or through windows between.
bool IsOwnedBy(QWidget* window, QWidget* owner) {
  if (!window || window == owner) return false;
  for (QWidget* up = window->parentWidget(); up; up = up->parentWidget())
    if (up == owner) return true;
  return false;
}

// Gives a hidden top-level window the active window as its owner (a
// framed window becomes a dialog of it), or the one about to be active
// again when another modal window just closed; no such window of ours, or
// the window itself active, leaves the owner it has.
void OwnByActiveWindow(QWidget* window) {
  auto* active = dynamic_cast<TNativeWindow*>(ActiveOrAwaitedWindow());
  if (!active || !active->Control || window->isVisible() || window->parentWidget() == active) return;
  // Never under a window of its own.
  if (IsOwnedBy(active, window)) return;
  Qt::WindowFlags flags = window->windowFlags();
  if ((flags & Qt::WindowType_Mask) == Qt::Window) flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
  const QRect bounds = window->geometry();
  window->setParent(active, flags);
  window->setGeometry(bounds);
}

// The owner of a window that just closed takes the activation back, as the
// window it interrupted.
void ActivateOwner(QWidget* window) {
  QWidget* owner = window->parentWidget();
  if (!owner || !owner->isVisible() || !owner->isEnabled()) return;
  owner = owner->window();
  RaiseWindow(owner);
  HandKeyboardBack(owner);
}

// Runs one of Qt's own dialogs (a message box, the folder and file dialogs)
// and then gives the keyboard back to the window it interrupted: without a
// window manager nothing else would, and the keys would go nowhere.
template <typename TRun>
auto RunQtDialog(QWidget* owner, TRun run) {
  struct TGiveBack {
    QPointer<QWidget> Window;
    ~TGiveBack() {
      if (Window && Window->isVisible() && Window->isEnabled()) Window->activateWindow();
    }
  } giveBack{owner ? owner->window() : ActiveOrAwaitedWindow()};
  return run();
}

QCursor CursorOf(TCursorShape shape, const TCursorImage* image) {
  if (image) {
    QImage picture(image->Width, image->Height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < image->Height; ++y)
      std::memcpy(picture.scanLine(y),
                  image->Bits.data() + static_cast<size_t>(image->Height - 1 - y) * image->Width * 4,
                  static_cast<size_t>(image->Width) * 4);
    return QCursor(QPixmap::fromImage(picture), image->HotSpot.X, image->HotSpot.Y);
  }
  switch (shape) {
    case TCursorShape::Wait:
      return QCursor(Qt::WaitCursor);
    case TCursorShape::Busy:
      return QCursor(Qt::BusyCursor);
    case TCursorShape::Cross:
      return QCursor(Qt::CrossCursor);
    case TCursorShape::PointingHand:
      return QCursor(Qt::PointingHandCursor);
    case TCursorShape::Blank:
      return QCursor(Qt::BlankCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

class TQtModalLoop final : public TModalLoop {
 public:
  void Run() override {
    // Qt refuses a nested loop while a quit is pending that no outer loop
    // took (a terminated application object since replaced): wait for
    // events here instead of spinning.
    if (Loop.exec() == -1) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  void Quit() override { Loop.quit(); }

 private:
  QEventLoop Loop;
};

class TQtFormSystem final : public TFormSystem {
 public:
  bool Interactive() override { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

  TWindowState WindowState(HWND handle) override {
    QWidget* window = NativeWindowOf(handle);
    if (window && window->isMinimized()) return wsMinimized;
    if (window && window->isMaximized()) return wsMaximized;
    return wsNormal;
  }

  // A hidden window only records the state and shows in it when shown.
  void SetWindowState(HWND handle, TWindowState state) override {
    QWidget* window = NativeWindowOf(handle);
    if (!window) return;
    if (window->isVisible())
      ShowInState(window, state, &QWidget::showNormal);
    else
      window->setWindowState(QtWindowState(state));
  }

  // Qt keeps the maximised flag beside the minimised one, so clearing only
  // the latter puts a maximised window back as it was.
  void RestoreFromMinimized(HWND handle) override {
    QWidget* window = NativeWindowOf(handle);
    if (!window || !window->isMinimized()) return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
  }

  // A window shown while a window it owns is active (the main window shown
  // again under its Customize dialog) stays below that one and leaves it
  // the keyboard.
  void ShowActivated(HWND handle, TWindowState state) override {
    QWidget* window = NativeWindowOf(handle);
    if (!window) return;
    const bool ownedActive = IsOwnedBy(QApplication::activeWindow(), window);
    window->setAttribute(Qt::WA_ShowWithoutActivating, ownedActive);
    ShowInState(window, state, &QWidget::show);
    RaiseWindow(window);
    if (!ownedActive) window->activateWindow();
  }

  // One just shown and not on the screen yet (a form's Show brings it to
  // the front too) likewise: its activation would wait for the screen and
  // then overturn the one its dialog asked for meanwhile.
  void BringToFront(HWND handle) override {
    if (QWidget* window = TopLevelOf(handle)) {
      RaiseWindow(window);
      const bool onScreen = window->testAttribute(Qt::WA_Mapped);
      if (onScreen || !IsOwnedBy(QApplication::activeWindow(), window)) window->activateWindow();
    }
  }

  // A modal window belongs to the window it interrupts (the active one when
  // it opens): it stays above that window, the window manager hears of it
  // (WM_TRANSIENT_FOR), and that window takes the keyboard back when it
  // closes.
  void SetModal(HWND handle, bool modal) override {
    QWidget* window = NativeWindowOf(handle);
    if (!window) return;
    if (modal) OwnByActiveWindow(window);
    window->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (!modal && !window->isVisible()) ActivateOwner(window);
  }

  std::unique_ptr<TModalLoop> NewModalLoop() override { return std::make_unique<TQtModalLoop>(); }
  void RunEventLoop() override { QApplication::exec(); }
  void QuitEventLoop() override { QCoreApplication::exit(0); }
  void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  void WaitForEvents() override { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }
  void WakeUp() override {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {});
  }
  void FreeDeferredWindows() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  int32_t ShowMessageBox(const TMessageBox& box) override {
    QWidget* owner = TopLevelOf(box.Owner);
    return RunQtDialog(owner, [&] { return ShowQtMessageBox(box, owner); });
  }
  bool ChooseFolder(HWND owner, const std::string& caption, const std::string& root,
                    const std::string& directory, std::string& chosen) override {
    QWidget* window = TopLevelOf(owner);
    return RunQtDialog(window, [&] { return ChooseQtFolder(window, caption, root, directory, chosen); });
  }
  bool RunFileDialog(TFileDialogRequest& request) override {
    QWidget* owner = TopLevelOf(request.Owner);
    return RunQtDialog(owner, [&] { return RunQtFileDialog(request, owner); });
  }

  void ShowOverrideCursor(TCursorShape shape, const TCursorImage* image, bool replacing) override {
    QCursor cursor = CursorOf(shape, image);
    if (replacing)
      QApplication::changeOverrideCursor(cursor);
    else
      QApplication::setOverrideCursor(cursor);
  }
  void RestoreOverrideCursor() override { QApplication::restoreOverrideCursor(); }
  void RefreshCursor(HWND handle) override {
    if (TNativeWindow* window = NativeWindowOf(handle)) window->AppliedCursor = -0x10000;
  }

  TRect DesktopRect() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? FromQRect(screen->virtualGeometry()) : FallbackScreen;
  }
  TRect WorkAreaRect() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? FromQRect(screen->availableGeometry()) : FallbackScreen;
  }
  TRect MonitorWorkAreaAt(const TPoint& point) override {
    QScreen* screen = QGuiApplication::screenAt(QPoint(point.X, point.Y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? FromQRect(screen->availableGeometry()) : FallbackScreen;
  }
  std::vector<std::string> FontFamilies() override {
    std::vector<std::string> list;
    for (const QString& family : QFontDatabase::families()) list.push_back(family.toStdString());
    return list;
  }
  std::string ExecutableName() override { return QCoreApplication::applicationFilePath().toStdString(); }
};

// Tells the application when the desktop's palette changes.
class TPaletteWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
      ApplicationColorsChanged();
    return QObject::eventFilter(watched, event);
  }
};

// Connects the application's signals once per Qt application object.
void WatchApplication() {
  static QPointer<QCoreApplication> watched;
  QCoreApplication* core = QCoreApplication::instance();
  if (!core || watched == core) return;
  watched = core;
  auto* app = qobject_cast<QGuiApplication*>(core);
  if (!app) return;
  // Windows come and go under the program's control; the loop ends with Terminate.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  app->installEventFilter(new TPaletteWatch(app));
  WatchPointerFractions(app);
  QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                   [](Qt::ApplicationState state) { ApplicationActivated(state == Qt::ApplicationActive); });
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                     [] { ApplicationIdle(); });
}

}  // namespace

void InstallQtFormSystem() {
  static TQtFormSystem system;
  SetFormSystem(&system);
  WatchApplication();
}

void StartFormSystem() { EnsureQtApplication(); }
