#include "platform/qt/qt_own_size_move.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/messages.h"

namespace {

struct TEdges {
  bool Left = false, Top = false, Right = false, Bottom = false;
  bool Move = false;
};

bool EdgesOf(int hit, TEdges& edges) {
  edges = {};
  switch (hit) {
    case HTCAPTION:
      edges.Move = true;
      return true;
    case HTLEFT:
      edges.Left = true;
      return true;
    case HTRIGHT:
      edges.Right = true;
      return true;
    case HTTOP:
      edges.Top = true;
      return true;
    case HTBOTTOM:
      edges.Bottom = true;
      return true;
    case HTTOPLEFT:
      edges.Top = edges.Left = true;
      return true;
    case HTTOPRIGHT:
      edges.Top = edges.Right = true;
      return true;
    case HTBOTTOMLEFT:
      edges.Bottom = edges.Left = true;
      return true;
    case HTBOTTOMRIGHT:
    case HTGROWBOX:
      edges.Bottom = edges.Right = true;
      return true;
    default:
      return false;
  }
}

// One axis of the sized rectangle: the dragged edge follows the cursor, the
// other stays, and the length keeps to the window's limits.
void SizeAxis(int start, int length, int delta, bool nearEdge, bool farEdge, int least, int most,
              int& outStart, int& outLength) {
  outStart = start;
  outLength = length;
  if (nearEdge) {
    outLength = std::clamp(length - delta, least, most);
    outStart = start + length - outLength;
  } else if (farEdge) {
    outLength = std::clamp(length + delta, least, most);
  }
}

class TOwnSizeMove : public QObject {
 public:
  TOwnSizeMove(QWidget* window, const TEdges& edges, const QPoint& cursor)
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
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> Window;
  TEdges Edges;
  QPoint StartCursor;
  QRect StartGeometry;
  bool Ended = false;

  void Follow(const QPoint& cursor) {
    if (!Window) {
      End(false);
      return;
    }
    const QPoint d = cursor - StartCursor;
    QRect r = StartGeometry;
    if (Edges.Move) {
      r.translate(d);
    } else {
      const QSize least = Window->minimumSize(), most = Window->maximumSize();
      int left, width, top, height;
      SizeAxis(r.left(), r.width(), d.x(), Edges.Left, Edges.Right, least.width(), most.width(), left, width);
      SizeAxis(r.top(), r.height(), d.y(), Edges.Top, Edges.Bottom, least.height(), most.height(), top,
               height);
      r = QRect(left, top, width, height);
    }
    if (r != Window->geometry()) Window->setGeometry(r);
  }

  void End(bool putBack);
};

TOwnSizeMove* Running = nullptr;

void TOwnSizeMove::End(bool putBack) {
  if (Ended) return;
  Ended = true;
  qApp->removeEventFilter(this);
  if (Window) {
    Window->releaseMouse();
    if (putBack && Window->geometry() != StartGeometry) Window->setGeometry(StartGeometry);
  }
  if (Running == this) Running = nullptr;
  deleteLater();
}

}  // namespace

bool StartOwnSizeMove(QWidget* window, int hit, const QPoint& cursor) {
  TEdges edges;
  if (!window || Running || !EdgesOf(hit, edges)) return false;
  Running = new TOwnSizeMove(window, edges, cursor);
  Running->Begin();
  return true;
}

bool IsOwnSizeMoveRunning() { return Running != nullptr; }
