// The open and save dialogs and the message box: the responders, the
// class library's options and buttons, and the request the form system
// runs.
#include "platform/dialogs.h"

#include "platform/form_system.h"
#include "platform/forms.h"
#include "platform/window_system.h"
#include "platform/window_registry.h"

namespace {

// Runs the open and save dialogs and the message box, each through the same order of choices. A
// responder, if one is set, answers in place of a dialog; otherwise an interactive form system
// shows one; otherwise a fixed outcome stands, which is "not accepted" for files and EscapeResult
// for a message box. For files, Execute packs the dialog object into a request whose callbacks
// write back into that object while the dialog is up, and the chosen files are copied over after
// acceptance. For messages, the buttons go out as a list and the pressed index is turned back into
// a modal result. The two responders below are the state shared by all calls.
TFileDialogResponder FileDialogResponder;
TMessageDlgResponder MessageDlgResponder;

// Keeps empty parts, so descriptions and patterns stay paired by position: "a||b" gives "a", ""
// and "b". Empty text gives one empty part, never an empty vector.
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

// Strips spaces only; tabs and line breaks stay.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Lends the running dialog's file-name box and its closing to the dialog
// object while it is up.
void Lend(TOpenDialog& dialog, TRunningFileDialog* running) {
  if (running) {
    // The lambdas hold the bare pointer, so they are good only while the running dialog exists.
    // The call with nullptr has to come before it goes.
    dialog.TypedNameGetter = [running] { return running->TypedName(); };
    dialog.TypedNameSetter = [running](const std::string& typed) { running->SetTypedName(typed); };
    dialog.Closer = [running] { running->Close(); };
    dialog.CurrentFile.clear();
  } else {
    // With these empty, GetTypedName and SetTypedName work on FileName again.
    dialog.TypedNameGetter = nullptr;
    dialog.TypedNameSetter = nullptr;
    dialog.CurrentFile.clear();
    dialog.Closer = nullptr;
  }
}

// The callbacks capture the dialog by reference and the request is a local, so both must outlive
// the run.
bool RunFileDialog(TOpenDialog& dialog) {
  TFileDialogRequest request;
  request.Owner = DialogOwner();
  request.Save = dialog.IsSaveDialog();
  request.MultiSelect = dialog.Options.Contains(ofAllowMultiSelect);
  request.MustExist = dialog.Options.Contains(ofFileMustExist);
  request.ConfirmOverwrite = dialog.Options.Contains(ofOverwritePrompt);
  request.ShowHidden = dialog.Options.Contains(ofForceShowHidden);
  request.Title = dialog.Title;
  request.NameFilters = FilterToQtFilter(dialog.Filter);
  request.FilterIndex = dialog.FilterIndex;
  request.DefaultExt = dialog.DefaultExt;
  request.InitialDir = dialog.InitialDir;
  request.FileName = dialog.FileName;
  request.LookInLabel = dialog.LookInLabel;
  request.FileNameLabel = dialog.FileNameLabel;
  request.FileTypeLabel = dialog.FileTypeLabel;
  request.AcceptLabel = dialog.AcceptLabel;
  request.RejectLabel = dialog.RejectLabel;
  request.Running = [&dialog](TRunningFileDialog* running) { Lend(dialog, running); };
  request.Shown = [&dialog] { dialog.DoShow(); };
  request.Closed = [&dialog] { dialog.DoClose(); };
  // Writes the index at once, before TypeChanged can read it. A filter picked in a dialog that is
  // then cancelled therefore stays in FilterIndex.
  request.FilterChosen = [&dialog](int32_t index) {
    dialog.FilterIndex = index;
    dialog.TypeChanged();
  };
  request.SelectionChanged = [&dialog](const std::string& path) {
    dialog.CurrentFile = path;
    dialog.DoSelectionChange();
  };
  // The callbacks take a copy of the pane pointer, so replacing ExtraPane during the run does not
  // redirect them; the pane itself has to live until PaneClosed.
  if (TWinControl* pane = dialog.ExtraPane) {
    request.PaneWidth = dialog.ExtraPaneWidth;
    request.PaneOpened = [pane] {
      // Made visible first, then given its window, whose handle is returned for the dialog to
      // host.
      pane->SetVisible(true);
      pane->HandleNeeded();
      return pane->WindowHandle();
    };
    request.PaneSized = [pane](int32_t width, int32_t height) { pane->SetBounds(0, 0, width, height); };
    request.PaneShown = [pane] { TWindowAccess::ShowInside(pane); };
    request.PaneClosed = [pane] {
      // Drops the window made for this run; the pane control survives, and its next Handle call
      // makes a new window.
      if (pane->HandleAllocated()) pane->DestroyHandle();
      pane->SetVisible(false);
    };
  }
  // On refusal Files keeps its earlier content, since the results are copied only below this line.
  if (!FormSystem().RunFileDialog(request)) return false;
  dialog.Files = request.Files;
  dialog.FilterIndex = request.FilterIndex;
  return true;
}

// The ampersand marks the access key of the letter after it, as in "N&o to All", where O is the
// key.
const char* StandardCaption(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return "&Yes";
    case mbNo:
      return "&No";
    case mbOK:
      return "OK";
    case mbCancel:
      return "Cancel";
    case mbAbort:
      return "&Abort";
    case mbRetry:
      return "&Retry";
    case mbIgnore:
      return "&Ignore";
    case mbAll:
      return "&All";
    case mbNoToAll:
      return "N&o to All";
    case mbYesToAll:
      return "Yes to &All";
    case mbHelp:
      return "&Help";
  }
  return "";
}

// Retry and Ignore fall to Other; Abort counts as a rejection like Cancel.
TMessageBox::TRole RoleOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
    case mbYesToAll:
    case mbAll:
      return TMessageBox::TRole::Yes;
    case mbNo:
    case mbNoToAll:
      return TMessageBox::TRole::No;
    case mbOK:
      return TMessageBox::TRole::Accept;
    case mbCancel:
    case mbAbort:
      return TMessageBox::TRole::Reject;
    case mbHelp:
      return TMessageBox::TRole::Help;
    default:
      return TMessageBox::TRole::Other;
  }
}

TMessageBox::TIcon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return TMessageBox::TIcon::Warning;
    case mtError:
      return TMessageBox::TIcon::Error;
    case mtInformation:
      return TMessageBox::TIcon::Information;
    case mtConfirmation:
      return TMessageBox::TIcon::Question;
    default:
      return TMessageBox::TIcon::None;
  }
}

// This order is also the order in which ExecuteMessageDlg hands the buttons to the box. A button
// left out here would never be shown or counted.
constexpr TMsgDlgBtn AllButtons[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                     mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

// The answer of a box closed without a button.
TModalResult EscapeResult(TMsgDlgButtons buttons) {
  // Cancel wins over No, and No over a sole button. Help is not counted as an answer: OK with Help
  // gives mrOk, Yes with Retry counts two and gives mrCancel, and an empty set gives mrCancel too.
  if (buttons.Contains(mbCancel)) return mrCancel;
  if (buttons.Contains(mbNo)) return mrNo;
  int count = 0;
  TMsgDlgBtn only = mbOK;
  for (TMsgDlgBtn b : AllButtons)
    if (buttons.Contains(b) && b != mbHelp) {
      ++count;
      only = b;
    }
  return count == 1 ? ModalResultOfButton(only) : mrCancel;
}

}  // namespace

// Uses windows that already exist and never makes one: WindowHandle is read only after
// HandleAllocated. An active form lying inside a parent is passed over for the main form; 0 means
// no owner.
HWND DialogOwner() {
  // Forms only: a floating tool window may go while the dialog runs.
  if (HasWindowSystem() && Screen)
    if (TCustomForm* active = Screen->ActiveForm(); active && active->HandleAllocated() && !active->Parent())
      return active->WindowHandle();
  if (!Application || !Application->MainForm() || !Application->MainForm()->HandleAllocated()) return 0;
  return Application->MainForm()->WindowHandle();
}

// --- File dialogs -----------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

// Returns true only with FileName set to the first of Files. The scope object lasts for the whole
// call, responder included.
bool TOpenDialog::Execute() {
  bool accepted = false;
  const TSystemDialogScope modal;
  if (FileDialogResponder) {
    // Emptied so that results of an earlier run cannot pass for the responder's answer.
    Files.clear();
    CurrentFile.clear();
    DoShow();
    try {
      accepted = FileDialogResponder(*this);
    } catch (...) {
      // OnClose pairs with OnShow even when the responder throws; the exception then goes on to
      // the caller.
      DoClose();
      throw;
    }
    DoClose();
    // A responder may set just FileName. If it accepts with neither a name nor files, the run
    // counts as cancelled, which keeps Files.front() below valid.
    if (accepted && Files.empty() && !FileName.empty()) Files.push_back(FileName);
    if (accepted && Files.empty()) accepted = false;
  } else if (FormSystem().Interactive()) {
    accepted = RunFileDialog(*this);
  }
  if (!accepted) return false;
  if (IsSaveDialog() && Files.size() > 1) Files.resize(1);
  FileName = Files.front();
  return true;
}

// Asks the running dialog while one is lent; otherwise answers the last path part, so "/a/b.txt"
// gives "b.txt".
std::string TOpenDialog::GetTypedName() const {
  if (TypedNameGetter) return TypedNameGetter();
  size_t slash = FileName.find_last_of('/');
  return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

void TOpenDialog::SetTypedName(const std::string& typed) {
  if (TypedNameSetter) {
    TypedNameSetter(typed);
    return;
  }
  // Keeps the folder and swaps the name: "/a/b.txt" with "c.txt" typed becomes "/a/c.txt". Without
  // a slash the whole FileName is replaced.
  size_t slash = FileName.find_last_of('/');
  FileName = (slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1)) + typed;
}

void TOpenDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TOpenDialog::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenDialog::DoClose() {
  if (OnClose) OnClose(this);
}

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

// Hands back the previous responder so the caller can restore it; setting an empty one returns
// Execute to the form system.
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  TFileDialogResponder previous = std::move(FileDialogResponder);
  FileDialogResponder = std::move(responder);
  return previous;
}

// Turns "Text (*.txt)|*.txt; *.log|All|*.*" into "Text (*.txt *.log);;All (*.*)". A last part
// without a partner is ignored, and a pair with both halves blank ends the list, dropping whatever
// follows.
std::string FilterToQtFilter(const std::string& filter) {
  std::vector<std::string> parts = SplitBars(filter);
  std::string result;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = Trim(parts[i]);
    std::string patterns = parts[i + 1];
    if (description.empty() && Trim(patterns).empty()) break;
    // Qt reads the patterns from the last parentheses of the entry.
    if (!description.empty() && description.back() == ')') {
      // Cuts the description's own parentheses, as the pattern list is appended in new ones: "Text
      // (*.txt)" becomes "Text".
      size_t open = description.rfind('(');
      if (open != std::string::npos) description = Trim(description.substr(0, open));
    }
    std::string list;
    size_t start = 0;
    // The end position is a valid start, so a trailing semicolon yields an empty pattern, which is
    // skipped; the round after the last piece starts past the end and stops the loop.
    while (start <= patterns.size()) {
      size_t semicolon = patterns.find(';', start);
      if (semicolon == std::string::npos) semicolon = patterns.size();
      std::string pattern = Trim(patterns.substr(start, semicolon - start));
      if (!pattern.empty()) list += (list.empty() ? "" : " ") + pattern;
      start = semicolon + 1;
    }
    if (!result.empty()) result += ";;";
    result += description.empty() ? list : description + " (" + list + ")";
  }
  return result;
}

// --- Message boxes ----------------------------------------------------------------

TModalResult ModalResultOfButton(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbAll:
      return mrAll;
    case mbNoToAll:
      return mrNoToAll;
    case mbYesToAll:
      return mrYesToAll;
    // Help answers no question, hence mrNone.
    case mbHelp:
      return mrNone;
  }
  return mrNone;
}

TModalResult ExecuteMessageDlg(const TMessageDlgRequest& request) {
  const TSystemDialogScope modal;
  if (MessageDlgResponder) return MessageDlgResponder(request);
  TFormSystem& system = FormSystem();
  if (!system.Interactive()) return EscapeResult(request.Buttons);
  TMessageBox box;
  box.Owner = DialogOwner();
  box.Title = request.Title;
  if (box.Title.empty() && Application) box.Title = Application->Title;
  box.Text = request.Text;
  box.Icon = IconOf(request.Type);
  // Runs parallel to box.Buttons: both must grow together, because the pressed index is looked up
  // here.
  std::vector<TMsgDlgBtn> shown;
  for (TMsgDlgBtn b : AllButtons) {
    if (!request.Buttons.Contains(b)) continue;
    std::string caption = StandardCaption(b);
    // There is no break, so the last caption given for a button wins over earlier ones and the
    // standard one.
    for (const auto& [button, text] : request.Captions)
      if (button == b) caption = text;
    box.Buttons.push_back({caption, RoleOf(b)});
    shown.push_back(b);
  }
  // A box needs a button to press. Pressing this OK gives mrOk, while closing the box gives
  // mrCancel, since the request itself still holds no buttons.
  if (shown.empty()) {
    box.Buttons.push_back({"OK", TMessageBox::TRole::Accept});
    shown.push_back(mbOK);
  }
  int32_t pressed = system.ShowMessageBox(box);
  // An index outside the list, such as a negative one, counts as closing without a button.
  if (pressed >= 0 && pressed < static_cast<int32_t>(shown.size()))
    return ModalResultOfButton(shown[static_cast<size_t>(pressed)]);
  return EscapeResult(request.Buttons);
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  TMessageDlgRequest request;
  request.Text = text;
  request.Type = type;
  request.Buttons = buttons;
  return ExecuteMessageDlg(request);
}

TMessageDlgResponder SetMessageDlgResponder(TMessageDlgResponder responder) {
  TMessageDlgResponder previous = std::move(MessageDlgResponder);
  MessageDlgResponder = std::move(responder);
  return previous;
}

// The reference is to the variable itself, so a later SetMessageDlgResponder changes what the
// holder sees; copy it to keep the present one.
const TMessageDlgResponder& CurrentMessageDlgResponder() { return MessageDlgResponder; }
