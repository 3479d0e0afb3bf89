// The help and other commands on the running program: the help index and
// context help from the control under the pointer (disabled ones included)
// with the desktop's handler stubbed; the guide pages, and the refusal of
// anything but the program's own pages; the window snapshot as a new picture
// or as the frame; the other layout swapped back and forth.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "foundation/error_messages.h"
#include "foundation/help.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_stampanim.h"
#include "platform/desktop_services.h"
#include "platform/menus.h"
#include "platform/tablet_events.h"
#include "shell/generate_form.h"
#include "shell/guide_pages.h"
#include "shell/hot_spot_form.h"
#include "shell/transform_form.h"
#include "tests/support/test_folders.h"
#include "widgets/widget.h"

namespace {

using namespace command_test;

// On the offscreen platform the pointer is where the last mouse event was
// and the active window is ours; on a real display both are the desktop's.
bool IsOffscreen() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform && std::string(platform) == "offscreen";
}

class HelpOtherTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    SetDesktopOpener([this](const std::string& url) {
      Opened.push_back(url);
      return true;
    });
    SetMessageDlgResponder([this](const TMessageDlgRequest& request) {
      Messages.push_back(request.Text);
      return mrOk;
    });
    Application->HelpFile = std::string(TestSourceDir()) + "/resources/help/index.htm";
    SavedExeFolder = ExeFolder;
    SavedHelpFolder = HelpFolder;
  }
  void TearDown() override {
    ExeFolder = SavedExeFolder;
    HelpFolder = SavedHelpFolder;
    SetDesktopOpener({});
    CommandTest::TearDown();
  }

  // The last page opened, from its URL's path on.
  std::string LastOpened() const {
    if (Opened.empty()) return "";
    const std::string& url = Opened.back();
    const size_t help = url.find("/resources/help/");
    return help == std::string::npos ? url : url.substr(help + 16);
  }

  // A program folder of our own under Dir with the given guide file.
  std::string PlantGuide(const std::string& contents, bool executable) {
    fs::create_directories(Dir / "program" / "Help" / "Guides");
    ExeFolder = (Dir / "program").string() + "/";
    const fs::path page = Dir / "program" / "Help" / "Guides" / "QuickStart.htm";
    fs::remove(page);
    { std::ofstream(page) << contents; }
    ::chmod(page.c_str(), executable ? 0755 : 0644);
    return page.string();
  }

  std::vector<std::string> Opened;
  std::vector<std::string> Messages;
  std::string SavedExeFolder, SavedHelpFolder;
};

TEST_F(HelpOtherTest, HelpTopicsOpenTheIndexAndF1ThePageUnderThePointer) {
  Run(CommandSet->HelpHelpTopics);
  EXPECT_EQ(LastOpened(), "index.htm");

  if (!IsOffscreen()) GTEST_SKIP() << "the pointer is placed by mouse events offscreen only";
  // A panel with a page of its own holds a disabled control without one and
  // a disabled control with one.
  auto* panel = new TWidget(Form);
  panel->SetParent(Form);
  panel->SetBounds(300, 200, 120, 60);
  panel->HelpContext = RegisterHelpTopic("Commands\\Stamp.htm");
  auto* plain = new TWidget(panel);
  plain->SetParent(panel);
  plain->SetBounds(0, 0, 50, 50);
  plain->SetEnabled(false);
  auto* own = new TWidget(panel);
  own->SetParent(panel);
  own->SetBounds(60, 0, 50, 50);
  own->HelpContext = RegisterHelpTopic("Commands\\Blend.htm");
  own->SetEnabled(false);
  panel->Show(), plain->Show(), own->Show();
  Application->ProcessMessages();

  struct TCase {
    TPoint FormPoint;
    const char* Page;
  };
  const TCase cases[] = {{{310, 210}, "Commands/Stamp.htm"}, {{370, 210}, "Commands/Blend.htm"}};
  for (const TCase& c : cases) {
    SendSyntheticMouse(Form, smMove, c.FormPoint, mbLeft);
    Run(CommandSet->HelpF1);
    EXPECT_EQ(LastOpened(), c.Page);
  }
  // Chosen from a menu, F1 shows the page of the layout in use.
  TMenuItem item(nullptr);
  Run(CommandSet->HelpF1, &item);
  EXPECT_EQ(LastOpened(), "Customizing/advancedlevel.htm");
  IsOnePicture = true;
  Run(CommandSet->HelpF1, &item);
  EXPECT_EQ(LastOpened(), "Customizing/JuniorLevel/Index.htm");
}

// Where no handler takes a page, or the page is not there, a message names
// the page's file so that it can be opened by hand, or says where it belongs.
TEST_F(HelpOtherTest, APageThatCannotBeShownIsNamedInAMessage) {
  SetDesktopOpener([](const std::string&) { return false; });
  const std::string help = std::string(TestSourceDir()) + "/resources/help/";
  const std::string guide = PlantGuide("<html></html>", false);
  struct TCase {
    const char* Name;
    std::function<void()> Ask;
    std::string Named;
  };
  const TCase cases[] = {
      {"help topics", [] { Run(CommandSet->HelpHelpTopics); }, help + "index.htm"},
      {"a topic's page", [] { Application->HelpContext(RegisterHelpTopic("Commands\\Stamp.htm")); },
       help + "Commands/Stamp.htm"},
      {"a topic without a page",
       [] { Application->HelpContext(RegisterHelpTopic("Commands\\NoSuchPage.htm")); },
       help + "Commands/NoSuchPage.htm"},
      {"a guide", [] { Run(CommandSet->HelpQuickStartGuide); }, guide},
      // One of the program's guides gone from its folder is missing, not
      // refused as a stranger's page.
      {"a guide that is missing", [] { Run(CommandSet->HelpProgramTour); },
       FormatText(txtHelpPageMissing, (Dir / "program" / "Help" / "Guides" / "ProgramTour.htm").string())},
  };
  for (const TCase& c : cases) {
    Messages.clear();
    c.Ask();
    ASSERT_EQ(Messages.size(), 1u) << c.Name;
    EXPECT_NE(Messages[0].find(c.Named), std::string::npos) << c.Name << ": " << Messages[0];
  }
  // A page that opened says nothing.
  SetDesktopOpener([](const std::string&) { return true; });
  Messages.clear();
  Run(CommandSet->HelpHelpTopics);
  EXPECT_TRUE(Messages.empty());
}

// Every topic the running program registers (commands, menus, tool boxes,
// strips and dialogs, those made on demand included) has its page among the
// help pages that ship.
TEST_F(HelpOtherTest, EveryTopicOfTheRunningProgramHasAPage) {
  { TGenerateForm generate(nullptr); }
  { TTransformForm transform(nullptr); }
  { THotSpotForm hotSpot(nullptr); }
  std::string missing;
  int32_t count = 0;
  for (int32_t context = 1; !GetHelpTopicName(context).empty(); ++context, ++count)
    if (ResolveHelpTopic(Application->HelpFile, GetHelpTopicName(context)).empty())
      missing += "\n  " + GetHelpTopicName(context);
  EXPECT_GT(count, 100);
  EXPECT_TRUE(missing.empty()) << "help topics without a page:" << missing;
}

TEST_F(HelpOtherTest, GuidesOpenOnlyTheProgramsOwnPages) {
  const std::string page = PlantGuide("<html><body>Quick start</body></html>", false);
  Run(CommandSet->HelpQuickStartGuide);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened.back(), "file://" + page);
  EXPECT_TRUE(Messages.empty());

  struct TCase {
    const char* Name;
    std::string Contents;
    bool Executable;
  };
  const TCase planted[] = {{"an executable in the guide's place", "<html></html>", true},
                           {"a program named as a page",
                            std::string("\x7F"
                                        "ELF\x02\x01\x01",
                                        7),
                            false},
                           {"a script named as a page", "#!/bin/sh\necho hello\n", false}};
  for (const TCase& c : planted) {
    PlantGuide(c.Contents, c.Executable);
    Opened.clear(), Messages.clear();
    Run(CommandSet->HelpQuickStartGuide);
    EXPECT_TRUE(Opened.empty()) << c.Name;
    EXPECT_EQ(Messages.size(), 1u) << c.Name;
  }

  // Names that lead elsewhere, or to no page, are refused before any look.
  fs::create_symlink("/etc/hostname", Dir / "program" / "Help" / "Guides" / "Outside.htm");
  { std::ofstream(Dir / "program" / "Help" / "Guides" / "Notes.txt") << "text"; }
  for (const char* name : {"Help/Guides/Outside.htm", "Help/Guides/Notes.txt", "Help/../../x.htm",
                           "/etc/x.htm", "Help/Guides/Missing.htm"})
    EXPECT_EQ(ResolveGuidePage(name), "") << name;
  // Letter case does not matter, as in stored paths.
  PlantGuide("<html></html>", false);
  EXPECT_EQ(ResolveGuidePage("help\\guides\\QUICKSTART.HTM"), page);

  // The help folder may be linked in from elsewhere, as in a build folder.
  fs::create_directories(Dir / "linked" / "Guides");
  { std::ofstream(Dir / "linked" / "Guides" / "Tour.htm") << "<html></html>"; }
  fs::create_directories(Dir / "built");
  fs::create_directory_symlink(Dir / "linked", Dir / "built" / "Help");
  ExeFolder = (Dir / "built").string() + "/";
  HelpFolder = ExeFolder + "Help/";
  EXPECT_EQ(ResolveGuidePage("Help\\Guides\\Tour.htm"), (Dir / "linked" / "Guides" / "Tour.htm").string());

  // The program's own guides are all there.
  ExeFolder = std::string(TestSourceDir()) + "/resources/";
  for (const std::string* name : {&txtGuideQuickStart, &txtGuideProgramTour, &txtGuideActivity,
                                  &txtGuideReference, &txtGuideLatestInfo}) {
    // The resources folder stands in for the program's, where Help/ is help/.
    EXPECT_NE(ResolveGuidePage(*name), "") << *name;
  }
}

TEST_F(HelpOtherTest, SnapshotReplacesTheUntouchedPictureOrTheFrame) {
  if (!IsOffscreen()) GTEST_SKIP() << "offscreen, the active window is our own";
  Form->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(Images->GetImage(0)->IsUntouched);
  const std::string title = Images->GetImage(0)->Title;
  Run(CommandSet->OtherSnapshotWindow);
  ASSERT_EQ(Images->GetImageCount(), 1) << "the untouched picture gave its place";
  TImage* shot = Images->GetImage(0);
  TFrame* frame = shot->GetPhase(0)->GetFrame(0);
  EXPECT_GT(frame->Picture->Width, FrameWidth);
  EXPECT_EQ(frame->HotSpot, (TPoint{frame->Picture->Width / 2, frame->Picture->Height / 2}));
  EXPECT_EQ(shot->Title, title) << "numbered among the untitled pictures";
  EXPECT_FALSE(shot->History->CanUndo()) << "the snapshot is where the picture starts";

  // A second snapshot goes after the selection: the picture is no longer new.
  shot->IsUntouched = false;
  Run(CommandSet->OtherSnapshotWindow);
  EXPECT_EQ(Images->GetImageCount(), 2);

  // With one picture only, the frame takes the snapshot as an undoable step.
  IsOnePicture = true;
  TFrame* current = Images->CurrentFrame;
  current->Picture->SetSizeCleared(3, 3);
  Run(CommandSet->OtherSnapshotWindow);
  EXPECT_EQ(Images->GetImageCount(), 2);
  EXPECT_GT(current->Picture->Width, 3);
  History()->Undo();
  EXPECT_EQ(current->Picture->Width, 3);
}

TEST_F(HelpOtherTest, OtherLayoutSwapsBackAndForth) {
  Area->SetZoom(200, true, false);
  AltLayout = TAltLayout{false, 800};
  Run(CommandSet->OtherAltLayout);
  EXPECT_EQ(Area->Zoom, 800);
  EXPECT_TRUE(Area->IsGrid) << "grid and transparency stay";
  EXPECT_FALSE(Area->IsTransparent);
  EXPECT_EQ(AltLayout.ZoomLevel, 200);
  Run(CommandSet->OtherAltLayout);
  EXPECT_EQ(Area->Zoom, 200);
  EXPECT_EQ(AltLayout.ZoomLevel, 800);
  EXPECT_TRUE(Area->IsGrid);
  EXPECT_FALSE(Area->IsTransparent);
  Run(CommandSet->OtherReloadSkin);  // every dock repaints; nothing else changes
  EXPECT_EQ(Area->Zoom, 200);
}

}  // namespace
