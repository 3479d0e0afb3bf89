#include "shell/main_form.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/medium_painters.h"
#include "brushes/textured_nibs.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/free_hand_tasks.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/image_defaults.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/command_line.h"
#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "foundation/single_instance.h"
#include "platform/control_class.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "running_program.h"
#include "shell/external_caller.h"
#include "shell/unit_startup.h"
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/file_dialogs.h"
#include "widgets/gadgets.h"
#include "widgets/menu.h"
#include "widgets/menu_bar_factory.h"
#include "widgets/tool_bar.h"
#include "widgets/tool_window.h"
#include "widgets/widget_factories.h"

namespace {

namespace fs = std::filesystem;

class MainFormTest : public shell_test::RunningProgramTest {
 protected:
  MainFormTest() : RunningProgramTest("main_form") {}

  void SetUp() override {
    ASSERT_TRUE(StartUnits());
    ImageDefaults.Width = 6;
    ImageDefaults.Height = 5;
  }

  // A native document with one frame per image.
  std::string WriteDocument(const std::string& name, int32_t images) {
    TImages list(false);
    for (int32_t i = 0; i < images; ++i) list.NewImage(i, true, true, nfDefault);
    list.SetImageSelection({0, images, 0});
    std::string path = (Dir / name).string();
    list.SaveToFile(path, false);
    return path;
  }

  TMainForm* Start(const std::vector<std::string>& arguments) {
    ParseCommandLine(arguments);
    return StartMainForm();
  }

  // A second start hands Files over and gets its answer; what the answer
  // posts is handled too. True when the hand-over was taken.
  static bool HandOver(const std::vector<std::string>& files) {
    std::atomic<int> result{-1};
    ParseCommandLine(files);
    std::thread second([&] { result = HandOverToRunningInstance() ? 1 : 0; });
    const bool answered = PumpUntil([&] { return result >= 0; });
    second.join();
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    return answered && result == 1;
  }

  static bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
};

TEST_F(MainFormTest, CreatesTheAreaAndToolsAndSetsTheEditorDefaults) {
  Editor->SetIsAntiAliasing(false);
  TMainForm* form = Start({});
  ASSERT_NE(Area, nullptr);
  EXPECT_EQ(Area->Parent(), form);
  EXPECT_EQ(Area->Align(), alClient);
  EXPECT_EQ(Area->Width(), form->ClientWidth());
  EXPECT_EQ(Area->Height(), form->ClientHeight());
  ASSERT_NE(FreeHandDotsTask, nullptr);
  ASSERT_NE(FreeHandCurveTask, nullptr);
  ASSERT_NE(LineRaysTask, nullptr);
  EXPECT_EQ(Area->Task, FreeHandCurveTask);
  // The current tool's variant is remembered per shape group.
  EXPECT_EQ(ShapeVariants[0], 1);
  Area->SetTask(FreeHandDotsTask);
  Area->SetTask(LineRaysTask);
  EXPECT_EQ(ShapeVariants[0], 0);
  EXPECT_EQ(ShapeVariants[1], 1);
  Area->SetTask(FreeHandCurveTask);
  EXPECT_TRUE(Editor->IsAntiAliasing);
  ASSERT_NE(PencilNib, nullptr);
  ASSERT_NE(PencilPainter, nullptr);
  EXPECT_EQ(Editor->Nib, static_cast<TNib*>(PencilNib));
  EXPECT_EQ(Editor->Painter, static_cast<TPainter*>(PencilPainter));
  ASSERT_NE(FileOpenDialog, nullptr);
  EXPECT_TRUE(FileOpenDialog->Options.Contains(ofAllowMultiSelect));
  EXPECT_TRUE(FileSaveDialog->Options.Contains(ofOverwritePrompt));
  EXPECT_EQ(FileSaveDialog->DefaultExt, "pvx");

  // Without files: one empty image, untouched, and the caption names it.
  ASSERT_EQ(Images->GetImageCount(), 1);
  EXPECT_TRUE(Images->GetImage(0)->IsUntouched);
  Area->SetZoom(400, true, true);
  form->UpdateCaption();
  EXPECT_EQ(form->Caption(), "Pictavo - " + Images->GetImage(0)->Title + " - 6x5 [400%]");
  // Without an image the title drops its placeholder and the separator before it.
  EXPECT_EQ(Application->Title, "Pictavo");

  // Destroying the form frees the area and the tools it made.
  delete form;
  EXPECT_EQ(Area, nullptr);
  EXPECT_EQ(FreeHandCurveTask, nullptr);
  EXPECT_EQ(LineRaysTask, nullptr);
  EXPECT_EQ(FileOpenDialog, nullptr);
}

TEST_F(MainFormTest, OpensTheCommandLineFiles) {
  const std::string a = WriteDocument("a.pvx", 2), b = WriteDocument("b.pvx", 1),
                    c = WriteDocument("c.pvx", 1);
  struct Case {
    bool onePicture;
    std::vector<std::string> files;
    int32_t images;
  } cases[] = {
      {false, {a, b}, 3}, {true, {b, a, c}, 1},  // only the first file
  };
  for (const Case& k : cases) {
    IsOnePicture = k.onePicture;
    TMainForm* form = Start(k.files);
    ASSERT_EQ(Images->GetImageCount(), k.images);
    EXPECT_EQ(Images->GetImage(0)->FileName, k.onePicture ? b : a);
    delete form;
    Images->DeleteImages(0, Images->GetImageCount());
  }
}

TEST_F(MainFormTest, ClosingWithAModifiedImageAsksAndCancelKeepsTheWindow) {
  TMainForm* form = Start({WriteDocument("doc.pvx", 1)});
  form->Show();
  Images->GetImage(0)->GetPhase(0)->GetFrame(0)->SetHotSpot({0, 0});
  ASSERT_TRUE(Images->GetImage(0)->IsModified);
  int asked = 0;
  TModalResult answer = mrCancel;
  SetMessageDlgResponder([&](const TMessageDlgRequest&) {
    ++asked;
    return answer;
  });
  form->Perform(WM_CLOSE);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(Images->GetImageCount(), 1);

  answer = mrNo;
  form->Perform(WM_CLOSE);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Images->GetImageCount(), 0);
}

TEST_F(MainFormTest, ASecondStartHandsItsFilesToTheRunningOne) {
  const std::string a = WriteDocument("a.pvx", 1), b = WriteDocument("b.pvx", 2);
  Start({});
  for (bool onePicture : {true, false}) {
    IsOnePicture = onePicture;
    std::atomic<int> result{-1};
    ParseCommandLine({"/SINGLEINSTANCE", a, b});
    std::thread second([&] { result = HandOverToRunningInstance() ? 1 : 0; });
    ASSERT_TRUE(PumpUntil([&] { return result >= 0; }));
    second.join();
    if (onePicture) {
      // Refused: the second start goes on by itself, nothing opens here.
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Images->GetImageCount(), 1);
    } else {
      EXPECT_EQ(result, 1);
      // The untouched start image gives way to the three images of the two files.
      ASSERT_TRUE(PumpUntil([&] { return Images->GetImageCount() == 3; }));
      EXPECT_EQ(Images->GetImage(0)->FileName, a);
      EXPECT_EQ(Images->GetImage(2)->FileName, b);
    }
  }
}

// A second start without files only asks for this window: it comes back
// from the task bar in every mode, one-picture and external-edit included.
TEST_F(MainFormTest, ASecondStartWithoutFilesRestoresTheMinimisedWindowInEveryMode) {
  TMainForm* form = Start({});
  form->Show();
  const struct {
    bool OnePicture, ExternalEdit;
  } modes[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(testing::Message() << "one picture " << mode.OnePicture << ", external " << mode.ExternalEdit);
    IsOnePicture = mode.OnePicture;
    ExternalEditMode = mode.ExternalEdit;
    for (TWindowState before : {wsNormal, wsMaximized}) {
      form->SetWindowState(before);
      form->SetWindowState(wsMinimized);
      ASSERT_EQ(form->WindowState(), wsMinimized);
      EXPECT_TRUE(form->FileListReceived({}));
      EXPECT_EQ(form->WindowState(), before);
    }
  }
  ExternalEditMode = false;
}

TEST_F(MainFormTest, FilesHandedOverWhileTheCloseQuestionIsUpWaitForItsAnswer) {
  const std::string a = WriteDocument("a.pvx", 1), b = WriteDocument("b.pvx", 1);
  TMainForm* form = Start({a});
  form->Show();
  Images->GetImage(0)->GetPhase(0)->GetFrame(0)->SetHotSpot({0, 0});
  for (TModalResult answer : {mrCancel, mrNo}) {
    SCOPED_TRACE(answer == mrCancel ? "cancelled" : "closed");
    const int32_t before = Images->GetImageCount();
    int32_t countWhileAsked = -1;
    SetMessageDlgResponder([&](const TMessageDlgRequest&) {
      // A second start hands b over while the question waits for the user.
      std::atomic<int> result{-1};
      ParseCommandLine({"/SINGLEINSTANCE", b});
      std::thread second([&] { result = HandOverToRunningInstance() ? 1 : 0; });
      EXPECT_TRUE(PumpUntil([&] { return result >= 0; }));
      second.join();
      EXPECT_EQ(result, 1);
      for (int i = 0; i < 20; ++i) Application->ProcessMessages();
      countWhileAsked = Images->GetImageCount();
      return answer;
    });
    form->Perform(WM_CLOSE);
    EXPECT_EQ(countWhileAsked, before);  // nothing opened behind the question
    if (answer == mrCancel) {
      EXPECT_FALSE(Application->Terminated());
      ASSERT_TRUE(PumpUntil([&] { return Images->GetImageCount() == 2; }));
      EXPECT_EQ(Images->GetImage(1)->FileName, b);
    } else {
      EXPECT_TRUE(Application->Terminated());
      // Closing takes some turns of the loop: on a slow run more than a few.
      EXPECT_TRUE(PumpUntil([&] { return Images->GetImageCount() == 0; }));
    }
  }
}

TEST_F(MainFormTest, FilesHandedOverWhileADialogIsUpOpenOnlyAfterIt) {
  const std::string a = WriteDocument("a.pvx", 1), b = WriteDocument("b.pvx", 1);
  const std::string saved = (Dir / "saved.pvx").string();
  TMainForm* form = Start({a});
  form->Show();
  TImage* asked = Images->CurrentImage;
  int32_t countWhileUp = -1;
  // Save As: the name chosen goes to the picture the dialog was opened for.
  SetFileDialogResponder([&](TOpenDialog& dialog) {
    EXPECT_TRUE(HandOver({"/SINGLEINSTANCE", b}));
    countWhileUp = Images->GetImageCount();
    dialog.FileName = saved;
    return true;
  });
  ASSERT_TRUE(SaveImagesAs());
  EXPECT_EQ(countWhileUp, 1);
  EXPECT_EQ(asked->FileName, saved);
  ASSERT_TRUE(PumpUntil([&] { return Images->GetImageCount() == 2; }));
  EXPECT_EQ(Images->GetImage(1)->FileName, b);
  EXPECT_EQ(Images->CurrentImage, Images->GetImage(1));

  // A message box waits for its answer the same way.
  SetMessageDlgResponder([&](const TMessageDlgRequest&) {
    EXPECT_TRUE(HandOver({"/SINGLEINSTANCE", a}));
    countWhileUp = Images->GetImageCount();
    return mrOk;
  });
  MessageDlg("Question", mtInformation, {mbOK});
  EXPECT_EQ(countWhileUp, 2);
  ASSERT_TRUE(PumpUntil([&] { return Images->GetImageCount() == 3; }));

  // So does a stroke being painted: it stays in its picture whole.
  const TPoint middle{Area->ClientWidth() / 2, Area->ClientHeight() / 2};
  Area->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(middle));
  Area->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam({middle.X + 1, middle.Y}));
  ASSERT_TRUE(Area->Task->IsBusy);
  EXPECT_TRUE(HandOver({"/SINGLEINSTANCE", b}));
  EXPECT_EQ(Images->GetImageCount(), 3);
  EXPECT_TRUE(Area->Task->IsBusy);
  Area->Perform(WM_LBUTTONUP, 0, PointToLParam({middle.X + 2, middle.Y}));
  ASSERT_TRUE(PumpUntil([&] { return Images->GetImageCount() == 4; }));
}

TEST_F(MainFormTest, ExternalEditModeOpensTheHandedFileAndSignalsTheCallerAtTheEnd) {
  const std::string name = "pictavo_test_" + std::to_string(::getpid());
  sem_t* event = sem_open(("/" + name).c_str(), O_CREAT | O_EXCL, 0600, 0);
  ASSERT_NE(event, SEM_FAILED);
  // The caller's file is a native stream under a name of its own.
  const std::string handed = (Dir / "handed.tmp").string();
  fs::rename(WriteDocument("handed.pvx", 2), handed);
  TMainForm* form = Start({"/E:" + name, handed, "Caller picture"});
  sem_unlink(("/" + name).c_str());  // the program holds it open by now
  ASSERT_TRUE(ExternalEditMode);
  EXPECT_EQ(ExternalImage.FileName, handed);
  EXPECT_EQ(ExternalImage.Title, "Caller picture");
  ASSERT_EQ(Images->GetImageCount(), 2);
  EXPECT_EQ(Images->GetImage(0)->FileName, "Caller picture");
  EXPECT_FALSE(ExternalImage.IsModified);
  Images->GetImage(1)->GetPhase(0)->GetFrame(0)->SetHotSpot({0, 0});
  EXPECT_TRUE(ExternalImage.IsModified);
  EXPECT_NE(sem_trywait(event), 0);  // not before the end
  delete form;
  EXPECT_EQ(sem_trywait(event), 0);
  sem_close(event);
}

// A new user's picture dialogs both start in the desktop's pictures folder.
TEST_F(MainFormTest, PictureDialogsStartInTheUsersPicturesFolder) {
  const std::string home = (Dir / "home").string();
  fs::create_directories(Dir / "home" / "Pictures");
  struct THomeScope {
    std::string Saved;
    bool Had;
    explicit THomeScope(const std::string& home) : Had(std::getenv("HOME") != nullptr) {
      if (Had) Saved = std::getenv("HOME");
      setenv("HOME", home.c_str(), 1);
    }
    ~THomeScope() { Had ? setenv("HOME", Saved.c_str(), 1) : unsetenv("HOME"); }
  } scope(home);
  Start({});
  EXPECT_EQ(FileOpenDialog->InitialDir, home + "/Pictures/");
  EXPECT_EQ(FileSaveDialog->InitialDir, home + "/Pictures/");
}

TEST_F(MainFormTest, SaveAsWritesTheChosenTypeUnderItsExtension) {
  Start({});
  // Opaque blocks of two colours: every writer keeps them (JPEG nearly).
  TPixels* picture = Images->CurrentFrame->Picture.get();
  picture->SetSize(16, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x)
      *picture->PixelAt(x, y) = x < 8 ? TBGRA{0, 0, 255, 255} : TBGRA{255, 0, 0, 255};
  struct Case {
    int32_t FilterIndex;
    const char* Extension;
    std::string Head;  // the file's first bytes; for TGA its last ones
    int32_t Tolerance;
  };
  const Case cases[] = {
      {1, ".pvx", "QVF06", 0},
      {2, ".bmp", "BM", 0},
      {3, ".png", "\x89PNG", 0},
      {4, ".ico", std::string("\0\0\1\0", 4), 0},
      {5, ".cur", std::string("\0\0\2\0", 4), 0},
      {6, ".ani", "RIFF", 0},
      {7, ".gif", "GIF8", 0},
      {8, ".tga", std::string("TRUEVISION-XFILE.\0", 18), 0},
      {9, ".jpg", "\xFF\xD8\xFF", 24},
  };
  // Every type of the save list is in the table.
  const std::string& filter = FileSaveDialog->Filter;
  EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 2 * int(std::size(cases)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Extension);
    // The user chooses the type, then types a bare name.
    SetFileDialogResponder([&](TOpenDialog& dialog) {
      dialog.FilterIndex = c.FilterIndex;
      dialog.FileName = (Dir / "cat").string();
      return true;
    });
    ASSERT_TRUE(SaveImagesAs());
    const fs::path path = Dir / (std::string("cat") + c.Extension);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(Images->CurrentImage->FileName, path.string());
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool tail = std::string(c.Extension) == ".tga";
    ASSERT_GE(bytes.size(), c.Head.size());
    EXPECT_EQ(tail ? bytes.substr(bytes.size() - c.Head.size()) : bytes.substr(0, c.Head.size()), c.Head);
    TImages back(false);
    back.LoadFromFile(path.string(), false);
    ASSERT_GE(back.GetImageCount(), 1);
    const TPixels* read = back.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture.get();
    ASSERT_EQ(read->Width, 16);
    ASSERT_EQ(read->Height, 8);
    int32_t worst = 0;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        const TBGRA a = *picture->PixelAt(x, y), b = *read->PixelAt(x, y);
        worst = std::max(
            {worst, std::abs(a.B - b.B), std::abs(a.G - b.G), std::abs(a.R - b.R), std::abs(a.A - b.A)});
      }
    EXPECT_LE(worst, c.Tolerance);
    fs::remove(path);
  }
}

// Choosing the animated cursor type for an animation and typing a bare name
// writes an animated cursor with every frame.
TEST_F(MainFormTest, AnAnimationSavedAsAnAnimatedCursorKeepsItsFrames) {
  Start({});
  TPhase* phase = Images->CurrentImage->GetPhase(0);
  for (int32_t i = 1; i < 3; ++i) phase->InsertNewFrame(i, nfDefault);
  ASSERT_EQ(phase->GetFrameCount(), 3);
  // The type's place in the save list, found by its one pattern.
  int32_t animated = 0;
  {
    const std::string& filter = FileSaveDialog->Filter;
    int32_t part = 0;
    for (size_t start = 0, bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1, ++part)
      if (part % 2 == 1 && filter.substr(start, bar - start) == "*.ani") animated = part / 2 + 1;
  }
  ASSERT_GT(animated, 0) << "no save type of its own for animated cursors";
  SetFileDialogResponder([&](TOpenDialog& dialog) {
    dialog.FilterIndex = animated;
    dialog.FileName = (Dir / "cur1").string();
    return true;
  });
  ASSERT_TRUE(SaveImagesAs());
  const fs::path path = Dir / "cur1.ani";
  ASSERT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists(Dir / "cur1.cur"));
  std::ifstream in(path, std::ios::binary);
  std::string head(12, '\0');
  in.read(head.data(), 12);
  EXPECT_EQ(head.substr(0, 4), "RIFF");
  EXPECT_EQ(head.substr(8, 4), "ACON");
  TImages back(false);
  back.LoadFromFile(path.string(), false);
  ASSERT_EQ(back.GetImageCount(), 1);
  EXPECT_EQ(back.GetImage(0)->GetPhase(0)->GetFrameCount(), 3);
}

TEST(FinishEventName, OnlyPlainNamesAreTaken) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"editor-1.done_x", true}, {"", false},      {"..", false}, {"a/b", false},
               {"/abs", false},           {"sp ace", false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidFinishEventName(c.name), c.valid) << c.name;
  EXPECT_EQ(OpenFinishEvent("pictavo_no_such_event_" + std::to_string(::getpid())), nullptr);
}

}  // namespace

namespace {

TEST_F(MainFormTest, BorderDocksShowToolBarsMadeNowOrFromASavedLayout) {
  TMainForm* form = Start({});
  form->Show();
  TBorderDock* docks[] = {form->LeftDock, form->TopDock, form->RightDock, form->BottomDock};
  const TAlign sides[] = {alLeft, alTop, alRight, alBottom};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(docks[i], nullptr);
    EXPECT_EQ(docks[i]->Parent(), form);
    EXPECT_EQ(docks[i]->Align(), sides[i]);
    EXPECT_EQ(i % 2 ? docks[i]->Height() : docks[i]->Width(), 0);  // empty: no thickness
  }
  ASSERT_NE(form->ToolBarFactory, nullptr);
  auto* buttons = new TGadgetFactory(nullptr, "Test|Button", "Button", {}, {});
  auto* bar = static_cast<TToolBar*>(form->ToolBarFactory->CreateControl());
  bar->SetTitle(1, false, true);
  for (int i = 0; i < 3; ++i) {
    TControl* button = buttons->CreateControl();
    button->SetBounds(0, 0, 24, 24);
    TPoint at = bar->ClientToScreen({24 * i, 0});
    ASSERT_TRUE(bar->InsertControl(button, buttons, at, MakeBounds(at.X, at.Y, 24, 24)));
  }
  TPoint at = form->TopDock->ClientToScreen({0, 0});
  ASSERT_TRUE(form->TopDock->InsertControl(bar, form->ToolBarFactory, at,
                                           MakeBounds(at.X, at.Y, bar->Width(), bar->Height())));
  EXPECT_EQ(bar->Parent(), form->TopDock);
  EXPECT_TRUE(bar->Showing());
  EXPECT_EQ(form->TopDock->Height(), 24 + 2 + 2);  // the bar's frame and the dock's
  EXPECT_EQ(Area->Top(), form->TopDock->Height());
  EXPECT_EQ(Area->Height(), form->ClientHeight() - form->TopDock->Height());

  // Its grip starts a dock drag through the form's handler; Esc puts it back.
  form->ToolBoxTitleDrag(bar, 3, 5);
  ASSERT_TRUE(Drag->Dragging);
  EXPECT_NE(dynamic_cast<TDockThing*>(Drag->Thing), nullptr);
  Drag->Cancel();
  EXPECT_EQ(bar->Parent(), form->TopDock);

  // The dock's saved layout made again shows the bar with its buttons.
  TData layout;
  form->TopDock->Save(&layout);
  ASSERT_TRUE(form->TopDock->RemoveControl(bar));
  delete bar;
  EXPECT_EQ(form->TopDock->Height(), 0);
  form->TopDock->Load(&layout);
  form->ToolBarFactory->AfterLoad(form->TopDock);
  form->TopDock->Relayout();
  ASSERT_EQ(form->TopDock->Count(), 1);
  auto* loaded = dynamic_cast<TToolBar*>(form->TopDock->GetItem(0)->Control);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Count(), 3);
  EXPECT_TRUE(loaded->Showing());
  EXPECT_EQ(form->TopDock->Height(), 28);
}

// The main window keeps room for its border docks and some picture between
// them, asks the window manager for that much, and follows a dock that
// grows; "/XM" takes its minimise button away.
TEST_F(MainFormTest, TheWindowKeepsRoomForItsDocksAndThePicture) {
  TMainForm* form = Start({});
  form->Show();
  EXPECT_TRUE(form->BorderIcons() & biMinimize);
  auto smallest = [&] {
    TMinMaxInfo info;
    info.ptMinTrackSize = {0, 0};
    info.ptMaxTrackSize = {10000, 10000};
    form->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.ptMinTrackSize;
  };
  EXPECT_EQ(smallest(), (TPoint{200, 50}));  // empty docks have no thickness
  auto* buttons = new TGadgetFactory(nullptr, "Test|Button", "Button", {}, {});
  auto* bar = static_cast<TToolBar*>(form->ToolBarFactory->CreateControl());
  TControl* button = buttons->CreateControl();
  button->SetBounds(0, 0, 24, 24);
  TPoint at = bar->ClientToScreen({0, 0});
  ASSERT_TRUE(bar->InsertControl(button, buttons, at, MakeBounds(at.X, at.Y, 24, 24)));
  at = form->TopDock->ClientToScreen({0, 0});
  ASSERT_TRUE(form->TopDock->InsertControl(bar, form->ToolBarFactory, at,
                                           MakeBounds(at.X, at.Y, bar->Width(), bar->Height())));
  ASSERT_GT(form->TopDock->Height(), 0);
  EXPECT_EQ(smallest(), (TPoint{200, form->TopDock->Height() + 50}));
  form->SetBounds(form->Left(), form->Top(), 20, 20);
  EXPECT_EQ(form->Width(), 200);
  EXPECT_EQ(form->Height(), form->TopDock->Height() + 50);
}

// Docks wider together than the screen (boxes shown on a narrow or scaled
// screen) ask for no more than the screen: the window stays on it, and the
// picture's room gives way.
TEST_F(MainFormTest, TheRoomKeptForTheDocksStopsAtTheScreen) {
  TMainForm* form = Start({});
  form->Show();
  const TRect area =
      Screen->MonitorWorkAreaAt(TPoint{form->Left() + form->Width() / 2, form->Top() + form->Height() / 2});
  ASSERT_GT(area.Width(), 0);
  auto* buttons = new TGadgetFactory(nullptr, "Test|WideButton", "Button", {}, {});
  for (TBorderDock* dock : {form->LeftDock, form->RightDock}) {
    auto* bar = static_cast<TToolBar*>(form->ToolBarFactory->CreateControl());
    TControl* button = buttons->CreateControl();
    button->SetBounds(0, 0, area.Width() / 2, 24);
    TPoint at = bar->ClientToScreen({0, 0});
    ASSERT_TRUE(bar->InsertControl(button, buttons, at, MakeBounds(at.X, at.Y, button->Width(), 24)));
    at = dock->ClientToScreen({0, 0});
    ASSERT_TRUE(dock->InsertControl(bar, form->ToolBarFactory, at,
                                    MakeBounds(at.X, at.Y, bar->Width(), bar->Height())));
  }
  ASSERT_GT(form->LeftDock->Width() + form->RightDock->Width() + MinPictureRoomWidth, area.Width());
  TMinMaxInfo info;
  info.ptMinTrackSize = {0, 0};
  info.ptMaxTrackSize = {10000, 10000};
  form->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.X, area.Width());
  form->SetBounds(area.Left, area.Top, 20, 20);
  EXPECT_EQ(form->Width(), area.Width());
}

TEST_F(MainFormTest, AnOutsideCallersXMTakesTheMinimiseButton) {
  TMainForm* form = Start({"/XM"});
  EXPECT_FALSE(ShowMinimizeButton);
  EXPECT_FALSE(form->BorderIcons() & biMinimize);
  EXPECT_TRUE(form->BorderIcons() & biMaximize);
}

}  // namespace

namespace {

// A square of one colour for the screen check.
class TSwatch : public TGadget {
 public:
  explicit TSwatch(TComponent* owner) : TGadget(owner) {}
  static const TControlClass Class;
  TRGBA Fill{200, 60, 60, 255};
  void Paint(TPixels* pixels) override { pixels->FillRect({2, 2, Width() - 2, Height() - 2}, Fill); }
  bool GetPreferredSize(int32_t& width, int32_t& height) override {
    width = height = 24;
    return true;
  }
};
constinit const TControlClass TSwatch::Class{"TSwatch", &TGadget::Class, NewControl<TSwatch>};

struct TSwatchFactory : TGadgetFactory {
  TSwatchFactory() : TGadgetFactory(nullptr, "Test|Swatch", "Swatch", {}, {}) {
    SetControlClass(&TSwatch::Class);
  }
};

// The main window held on the screen with tool bars docked on two borders,
// the menu bar in a box of its own and a floating tool window. Runs only
// when PICTAVO_MAINFORM_SHOW_SECONDS is set, under a real display; prints
// where the floating window's title strip is, for a drag from outside.
// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_MainFormShot = MainFormTest;

TEST_F(DISABLED_MainFormShot, HoldsTheWorkspaceOnTheScreen) {
  const char* seconds = std::getenv("PICTAVO_MAINFORM_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_MAINFORM_SHOW_SECONDS to hold the main window on the screen";
  TMainForm* form = Start({});
  form->SetBounds(40, 30, 900, 640);
  form->Show();
  Application->ProcessMessages();
  auto* swatches = new TSwatchFactory();
  auto fill = [&](TDock* box, int count, int columns) {
    for (int i = 0; i < count; ++i) {
      auto* s = static_cast<TSwatch*>(swatches->CreateControl());
      s->Fill = TRGBA{static_cast<uint8_t>(40 + 23 * i), static_cast<uint8_t>(90 + 11 * (i % 5)),
                      static_cast<uint8_t>(230 - 17 * i), 255};
      s->SetBounds(0, 0, 24, 24);
      TPoint at = box->ClientToScreen({24 * (i % columns) + 12, 24 * (i / columns) + 12});
      box->InsertControl(s, swatches, at, MakeBounds(at.X - 12, at.Y - 12, 24, 24));
    }
  };
  auto dock = [](TDock* border, TToolBox* box, TPoint where) {
    TPoint at = border->ClientToScreen(where);
    border->InsertControl(box, box->Factory, at, MakeBounds(at.X, at.Y, box->Width(), box->Height()));
  };
  // The menu bar over a menu of commands, in a box of its own.
  std::vector<TCommand*> commands;
  TMainMenu menu(nullptr);
  for (const char* caption : {"&File", "&Edit", "&View", "&Image", "&Help"}) {
    TCommandMenuItem* top = TCommandMenuItem::CreateWithCaption(caption, nullptr, "");
    std::string id = std::string(caption + 1) + "|Item";
    commands.push_back(new TCommand(RootCommandCategory, id, "&Item", "", "", {}, {}, {}));
    top->Add(TCommandMenuItem::CreateForCommand(commands.back(), nullptr));
    menu.Items()->Add(top);
  }
  UpdateMainMenuVisibility(&menu);
  auto* menuBars = new TMenuBarFactory(nullptr, "Test|MenuBar", "Menu", &menu);
  auto* menuBox = static_cast<TToolBar*>(form->ToolBarFactory->CreateControl());
  menuBox->SetTitle(1, false, true);
  TControl* bar = menuBars->CreateControl();
  TPoint at = menuBox->ClientToScreen({0, 0});
  menuBox->InsertControl(bar, menuBars, at, MakeBounds(at.X, at.Y, bar->Width(), bar->Height()));
  dock(form->TopDock, menuBox, {0, 0});
  // Tool bars: one along the top, one down the left side.
  auto* top = static_cast<TToolBar*>(form->ToolBarFactory->CreateControl());
  top->SetTitle(1, false, true);
  fill(top, 8, 8);
  dock(form->TopDock, top, {0, 40});
  auto* left = static_cast<TToolBar*>(form->ToolBarFactory->CreateControl());
  left->SetTitle(1, false, true);
  left->SetKind(tkVertical);
  fill(left, 6, 1);
  dock(form->LeftDock, left, {0, 0});
  // A floating tool window of two rows.
  auto* window = static_cast<TToolWindow*>(form->ToolWindowFactory->CreateControl());
  window->SetCaption("Colours");
  window->SetBounds(980, 120, 120, 80);
  window->Show();
  window->UpdateBounds(dsAll);
  fill(window, 6, 3);
  window->ShowBox();
  Application->ProcessMessages();
  TPoint title = window->ClientToScreen({window->ClientWidth() / 2, -8});
  std::printf("floating title at %d %d\n", title.X, title.Y);
  std::fflush(stdout);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  TRect r = window->BoundsRect();
  std::printf("floating window now at %d %d\n", r.Left, r.Top);
  delete form;
}

}  // namespace
