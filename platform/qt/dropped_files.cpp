/*
 * Passes files dropped on a window to the program as a WM_DROPFILES message. An event filter on
 * each accepting widget checks the drag for local files, and after the drop a queued call to
 * Deliver sends the message with a handle that DragQueryFile reads. A map from window to filter
 * keeps each window at one target. DeliverDroppedUrls takes the same path without a drag and sends
 * at once.
 */
#include "platform/dropped_files.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>
#include <map>
#include <memory>

#include "platform/qt/qt_window.h"
#include "platform/window_api.h"

struct TDropHandle {
  std::vector<std::string> Files;
  bool Finished = false;
};

namespace {

std::vector<std::string> LocalFiles(const QList<QUrl>& urls) {
  std::vector<std::string> files;
  for (const QUrl& url : urls)
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

// The handle belongs to this function and is freed when SendMessage returns. A receiver must copy
// the names while it handles the message; DragFinish only sets a flag and frees nothing.
bool Deliver(HWND window, std::vector<std::string> files) {
  if (files.empty() || !IsWindow(window)) return false;
  auto drop = std::make_unique<TDropHandle>();
  drop->Files = std::move(files);
  SendMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop.get()), 0);
  return true;
}

// Takes the drops of one window.
class TDropTarget : public QObject {
 public:
  TDropTarget(QWidget* widget, HWND window) : QObject(widget), Window(window) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // Enter and move events both derive from QDropEvent, so one cast serves both.
      auto* drag = static_cast<QDropEvent*>(event);
      if (drag->mimeData() && !LocalFiles(drag->mimeData()->urls()).empty()) {
        drag->acceptProposedAction();
        return true;
      }
      drag->ignore();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      std::vector<std::string> files;
      if (drop->mimeData()) files = LocalFiles(drop->mimeData()->urls());
      if (files.empty() || !IsWindow(Window)) {
        drop->ignore();
        return true;
      }
      // The files open once the drop is over: the program that dragged them
      // waits for its end, and opening may take long or ask the user.
      drop->acceptProposedAction();
      // The call is bound to this target, so Qt drops it if the target is destroyed first. Deliver
      // checks the window again, as it may have gone by then.
      QMetaObject::invokeMethod(
          this, [window = Window, files = std::move(files)]() mutable { Deliver(window, std::move(files)); },
          Qt::QueuedConnection);
      return true;
    }
    return false;
  }
  HWND Window;
};

// The drop target of each accepting window; a target leaves with its widget.
std::map<HWND, TDropTarget*>& Targets() {
  static std::map<HWND, TDropTarget*> targets;
  return targets;
}

}  // namespace

void DragAcceptFiles(HWND window, bool accept) {
  QWidget* widget = NativeWindowOf(window);
  if (!widget) return;
  auto found = Targets().find(window);
  if (accept && found == Targets().end()) {
    auto* target = new TDropTarget(widget, window);
    widget->installEventFilter(target);
    Targets()[window] = target;
    // Removes the entry when the widget takes its target along, so the map holds no dangling
    // pointer.
    QObject::connect(target, &QObject::destroyed, [window] { Targets().erase(window); });
  } else if (!accept && found != Targets().end()) {
    TDropTarget* target = found->second;
    // Erased before the delete, whose destroyed signal then finds no entry to remove.
    Targets().erase(found);
    widget->removeEventFilter(target);
    delete target;
  }
  widget->setAcceptDrops(accept);
}

uint32_t DragQueryFile(HDROP drop, uint32_t index, std::string& name) {
  name.clear();
  if (!drop) return 0;
  // This special index asks for the number of files and leaves the name empty. Otherwise the
  // result is the length of the name in bytes.
  if (index == 0xFFFFFFFFu) return static_cast<uint32_t>(drop->Files.size());
  if (index >= drop->Files.size()) return 0;
  name = drop->Files[index];
  return static_cast<uint32_t>(name.size());
}

void DragFinish(HDROP drop) {
  if (drop) drop->Finished = true;
}

bool DeliverDroppedUrls(HWND window, const std::vector<std::string>& urls) {
  QList<QUrl> list;
  for (const std::string& url : urls) list.push_back(QUrl(QString::fromStdString(url)));
  return Deliver(window, LocalFiles(list));
}
