#include "platform/after_first_paint.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>
#include <vector>

namespace {

bool g_painted = false;
bool g_queued = false;
std::vector<std::function<void()>> g_tasks;

void RunTasks() {
  g_queued = false;
  g_painted = true;
  // A task may add another: it runs at once, as the paint is past.
  std::vector<std::function<void()>> tasks = std::move(g_tasks);
  g_tasks.clear();
  for (auto& task : tasks) task();
}

// After the paint's flush to the screen, which follows the paint in the same
// event.
void QueueTasks() {
  if (g_queued || !QCoreApplication::instance()) return;
  g_queued = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), RunTasks, Qt::QueuedConnection);
}

}  // namespace

void RunAfterFirstPaint(std::function<void()> task) {
  if (!task) return;
  if (g_painted || !QCoreApplication::instance()) {
    task();
    return;
  }
  const bool first = g_tasks.empty();
  g_tasks.push_back(std::move(task));
  if (first && !g_queued)
    QTimer::singleShot(1000, QCoreApplication::instance(), [] {
      if (!g_painted && !g_tasks.empty()) QueueTasks();
    });
}

void NoteWindowPainted() {
  if (g_painted || g_tasks.empty()) {
    g_painted = true;
    return;
  }
  QueueTasks();
}

void DropTasksAfterFirstPaint() { g_tasks.clear(); }
