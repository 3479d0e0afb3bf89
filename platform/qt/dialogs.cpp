// The open and save dialogs and the message box on Qt's dialogs.
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

#include "platform/qt/qt_window.h"
#include "platform/window_registry.h"

namespace {

// When set, it answers TOpenDialog::Execute in place of the Qt dialog, offscreen as well.
TFileDialogResponder FileDialogResponder;
TMessageDlgResponder MessageDlgResponder;

bool IsOffscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// Without a main form whose handle already exists the result is null, and the box opens without a
// parent.
QWidget* DialogParent() {
  if (!Application || !Application->MainForm() || !Application->MainForm()->HandleAllocated()) return nullptr;
  return QtWidget(Application->MainForm());
}

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// Text with n bars gives n + 1 parts, empty ones included, so an empty text still gives one empty
// part. FilterToQtFilter counts on this to pair descriptions and patterns by position.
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

// Strips blanks only, so tabs and line ends stay. A text of nothing but blanks becomes empty.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The patterns of a Qt name filter ("Icons (*.ico *.cur)" gives *.ico, *.cur).
QStringList FilterPatterns(const QString& filter) {
  int open = filter.lastIndexOf(QLatin1Char('(')), close = filter.lastIndexOf(QLatin1Char(')'));
  // FilterToQtFilter writes an entry without a description as bare patterns, so with no
  // parentheses the whole text is the list.
  QString list = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
  return list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The folder of a file name, for a dialog without an initial folder.
QString FolderOf(const std::string& fileName) {
  if (fileName.empty()) return QString();
  return QFileInfo(ToQt(fileName)).absolutePath();
}

// Lays a control of the program beside the dialog's file list: its window
// becomes a child of a box in the dialog's grid and follows that box's size.
class TExtraPaneHost : public QObject {
 public:
  TExtraPaneHost(QFileDialog& dialog, TWinControl* pane, int32_t width) : Pane(pane) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // With no pane or no grid layout, Pane becomes null, which turns Release and eventFilter into
    // no-ops.
    if (!Pane || !grid) {
      Pane = nullptr;
      return;
    }
    Box = new QWidget(&dialog);
    Box->setObjectName(QStringLiteral("previewBox"));
    Box->setMinimumWidth(width);
    // The box goes into a new column to the right of the existing ones and spans all rows.
    grid->addWidget(Box, 0, grid->columnCount(), grid->rowCount(), 1);
    Box->installEventFilter(this);
    Pane->SetVisible(true);
    QWidget* window = QtWidget(Pane);
    if (!window) return;
    // Qt hides a widget when its parent changes, so the window must be shown again afterwards.
    window->setParent(Box, Qt::Widget);
    Pane->SetBounds(0, 0, Box->width(), Box->height());
    window->show();
    TWindowAccess::ShowInside(Pane);
  }
  ~TExtraPaneHost() override { Release(); }
  // Takes the pane's window out of the dialog before the dialog goes.
  void Release() {
    // RunFileDialog calls this, and the destructor calls it again. The null Pane left by the first
    // call makes the second do nothing, and when an exception skips the explicit call the
    // destructor does the work.
    if (!Pane) return;
    if (Box) Box->removeEventFilter(this);
    // The pane's window is now a child of Box, and Qt deletes children with their parent.
    // Destroying the handle through the control first keeps the dialog from deleting a window that
    // the control still holds.
    if (Pane->HandleAllocated()) Pane->DestroyHandle();
    Pane->SetVisible(false);
    Pane = nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (Pane && watched == Box && event->type() == QEvent::Resize)
      Pane->SetBounds(0, 0, Box->width(), Box->height());
    return false;
  }

 private:
  TWinControl* Pane = nullptr;
  QWidget* Box = nullptr;
};

// Copies the settings of the dialog into a QFileDialog, runs it and writes the choice back. Files
// is replaced only on acceptance; the caller derives FileName from it. FilterIndex and
// CurrentFile, however, already follow the user while the box is open.
bool RunFileDialog(TOpenDialog& dialog) {
  bool save = dialog.IsSaveDialog();
  QFileDialog box(DialogParent(), ToQt(dialog.Title));
  // The extra pane and the name field reach into the dialog's own widgets, which a native dialog
  // would not offer.
  box.setOption(QFileDialog::DontUseNativeDialog, true);
  box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    box.setFileMode(QFileDialog::AnyFile);
  else if (dialog.Options.Contains(ofAllowMultiSelect))
    box.setFileMode(QFileDialog::ExistingFiles);
  else if (dialog.Options.Contains(ofFileMustExist))
    box.setFileMode(QFileDialog::ExistingFile);
  else
    box.setFileMode(QFileDialog::AnyFile);
  // The Qt option is a negative: the overwrite question is asked only when saving with
  // ofOverwritePrompt, and is switched off in every other case.
  box.setOption(QFileDialog::DontConfirmOverwrite, !(save && dialog.Options.Contains(ofOverwritePrompt)));
  box.setOption(QFileDialog::ReadOnly, false);
  if (dialog.Options.Contains(ofForceShowHidden)) box.setFilter(box.filter() | QDir::Hidden);
  QStringList filters = ToQt(FilterToQtFilter(dialog.Filter)).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    box.setNameFilters(filters);
    // FilterIndex counts from 1 and the list from 0, so FilterIndex 2 selects filters[1]. An index
    // out of range leaves Qt's own choice.
    int index = dialog.FilterIndex - 1;
    if (index >= 0 && index < filters.size()) box.selectNameFilter(filters[index]);
  }
  // A bare name gets the chosen filter's extension when it names one, else
  // the default extension.
  auto followFilter = [&box, &dialog, &filters](int index) {
    QString suffix = ToQt(dialog.DefaultExt);
    if (index >= 0 && index < filters.size()) {
      // Only the first pattern counts. "*.ico" gives the suffix "ico", while "*.*" has a second
      // star at position 2 and so keeps DefaultExt.
      QString pattern = FilterPatterns(filters[index]).value(0);
      if (pattern.startsWith(QStringLiteral("*.")) && pattern.indexOf(QLatin1Char('*'), 2) < 0 &&
          !pattern.contains(QLatin1Char('?')))
        suffix = pattern.mid(2);
    }
    box.setDefaultSuffix(suffix);
  };
  followFilter(dialog.FilterIndex - 1);
  QLineEdit* nameBox = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // Both functions hold a reference to the local box and are valid only while it lives;
  // TTypedNameReset removes them. If the name field isn't found by its object name, the selected
  // file stands in for it.
  dialog.TypedNameGetter = [&box, nameBox] {
    if (nameBox) return nameBox->text().toStdString();
    return QFileInfo(box.selectedFiles().value(0)).fileName().toStdString();
  };
  dialog.TypedNameSetter = [&box, nameBox](const std::string& typed) {
    if (nameBox)
      nameBox->setText(ToQt(typed));
    else
      box.selectFile(ToQt(typed));
  };
  QObject::connect(&box, &QFileDialog::filterSelected,
                   [&dialog, &filters, followFilter](const QString& filter) {
                     int index = filters.indexOf(filter);
                     if (index < 0) return;
                     // FilterIndex and the suffix are updated before TypeChanged, so that code run
                     // from there sees the new filter.
                     dialog.FilterIndex = index + 1;
                     followFilter(index);
                     dialog.TypeChanged();
                   });
  // InitialDir wins over the folder of FileName. Only the bare name is then selected, within the
  // folder set just before.
  QString folder = dialog.InitialDir.empty() ? FolderOf(dialog.FileName) : ToQt(dialog.InitialDir);
  if (!folder.isEmpty()) box.setDirectory(folder);
  if (!dialog.FileName.empty()) box.selectFile(QFileInfo(ToQt(dialog.FileName)).fileName());
  // The look-in and file-type labels show an "&" as it stands: it goes.
  auto label = [&box](QFileDialog::DialogLabel which, const std::string& text) {
    if (text.empty()) return;
    QString shown = ToQt(text);
    // Removes an "&" that no other "&" follows: "Look &in" becomes "Look in", and "A && B" becomes
    // "A & B". An empty text returns earlier and keeps Qt's own label.
    if (which == QFileDialog::LookIn || which == QFileDialog::FileType)
      shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    box.setLabelText(which, shown);
  };
  label(QFileDialog::LookIn, dialog.LookInLabel);
  label(QFileDialog::FileName, dialog.FileNameLabel);
  label(QFileDialog::FileType, dialog.FileTypeLabel);
  label(QFileDialog::Accept, dialog.AcceptLabel);
  label(QFileDialog::Reject, dialog.RejectLabel);
  // Declared after box, so it is destroyed before box and can still take the pane out when an
  // exception leaves the function.
  TExtraPaneHost host(box, dialog.ExtraPane, dialog.ExtraPaneWidth);
  QObject::connect(&box, &QFileDialog::currentChanged, [&dialog](const QString& path) {
    dialog.CurrentFile = path.toStdString();
    dialog.DoSelectionChange();
  });
  // Clears the callbacks on every way out, exceptions included. Being declared after box, it runs
  // while box still exists, so the dialog never keeps a function that refers to a dead box.
  struct TTypedNameReset {
    TOpenDialog& Dialog;
    ~TTypedNameReset() {
      Dialog.TypedNameGetter = nullptr;
      Dialog.TypedNameSetter = nullptr;
      Dialog.CurrentFile.clear();
      Dialog.Closer = nullptr;
    }
  } reset{dialog};
  // Rejecting the box ends exec with a result other than Accepted, so closing this way counts as a
  // cancel.
  dialog.Closer = [&box] { box.reject(); };
  dialog.CurrentFile.clear();
  int result;
  {
    // Shown once the dialog's loop runs, so that the pane has its room.
    bool shown = false;
    // The queued call waits for the event loop that exec starts. The flag records that DoShow was
    // reached, so that DoClose below runs only as its counterpart.
    QMetaObject::invokeMethod(
        &box,
        [&dialog, &box, &shown] {
          shown = true;
          dialog.DoShow();
          // The entry chosen before the dialog showed counts as the first selection.
          QStringList chosen = box.selectedFiles();
          if (!chosen.isEmpty() && QFileInfo(chosen.front()).isFile()) {
            dialog.CurrentFile = chosen.front().toStdString();
            dialog.DoSelectionChange();
          }
        },
        Qt::QueuedConnection);
    try {
      result = box.exec();
    } catch (...) {
      // An exception passes on to the caller, but a dialog that announced its show still announces
      // its close first.
      if (shown) dialog.DoClose();
      throw;
    }
    if (shown) dialog.DoClose();
  }
  host.Release();
  if (result != QDialog::Accepted) return false;
  // Until here a cancel has left Files as it was. An accepted box without any selected file also
  // counts as a cancel, so true means that Files has at least one entry.
  QStringList chosen = box.selectedFiles();
  if (chosen.isEmpty()) return false;
  dialog.Files.clear();
  for (const QString& name : chosen) dialog.Files.push_back(name.toStdString());
  int index = filters.indexOf(box.selectedNameFilter());
  if (index >= 0) dialog.FilterIndex = index + 1;
  return true;
}

// The "&" marks the access key. "No to All" marks its o, which keeps it apart from the N of "No".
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

// Qt orders the buttons by role and also uses roles to find the button that Escape stands for: a
// single button with the reject role, or failing that a single one with the no role.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
    case mbYesToAll:
    case mbAll:
      return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll:
      return QMessageBox::NoRole;
    case mbOK:
      return QMessageBox::AcceptRole;
    case mbCancel:
    case mbAbort:
      return QMessageBox::RejectRole;
    case mbHelp:
      return QMessageBox::HelpRole;
    default:
      return QMessageBox::ActionRole;
  }
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

// The order matters: ExecuteMessageDlg adds the buttons in this order and makes the first one the
// default, so a box with Yes, No and Cancel defaults to Yes. A button not listed here would never
// be shown.
constexpr TMsgDlgBtn AllButtons[] = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                     mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

// The answer of a box closed without a button.
TModalResult EscapeResult(TMsgDlgButtons buttons) {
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

// --- File dialogs -----------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

// Asks the responder if one is set, otherwise runs the Qt dialog; offscreen without a responder it
// returns false at once, since nobody could answer. On success FileName is the first entry of
// Files; on failure this method leaves FileName alone.
bool TOpenDialog::Execute() {
  bool accepted = false;
  if (FileDialogResponder) {
    Files.clear();
    CurrentFile.clear();
    DoShow();
    // The responder path sends the same show and close events as the real dialog, and the close
    // event also goes out when the responder throws.
    try {
      accepted = FileDialogResponder(*this);
    } catch (...) {
      DoClose();
      throw;
    }
    DoClose();
    // A responder may fill in only FileName, which then becomes the single entry. Accepting with
    // neither set counts as a cancel, which keeps Files.front() below valid.
    if (accepted && Files.empty() && !FileName.empty()) Files.push_back(FileName);
    if (accepted && Files.empty()) accepted = false;
  } else if (!IsOffscreen()) {
    accepted = RunFileDialog(*this);
  }
  if (!accepted) return false;
  if (IsSaveDialog() && Files.size() > 1) Files.resize(1);
  FileName = Files.front();
  return true;
}

// While a dialog is open this reads its name field. Otherwise it takes FileName after the last
// slash: "/a/b.ico" gives "b.ico".
std::string TOpenDialog::GetTypedName() const {
  if (TypedNameGetter) return TypedNameGetter();
  size_t slash = FileName.find_last_of('/');
  return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

// With no dialog open, only the part after the last slash is replaced: "/a/b.ico" with "c.ico"
// typed becomes "/a/c.ico".
void TOpenDialog::SetTypedName(const std::string& typed) {
  if (TypedNameSetter) {
    TypedNameSetter(typed);
    return;
  }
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

// Returns the former responder so that the caller can put it back. Setting an empty one brings
// back the Qt dialogs.
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  TFileDialogResponder previous = std::move(FileDialogResponder);
  FileDialogResponder = std::move(responder);
  return previous;
}

// Turns bar-separated pairs into Qt's form: "Icons (*.ico)|*.ico;*.cur|All|*.*" becomes "Icons
// (*.ico *.cur);;All (*.*)". A last part without a partner is dropped.
std::string FilterToQtFilter(const std::string& filter) {
  std::vector<std::string> parts = SplitBars(filter);
  std::string result;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = Trim(parts[i]);
    std::string patterns = parts[i + 1];
    // A pair with both halves blank ends the list, even if more pairs follow.
    if (description.empty() && Trim(patterns).empty()) break;
    // Qt reads the patterns from the last parentheses of the entry.
    if (!description.empty() && description.back() == ')') {
      size_t open = description.rfind('(');
      if (open != std::string::npos) description = Trim(description.substr(0, open));
    }
    std::string list;
    size_t start = 0;
    // At start == size the loop runs once more on an empty pattern, which is skipped; start then
    // moves past the size and ends it.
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
  // Help maps to mrNone, so ExecuteMessageDlg returns mrNone when Help is clicked: the box closes
  // without a decision.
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
    case mbHelp:
      return mrNone;
  }
  return mrNone;
}

TModalResult ExecuteMessageDlg(const TMessageDlgRequest& request) {
  if (MessageDlgResponder) return MessageDlgResponder(request);
  // Offscreen nobody could press a button, so the box is answered at once as if it had been closed
  // without one.
  if (IsOffscreen()) return EscapeResult(request.Buttons);
  std::string title = request.Title;
  if (title.empty() && Application) title = Application->Title;
  QMessageBox box(IconOf(request.Type), ToQt(title), ToQt(request.Text), QMessageBox::NoButton,
                  DialogParent());
  // Remembers which Qt button stands for which value, because the clicked button is later
  // identified by its pointer.
  std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> made;
  QPushButton* first = nullptr;
  for (TMsgDlgBtn b : AllButtons) {
    if (!request.Buttons.Contains(b)) continue;
    std::string caption = StandardCaption(b);
    // A caption in the request replaces the standard one; if a button is listed twice, the last
    // entry wins.
    for (const auto& [button, text] : request.Captions)
      if (button == b) caption = text;
    QPushButton* pushed = box.addButton(ToQt(caption), RoleOf(b));
    if (!first) first = pushed;
    made.emplace_back(pushed, b);
  }
  // A request without buttons still gets an OK, which is answered with mrOk.
  if (made.empty()) made.emplace_back(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mbOK);
  if (first) box.setDefaultButton(first);
  box.exec();
  for (const auto& [button, b] : made)
    if (box.clickedButton() == button) return ModalResultOfButton(b);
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

const TMessageDlgResponder& CurrentMessageDlgResponder() { return MessageDlgResponder; }
