#pragma once
// What forms, the application and the screen ask of the system: top-level
// windows (state, raising, modality), the event loop, message boxes, the
// application-wide cursor and the desktop. The back-end implements it and
// installs it when it starts; forms.h's classes reach the system only
// through it (and through the window system and the system functions).
// Windows are named by their handles.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"

enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };

// A custom cursor picture: bottom-up BGRA rows, straight alpha.
struct TCursorImage {
  std::vector<uint8_t> Bits;
  int32_t Width = 0;
  int32_t Height = 0;
  TPoint HotSpot;
};

// The shapes the application-wide cursor takes when no picture is given.
enum class TCursorShape : uint8_t { Arrow, Wait, Busy, Cross, PointingHand, Blank };

// One message box: the caller's buttons in order, the first one the default.
struct TMessageBox {
  enum class TIcon : uint8_t { None, Warning, Error, Information, Question };
  enum class TRole : uint8_t { Yes, No, Accept, Reject, Help, Other };
  struct TButton {
    std::string Caption;
    TRole Role = TRole::Other;
  };
  HWND Owner = 0;  // 0: none
  std::string Title;
  std::string Text;
  TIcon Icon = TIcon::None;
  std::vector<TButton> Buttons;
};

// A file dialog on the screen, as the caller's hooks see it.
class TRunningFileDialog {
 public:
  virtual ~TRunningFileDialog() = default;
  // The text of the file-name box, and replacing it.
  virtual std::string TypedName() = 0;
  virtual void SetTypedName(const std::string& typed) = 0;
  // Closes the dialog as cancelled.
  virtual void Close() = 0;
};

// An open or save dialog as the system runs it, with the caller's hooks.
struct TFileDialogRequest {
  HWND Owner = 0;  // 0: none
  bool Save = false;
  bool MultiSelect = false;       // open: several files
  bool MustExist = false;         // open: an existing file
  bool ConfirmOverwrite = false;  // save: an existing file is confirmed
  bool ShowHidden = false;
  std::string Title;
  std::string NameFilters;  // "Text (*.txt *.log);;All (*.*)"
  int32_t FilterIndex = 1;  // from 1; the chosen one on return
  std::string DefaultExt;   // without the dot
  std::string InitialDir;   // '': the folder of FileName
  std::string FileName;
  std::string LookInLabel, FileNameLabel, FileTypeLabel, AcceptLabel, RejectLabel;  // '': standard
  std::vector<std::string> Files;  // the chosen files on return

  // The dialog is up (with what the hooks may ask of it) or, nil, gone.
  std::function<void(TRunningFileDialog*)> Running;
  // It shows (once its loop runs), it closes (after it showed), the user
  // chose the filter Index (from 1), the highlighted entry changed (its
  // full path; '' for none).
  std::function<void()> Shown;
  std::function<void()> Closed;
  std::function<void(int32_t index)> FilterChosen;
  std::function<void(const std::string& path)> SelectionChanged;

  // A window of the caller laid beside the file list: PaneOpened gives its
  // handle, PaneSized the room it has (again whenever that changes),
  // PaneShown follows once it is inside, PaneClosed before the dialog goes.
  int32_t PaneWidth = 200;
  std::function<HWND()> PaneOpened;
  std::function<void(int32_t width, int32_t height)> PaneSized;
  std::function<void()> PaneShown;
  std::function<void()> PaneClosed;
};

// A nested event loop, as a modal form runs it.
class TModalLoop {
 public:
  virtual ~TModalLoop() = default;
  // Handles events until Quit is called or the application's loop is told
  // to end; may return early, so callers check why it returned.
  virtual void Run() = 0;
  virtual void Quit() = 0;
};

class TFormSystem {
 public:
  virtual ~TFormSystem() = default;

  // False where nobody can answer a window (a headless platform): dialogs
  // answer as cancelled and errors go to the standard error stream.
  virtual bool Interactive() = 0;

  // Top-level windows; handles of child windows are ignored.
  virtual TWindowState WindowState(HWND window) = 0;
  virtual void SetWindowState(HWND window, TWindowState state) = 0;
  // Brings a minimised window back to the state it had before (maximised
  // stays maximised); any other window is left as it is.
  virtual void RestoreFromMinimized(HWND window) {
    if (WindowState(window) == wsMinimized) SetWindowState(window, wsNormal);
  }
  // Shows the window in State, raised and active (also a form's window
  // that was put inside a foreign one).
  virtual void ShowActivated(HWND window, TWindowState state) = 0;
  // Raises the window and makes it the active one.
  virtual void BringToFront(HWND window) = 0;
  // While modal, the window blocks input to every other window.
  virtual void SetModal(HWND window, bool modal) = 0;

  // The event loop.
  virtual std::unique_ptr<TModalLoop> NewModalLoop() = 0;
  // Runs the application's loop until QuitEventLoop.
  virtual void RunEventLoop() = 0;
  // Ends the application's loop and every nested one.
  virtual void QuitEventLoop() = 0;
  // Handles the events waiting, then returns.
  virtual void ProcessEvents() = 0;
  // Waits for at least one event and handles what came.
  virtual void WaitForEvents() = 0;
  // Makes a waiting loop wake up once more (another idle step is wanted).
  virtual void WakeUp() = 0;
  // Frees now the windows whose freeing waited for the loop.
  virtual void FreeDeferredWindows() = 0;

  // Dialogs. The message box answers the index of the button pressed, -1
  // when it was closed without one. The folder chooser starts at Directory
  // when it exists, else at Root, and answers the chosen folder (without a
  // trailing separator) in Chosen. The file dialog fills Request's answers.
  // False: cancelled.
  virtual int32_t ShowMessageBox(const TMessageBox& box) = 0;
  virtual bool ChooseFolder(HWND owner, const std::string& caption, const std::string& root,
                            const std::string& directory, std::string& chosen) = 0;
  virtual bool RunFileDialog(TFileDialogRequest& request) = 0;

  // The application-wide cursor over every window: Image when given, else
  // Shape. Replacing changes the one shown; otherwise it goes on top of it.
  virtual void ShowOverrideCursor(TCursorShape shape, const TCursorImage* image, bool replacing) = 0;
  // Takes the application-wide cursor away again.
  virtual void RestoreOverrideCursor() = 0;
  // The pictures of the program's cursors changed: the window shows its
  // cursor afresh on the next move.
  virtual void RefreshCursor(HWND window) = 0;

  // The desktop: all monitors together, the primary monitor's work area,
  // and the work area of the monitor nearest a point.
  virtual TRect DesktopRect() = 0;
  virtual TRect WorkAreaRect() = 0;
  virtual TRect MonitorWorkAreaAt(const TPoint& point) = 0;
  // The installed font families, in no particular order.
  virtual std::vector<std::string> FontFamilies() = 0;
  // The full path of the running program.
  virtual std::string ExecutableName() = 0;
};

// The installed form system; throws EInvalidOperation when none is.
TFormSystem& FormSystem();
// Installs the back-end's form system (nil: none).
void SetFormSystem(TFormSystem* system);
// Starts the back-end, which installs its form system (once; later calls
// do nothing). The back-end defines it.
void StartFormSystem();

// What the back-end tells the application: the desktop's colours changed,
// the program became active or inactive, the event loop is about to wait.
void ApplicationColorsChanged();
void ApplicationActivated(bool active);
void ApplicationIdle();
