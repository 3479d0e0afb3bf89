/*
 * Asks the user for a folder in a Qt dialog, or hands the question to a responder if one is set,
 * which then replaces the dialog altogether. The directory argument is both the suggested start
 * and the result.
 */
#include "platform/folder_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>

#include "platform/forms.h"
#include "platform/qt/qt_window.h"

namespace {

TFolderChooserResponder FolderChooserResponder;

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
  if (FolderChooserResponder) {
    // The responder works on a copy, so a refusal leaves the caller's directory as it was.
    std::string answer = directory;
    if (!FolderChooserResponder(caption, root, answer)) return false;
    directory = answer;
    return true;
  }
  // Nobody can answer a modal dialog on the offscreen platform, so this counts as a cancel instead
  // of blocking.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
  QWidget* parent = nullptr;
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
    parent = QtWidget(Application->MainForm());
  // A suggestion that does not exist as a directory gives way to root.
  const QString start = !directory.empty() && QDir(ToQt(directory)).exists() ? ToQt(directory) : ToQt(root);
  // Our own dialog, not the desktop's, as with the file dialogs.
  QFileDialog dialog(parent, ToQt(caption), start);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  std::string chosen = QDir::cleanPath(dialog.selectedFiles().front()).toStdString();
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  directory = chosen;
  return true;
}

TFolderChooserResponder SetFolderChooserResponder(TFolderChooserResponder responder) {
  // The old responder is handed back so that a caller can restore it later.
  TFolderChooserResponder previous = std::move(FolderChooserResponder);
  FolderChooserResponder = std::move(responder);
  return previous;
}
