/*
 * An application-wide filter records each pointer event as a window receives it, overwriting one
 * shared record. A widget's event is later matched to that record and takes its fraction; without
 * a match its position stays unchanged.
 */
#include "platform/qt/pointer_fraction.h"

#include <QEvent>
#include <QPointer>
#include <QSinglePointEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The last pointer event a window had, as the window had it.
struct TWindowPointer {
  // Becomes null when the window is destroyed, so a stale record matches nothing.
  QPointer<QWindow> Window;
  QEvent::Type Type = QEvent::None;
  quint64 Timestamp = 0;
  QPointF Position;
};
TWindowPointer LastWindowPointer;

bool IsPointerEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

class TPointerFractionWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Widgets' events pass through here too; only a QWindow may overwrite the record or be cast to
    // one.
    if (IsPointerEvent(event->type()) && watched->isWindowType()) {
      auto* e = static_cast<QSinglePointEvent*>(event);
      LastWindowPointer = {static_cast<QWindow*>(watched), event->type(), e->timestamp(), e->position()};
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void WatchPointerFractions(QObject* app) {
  static QPointer<QObject> watched;
  // A destroyed application nulls the pointer, so its successor gets a filter even at the same
  // address.
  if (!app || watched == app) return;
  watched = app;
  app->installEventFilter(new TPointerFractionWatch(app));
}

QPointF ExactPointerPosition(const QWidget* w, const QSinglePointEvent* e) {
  const QPointF given = e->position();
  const QPoint whole = given.toPoint();
  if (given != QPointF(whole)) return given;  // the fraction came along
  const TWindowPointer& last = LastWindowPointer;
  if (!last.Window || last.Type != e->type() || last.Timestamp != e->timestamp()) return given;
  const QWidget* host = w;
  while (host && host->windowHandle() != last.Window) host = host->parentWidget();
  if (!host) return given;
  // The widget's place is the window's rounded one less the widget's offset.
  const QPoint rounded = last.Position.toPoint();
  // Differing places mean the fraction belongs to another point.
  if (w->mapTo(host, whole) != rounded) return given;
  // Window 10.4 rounds to 10, so widget 3 becomes 3.4; 10.6 rounds to 11, giving 2.6.
  return given + (last.Position - QPointF(rounded));
}
