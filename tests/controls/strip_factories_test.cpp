// The three organiser factories make their strip with its size, help topic
// and context menu, found under their ids in any letter case.
#include <gtest/gtest.h>

#include <memory>

#include "controls/frame_box.h"
#include "controls/image_box.h"
#include "controls/phase_box.h"
#include "strip_fixture.h"
#include "widgets/factory.h"

using namespace strip_test;

namespace {

class StripFactoriesTest : public StripTest {
 protected:
  // The base fixture runs first because it sets up the global Images and the Form that the tests'
  // strips and menu rely on; TearDown undoes the two in reverse.
  void SetUp() override {
    StripTest::SetUp();
    InitializeFactories();
  }
  void TearDown() override {
    FinalizeFactories();
    StripTest::TearDown();
  }
};

TEST_F(StripFactoriesTest, EachMakesItsStripWithSizeHelpAndMenu) {
  // The form owns the menu, so it lives until the base TearDown resets Form, after the strips made
  // in the test body are gone.
  auto* menu = new TRecordingMenu(Form.get());
  auto* images = new TImageBoxFactory(nullptr, "Animation|ImageBox", "Pictures");
  auto* phases = new TPhaseBoxFactory(nullptr, "Animation|PhaseBox", "Phases");
  auto* frames = new TFrameBoxFactory(nullptr, "Animation|FrameBox", "Frames");
  images->PopupMenu = phases->PopupMenu = frames->PopupMenu = menu;
  struct Case {
    const char* Id;
    const char* ClassName;
    int32_t Width, Height;
    const char* Topic;
  };
  // The first and third ids differ in letter case from the ones registered above, the second
  // matches exactly, so both kinds of lookup are covered.
  const Case cases[] = {
      {"animation|imagebox", "TImageBox", 200, 20,
       "ImagesAnimations\\OrganizerWindow\\OrganizigImages\\index.htm"},
      {"Animation|PhaseBox", "TPhaseBox", 130, 130,
       "ImagesAnimations\\OrganizerWindow\\OrganizingFrames\\index.htm"},
      {"ANIMATION|FRAMEBOX", "TFrameBox", 200, -1,  // its height fits the font: below
       "ImagesAnimations\\OrganizerWindow\\OrganizingFrameItems\\index.htm"},
  };
  for (const Case& c : cases) {
    TFactory* factory = FactoryList->FindById(c.Id);
    ASSERT_NE(factory, nullptr) << c.Id;
    // The test owns the new strip, which is destroyed at the end of each round.
    std::unique_ptr<TControl> control(factory->CreateControl());
    EXPECT_STREQ(factory->ControlClass()->ClassName(), c.ClassName);
    EXPECT_EQ(control->Width(), c.Width) << c.Id;
    // A negative height skips the check, as for the frame strip, whose height the next test
    // examines.
    if (c.Height >= 0) EXPECT_EQ(control->Height(), c.Height) << c.Id;
    EXPECT_EQ(control->PopupMenu(), menu);
    int32_t help = 0;
    // HelpContext is read through the concrete strip type; if none of the three casts succeeds,
    // help stays 0 and the check below fails.
    if (auto* b = dynamic_cast<TImageBox*>(control.get())) help = b->HelpContext;
    if (auto* b = dynamic_cast<TPhaseBox*>(control.get())) help = b->HelpContext;
    if (auto* b = dynamic_cast<TFrameBox*>(control.get())) help = b->HelpContext;
    auto* win = dynamic_cast<TWinControl*>(control.get());
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->TabStop());
    EXPECT_NE(help, 0);
    EXPECT_EQ(GetHelpTopicName(help), c.Topic);
  }
  EXPECT_NE(DelaysHelpContext(), 0);
}

// The strip as its factory makes it shows every delay whole above the
// scroll bar that its frames need.
TEST_F(StripFactoriesTest, TheFrameStripShowsItsDelaysAboveTheScrollBar) {
  // One phase of four frames, with delays of 100, 110, 120 and 130 ms.
  AddImage("Walk", {4});
  Images->SetPhaseSelection({0, 1, 0});
  Images->SetFrameSelection({0, 1, 0});
  auto* factory = new TFrameBoxFactory(nullptr, "Animation|FrameBox", "Frames");
  std::unique_ptr<TControl> control(factory->CreateControl());
  auto* box = static_cast<TFrameBox*>(control.get());
  // The factory call passes no parent, so the strip is put on the form and shown here before its
  // layout is read.
  box->SetParent(Form.get());
  box->SetVisible(true);
  Application->ProcessMessages();
  // With no items the loop at the end would pass without checking anything.
  ASSERT_EQ(box->Items.size(), 4u);
  ASSERT_GT(box->HorzBar->Thickness, 0) << "four frames need the scroll bar";
  EXPECT_GE(box->Height(), 99);
  for (const TFrameBoxItem& item : box->Items)
    EXPECT_LE(item.DelayRect.Bottom, box->ClientHeight()) << item.Text;
}

}  // namespace
