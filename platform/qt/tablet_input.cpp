// The platform's tablet events as pen samples, and synthetic pen and mouse
// input for tests.
#include "platform/tablet_input.h"

#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include "platform/messages.h"
#include "platform/qt/qt_window.h"

namespace {

bool IsPenDevice(const QInputDevice* device) {
  if (!device) return false;
  QInputDevice::DeviceType type = device->type();
  return type == QInputDevice::DeviceType::Stylus || type == QInputDevice::DeviceType::Airbrush ||
         type == QInputDevice::DeviceType::Puck;
}

// An event filter on the application object, so it sees events before the widgets they are meant
// for. Tablet events become samples for Handler, while mouse events only update MouseFromPen.
class TTabletFilter : public QObject {
 public:
  TTabletSampleHandler Handler;
  // Describes the latest mouse press, release, double click or move; other events leave it as it
  // was.
  bool MouseFromPen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::TabletEnterProximity:
      case QEvent::TabletLeaveProximity:
        Report(static_cast<QTabletEvent*>(event));
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        // Set before the event is delivered, so a widget that calls MouseEventFromPen while
        // handling a mouse event gets the answer for that very event.
        MouseFromPen = IsPenDevice(static_cast<QMouseEvent*>(event)->device());
        break;
      default:
        break;
    }
    // The base class returns false, so events are observed here but still reach their receivers.
    return QObject::eventFilter(watched, event);
  }

 private:
  void Report(QTabletEvent* e) {
    if (!Handler) return;
    TTabletSample s;
    switch (e->type()) {
      case QEvent::TabletPress:
        s.Kind = TTabletSample::tkPress;
        break;
      case QEvent::TabletRelease:
        s.Kind = TTabletSample::tkRelease;
        break;
      case QEvent::TabletEnterProximity:
        s.Kind = TTabletSample::tkEnterProximity;
        break;
      case QEvent::TabletLeaveProximity:
        s.Kind = TTabletSample::tkLeaveProximity;
        break;
      // Only TabletMove arrives here, since eventFilter passes on no other kinds than the five
      // tablet events.
      default:
        s.Kind = TTabletSample::tkMove;
        break;
    }
    const QPointingDevice* device = e->pointingDevice();
    s.HasPressure = device && device->capabilities().testFlag(QInputDevice::Capability::Pressure);
    // Pressure is held within 0 to 1, so a reported 1.2 becomes 1.
    s.Pressure = e->pressure() < 0 ? 0 : (e->pressure() > 1 ? 1 : e->pressure());
    s.Eraser = e->pointerType() == QPointingDevice::PointerType::Eraser;
    // Taken from the buttons held, not from the kind of event, so a move with the tip pressed also
    // has TipDown set.
    s.TipDown = (e->buttons() & Qt::LeftButton) != 0;
    // True for held buttons other than the left one, which stands for the tip; left and right
    // together set both flags.
    s.ButtonDown = (e->buttons() & ~Qt::MouseButtons(Qt::LeftButton)) != 0;
    TTabletSampleHandler handler = Handler;  // the handler may replace itself
    handler(s);
  }
};

// The synthetic pen's two ends, owned by the application so that they go with it.
const QPointingDevice* SyntheticDevice(bool eraser) {
  // QPointer turns null when the application deletes its child device, so a later call makes a new
  // one instead of returning a dangling pointer.
  static QPointer<QPointingDevice> devices[2];
  QPointer<QPointingDevice>& device = devices[eraser ? 1 : 0];
  if (!device)
    device =
        new QPointingDevice("Synthetic pen", 0x5001, QInputDevice::DeviceType::Stylus,
                            eraser ? QPointingDevice::PointerType::Eraser : QPointingDevice::PointerType::Pen,
                            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3,
                            QString(), QPointingDeviceUniqueId(), QCoreApplication::instance());
  return device;
}

}  // namespace

namespace {
TTabletFilter*& FilterSlot() {
  static TTabletFilter* slot = nullptr;
  return slot;
}
}  // namespace

void SetTabletSampleHandler(TTabletSampleHandler handler) {
  TTabletFilter*& filter = FilterSlot();
  if (!filter) {
    // Without an application there is nothing to install on, and the handler is not kept. Clearing
    // a handler before one was ever set creates no filter.
    if (!handler || !QCoreApplication::instance()) return;
    filter = new TTabletFilter;
    QCoreApplication::instance()->installEventFilter(filter);
    filter->setParent(QCoreApplication::instance());
    // The application owns the filter and deletes it; clearing the slot then keeps
    // MouseEventFromPen and later calls here off the dead object.
    QObject::connect(filter, &QObject::destroyed, [] { FilterSlot() = nullptr; });
  }
  // An empty handler stops the samples, but the filter stays installed and goes on tracking
  // MouseFromPen.
  filter->Handler = std::move(handler);
}

bool MouseEventFromPen() {
  TTabletFilter* filter = FilterSlot();
  return filter && filter->MouseFromPen;
}

// Mimics the order in which Qt delivers a pen: the tablet event goes first, and a mouse event
// follows only if nobody accepted it. Proximity events concern no window, so they go to the
// application object and are handled before the window is looked at.
void SendSyntheticPenToWindow(TNativeWindow* window, TTabletSample::TKind kind, TPoint windowPoint,
                              double pressure, bool eraser) {
  const QPointingDevice* device = SyntheticDevice(eraser);
  if (kind == TTabletSample::tkEnterProximity || kind == TTabletSample::tkLeaveProximity) {
    QTabletEvent e(
        kind == TTabletSample::tkEnterProximity ? QEvent::TabletEnterProximity : QEvent::TabletLeaveProximity,
        device, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
    return;
  }
  QWidget* w = window;
  if (!w) return;
  // Kept between calls so that moves after a press report the tip as still down. It is shared by
  // both pen ends and all windows, so each press needs its release.
  static Qt::MouseButtons held;
  QEvent::Type tabletType = QEvent::TabletMove, mouseType = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  if (kind == TTabletSample::tkPress) {
    tabletType = QEvent::TabletPress;
    mouseType = QEvent::MouseButtonPress;
    button = Qt::LeftButton;
    held |= Qt::LeftButton;
  } else if (kind == TTabletSample::tkRelease) {
    tabletType = QEvent::TabletRelease;
    mouseType = QEvent::MouseButtonRelease;
    button = Qt::LeftButton;
    // The button leaves the held set before the event is built, because a release event's
    // buttons() excludes the button just released.
    held &= ~Qt::MouseButtons(Qt::LeftButton);
  }
  QPointF local(windowPoint.X, windowPoint.Y);
  QPointF global(w->mapToGlobal(local.toPoint()));
  QTabletEvent te(tabletType, device, local, global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, button, held);
  // Cleared first, so that an accepted flag after sending can only come from a receiver.
  te.setAccepted(false);
  QCoreApplication::sendEvent(w, &te);
  if (te.isAccepted()) return;
  // Carrying the pen device makes the filter set MouseFromPen for this event.
  QMouseEvent me(mouseType, local, global, button, held, Qt::NoModifier, device);
  QCoreApplication::sendEvent(w, &me);
}

void SendSyntheticMouseToWindow(TNativeWindow* window, TSyntheticMouse kind, TPoint windowPoint,
                                uint32_t button) {
  QWidget* w = window;
  if (!w) return;
  // Separate from the pen's held set. Left down, then right down reports both as held; left up
  // then leaves the right one.
  static Qt::MouseButtons held;
  // Values other than MK_RBUTTON and MK_MBUTTON, zero included, mean the left button. A move
  // ignores the choice and reports no changed button.
  Qt::MouseButton b = button == MK_RBUTTON   ? Qt::RightButton
                      : button == MK_MBUTTON ? Qt::MiddleButton
                                             : Qt::LeftButton;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton which = Qt::NoButton;
  if (kind == smDown) {
    type = QEvent::MouseButtonPress;
    which = b;
    held |= b;
  } else if (kind == smUp) {
    type = QEvent::MouseButtonRelease;
    which = b;
    held &= ~Qt::MouseButtons(b);
  }
  QPointF local(windowPoint.X, windowPoint.Y);
  QMouseEvent me(type, local, QPointF(w->mapToGlobal(local.toPoint())), which, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &me);
}
