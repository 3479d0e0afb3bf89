#include "foundation/dir_monitor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/program_paths.h"

namespace {

constexpr uint32_t WM_MONITOR_ARM = WM_USER;

std::string WithoutTrailingSeparator(const std::string& folder) {
  size_t n = folder.size();
  if (n > 1 && IsPathSeparator(folder[n - 1]) && folder[n - 2] != ':' && !IsPathSeparator(folder[n - 2]))
    return folder.substr(0, n - 1);
  return folder;
}

// The nearest existing folder above Path ("" when none).
std::string ExistingAncestor(std::string path) {
  while (true) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return IsExistingFolder(".") ? "." : "";
    path = slash == 0 ? "/" : path.substr(0, slash);
    if (IsExistingFolder(path)) return path;
    if (path == "/") return "";
  }
}

uint32_t FolderMask(bool watchFolders, bool watchFiles) {
  uint32_t mask = IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
  if (watchFolders || watchFiles) mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (watchFiles) mask |= IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB;
  return mask;
}

}  // namespace

// The one thread that watches for every monitor: one epoll set holds each
// monitor's inotify descriptor and a wake-up event. (A thread per monitor cost
// the start-up a thread creation for each monitor it makes.) The monitors'
// watch state is touched only under Lock, by this thread once a monitor is
// registered, so a monitor that leaves is never reached again. The thread
// starts with the first monitor and ends with the program.
class TDirMonitorThread {
 public:
  // Both on the GUI thread. Add returns false when there is no thread to
  // watch on. Remove hands the monitor's descriptor to the thread to close:
  // closing an inotify descriptor waits for the kernel to retire its watches
  // (some 10 ms), which the GUI thread should not.
  static bool Add(TDirMonitor* monitor);
  static bool Remove(TDirMonitor* monitor);

  ~TDirMonitorThread();

 private:
  TDirMonitorThread() = default;
  bool Start();
  void Wake() const;
  void Run();
  TDirMonitor* Find(uint64_t id) const;

  static std::mutex SharedLock;  // guards Shared
  static std::unique_ptr<TDirMonitorThread> Shared;

  std::mutex Lock;  // guards what follows and the monitors' watch state
  std::vector<std::pair<uint64_t, TDirMonitor*>> Monitors;
  std::vector<int> Closing;  // descriptors of monitors gone
  uint64_t NextId = 1;       // 0 is the wake-up event
  bool Stopping = false;
  int Epoll = -1;
  int WakeEvent = -1;
  std::thread Thread;
};

std::mutex TDirMonitorThread::SharedLock;
std::unique_ptr<TDirMonitorThread> TDirMonitorThread::Shared;

bool TDirMonitorThread::Add(TDirMonitor* monitor) {
  std::lock_guard shared(SharedLock);
  if (!Shared) {
    std::unique_ptr<TDirMonitorThread> created(new TDirMonitorThread);
    if (!created->Start()) return false;
    Shared = std::move(created);
  }
  {
    std::lock_guard lock(Shared->Lock);
    const uint64_t id = Shared->NextId++;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    if (epoll_ctl(Shared->Epoll, EPOLL_CTL_ADD, monitor->Notify, &event) != 0) return false;
    Shared->Monitors.emplace_back(id, monitor);
  }
  // A missing folder gets the watch above it at once.
  Shared->Wake();
  return true;
}

bool TDirMonitorThread::Remove(TDirMonitor* monitor) {
  std::lock_guard shared(SharedLock);
  if (!Shared) return false;
  {
    std::lock_guard lock(Shared->Lock);
    epoll_ctl(Shared->Epoll, EPOLL_CTL_DEL, monitor->Notify, nullptr);
    std::erase_if(Shared->Monitors, [&](const auto& entry) { return entry.second == monitor; });
    Shared->Closing.push_back(monitor->Notify);
  }
  Shared->Wake();
  return true;
}

TDirMonitorThread::~TDirMonitorThread() {
  {
    std::lock_guard lock(Lock);
    Stopping = true;
  }
  Wake();
  Thread.join();
  for (int fd : Closing) close(fd);
  close(Epoll);
  close(WakeEvent);
}

bool TDirMonitorThread::Start() {
  Epoll = epoll_create1(EPOLL_CLOEXEC);
  WakeEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = 0;
  if (Epoll < 0 || WakeEvent < 0 || epoll_ctl(Epoll, EPOLL_CTL_ADD, WakeEvent, &event) != 0) {
    if (Epoll >= 0) close(Epoll);
    if (WakeEvent >= 0) close(WakeEvent);
    return false;
  }
  Thread = std::thread(&TDirMonitorThread::Run, this);
  return true;
}

void TDirMonitorThread::Wake() const {
  uint64_t one = 1;
  while (write(WakeEvent, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

TDirMonitor* TDirMonitorThread::Find(uint64_t id) const {
  for (const auto& [key, monitor] : Monitors)
    if (key == id) return monitor;
  return nullptr;
}

void TDirMonitorThread::Run() {
  epoll_event events[16];
  int closing[16];
  while (true) {
    bool anyMissing = false;
    int closeCount = 0;
    {
      std::lock_guard lock(Lock);
      if (Stopping) return;
      for (const auto& entry : Monitors) anyMissing |= entry.second->Rewatch();
      while (!Closing.empty() && closeCount < 16) {
        closing[closeCount++] = Closing.back();
        Closing.pop_back();
      }
    }
    for (int i = 0; i < closeCount; ++i) close(closing[i]);
    if (closeCount == 16) continue;  // more to close
    // While a folder is missing, look again now and then in case a change
    // above it went unseen.
    const int ready = epoll_wait(Epoll, events, 16, anyMissing ? 1000 : -1);
    if (ready < 0 && errno != EINTR) return;
    std::lock_guard lock(Lock);
    if (Stopping) return;
    for (int i = 0; i < ready; ++i) {
      if (events[i].data.u64 == 0) {
        uint64_t count;
        while (read(WakeEvent, &count, sizeof count) < 0 && errno == EINTR) {
        }
      } else if (TDirMonitor* monitor = Find(events[i].data.u64)) {
        monitor->ReadEvents();
      }
    }
  }
}

TDirMonitor::TDirMonitor(const std::string& folder, bool watchFolders, bool watchFiles)
    : Folder(WithoutTrailingSeparator(folder)),
      WatchFolders(watchFolders),
      WatchFiles(watchFiles),
      Timer(new TTimer(nullptr)) {
  Timer->SetEnabled(false);
  Timer->SetInterval(1000);
  Timer->SetOnTimer(MakeMethod(this, &TDirMonitor::TimerFired));
  Window = AllocateHWnd(MakeMethod(this, &TDirMonitor::WndProc));
  // Resolved here: a thread's first use of the heap gives it a heap arena of
  // its own (a 64 MB reservation and its first pages), which the watching
  // thread otherwise never needs while nothing changes.
  Path = ResolvePath(Folder);
  if (Path.empty()) Path = NativePath(Folder);
  // The folder is watched before the monitor is handed out, so that a change
  // made right after creating it is never missed.
  Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (Notify < 0 || !(WatchFolders || WatchFiles)) return;
  FolderWatch = inotify_add_watch(Notify, Path.c_str(), FolderMask(WatchFolders, WatchFiles));
  Registered = TDirMonitorThread::Add(this);
}

TDirMonitor::~TDirMonitor() {
  if (!(Registered && TDirMonitorThread::Remove(this)) && Notify >= 0) close(Notify);
  DeallocateHWnd(Window);
  delete Timer;
}

void TDirMonitor::Arm() {
  if (!ArmPosted.exchange(true) && !PostMessage(Window, WM_MONITOR_ARM, 0, 0)) ArmPosted.store(false);
}

void TDirMonitor::WndProc(TMessage& message) {
  if (message.Msg != WM_MONITOR_ARM) return;
  ArmPosted.store(false);
  // A running countdown is kept: later changes of the burst do not postpone it.
  if (!Timer->GetEnabled()) Timer->SetEnabled(true);
}

void TDirMonitor::TimerFired(TObject*) {
  Timer->SetEnabled(false);
  Change();
  if (OnChange) OnChange(this);
}

bool TDirMonitor::Rewatch() {
  if (FolderWatch >= 0) return false;
  FolderWatch = inotify_add_watch(Notify, Path.c_str(), FolderMask(WatchFolders, WatchFiles));
  if (FolderWatch >= 0) {
    if (AncestorWatch >= 0) {
      inotify_rm_watch(Notify, AncestorWatch);
      AncestorWatch = -1;
    }
    if (Missing) Arm();  // the folder appeared: its contents are new
    Missing = false;
    return false;
  }
  Missing = true;
  // The watch above is kept while it is the right one: removing it queues an
  // event of its own, which would wake the thread again at once.
  if (AncestorWatch < 0) {
    const std::string above = ExistingAncestor(Path);
    if (!above.empty())
      AncestorWatch = inotify_add_watch(Notify, above.c_str(),
                                        IN_ONLYDIR | IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
  }
  return true;
}

void TDirMonitor::ReadEvents() {
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
  ssize_t length;
  while ((length = read(Notify, buffer, sizeof buffer)) > 0) {
    for (char* at = buffer; at < buffer + length;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        Arm();  // changes were lost: report one
      } else if (FolderWatch >= 0 && event->wd == FolderWatch) {
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
          if (event->mask & IN_MOVE_SELF) inotify_rm_watch(Notify, FolderWatch);
          FolderWatch = -1;
          Missing = true;
          Arm();
        } else if ((event->mask & IN_ISDIR) ? WatchFolders : WatchFiles) {
          bool folderEvent = event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
          if (folderEvent || !(event->mask & IN_ISDIR)) Arm();
        }
      } else if (AncestorWatch >= 0 && event->wd == AncestorWatch) {
        // Something changed above the missing folder: the next look finds
        // the folder, or the new nearest folder above it.
        if (!(event->mask & IN_IGNORED)) inotify_rm_watch(Notify, AncestorWatch);
        AncestorWatch = -1;
      }
    }
  }
}
