#pragma once
// TDirMonitor watches one folder (not its sub-folders) and reports a burst of
// changes once: a second after the first change it calls Change and then
// OnChange on the GUI thread. A folder that does not
// exist yet is waited for, and its appearance is reported as a change; one
// that goes away is reported and waited for again. All monitors share one
// watching thread, started with the first; freeing a monitor takes it off
// that thread at once.
#include <atomic>
#include <string>

#include "platform/controls.h"
#include "platform/method.h"
#include "platform/object.h"
#include "platform/timer.h"

class TDirMonitorThread;

class TDirMonitor : public TObject {
 public:
  // WatchFolders: sub-folders created, deleted or renamed; WatchFiles: files
  // created, deleted, renamed or written. One trailing separator of Folder is
  // dropped unless it follows ":" or another separator.
  TDirMonitor(const std::string& folder, bool watchFolders, bool watchFiles);
  ~TDirMonitor() override;

  const std::string& GetFolder() const { return Folder; }
  bool GetWatchFolders() const { return WatchFolders; }
  bool GetWatchFiles() const { return WatchFiles; }
  // The wait between the first change of a burst and its report (1000 ms).
  uint32_t GetDelay() const { return Timer->GetInterval(); }

  TNotifyEvent OnChange;

 protected:
  // Called on the GUI thread before OnChange; empty here.
  virtual void Change() {}

 private:
  friend class TDirMonitorThread;
  // On the watching thread: (re)makes the folder's watch, or the watch above
  // a missing folder; true while the folder is missing.
  bool Rewatch();
  // On the watching thread: reads what the folder's descriptor has.
  void ReadEvents();
  void Arm();
  void WndProc(TMessage& message);
  void TimerFired(TObject* sender);

  std::string Folder;
  std::string Path;  // Folder as the system finds it
  bool WatchFolders;
  bool WatchFiles;
  int Notify = -1;  // the inotify descriptor
  // The watches, kept by the watching thread once the monitor is on it.
  int FolderWatch = -1;    // the folder's own, made by the constructor if it exists
  int AncestorWatch = -1;  // the nearest existing folder above a missing one
  bool Missing = false;
  bool Registered = false;  // on the watching thread, which closes Notify
  TTimer* Timer;
  HWND Window = 0;
  std::atomic<bool> ArmPosted{false};
};
