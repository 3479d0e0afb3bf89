/*
 * Drives the main form through the calls and messages that reach it from outside: application
 * hints, help requests, dropped files, a posted configuration request, dialog keys and window
 * moves. Most tests hang a recording lambda on a form event or on the desktop opener, trigger the
 * message and compare what was recorded. Posted work shows its effect only once
 * Application->ProcessMessages runs, so those tests check the state before and after pumping. The
 * fixture starts the units and then a fresh main form for each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "canvas/area.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/command_line.h"
#include "foundation/help.h"
#include "foundation/standard_folders.h"
#include "platform/desktop_services.h"
#include "platform/dropped_files.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "raster/pixels.h"
#include "running_program.h"
#include "shell/main_form.h"

namespace {

namespace fs = std::filesystem;

class MainFormMessagesTest : public shell_test::RunningProgramTest {
 protected:
  MainFormMessagesTest() : RunningProgramTest("form_messages") {}

  void SetUp() override {
    // The units must be up before the form is made. A fatal failure here also keeps gtest from
    // running the test body, so no test goes on without its form.
    ASSERT_TRUE(StartUnits());
    Form = StartMainForm();
  }
};

TEST(HintParts, SplitAtBarsIntoAtMostSixParts) {
  // An empty hint still gives one empty part, not an empty list.
  EXPECT_EQ(SplitHintParts(""), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitHintParts("Pencil|Draws thin lines"),
            (std::vector<std::string>{"Pencil", "Draws thin lines"}));
  // Empty parts keep their place: three bars give four parts, the last one empty because the text
  // ends in a bar.
  EXPECT_EQ(SplitHintParts("a||c|"), (std::vector<std::string>{"a", "", "c", ""}));
  // Parts past the sixth are dropped, not joined to it: the last part is "6", not "6|7|8".
  EXPECT_EQ(SplitHintParts("1|2|3|4|5|6|7|8"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(MainFormMessagesTest, ANewApplicationHintReachesTheHintFieldsInParts) {
  std::vector<std::string> shown;
  Form->OnHintParts = [&](const std::vector<std::string>& parts) { shown = parts; };
  Application->SetHint("Short|Long|x");
  EXPECT_EQ(shown, (std::vector<std::string>{"Short", "Long", "x"}));
  // The handler holds a reference to the local vector, so it must be gone before the vector is.
  Form->OnHintParts = nullptr;
}

TEST_F(MainFormMessagesTest, HelpShowsTheTopicOfAContextAndTheIndexForTheFinder) {
  fs::create_directories(Dir / "help" / "Commands");
  std::ofstream(Dir / "help" / "index.htm") << "index";
  std::ofstream(Dir / "help" / "Commands" / "New.htm") << "new";
  Application->HelpFile = (Dir / "help" / "index.htm").string();
  std::vector<std::string> opened;
  SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The topic is registered with a backslash, yet the opened address must have a forward slash.
  EXPECT_TRUE(Application->HelpContext(RegisterHelpTopic("Commands\\New.htm")));
  EXPECT_TRUE(Application->HelpCommand(HELP_FINDER, 0));
  EXPECT_TRUE(Application->HelpContext(0));  // no topic: nothing opens
  // Three requests but two openings: context 0 reports success without opening anything. The
  // assertion also guards the indexing below.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].find("Commands/New.htm"), std::string::npos);
  EXPECT_NE(opened[1].find("help/index.htm"), std::string::npos);
}

TEST_F(MainFormMessagesTest, DroppedLocalFilesOpenAndOtherUrlsAreLeftOut) {
  TPixels picture(3, 2);
  picture.Fill(TRGBA{1, 2, 3, 255});
  const std::string path = (Dir / "dropped.bmp").string();
  picture.SaveToFile(path);
  EXPECT_FALSE(DeliverDroppedUrls(Form->Handle(), {"http://example.com/remote.bmp"}));
  EXPECT_EQ(Images->CurrentImage->FileName, "");
  // One local file among the addresses is enough for true; the web address beside it is skipped.
  EXPECT_TRUE(DeliverDroppedUrls(Form->Handle(), {"https://example.com/a.bmp", "file://" + path}));
  EXPECT_EQ(Images->CurrentImage->FileName, path);
  // The width of 3 shows that the picture itself was read, not just its name taken over.
  EXPECT_EQ(Images->CurrentFrame->Picture->Width, 3);
}

TEST_F(MainFormMessagesTest, TheUseConfigurationMessageLoadsThePendingFile) {
  std::vector<std::string> loaded;
  Form->OnLoadConfiguration = [&](const std::string& file, bool atStartup) {
    loaded.push_back(file + (atStartup ? " at start" : ""));
  };
  Form->UseConfiguration("Mine.cfg");
  EXPECT_TRUE(loaded.empty());  // posted, not sent
  Application->ProcessMessages();
  // The bare name is looked up in ConfigFolder, and the missing " at start" shows the load is not
  // flagged as a startup one.
  EXPECT_EQ(loaded, (std::vector<std::string>{ConfigFolder + "Mine.cfg"}));
  Form->OnLoadConfiguration = nullptr;
}

TEST_F(MainFormMessagesTest, EnterCollapsesTheFrameSelectionToTheCurrentFrame) {
  TPhase* phase = Images->CurrentPhase;
  ASSERT_NE(phase, nullptr);
  phase->InsertNewFrame(1, nfDefault);
  phase->InsertNewFrame(2, nfDefault);
  // The values are first frame, count and current frame: frames 0 and 1 with 1 current, which
  // Enter turns into {1, 1, 1}.
  phase->SetFrameSelection({0, 2, 1});
  // The dialog key the form gets when the focused control leaves Enter.
  EXPECT_EQ(Form->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
  EXPECT_EQ(Images->CurrentPhase->FrameSelection, (TRangeSelection{1, 1, 1}));
  // One image, phase and frame selected: nothing to collapse.
  EXPECT_FALSE(Form->DialogKey(VK_RETURN, {}));
  // With Shift the key is not a dialog key.
  phase->SetFrameSelection({0, 3, 2});
  EXPECT_FALSE(Form->DialogKey(VK_ESCAPE, TShiftState({ssShift})));
  EXPECT_EQ(Images->CurrentPhase->FrameSelection.Count, 3);
  // Plain Escape collapses just as Enter does: {0, 3, 2} becomes {2, 1, 2}, keeping current frame
  // 2.
  EXPECT_TRUE(Form->DialogKey(VK_ESCAPE, {}));
  EXPECT_EQ(Images->CurrentPhase->FrameSelection, (TRangeSelection{2, 1, 2}));
}

}  // namespace

namespace {

TEST_F(MainFormMessagesTest, MovesAndResizesMakeOneSizeMoveThatEndsWhenTheWindowIsStill) {
  std::vector<int32_t> states;
  Form->OnSizeMove = [&](int32_t state) { states.push_back(state); };
  Form->Show();
  Form->SetBounds(Form->Left() + 10, Form->Top(), Form->Width(), Form->Height());
  Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + 20, Form->Height());
  Form->SetBounds(Form->Left() + 5, Form->Top() + 5, Form->Width(), Form->Height());
  // Three bounds changes report a single 2, the start; the closing 0 must not have come yet.
  EXPECT_EQ(states, (std::vector<int32_t>{2}));
  EXPECT_TRUE(Form->InSizeMove());
  // The end comes only after the window has been still, so the loop pumps messages until then. The
  // three-second limit turns a missing end into a failed comparison below instead of a hang.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (Form->InSizeMove() && std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(states, (std::vector<int32_t>{2, 0}));
  Form->OnSizeMove = nullptr;
}

}  // namespace
