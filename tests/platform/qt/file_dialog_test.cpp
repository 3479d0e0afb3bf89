// The open and save dialogs as the back-end shows them: in a list narrowed
// (as the preview pane narrows it), the size column stays in sight beside the
// names rather than cut at the list's edge.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/create_params.h"
#include "platform/form_system.h"
#include "platform/forms.h"
#include "platform/qt/qt_dialogs.h"
#include "tests/platform/gui_fixture.h"

namespace {

namespace fs = std::filesystem;

QFileDialog* RunningDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QFileDialog*>(w)) return box;
  return nullptr;
}

using FileDialogTest = GuiTest;

// A pane of the caller's, a window of its own until the dialog takes it in.
class TPane : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_CLIPCHILDREN;
    params.WndParent = 0;
  }
};

TEST_F(FileDialogTest, ANarrowListKeepsItsSizeColumnInSight) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_file_dialog_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // More files than the list shows, so that it gets a scroll bar once read.
  std::ofstream(dir / "a_picture_with_a_rather_long_name.png") << std::string(12345, 'x');
  for (int i = 0; i < 40; ++i) std::ofstream(dir / ("frame" + std::to_string(i) + ".bmp"));

  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save dialog" : "open dialog");
    TFileDialogRequest request;
    request.Save = save;
    request.Title = "Pictures";
    request.InitialDir = dir.string();
    TRunningFileDialog* running = nullptr;
    request.Running = [&](TRunningFileDialog* r) {
      running = r;
      // As narrow as the list is beside the preview pane.
      if (QFileDialog* box = RunningDialog(); r && box) box->resize(420, 320);
    };
    int sizeRight = -1, listWidth = -1, sizeWidth = -1;
    std::vector<int> textWidths;
    request.Shown = [&] {
      QFileDialog* box = RunningDialog();
      ASSERT_NE(box, nullptr);
      auto* tree = box->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(tree, nullptr);
      // The folder is read in the background.
      PumpUntil([&] { return tree->model()->rowCount(tree->rootIndex()) >= 41; });
      PumpUntil([&] { return tree->verticalScrollBar()->isVisible(); });
      const QHeaderView* header = tree->header();
      sizeRight = header->sectionViewportPosition(1) + header->sectionSize(1);
      sizeWidth = header->sectionSize(1);
      listWidth = tree->viewport()->width();
      const QFontMetrics metrics(tree->font());
      for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row)
        textWidths.push_back(
            metrics.horizontalAdvance(tree->model()->index(row, 1, tree->rootIndex()).data().toString()));
      running->Close();
    };
    EXPECT_FALSE(RunQtFileDialog(request, nullptr));
    ASSERT_GT(listWidth, 0);
    EXPECT_LE(sizeRight, listWidth);
    ASSERT_EQ(textWidths.size(), 41u);
    // "12.06 KiB" and "0 bytes" whole, with the cell's margins beside them.
    for (const int width : textWidths) EXPECT_LT(width + 6, sizeWidth);
  }
  fs::remove_all(dir);
}

// The dialog grows by the caller's pane beside the list, within the screen
// with its frame: under a large font the folder and type boxes beside the
// pane keep their texts whole rather than squeezed to what the first width
// leaves them.
TEST_F(FileDialogTest, APaneBesideTheListLeavesTheOtherBoxesTheirRoom) {
  const QFont normal = QApplication::font();
  QFont large = normal;
  large.setPointSizeF(normal.pointSizeF() * 1.5);
  QApplication::setFont(large);
  auto main = std::make_unique<TForm>(nullptr);
  main->SetBounds(40, 40, 300, 200);
  main->Show();
  auto pane = std::make_unique<TPane>(nullptr);
  TFileDialogRequest request;
  request.Owner = main->WindowHandle();
  request.Save = true;
  request.Title = "Save As";
  request.NameFilters = "Pictavo document (*.pvx);;Portable picture (*.png)";
  request.InitialDir = fs::temp_directory_path().string();
  request.PaneOpened = [&] {
    pane->SetVisible(true);
    pane->HandleNeeded();
    return pane->WindowHandle();
  };
  request.PaneClosed = [&] {
    if (pane->HandleAllocated()) pane->DestroyHandle();
    pane->SetVisible(false);
  };
  TRunningFileDialog* running = nullptr;
  request.Running = [&](TRunningFileDialog* r) { running = r; };
  struct Room {
    const char* Box;
    int Width = -1, Wanted = -1;
  };
  Room rooms[] = {{"lookInCombo"}, {"fileTypeCombo"}};
  QRect dialog, screen;
  request.Shown = [&] {
    QFileDialog* box = RunningDialog();
    ASSERT_NE(box, nullptr);
    for (Room& room : rooms) {
      auto* combo = box->findChild<QComboBox*>(QString::fromLatin1(room.Box));
      ASSERT_NE(combo, nullptr) << room.Box;
      room.Width = combo->width();
      room.Wanted = combo->sizeHint().width();
    }
    dialog = box->frameGeometry();
    screen = box->screen()->availableGeometry();
    running->Close();
  };
  EXPECT_FALSE(FormSystem().RunFileDialog(request));
  QApplication::setFont(normal);
  for (const Room& room : rooms) EXPECT_GE(room.Width, room.Wanted) << room.Box;
  EXPECT_TRUE(screen.contains(dialog))
      << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x" << dialog.height() << " in "
      << screen.width() << "x" << screen.height();
}

// The program keeps its folders with a "\\" at their end (the skins, the
// textures): a dialog given one opens in that folder, not wherever Qt falls
// back to for a folder that does not exist.
TEST_F(FileDialogTest, OpensInAFolderGivenWithABackslashAtItsEnd) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_dialog_folder_" + std::to_string(getpid()));
  fs::create_directories(dir);
  TFileDialogRequest request;
  request.Title = "Open";
  request.InitialDir = dir.string() + "\\";
  TRunningFileDialog* running = nullptr;
  request.Running = [&](TRunningFileDialog* r) { running = r; };
  QString shown;
  request.Shown = [&] {
    if (QFileDialog* box = RunningDialog()) shown = box->directory().absolutePath();
    running->Close();
  };
  EXPECT_FALSE(RunQtFileDialog(request, nullptr));
  EXPECT_EQ(shown.toStdString(), dir.string());
  fs::remove_all(dir);
}

// A name typed into the box takes its file up in the list without making it
// the list's current entry: the dialog still tells which file is now chosen,
// so that the preview shows the file that Open would open.
TEST_F(FileDialogTest, ANameTypedIntoTheBoxIsReportedAsTheChosenFile) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_dialog_typed_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* name : {"walk.cur", "walk.ani", "walk.ico"}) std::ofstream(dir / name) << "x";
  TFileDialogRequest request;
  request.Title = "Open";
  request.InitialDir = dir.string();
  request.FileName = (dir / "walk.cur").string();
  TRunningFileDialog* running = nullptr;
  request.Running = [&](TRunningFileDialog* r) { running = r; };
  std::vector<std::string> reported;
  request.SelectionChanged = [&](const std::string& path) { reported.push_back(path); };
  request.Shown = [&] {
    QFileDialog* box = RunningDialog();
    ASSERT_NE(box, nullptr);
    auto* tree = box->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(tree && name);
    PumpUntil([&] { return tree->model()->rowCount(tree->rootIndex()) >= 3; });
    // Typed once the entry chosen before the dialog showed has been reported,
    // which follows this call. Letter by letter: only whole names of files
    // count, a part or a folder says nothing.
    QTimer::singleShot(0, box, [&, name] {
      PumpUntil([&] { return !reported.empty() && reported.back() == (dir / "walk.cur").string(); });
      name->clear();
      for (const QChar c : QStringLiteral("walk.ani")) name->insert(QString(c));
      PumpFor(100);
      name->setText(QString::fromStdString(dir.string()));
      PumpFor(100);
      running->Close();
    });
  };
  EXPECT_FALSE(RunQtFileDialog(request, nullptr));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), (dir / "walk.ani").string());
  for (const std::string& path : reported) EXPECT_TRUE(fs::is_regular_file(path)) << path;
  fs::remove_all(dir);
}

// The window a file dialog interrupted takes the keyboard back when it
// closes, as after a message box or the folder dialog: without a window
// manager nobody else hands it back.
TEST_F(FileDialogTest, TheOwnerHasTheKeyboardAgainAfterTheDialog) {
  auto main = std::make_unique<TForm>(nullptr);
  main->SetBounds(40, 40, 300, 200);
  main->Show();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == main->WindowHandle(); }));
  TFileDialogRequest request;
  request.Owner = main->WindowHandle();
  request.Title = "Open";
  TRunningFileDialog* running = nullptr;
  request.Running = [&](TRunningFileDialog* r) { running = r; };
  request.Shown = [&] { running->Close(); };
  EXPECT_FALSE(FormSystem().RunFileDialog(request));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == main->WindowHandle(); }));
}

// The entry the preview shows is gone once the list shows another folder:
// a file chosen in one folder is not previewed while the user looks into the
// one above it, or into a folder whose name was typed.
TEST_F(FileDialogTest, EnteringAnotherFolderLeavesNoEntryChosen) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_dialog_entered_" + std::to_string(getpid()));
  fs::create_directories(dir / "inner");
  struct TCase {
    const char* Name;
    fs::path Start;
    std::function<void(QFileDialog&)> Leave;
  };
  const TCase cases[] = {
      {"the up button", dir / "inner",
       [](QFileDialog& box) {
         if (auto* up = box.findChild<QAbstractButton*>(QStringLiteral("toParentButton"))) up->click();
       }},
      {"a folder's name typed", dir,
       [](QFileDialog& box) {
         if (auto* edit = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText("inner");
         static_cast<QDialog&>(box).accept();  // as Return in the name box
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(c.Start / "chosen.png") << "x";
    TFileDialogRequest request;
    request.Title = "Open";
    request.InitialDir = c.Start.string();
    request.FileName = (c.Start / "chosen.png").string();
    std::vector<std::string> reported;
    request.SelectionChanged = [&](const std::string& path) { reported.push_back(path); };
    TRunningFileDialog* running = nullptr;
    request.Running = [&](TRunningFileDialog* r) { running = r; };
    QString shownFolder;
    request.Shown = [&] {
      QFileDialog* box = RunningDialog();
      ASSERT_NE(box, nullptr);
      // After the entry chosen before showing has been reported.
      QMetaObject::invokeMethod(
          box,
          [&, box] {
            c.Leave(*box);
            shownFolder = box->directory().absolutePath();
            running->Close();
          },
          Qt::QueuedConnection);
    };
    EXPECT_FALSE(RunQtFileDialog(request, nullptr));
    EXPECT_NE(shownFolder.toStdString(), c.Start.string());
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), (c.Start / "chosen.png").string());
    EXPECT_EQ(reported.back(), "");
  }
  fs::remove_all(dir);
}

}  // namespace
