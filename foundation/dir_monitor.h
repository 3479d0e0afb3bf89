#pragma once
// TDirMonitor watches one folder (not its sub-folders) on a thread of its own
// and reports a burst of changes once: a second after the first change it
// calls Change and then OnChange on the GUI thread. A folder that does not
// exist yet is waited for, and its appearance is reported as a change; one
// that goes away is reported and waited for again. Freeing the monitor stops
// the thread promptly.
#include <atomic>
#include <string>
#include <thread>

#include "platform/controls.h"
#include "platform/method.h"
#include "platform/object.h"
#include "platform/timer.h"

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
  void Execute();
  void Arm();
  void WndProc(TMessage& message);
  void TimerFired(TObject* sender);

  std::string Folder;
  std::string Path;  // Folder as the system finds it
  bool WatchFolders;
  bool WatchFiles;
  int StopEvent = -1;   // an event descriptor the destructor signals
  int Notify = -1;      // the inotify descriptor; the thread closes it
  int FirstWatch = -1;  // the folder's watch made by the constructor, if it exists
  TTimer* Timer;
  HWND Window = 0;
  std::atomic<bool> ArmPosted{false};
  std::thread Thread;
};
