#pragma once
// The class library's common dialogs: the open and save dialogs and the
// message box. The form system runs them (on Qt's own dialogs, non-native
// file dialogs, so that the program can add a preview). Headless runs and
// tests install a responder that answers in place of the user; without one
// on the offscreen platform a dialog answers as cancelled at once instead of
// waiting for input nobody gives. The methods are in dialogs.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/forms.h"

// Options of the open and save dialogs, as the class library numbers them.
enum TOpenOption : uint8_t {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden,
};

class TOpenOptions {
 public:
  constexpr TOpenOptions() = default;
  constexpr TOpenOptions(std::initializer_list<TOpenOption> options) {
    for (TOpenOption o : options) Include(o);
  }
  constexpr bool Contains(TOpenOption o) const { return (Bits >> o) & 1u; }
  constexpr void Include(TOpenOption o) { Bits |= 1u << o; }
  constexpr void Exclude(TOpenOption o) { Bits &= ~(1u << o); }
  friend constexpr bool operator==(TOpenOptions, TOpenOptions) = default;

 private:
  uint32_t Bits = 0;
};

// The open dialog. Filter is the class library's form: description and
// patterns separated by "|" ("Bitmaps|*.bmp;*.dib|All files|*.*").
// FilterIndex counts from 1. After a successful Execute, FileName is the
// first chosen file and Files every chosen file in order.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner);

  std::string Title;
  std::string Filter;
  int32_t FilterIndex = 1;
  std::string DefaultExt;  // without the dot
  std::string InitialDir;
  TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
  std::string FileName;
  std::vector<std::string> Files;

  // Shows the dialog modally. True when the user chose a file.
  virtual bool Execute();
  // Kind of the dialog, for the responder.
  virtual bool IsSaveDialog() const { return false; }
  // The type-change notification: the user chose the filter FilterIndex
  // while the dialog is up (a responder may call it too). Base: OnTypeChange.
  virtual void TypeChanged() {
    if (OnTypeChange) OnTypeChange(this);
  }
  TNotifyEvent OnTypeChange;
  // The text of the file-name box while the dialog is up, and replacing it;
  // with no dialog on the screen, the name part of FileName.
  std::string GetTypedName() const;
  void SetTypedName(const std::string& typed);

  // Set by the running dialog for the two above.
  std::function<std::string()> TypedNameGetter;
  std::function<void(const std::string&)> TypedNameSetter;

  // Notifications while the dialog is up; the running dialog (or a
  // responder, standing in for it) calls them: DoShow once it is on the
  // screen, DoSelectionChange whenever the highlighted entry changes (its
  // full path in CurrentFile, '' for none), DoClose when it goes.
  virtual void DoShow();
  virtual void DoSelectionChange();
  virtual void DoClose();
  TNotifyEvent OnShow;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnClose;
  std::string CurrentFile;
  // Closes the running dialog as cancelled (nothing when none runs).
  void CloseDialog() {
    if (Closer) Closer();
  }
  std::function<void()> Closer;
  // A control of the program laid beside the file list while the dialog
  // runs (the preview); nil: none. Kept sized to the room it is given.
  TWinControl* ExtraPane = nullptr;
  int32_t ExtraPaneWidth = 200;
  // The dialog's labels and button texts; empty ones keep the standard text.
  std::string LookInLabel, FileNameLabel, FileTypeLabel, AcceptLabel, RejectLabel;

 protected:
  std::string ClassName() const override { return "TOpenDialog"; }
};

// The save dialog: one file name; with ofOverwritePrompt an existing file
// is confirmed first; DefaultExt is added to a name without extension.
class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner);
  bool IsSaveDialog() const override { return true; }

 protected:
  std::string ClassName() const override { return "TSaveDialog"; }
};

// Answers a file dialog in place of the user: fills FileName (and Files) and
// returns True, or returns False for Cancel.
using TFileDialogResponder = std::function<bool(TOpenDialog& dialog)>;
// Installs the responder for every later dialog; an empty one restores the
// real dialogs. Returns the previous responder.
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder);

// Message boxes.
enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint8_t {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
};

class TMsgDlgButtons {
 public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) Bits |= uint16_t(1u << b);
  }
  constexpr bool Contains(TMsgDlgBtn b) const { return (Bits >> b) & 1u; }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TMsgDlgButtons, TMsgDlgButtons) = default;

 private:
  uint16_t Bits = 0;
};

constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// The modal result a button gives (mbYes: mrYes, ...; mbHelp: mrNone).
TModalResult ModalResultOfButton(TMsgDlgBtn button);

// One message box: the texts, the buttons, and optional captions that replace
// the standard ones of some buttons ({mbYes, "Save"}).
struct TMessageDlgRequest {
  std::string Title;  // '' gives the application title
  std::string Text;
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons{mbOK};
  std::vector<std::pair<TMsgDlgBtn, std::string>> Captions;
};

// Shows the box and answers the modal result of the button pressed; closing
// the box answers the Cancel button's result when there is one, else that of
// No, else that of the only button.
TModalResult ExecuteMessageDlg(const TMessageDlgRequest& request);
// ExecuteMessageDlg with the standard captions and title.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

// Answers a message box in place of the user with a modal result.
using TMessageDlgResponder = std::function<TModalResult(const TMessageDlgRequest& request)>;
TMessageDlgResponder SetMessageDlgResponder(TMessageDlgResponder responder);
// The installed responder (empty: none), for the program's own message boxes.
const TMessageDlgResponder& CurrentMessageDlgResponder();

// The window the dialogs belong to: the active form (the dialog that asks),
// else the main form's once it has one; 0: none.
HWND DialogOwner();

// Converts the class library's filter ("Text|*.txt;*.log|All|*.*") into Qt's
// ("Text (*.txt *.log);;All (*.*)"); a trailing parenthesised list in a
// description gives way to the patterns. An empty pair ends the list.
std::string FilterToQtFilter(const std::string& filter);
