#include "platform/menu_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

namespace {

TMenuKeyHandler Handler;
TAltStateHandler AltStateHandler;

void TellAltState(bool down) {
  if (!AltStateHandler) return;
  TAltStateHandler handler = AltStateHandler;
  handler(down);
}

// Sees every key and button event of the application before its receiver.
class TAltFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Alt) {
          if (!e->isAutoRepeat()) {
            FPending = (e->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
            SetAltDown(true);
          }
        } else {
          FPending = false;
          NoteModifiers(e->modifiers());
        }
        break;
      }
      case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Alt && !e->isAutoRepeat()) SetAltDown(false);
        if (e->key() != Qt::Key_Alt) NoteModifiers(e->modifiers());
        if (e->key() == Qt::Key_Alt && !e->isAutoRepeat() && FPending) {
          FPending = false;
          // After the release has gone its way, so that a menu loop started
          // by the handler does not run inside the key's delivery.
          QMetaObject::invokeMethod(
              this, [] { OfferMenuKey(0); }, Qt::QueuedConnection);
        }
        break;
      }
      // A key a short-cut takes (a dialog button's Alt+letter) never arrives
      // as a press, but it still means Alt was not pressed alone.
      case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt) FPending = false;
        break;
      case QEvent::Shortcut:
        FPending = false;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::TabletPress:
      case QEvent::Wheel:
        FPending = false;
        NoteModifiers(static_cast<QInputEvent*>(event)->modifiers());
        break;
      case QEvent::MouseMove:
        NoteModifiers(static_cast<QInputEvent*>(event)->modifiers());
        break;
      // The release of an Alt that opened a dialog (Alt+F2) goes to the
      // dialog, or nowhere while a modal one blocks the window: when the
      // keyboard comes back, the keys themselves say whether Alt is held.
      case QEvent::WindowActivate:
      case QEvent::WindowUnblocked:
      case QEvent::FocusIn:
        if (FAltDown) NoteModifiers(QGuiApplication::queryKeyboardModifiers());
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool FPending = false;
  bool FAltDown = false;

  void SetAltDown(bool down) {
    FAltDown = down;
    TellAltState(down);
  }
  // Input that shows Alt up ends a hold whose release never arrived.
  void NoteModifiers(Qt::KeyboardModifiers modifiers) {
    if (FAltDown && !(modifiers & Qt::AltModifier)) {
      FPending = false;
      SetAltDown(false);
    }
  }
};

QPointer<TAltFilter> Filter;

}  // namespace

namespace {
// The filter lives while either handler is installed.
void UpdateFilter() {
  QCoreApplication* app = QCoreApplication::instance();
  const bool wanted = Handler || AltStateHandler;
  if (wanted && app && !Filter) {
    Filter = new TAltFilter();
    Filter->setParent(app);
    app->installEventFilter(Filter);
  } else if (!wanted && Filter) {
    delete Filter.data();
  }
}
}  // namespace

void SetMenuKeyHandler(TMenuKeyHandler handler) {
  Handler = std::move(handler);
  UpdateFilter();
}

void SetAltStateHandler(TAltStateHandler handler) {
  AltStateHandler = std::move(handler);
  UpdateFilter();
}

TMenuKeyHandler GetMenuKeyHandler() { return Handler; }

bool OfferMenuKey(uint32_t character) {
  // A modal window keeps the keyboard: Alt there is never the menu bars' key
  // behind it (one of Qt's own dialogs, such as the file dialog, is no form
  // of ours that the menus could ask about).
  if (!Handler || QGuiApplication::modalWindow()) return false;
  TMenuKeyHandler handler = Handler;
  return handler(character);
}
