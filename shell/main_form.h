#pragma once
// TMainForm: the program's main window. Creating it makes the file dialogs,
// the drawing area filling the client and the tool singletons, and starts
// listening for the files of a second start; CompleteStartup sets the editor
// defaults and opens the command-line files (or one empty image); closing
// asks to close every image; destroying it undoes the creation in reverse.
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/keys.h"

class TTimer;

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* owner);
  ~TMainForm() override;

  // The step after every form exists: editor defaults, the start-up tool and
  // the documents of the command line.
  void CompleteStartup();
  // After the message loop: lets go of what the running program used.
  void PrepareShutdown();

  // The caption: the title template with the current image's title, the
  // frame number and picture size, and the zoom when it is not 100 %.
  void UpdateCaption();

  // Closing: every image is closed (offering to save); a refusal keeps the
  // window open. Files handed over meanwhile wait, and open only then.
  void FormClose(TObject* sender, TCloseAction& action);

  // The receiver of a second start's files: refused in external-edit and
  // one-picture mode; otherwise the files open once the sender has its answer.
  bool FileListReceived(const std::vector<std::string>& names);
  // Opens the files received and not yet opened; while closing, keeps them.
  void OpenReceivedFiles();

  void WndProc(TMessage& message) override;

  // At the end: the notify window gets ExternalEditDoneMessage, the owner
  // window is activated and the finish event signalled.
  void NotifyExternalCaller();

  // ---- Keys and hot keys (main_form_keys.cpp) ----
  // The codes registered as system-wide hot keys, in registration order.
  std::vector<TShortCut> HotKeys;
  // The application's short-cut hook: runs the commands bound to the key.
  void ApplicationShortCut(TWMKey& message, bool& handled);
  // Grabs the PrintScreen keys of switched-on commands and the Ctrl or Alt
  // keys of "Other|SnapshotWindow" for the whole desktop.
  void RegisterHotKeys();
  // The codes RegisterHotKeys tries, in command-list order, each once.
  static std::vector<TShortCut> HotKeyCodes();
  void UnregisterHotKeys();
  // Whether a key may be grabbed for the whole desktop.
  static bool IsHotKeyCode(TShortCut code);
  void HotKeyPressed(TMessage& message);
  void CommandListChanged(TObject* sender, int32_t flags);

  // ---- Change handlers (main_form_changes.cpp) ----
  // A command refresh was asked while the documents were inside a bracket.
  bool CommandsUpdatePending = false;
  // Every command refreshes its state, announced as one change; while the
  // documents are inside a bracket only CommandsUpdatePending is set.
  void UpdateCommands();
  // The main menu's items follow their commands' visibility.
  void UpdateMainMenu();

 protected:
  std::string ClassName() const override { return "TMainForm"; }

 private:
  void SubscribeToModels();
  void UnsubscribeFromModels();
  void ModelChanged(TObject* sender, int32_t flags);
  void TaskChanged(TObject* sender);
  void ImagesChanged(TObject* sender, int32_t flags);
  void ImagesEndUpdate(TObject* sender);
  void AreaChanged(TObject* sender, int32_t flags);
  void PollTimer(TObject* sender);
  void CreateFileDialogs();
  void CreateTools();
  void FreeTools();
  // The program is idle: the preview may step its next frame.
  void ApplicationIdle(TObject* sender, bool& done);
  // The preview's background colour popup picked a colour.
  void PreviewColorChanged(TObject* sender);

  TTimer* FPollTimer = nullptr;  // owned
  bool FIsReceiving = false;
  std::vector<std::string> FReceivedFiles;
  bool FIsClosing = false;  // the close question may be up
};

extern TMainForm* MainForm;

// What the notify window of external-edit mode receives at the end.
constexpr uint32_t ExternalEditDoneMessage = 0x0400 + 16;

// The message the main window posts to itself to open received files.
constexpr uint32_t WM_OPENRECEIVEDFILES = 0x7482;
