// F1 over the organiser strips and the transparency box opens the page each
// factory gave its control; over a lit entry of a menu bar, that menu's page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop_services.h"
#include "platform/forms.h"
#include "platform/tablet_events.h"
#include "shell/commands.h"
#include "tests/shell/factories_fixture.h"
#include "tests/support/test_folders.h"
#include "widgets/command.h"
#include "widgets/factory.h"
#include "widgets/menu_bar.h"

namespace {

// Runs the started program with the desktop opener replaced by one that records each address
// instead of launching it, and with the help file set to the source tree's copy. Each test places
// a control on the main form, moves a synthetic pointer over it, then updates and executes the F1
// command. The newest recorded address, cut down to its part below the help folder, is what gets
// compared.
class StripHelpTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    SetDesktopOpener([this](const std::string& url) {
      Opened.push_back(url);
      return true;
    });
    Application->HelpFile = std::string(TestSourceDir()) + "/resources/help/index.htm";
  }
  void TearDown() override {
    // The opener's lambda holds this fixture's address, so it is taken out while the fixture still
    // exists.
    SetDesktopOpener({});
    ProgramFixture::TearDown();
  }
  // The page last opened, from the help folder on.
  std::string LastOpened() const {
    if (Opened.empty()) return "";
    const size_t help = Opened.back().find("/resources/help/");
    // 16 is the length of "/resources/help/", so ".../resources/help/A/index.htm" gives
    // "A/index.htm". An address outside that folder comes back whole, which makes a mismatch
    // readable.
    return help == std::string::npos ? Opened.back() : Opened.back().substr(help + 16);
  }
  std::vector<std::string> Opened;
};

TEST_F(StripHelpTest, F1OverEachStripOpensItsPage) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // The null test comes first because a std::string can't be built from a null pointer.
  if (!platform || std::string(platform) != "offscreen")
    GTEST_SKIP() << "the pointer is placed by mouse events offscreen only";
  struct TCase {
    const char* Id;
    const char* Page;
  };
  const TCase cases[] = {
      {"Animation|ImageBox", "ImagesAnimations/OrganizerWindow/OrganizigImages/index.htm"},
      {"Animation|PhaseBox", "ImagesAnimations/OrganizerWindow/OrganizingFrames/index.htm"},
      {"Animation|FrameBox", "ImagesAnimations/OrganizerWindow/OrganizingFrameItems/index.htm"},
      {"Color|TransparencyBox", "ExploringTheWorkspace/ToolbarsAndToolWindows/TheColorSettingsToolWindow/index.htm"},
  };
  for (const TCase& c : cases) {
    TFactory* factory = FactoryList->FindById(c.Id);
    ASSERT_NE(factory, nullptr) << c.Id;
    auto* control = static_cast<TWinControl*>(factory->CreateControl());
    control->SetParent(Form);
    control->SetBounds(300, 200, 140, 60);
    control->Show();
    Application->ProcessMessages();
    // The centre of the bounds set above, in the form's coordinates: 300 + 140 / 2 = 370 and 200 +
    // 60 / 2 = 230.
    SendSyntheticMouse(Form, smMove, {370, 230}, mbLeft);
    CommandSet->HelpF1->Update();
    CommandSet->HelpF1->Execute(nullptr);
    // Opened isn't emptied between cases, but the four pages differ, so an F1 that opens nothing
    // leaves the former page and fails here.
    EXPECT_EQ(LastOpened(), c.Page) << c.Id;
    // The next case puts its control in the same rectangle, so this one has to be gone first.
    delete control;
  }
}

TEST_F(StripHelpTest, F1OverALitMenuBarEntryOpensItsMenusPage) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) != "offscreen")
    GTEST_SKIP() << "the pointer is placed by mouse events offscreen only";
  TFactory* factory = FactoryList->FindById("Other|Menu");
  ASSERT_NE(factory, nullptr);
  auto* bar = dynamic_cast<TMenuBar*>(factory->CreateControl());
  ASSERT_NE(bar, nullptr);
  bar->SetParent(Form);
  bar->SetBounds(300, 200, bar->PrefWidth, bar->PrefHeight);
  bar->Show();
  Application->ProcessMessages();
  ASSERT_GE(bar->Buttons.size(), 2u);
  const auto over = [&](TMenuBarButton* button) {
    SendSyntheticMouse(bar, smMove, {button->Left() + button->Width() / 2, button->Top() + button->Height() / 2},
                       mbLeft);
    Application->ProcessMessages();
  };
  const auto f1 = [&] {
    CommandSet->HelpF1->Update();
    CommandSet->HelpF1->Execute(nullptr);
    return LastOpened();
  };
  over(bar->Buttons[0]);
  // Checked before F1 so that an entry that failed to light isn't mistaken for a wrong page.
  ASSERT_EQ(bar->Current, bar->Buttons[0]);
  EXPECT_EQ(f1(), "ExploringTheWorkspace/TheMainMenuBar/FileMenu/index.htm");
  over(bar->Buttons[1]);
  EXPECT_EQ(f1(), "ExploringTheWorkspace/TheMainMenuBar/EditMenu/index.htm");
  delete bar;
}

}  // namespace
