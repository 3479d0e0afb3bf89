/*
 * Moves or resizes a top-level window by following the mouse inside the program. StartOwnSizeMove
 * turns a hit code into edges, creates a TOwnSizeMove and lets it filter the application's events.
 * Each mouse move then works out the geometry afresh from where the drag began, until a release or
 * Esc leads to End, which removes the filter and the grab and schedules the object's deletion.
 * Running is the shared state: it is set from the start until End and refuses a second drag
 * meanwhile.
 */
#include "platform/qt/qt_own_size_move.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/messages.h"

namespace {

// One axis of the sized rectangle: the dragged edge follows the cursor, the
// other stays, and the length keeps to the window's limits.
void SizeAxis(int start, int length, int delta, bool nearEdge, bool farEdge, int least, int most,
              int& outStart, int& outLength) {
  outStart = start;
  outLength = length;
  // Start 100, length 200, least 100, near edge dragged by 150: 200 - 150 = 50 is raised to 100,
  // and the start becomes 100 + 200 - 100 = 200, so the far edge stays at 300.
  if (nearEdge) {
    outLength = std::clamp(length - delta, least, most);
    outStart = start + length - outLength;
  } else if (farEdge) {
    outLength = std::clamp(length + delta, least, most);
  }
}

class TOwnSizeMove : public QObject {
 public:
  TOwnSizeMove(QWidget* window, Qt::Edges edges, const QPoint& cursor)
      : Window(window), Edges(edges), StartCursor(cursor), StartGeometry(window->geometry()) {}

  void Begin() {
    qApp->installEventFilter(this);
    Window->grabMouse();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The button came up without a release reaching the filter, so the drag ends where it is.
        if (!(e->buttons() & Qt::LeftButton)) {
          End(false);
          return true;
        }
        Follow(e->globalPosition().toPoint());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
          Follow(e->globalPosition().toPoint());
          End(false);
        }
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) End(true);
        return true;
      case QEvent::KeyRelease:
        return true;
      // Painting, timers and the rest pass through, so the program goes on working during the
      // drag.
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> Window;
  Qt::Edges Edges;  // none: a move
  QPoint StartCursor;
  QRect StartGeometry;
  bool Ended = false;

  void Follow(const QPoint& cursor) {
    if (!Window) {
      End(false);
      return;
    }
    // Measured from the start and not from the last move, so an edge held back by a limit meets
    // the cursor again on the way back.
    const QPoint d = cursor - StartCursor;
    QRect r = StartGeometry;
    if (Edges == Qt::Edges{}) {
      r.translate(d);
    } else {
      const QSize least = Window->minimumSize(), most = Window->maximumSize();
      int left, width, top, height;
      SizeAxis(r.left(), r.width(), d.x(), Edges.testFlag(Qt::LeftEdge), Edges.testFlag(Qt::RightEdge),
               least.width(), most.width(), left, width);
      SizeAxis(r.top(), r.height(), d.y(), Edges.testFlag(Qt::TopEdge), Edges.testFlag(Qt::BottomEdge),
               least.height(), most.height(), top, height);
      r = QRect(left, top, width, height);
    }
    if (r != Window->geometry()) Window->setGeometry(r);
  }

  void End(bool putBack);
};

TOwnSizeMove* Running = nullptr;

void TOwnSizeMove::End(bool putBack) {
  // A release can get here twice: Follow ends the drag when the window is gone, then the filter
  // ends it again.
  if (Ended) return;
  Ended = true;
  qApp->removeEventFilter(this);
  if (Window) {
    Window->releaseMouse();
    if (putBack && Window->geometry() != StartGeometry) Window->setGeometry(StartGeometry);
  }
  if (Running == this) Running = nullptr;
  // Not deleted directly, because End runs inside this object's own eventFilter.
  deleteLater();
}

}  // namespace

bool HitEdges(int hit, Qt::Edges& edges) {
  switch (hit) {
    case HTCAPTION:
      edges = {};
      return true;
    case HTLEFT:
      edges = Qt::LeftEdge;
      return true;
    case HTRIGHT:
      edges = Qt::RightEdge;
      return true;
    case HTTOP:
      edges = Qt::TopEdge;
      return true;
    case HTBOTTOM:
      edges = Qt::BottomEdge;
      return true;
    case HTTOPLEFT:
      edges = Qt::TopEdge | Qt::LeftEdge;
      return true;
    case HTTOPRIGHT:
      edges = Qt::TopEdge | Qt::RightEdge;
      return true;
    case HTBOTTOMLEFT:
      edges = Qt::BottomEdge | Qt::LeftEdge;
      return true;
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
      edges = Qt::BottomEdge | Qt::RightEdge;
      return true;
    default:
      return false;
  }
}

bool StartOwnSizeMove(QWidget* window, int hit, const QPoint& cursor) {
  Qt::Edges edges;
  if (!window || Running || !HitEdges(hit, edges)) return false;
  Running = new TOwnSizeMove(window, edges, cursor);
  Running->Begin();
  return true;
}

bool IsOwnSizeMoveRunning() { return Running != nullptr; }
