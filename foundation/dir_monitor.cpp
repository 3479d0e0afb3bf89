#include "foundation/dir_monitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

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
  // its own (a 64 MB reservation and its first pages), which a monitor's
  // thread otherwise never needs while nothing changes.
  Path = ResolvePath(Folder);
  if (Path.empty()) Path = NativePath(Folder);
  // The folder is watched before the monitor is handed out, so that a change
  // made right after creating it is never missed by a thread not yet running.
  Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (Notify >= 0 && (WatchFolders || WatchFiles))
    FirstWatch = inotify_add_watch(Notify, Path.c_str(), FolderMask(WatchFolders, WatchFiles));
  StopEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (StopEvent >= 0 && Notify >= 0)
    Thread = std::thread(&TDirMonitor::Execute, this);
  else if (Notify >= 0)
    close(Notify);
}

TDirMonitor::~TDirMonitor() {
  if (Thread.joinable()) {
    uint64_t one = 1;
    while (write(StopEvent, &one, sizeof one) < 0 && errno == EINTR) {
    }
    Thread.join();
  }
  if (StopEvent >= 0) close(StopEvent);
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

void TDirMonitor::Execute() {
  const int fd = Notify;
  const bool watching = WatchFolders || WatchFiles;
  const std::string& path = Path;
  const uint32_t mask = FolderMask(WatchFolders, WatchFiles);
  int folderWatch = FirstWatch;
  int ancestorWatch = -1;
  bool missing = false;
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
  while (true) {
    if (folderWatch < 0 && watching) {
      if (ancestorWatch >= 0) {
        inotify_rm_watch(fd, ancestorWatch);
        ancestorWatch = -1;
      }
      folderWatch = inotify_add_watch(fd, path.c_str(), mask);
      if (folderWatch >= 0) {
        if (missing) Arm();  // the folder appeared: its contents are new
        missing = false;
      } else {
        missing = true;
        std::string above = ExistingAncestor(path);
        if (!above.empty())
          ancestorWatch = inotify_add_watch(
              fd, above.c_str(), IN_ONLYDIR | IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
      }
    }
    pollfd fds[2] = {{StopEvent, POLLIN, 0}, {fd, POLLIN, 0}};
    // While the folder is missing, look again now and then in case a change
    // above it went unseen.
    int timeout = (watching && folderWatch < 0) ? 1000 : -1;
    int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents) break;
    if (ready <= 0 || !(fds[1].revents & POLLIN)) continue;
    ssize_t length;
    while ((length = read(fd, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + length;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        if (event->wd == folderWatch) {
          if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            if (event->mask & IN_MOVE_SELF) inotify_rm_watch(fd, folderWatch);
            folderWatch = -1;
            missing = true;
            Arm();
          } else if (event->mask & IN_Q_OVERFLOW) {
            Arm();
          } else if ((event->mask & IN_ISDIR) ? WatchFolders : WatchFiles) {
            bool folderEvent = event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
            if (folderEvent || !(event->mask & IN_ISDIR)) Arm();
          }
        } else if (event->wd == ancestorWatch) {
          // Something changed above the missing folder: look for it again.
          if (event->mask & IN_IGNORED) ancestorWatch = -1;
          if (folderWatch < 0 && ancestorWatch >= 0) {
            inotify_rm_watch(fd, ancestorWatch);
            ancestorWatch = -1;
          }
        }
      }
    }
  }
  close(fd);
}
