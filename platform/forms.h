#pragma once
// Forms, the application and the screen, as the class library has them.
// TApplication runs the message loop with its hooks (message, short-cut,
// idle) and shows exceptions that escape a handler; TScreen knows the forms,
// the cursor and the desktop. InitializeForms creates the two globals,
// FinalizeForms frees them (and the forms the application owns). The
// methods are in forms.cpp, application.cpp and screen.cpp; what they ask
// of the system goes through form_system.h.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form_system.h"

enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle : uint8_t { fsNormal, fsStayOnTop };
// The buttons in a form's title bar, as bits.
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum TPosition : uint8_t { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TModalResult = int32_t;
enum : TModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

using TCloseEvent = TMethodPointer<void(TObject*, TCloseAction&)>;
using TCloseQueryEvent = TMethodPointer<void(TObject*, bool&)>;
using TShortCutEvent = TMethodPointer<void(TWMKey&, bool&)>;
using TMessageEvent = TMethodPointer<void(TMsg&, bool&)>;
using TIdleEvent = TMethodPointer<void(TObject*, bool&)>;
using TExceptionEvent = TMethodPointer<void(TObject*, const Exception&)>;
// A help request: (Command, Data, CallHelp); true when it was handled.
using THelpEvent = TMethodPointer<bool(uint16_t, intptr_t, bool&)>;
// Help commands: a topic by its help context, and the help's own index.
enum : uint16_t { HELP_CONTEXT = 1, HELP_FINDER = 11 };

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle value);
  // The title-bar buttons a sizeable or single-framed form has (bits of
  // TBorderIcon); a change makes the window again.
  uint8_t BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(uint8_t value);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState value);
  TPosition Position = poDesigned;
  bool KeyPreview = false;
  // The help topic of what the form asks (0: none): F1 in the form shows it.
  int32_t HelpContext = 0;

  // The control that has (or gets, when the form is activated) the focus.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control);
  // Focuses Control when the form is active, else remembers it.
  void FocusControl(TWinControl* control);
  // Called by the layer when the focus moves to Control inside the form:
  // the controls the focus leaves hear OnExit, innermost first, and those it
  // comes into OnEnter, outermost first (a parent both share hears neither).
  bool SetFocusedControl(TWinControl* control);
  // Forgets Gone, leaving the form while still on its parent, as the active
  // and the focused control.
  void ControlRemoved(TWinControl* gone);
  bool Active() const { return FActive; }

  void Show();
  // Shows the form as a modal dialog: a nested message loop runs until
  // ModalResult is set (or the application terminates: mrCancel).
  virtual TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value);
  bool IsModal() const { return FModalLevel > 0; }
  // CloseQuery, then OnClose's action; the main form ends the application.
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages in hand are handled.
  void Release();

  // The form's short-cut hook: OnShortCut.
  virtual bool IsShortCut(TWMKey& message);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TCustomForm"; }
  void CreateParams(TCreateParams& params) override;
  void ShowingChanged() override;
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();

 private:
  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  uint8_t FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TWindowState FWindowState = wsNormal;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;  // the one that heard OnEnter last
  TModalResult FModalResult = mrNone;
  int32_t FModalLevel = 0;
  bool FActive = false;
  TModalLoop* FModalLoop = nullptr;  // the loop ShowModal runs, while it runs
  bool* FModalGone = nullptr;        // set when the form goes while it runs
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}

 protected:
  std::string ClassName() const override { return "TForm"; }
};

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize() {}
  // Creates a form owned by the application; the first becomes MainForm.
  template <typename T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    if (!FMainForm) FMainForm = reference;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* form) { FMainForm = form; }
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles the messages that are waiting, then returns.
  void ProcessMessages();
  // Waits for a message and handles what came, or runs the idle step.
  void HandleMessage();

  // The application's own window: the owner of windows without one; its
  // WndProc takes messages sent or posted to it.
  HWND Handle() const { return FHandle; }
  std::string Title;
  std::string ExeName() const;
  bool Active() const { return FActive; }
  // Modal forms running, and dialogs of the system (message boxes, file,
  // folder and print dialogs) up, each counted while it runs.
  int32_t ModalLevel() const { return FModalLevel; }
  void BeginSystemDialog() { ++FModalLevel; }
  void EndSystemDialog() {
    if (FModalLevel > 0) --FModalLevel;
  }

  // The current hint text (the long part of the hint under the mouse).
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& value);
  bool ShowHint = true;
  // The hint under the pointer changed its meaning: the tip shown goes, and
  // the new hint shows after the usual pause.
  void CancelHint();
  // The hint of the control under the mouse again, in place of one set from
  // elsewhere: a menu item's, once its menu has closed.
  void RestoreMouseHint();

  // Called by the layer inside a catch block at the loop boundary: EAbort
  // is silent; OnException gets the rest, else ShowException.
  void HandleException(TObject* sender);
  virtual void ShowException(const Exception& exception);

  // The hooks. OnMessage sees every queued message (input and posted) before
  // it is dispatched; OnShortCut every key press before the form and the
  // focused control; OnIdle runs when the queue is empty (Done false asks
  // for another idle call).
  TMessageEvent OnMessage;
  TShortCutEvent OnShortCut;
  TIdleEvent OnIdle;
  TExceptionEvent OnException;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnHint;
  // Help requests go to OnHelp; HelpFile is the help the program shows.
  THelpEvent OnHelp;
  std::string HelpFile;
  bool HelpCommand(uint16_t command, intptr_t data);
  bool HelpContext(int32_t context) { return HelpCommand(HELP_CONTEXT, context); }

  // The application's short-cut step: OnShortCut, then the main form.
  bool IsShortCut(TWMKey& message);
  void BringToFront();
  void Minimize();
  void Restore();

  // Used by the layer.
  bool DispatchHook(TMsg& msg);
  void DoIdle();
  void SetActive(bool active);
  // The desktop's colours changed: every form hears WM_SYSCOLORCHANGE.
  void SystemColorsChanged();
  void WndProc(TMessage& message);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ClassName() const override { return "TApplication"; }

 private:
  friend class TCustomForm;
  TCustomForm* FMainForm = nullptr;
  HWND FHandle = 0;
  bool FTerminated = false;
  bool FActive = false;
  bool FInIdle = false;
  int32_t FModalLevel = 0;
  std::string FHint;
  // The full hint of the control under the mouse at the last idle step.
  std::string FMouseHint;
  void UpdateMouseHint();
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner);
  ~TScreen() override;

  // The application-wide cursor; crDefault lets each control show its own.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  // Program cursors (positive ids) from pictures.
  void SetCursorImage(TCursor id, const TCursorImage& image);
  bool HasCursor(TCursor id) const;

  int32_t FormCount() const { return static_cast<int32_t>(FForms.size()); }
  TCustomForm* Forms(int32_t index) const { return FForms.at(static_cast<size_t>(index)); }
  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;

  int32_t Width() const;
  int32_t Height() const;
  TRect DesktopRect() const;
  TRect WorkAreaRect() const;
  // The work area of the monitor nearest a point.
  TRect MonitorWorkAreaAt(const TPoint& point) const;
  int32_t PixelsPerInch() const { return 96; }
  // The installed font families, sorted.
  std::vector<std::string> Fonts() const;

  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);

 protected:
  std::string ClassName() const override { return "TScreen"; }

 private:
  TCursor FCursor = crDefault;
  std::vector<TCustomForm*> FForms;
  std::map<TCursor, TCursorImage> FCursorImages;
  friend void ApplyCursor(TWinControl*, TCursor);
};

extern TApplication* Application;
extern TScreen* Screen;

// Counts a dialog of the system as a modal level of the application for as
// long as it is up, so that what waits for the user's answer (a save's name,
// a question) is not changed under it by work that may wait.
class TSystemDialogScope {
 public:
  TSystemDialogScope() : App(Application) {
    if (App) App->BeginSystemDialog();
  }
  ~TSystemDialogScope() {
    if (App && App == Application) App->EndSystemDialog();
  }
  TSystemDialogScope(const TSystemDialogScope&) = delete;
  TSystemDialogScope& operator=(const TSystemDialogScope&) = delete;

 private:
  TApplication* App;
};

// Creates Application and Screen once (starting the back-end first);
// FinalizeForms frees them and every form the application owns.
void InitializeForms();
void FinalizeForms();
