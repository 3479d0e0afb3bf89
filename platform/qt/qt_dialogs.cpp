// The form system's dialogs on Qt's own dialogs: the message box, the folder
// chooser and the open and save dialogs (non-native, so that a pane of the
// program can sit beside the file list).
#include "platform/qt/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "platform/paths.h"
#include "platform/qt/qt_window.h"

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QMessageBox::Icon IconOf(TMessageBox::TIcon icon) {
  switch (icon) {
    case TMessageBox::TIcon::Warning:
      return QMessageBox::Warning;
    case TMessageBox::TIcon::Error:
      return QMessageBox::Critical;
    case TMessageBox::TIcon::Information:
      return QMessageBox::Information;
    case TMessageBox::TIcon::Question:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

QMessageBox::ButtonRole RoleOf(TMessageBox::TRole role) {
  switch (role) {
    case TMessageBox::TRole::Yes:
      return QMessageBox::YesRole;
    case TMessageBox::TRole::No:
      return QMessageBox::NoRole;
    case TMessageBox::TRole::Accept:
      return QMessageBox::AcceptRole;
    case TMessageBox::TRole::Reject:
      return QMessageBox::RejectRole;
    case TMessageBox::TRole::Help:
      return QMessageBox::HelpRole;
    default:
      return QMessageBox::ActionRole;
  }
}

// The patterns of a Qt name filter ("Icons (*.ico *.cur)" gives *.ico, *.cur).
QStringList FilterPatterns(const QString& filter) {
  int open = filter.lastIndexOf(QLatin1Char('(')), close = filter.lastIndexOf(QLatin1Char(')'));
  QString list = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
  return list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A folder as the program keeps it (often ending in "\\", which names no
// folder on this system), in the form the dialogs can open.
QString FolderToQt(const std::string& folder) { return ToQt(DataPathToSlashes(folder)); }

// The folder of a file name, for a dialog without an initial folder.
QString FolderOf(const std::string& fileName) {
  if (fileName.empty()) return QString();
  return QFileInfo(ToQt(fileName)).absolutePath();
}

// The dialog took its width before the pane came: it grows by the pane, as
// far as the screen has room. Else the pane squeezes the list and the
// folder and type boxes, whose texts a large font then cuts.
void GrowForPane(QFileDialog& dialog) {
  const int wanted = std::max(dialog.width(), dialog.sizeHint().width());
  int room = wanted;
  if (const QScreen* screen = dialog.screen()) {
    // The frame a window manager puts round it, as round the window it belongs to.
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const int frame = owner ? owner->frameGeometry().width() - owner->width() : 0;
    room = screen->availableGeometry().width() - frame;
  }
  dialog.resize(std::max(dialog.width(), std::min(wanted, room)), dialog.height());
}

// Lays the caller's pane beside the dialog's file list: its window becomes
// a child of a box in the dialog's grid and follows that box's size.
class TExtraPaneHost : public QObject {
 public:
  TExtraPaneHost(QFileDialog& dialog, TFileDialogRequest& request) : Request(request) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!Request.PaneOpened || !grid) return;
    Open = true;
    Box = new QWidget(&dialog);
    Box->setObjectName(QStringLiteral("previewBox"));
    Box->setMinimumWidth(Request.PaneWidth);
    grid->addWidget(Box, 0, grid->columnCount(), grid->rowCount(), 1);
    GrowForPane(dialog);
    Box->installEventFilter(this);
    QWidget* window = NativeWindowOf(Request.PaneOpened());
    if (!window) return;
    window->setParent(Box, Qt::Widget);
    if (Request.PaneSized) Request.PaneSized(Box->width(), Box->height());
    window->show();
    if (Request.PaneShown) Request.PaneShown();
  }
  ~TExtraPaneHost() override { Release(); }
  // Takes the pane's window out of the dialog before the dialog goes.
  void Release() {
    if (!Open) return;
    Open = false;
    if (Box) Box->removeEventFilter(this);
    if (Request.PaneClosed) Request.PaneClosed();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (Open && watched == Box && event->type() == QEvent::Resize && Request.PaneSized)
      Request.PaneSized(Box->width(), Box->height());
    return false;
  }

 private:
  TFileDialogRequest& Request;
  bool Open = false;  // the pane was opened and not yet closed
  QWidget* Box = nullptr;
};

// The detail list of a shown dialog: the size column as wide as the widest
// size it writes ("1023.99 KiB", "0 bytes"), and the name column given only
// the room left beside it. At Qt's own widths the name column fills a list
// narrowed by the preview pane and the sizes show as "12....K".
void FitListColumns(QFileDialog& box) {
  auto* tree = box.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree || !tree->isVisible()) return;
  QHeaderView* header = tree->header();
  if (header->count() < 2 || header->isSectionHidden(1)) return;
  const QFontMetrics metrics(tree->font());
  const int text =
      std::max(metrics.horizontalAdvance(QLocale::system().formattedDataSize(1023 * 1024 + 1013)),
               metrics.horizontalAdvance(QLocale::system().formattedDataSize(0)));
  // The cell's own margins on both sides, and the header's.
  const int margins = 2 * tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 2 +
                      2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  if (header->sectionSize(1) < text + margins) header->resizeSection(1, text + margins);
  // The folder is still being read: the scroll bar a long one brings is counted.
  const QScrollBar* bar = tree->verticalScrollBar();
  const int barWidth =
      bar->isVisible() ? 0 : tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
  const int room = tree->viewport()->width() - barWidth - header->sectionSize(1);
  if (header->sectionSize(0) > room && room >= header->minimumSectionSize()) header->resizeSection(0, room);
}

// The dialog takes the keyboard back when a question of its own closes (the
// one that asks before a file is replaced): without a window manager
// nothing else would give it back, and typing a new name would go nowhere.
class TQuestionGiveBack : public QObject {
 public:
  explicit TQuestionGiveBack(QFileDialog& box) : Box(box) {
    QApplication::instance()->installEventFilter(this);
  }
  ~TQuestionGiveBack() override { QApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || window == &Box || window->parentWidget() != &Box) return false;
    QPointer<QFileDialog> box(&Box);
    QTimer::singleShot(0, &Box, [box] {
      // Only when nothing else has come up over it meanwhile.
      if (box && box->isVisible() && QApplication::activeModalWidget() == box) box->activateWindow();
    });
    return false;
  }

 private:
  QFileDialog& Box;
};

// The file-name box of a running dialog, and its closing, for the hooks.
class TRunningQtFileDialog final : public TRunningFileDialog {
 public:
  explicit TRunningQtFileDialog(QFileDialog& box)
      : Box(box), NameBox(box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {}
  std::string TypedName() override {
    if (NameBox) return NameBox->text().toStdString();
    return QFileInfo(Box.selectedFiles().value(0)).fileName().toStdString();
  }
  void SetTypedName(const std::string& typed) override {
    if (NameBox)
      NameBox->setText(ToQt(typed));
    else
      Box.selectFile(ToQt(typed));
  }
  void Close() override { Box.reject(); }

 private:
  QFileDialog& Box;
  QLineEdit* NameBox;
};

}  // namespace

int32_t ShowQtMessageBox(const TMessageBox& request, QWidget* owner) {
  QMessageBox box(IconOf(request.Icon), ToQt(request.Title), ToQt(request.Text), QMessageBox::NoButton,
                  owner);
  std::vector<QPushButton*> made;
  for (const TMessageBox::TButton& button : request.Buttons)
    made.push_back(box.addButton(ToQt(button.Caption), RoleOf(button.Role)));
  if (!made.empty()) box.setDefaultButton(made.front());
  box.exec();
  for (size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return static_cast<int32_t>(i);
  return -1;
}

bool ChooseQtFolder(QWidget* owner, const std::string& caption, const std::string& root,
                    const std::string& directory, std::string& chosen) {
  const QString start =
      !directory.empty() && QDir(FolderToQt(directory)).exists() ? FolderToQt(directory) : FolderToQt(root);
  // Our own dialog, not the desktop's, as with the file dialogs.
  QFileDialog dialog(owner, ToQt(caption), start);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = QDir::cleanPath(dialog.selectedFiles().front()).toStdString();
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  return true;
}

bool RunQtFileDialog(TFileDialogRequest& dialog, QWidget* owner) {
  bool save = dialog.Save;
  QFileDialog box(owner, ToQt(dialog.Title));
  box.setOption(QFileDialog::DontUseNativeDialog, true);
  box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    box.setFileMode(QFileDialog::AnyFile);
  else if (dialog.MultiSelect)
    box.setFileMode(QFileDialog::ExistingFiles);
  else if (dialog.MustExist)
    box.setFileMode(QFileDialog::ExistingFile);
  else
    box.setFileMode(QFileDialog::AnyFile);
  box.setOption(QFileDialog::DontConfirmOverwrite, !(save && dialog.ConfirmOverwrite));
  box.setOption(QFileDialog::ReadOnly, false);
  if (dialog.ShowHidden) box.setFilter(box.filter() | QDir::Hidden);
  QStringList filters = ToQt(dialog.NameFilters).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    box.setNameFilters(filters);
    int index = dialog.FilterIndex - 1;
    if (index >= 0 && index < filters.size()) box.selectNameFilter(filters[index]);
  }
  // A bare name gets the chosen filter's extension when it names one, else
  // the default extension.
  auto followFilter = [&box, &dialog, &filters](int index) {
    QString suffix = ToQt(dialog.DefaultExt);
    if (index >= 0 && index < filters.size()) {
      QString pattern = FilterPatterns(filters[index]).value(0);
      if (pattern.startsWith(QStringLiteral("*.")) && pattern.indexOf(QLatin1Char('*'), 2) < 0 &&
          !pattern.contains(QLatin1Char('?')))
        suffix = pattern.mid(2);
    }
    box.setDefaultSuffix(suffix);
  };
  followFilter(dialog.FilterIndex - 1);
  TRunningQtFileDialog running(box);
  // The hooks may ask the dialog things until it goes.
  struct TRunningReset {
    TFileDialogRequest& Request;
    ~TRunningReset() {
      if (Request.Running) Request.Running(nullptr);
    }
  } reset{dialog};
  if (dialog.Running) dialog.Running(&running);
  QObject::connect(&box, &QFileDialog::filterSelected,
                   [&dialog, &filters, followFilter](const QString& filter) {
                     int index = filters.indexOf(filter);
                     if (index < 0) return;
                     dialog.FilterIndex = index + 1;
                     followFilter(index);
                     if (dialog.FilterChosen) dialog.FilterChosen(index + 1);
                   });
  QString folder = dialog.InitialDir.empty() ? FolderOf(dialog.FileName) : FolderToQt(dialog.InitialDir);
  if (!folder.isEmpty()) box.setDirectory(folder);
  if (!dialog.FileName.empty()) box.selectFile(QFileInfo(ToQt(dialog.FileName)).fileName());
  // The look-in and file-type labels show an "&" as it stands: it goes.
  auto label = [&box](QFileDialog::DialogLabel which, const std::string& text) {
    if (text.empty()) return;
    QString shown = ToQt(text);
    if (which == QFileDialog::LookIn || which == QFileDialog::FileType)
      shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    box.setLabelText(which, shown);
  };
  label(QFileDialog::LookIn, dialog.LookInLabel);
  label(QFileDialog::FileName, dialog.FileNameLabel);
  label(QFileDialog::FileType, dialog.FileTypeLabel);
  label(QFileDialog::Accept, dialog.AcceptLabel);
  label(QFileDialog::Reject, dialog.RejectLabel);
  TExtraPaneHost host(box, dialog);
  const TQuestionGiveBack giveBack(box);
  QObject::connect(&box, &QFileDialog::currentChanged, [&dialog](const QString& path) {
    if (dialog.SelectionChanged) dialog.SelectionChanged(path.toStdString());
  });
  // A name typed into the box lights its file in the list without making it
  // the list's current entry, so Qt reports no change: the file the whole
  // name gives is the one chosen now.
  if (auto* nameBox = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    QObject::connect(nameBox, &QLineEdit::textChanged, &box, [&dialog, &box](const QString& text) {
      if (text.isEmpty() || text.contains(QLatin1Char('"')) || !dialog.SelectionChanged) return;
      const QFileInfo typed(box.directory(), text);
      if (typed.isFile()) dialog.SelectionChanged(typed.absoluteFilePath().toStdString());
    });
  // Another folder shown has no entry chosen yet, though Qt says nothing of
  // the one left behind. Its list's model hears of every change of folder:
  // the buttons, the sidebar and a folder's name typed into the name box.
  if (auto* model = box.findChild<QFileSystemModel*>())
    QObject::connect(model, &QFileSystemModel::rootPathChanged, &box, [&dialog](const QString&) {
      if (dialog.SelectionChanged) dialog.SelectionChanged(std::string());
    });
  int result;
  {
    // Shown once the dialog's loop runs, so that the pane has its room.
    bool shown = false;
    QMetaObject::invokeMethod(
        &box,
        [&dialog, &box, &shown] {
          shown = true;
          FitListColumns(box);
          if (dialog.Shown) dialog.Shown();
          // The entry chosen before the dialog showed counts as the first selection.
          QStringList chosen = box.selectedFiles();
          if (!chosen.isEmpty() && QFileInfo(chosen.front()).isFile() && dialog.SelectionChanged)
            dialog.SelectionChanged(chosen.front().toStdString());
        },
        Qt::QueuedConnection);
    try {
      result = box.exec();
    } catch (...) {
      if (shown && dialog.Closed) dialog.Closed();
      throw;
    }
    if (shown && dialog.Closed) dialog.Closed();
  }
  host.Release();
  if (result != QDialog::Accepted) return false;
  QStringList chosen = box.selectedFiles();
  if (chosen.isEmpty()) return false;
  dialog.Files.clear();
  for (const QString& name : chosen) dialog.Files.push_back(name.toStdString());
  int index = filters.indexOf(box.selectedNameFilter());
  if (index >= 0) dialog.FilterIndex = index + 1;
  return true;
}
