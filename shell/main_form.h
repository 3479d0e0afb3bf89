#pragma once
// TMainForm: the program's main window. Creating it makes the file dialogs,
// the drawing area filling the client and the tool singletons, and starts
// listening for the files of a second start; CompleteStartup sets the editor
// defaults and opens the command-line files (or one empty image); closing
// asks to close every image; destroying it undoes the creation in reverse.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/keys.h"
#include "shell/factories.h"
#include "widgets/size_move_guess.h"

class TTimer;
class TBorderDock;
class TToolBarFactory;
class TToolWindowFactory;
class TToolBox;
class TCommand;

// Its methods are also in main_form_changes.cpp, main_form_handlers.cpp, main_form_keys.cpp and
// main_form_messages.cpp.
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
  // An empty list brings the window forward in every mode.
  bool FileListReceived(const std::vector<std::string>& names);
  // Opens the files received and not yet opened. They wait while nothing may
  // change under the user: the close question or another dialog up, the
  // images changing, a tool's operation (a stroke) running; the receiver's
  // poll opens them once that is over.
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
  // Registers them again, once the first paint is past: until the window has
  // painted nobody can press them, and each key's grabs wait for the
  // display's answers.
  void RefreshHotKeys();
  // Whether a key may be grabbed for the whole desktop.
  static bool IsHotKeyCode(TShortCut code);
  void HotKeyPressed(TMessage& message);
  void CommandListChanged(TObject* sender, int32_t flags);

  // ---- Application hooks and messages (main_form_messages.cpp) ----
  // The configuration the Customize dialog chose, used on WM_USECONFIGURATION.
  std::string PendingConfigFile;
  // Receives the parts of every new application hint (see SplitHintParts);
  // the hint fields show the part of their number.
  std::function<void(const std::vector<std::string>& parts)> OnHintParts;
  // Loads a configuration (file, at start-up); set by the configuration
  // loader, which the use-configuration message calls through it.
  std::function<void(const std::string& fileName, bool atStartup)> OnLoadConfiguration;
  void ApplicationHint(TObject* sender);
  // Context help shows its topic's page; every other request the index.
  bool ApplicationHelp(uint16_t command, intptr_t data, bool& callHelp);
  // The wheel goes to the control under the mouse; input refreshes commands.
  void ApplicationMessage(TMsg& message, bool& handled);
  // Stores the configuration folder's Name and posts WM_USECONFIGURATION.
  void UseConfiguration(const std::string& name);
  // The Customize dialog's behaviour boxes: each click sets its option from
  // the box (one picture at a time: the commands and caption follow).
  void IsOnePictureClick(TObject* sender);
  void IsDrawOnDragClick(TObject* sender);
  void FilesDropped(TMessage& message);
  // Several images, phases or frames selected: each level becomes its
  // current item alone. False when there is nothing to collapse to.
  bool CollapseSelections();
  // Enter or Esc alone: collapses the selections from the picture, or
  // takes the focus back to it from elsewhere. True when consumed.
  bool DialogKey(uint16_t key, TShiftState shift);

  // A move or resize of the main window: the first one starts a size-move
  // (state 2), SizeMoveQuietMs without another ends it (state 0). Tool boxes
  // hold still meanwhile; OnSizeMove tells them.
  bool InSizeMove() const { return FSizeMoveGuess.Moving(); }
  std::function<void(int32_t state)> OnSizeMove;
  void WindowMoved() { FSizeMoveGuess.Moved(); }
  // Every registered tool box learns the main window's size-move state.
  void SizeMoveChanged(int32_t state);
  // The menu bars' keys: Alt alone with menu bars hidden shows them.
  bool MenuKey(uint32_t character);

  // ---- Change handlers (main_form_changes.cpp) ----
  // A command refresh was asked while the documents were inside a bracket.
  bool CommandsUpdatePending = false;
  // Every command refreshes its state, announced as one change; while the
  // documents are inside a bracket only CommandsUpdatePending is set.
  void UpdateCommands();
  // The main menu's items follow their commands' visibility, the menu bars
  // their buttons; HasShowMenuBarsItem tells whether menu bars exist while
  // none is shown.
  void UpdateMainMenu();
  bool HasShowMenuBarsItem = false;
  // The caption of the last box holding a menu bar.
  std::string MenuBarsCaption;
  // Every hidden box holding a visible menu-bar item shows again.
  void ShowHiddenMenuBars();
  // Only the colour tins of the current painter show, when there is one.
  void UpdateColorTins();
  // The toggle commands of the registered tool boxes, for the View menu.
  std::vector<TCommand*> ToolBoxCommands() const;
  // Tells the designer to show (true) or hide with design mode.
  std::function<void(bool designing)> OnDesignMode;
  // The context menus the factories give their controls; filled by whoever
  // makes the context menus, before the factories are made.
  TFactoryMenus FactoryMenus;
  // The docks along the four borders, made in this order; the configuration
  // loader reads them from "LeftDock", "TopDock", "RightDock" and "BottomDock".
  TBorderDock* LeftDock = nullptr;
  TBorderDock* TopDock = nullptr;
  TBorderDock* RightDock = nullptr;
  TBorderDock* BottomDock = nullptr;
  // The "ToolBar" and "ToolWindow" factories, which hand their boxes the two
  // handlers below.
  TToolBarFactory* ToolBarFactory = nullptr;
  TToolWindowFactory* ToolWindowFactory = nullptr;

  // A box's title strip or grip is being dragged (grab point in its client
  // coordinates): the box follows as a dock drag.
  void ToolBoxTitleDrag(TToolBox* box, int32_t x, int32_t y);
  // A factory made a box or loaded its settings: the text tool's option
  // boxes show exactly while the text tool is current.
  void ToolBoxAfterLoad(TToolBox* box);

 protected:
  std::string ClassName() const override { return "TMainForm"; }
  // At least the border docks and some room for the picture between them.
  void ConstrainedResize(int32_t& minWidth, int32_t& minHeight, int32_t& maxWidth,
                         int32_t& maxHeight) override;

 private:
  void SubscribeToModels();
  void UnsubscribeFromModels();
  void ModelChanged(TObject* sender, int32_t flags);
  void TaskChanged(TObject* sender);
  // Keeps the effect brushes' shared state (nib kind, size, effect or not)
  // and the fill tools' cursor in step with the painting state.
  void EditorChanged(TObject* sender, int32_t flags);
  void ImagesChanged(TObject* sender, int32_t flags);
  void ImagesEndUpdate(TObject* sender);
  void AreaChanged(TObject* sender, int32_t flags);
  void ToolBoxesChanged(TObject* sender, int32_t flags);
  void ColorBoxesChanged(TObject* sender, int32_t flags);
  // The non-client look follows the application's activation.
  void ActivationMessage(TMessage& message);
  void SystemColorsChanged();
  void PollTimer(TObject* sender);
  void CreateFileDialogs();
  void CreateTools();
  void FreeTools();
  void CreateBorderDocks();
  void CreateToolBoxFactories();
  // The factories and the boxes they made stop calling this form.
  void ReleaseToolBoxHandlers();
  // The program is idle: the preview may step its next frame.
  void ApplicationIdle(TObject* sender, bool& done);
  // The preview's background colour popup picked a colour.
  void PreviewColorChanged(TObject* sender);

  // Chains MenuKey after the handler installed before it, and undoes that.
  void InstallMenuKey();
  void RemoveMenuKey();
  std::function<bool(uint32_t character)> FNextMenuKey;
  bool FMenuKeyInstalled = false;
  bool FHotKeysQueued = false;  // a RefreshHotKeys waits for the first paint
  // Not components of the form: nothing else reaches them, and the
  // destructor stops both before they go.
  std::unique_ptr<TTimer> FPollTimer;
  TSizeMoveGuess FSizeMoveGuess{[this](bool moving) { SizeMoveChanged(moving ? 2 : 0); }};
  bool FIsReceiving = false;
  std::vector<std::string> FReceivedFiles;
  bool FIsClosing = false;       // the close question may be up
  bool FReceivedPosted = false;  // WM_OPENRECEIVEDFILES is on its way
  bool CanOpenReceivedFiles() const;
  void ScheduleReceivedFiles();
  // The window restored when minimised and brought to the front.
  void ComeForward();
  // Opens each file in turn, an error said for each that fails; when two
  // images or more came in, the organiser shows them.
  void OpenEachFile(const std::vector<std::string>& files);
  std::string FDroppedName;
  TMessageEvent FNextMessageHook;
};

extern TMainForm* MainForm;

// The room the main window keeps for the picture between its border docks.
constexpr int32_t MinPictureRoomWidth = 200;
constexpr int32_t MinPictureRoomHeight = 50;

// The main window's message to itself: use PendingConfigFile.
constexpr uint32_t WM_USECONFIGURATION = 0x7481;

// A hint's parts: split at "|", at most MaxHintParts (the rest is dropped).
constexpr size_t MaxHintParts = 6;
std::vector<std::string> SplitHintParts(const std::string& hint);

// What the notify window of external-edit mode receives at the end.
constexpr uint32_t ExternalEditDoneMessage = 0x0400 + 16;

// The message the main window posts to itself to open received files.
constexpr uint32_t WM_OPENRECEIVEDFILES = 0x7482;
