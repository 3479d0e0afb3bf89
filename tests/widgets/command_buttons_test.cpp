// Buttons bound to commands and the buttons' factories: each kind runs its
// command and shows its caption, checked and disabled states as the command
// changes; flat buttons cut their named picture into four states.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "foundation/standard_folders.h"
#include "platform/forms.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "tests/widgets/mouse_reset.h"
#include "widgets/appearance.h"
#include "widgets/button_factories.h"
#include "widgets/command.h"
#include "widgets/command_controls.h"
#include "widgets/common_control_factories.h"
#include "widgets/drop_down_button.h"
#include "widgets/factory.h"
#include "widgets/flat_button.h"
#include "widgets/skin.h"
#include "widgets/toggle_tool_button.h"
#include "widgets/tool_button.h"
#include "widgets/tool_skin.h"
#include "widgets/widget.h"

namespace fs = std::filesystem;

namespace {

// Receives the commands' and controls' events and counts them. Sender keeps the latest sender
// alone, so a test checks it right after the run it is about.
struct TRunLog {
  int Runs = 0;
  TObject* Sender = nullptr;
  int Updates = 0;
  int Clicks = 0;
  void Run(TCommand*, TObject* sender) {
    ++Runs;
    Sender = sender;
  }
  void Updated(TObject*) { ++Updates; }
  void Clicked(TObject*) { ++Clicks; }
};

// Stands in for a designer: it returns false for each message, so it claims none of them.
// BeginDesign just needs a hook to be given.
struct TNoHook {
  bool Take(TControl*, HWND, TMessage&) { return false; }
};

class CommandButtonsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    InitializeSkins();
    InitializeFactories();
    InitializeCommands();
    InitializeToggleToolButtons();
    Command = new TCommand(nullptr, "Test|Run", "&Run", "Runs the test", "", {},
                           TCommandExecuteEvent(&Log, &TRunLog::Run), {});
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 300, 200);
    Widget = new TWidget(Form.get());
    Widget->SetParent(Form.get());
    Widget->SetBounds(0, 0, 300, 80);
    Widget->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The mouse state is reset while the form's controls still exist. The form goes next, so that
    // its buttons are freed before the command, factory and skin registries they use; those are
    // then finalized in the reverse of their set-up order.
    ResetMouseState();
    Form.reset();
    FinalizeToggleToolButtons();
    FinalizeCommands();
    FinalizeFactories();
    FinalizeSkins();
  }
  // Sends the move first, so the press arrives with the mouse already at the point. The point is
  // relative to the target. A tool button is pressed through the Widget it lies on, so {20, 20}
  // falls in a button placed at 10..34; a check box or radio button is itself the target and takes
  // {5, 5}.
  void Press(TWinControl* target, TPoint p) {
    SendSyntheticMouse(target, smMove, p, mbLeft);
    SendSyntheticMouse(target, smDown, p, mbLeft);
  }
  void Release(TWinControl* target, TPoint p) { SendSyntheticMouse(target, smUp, p, mbLeft); }

  TRunLog Log;
  TCommand* Command = nullptr;
  std::unique_ptr<TForm> Form;
  TWidget* Widget = nullptr;
};

TEST_F(CommandButtonsTest, ToolButtonRunsAPlainCommandOnReleaseAndARepeatingOneOnPress) {
  auto* button = new TToolButton(Form.get());
  button->SetParent(Widget);
  button->SetBounds(10, 10, 24, 24);
  button->SetCommand(Command);
  Press(Widget, {20, 20});
  // The press alone must not run a plain command; the run belongs to the release.
  EXPECT_EQ(Log.Runs, 0);
  Release(Widget, {20, 20});
  EXPECT_EQ(Log.Runs, 1);
  EXPECT_EQ(Log.Sender, button);

  // With Repeat set the press itself runs the command (1 to 2), a held step runs it again (2 to
  // 3), and the release must then add nothing.
  Command->Repeat = true;
  Press(Widget, {20, 20});
  EXPECT_EQ(Log.Runs, 2);
  button->AutoRepeat();  // the mouse handler's step while held
  EXPECT_EQ(Log.Runs, 3);
  Release(Widget, {20, 20});
  EXPECT_EQ(Log.Runs, 3);
}

TEST_F(CommandButtonsTest, ToolButtonMirrorsItsCommandAndOnlyItsOwn) {
  auto* button = new TToolButton(Form.get());
  button->SetParent(Widget);
  button->SetCommand(Command);
  EXPECT_EQ(button->Caption(), "&Run");
  EXPECT_EQ(button->Hint(), "Runs the test");
  // From here the button is never touched directly: its changes arrive through the command's
  // notifications.
  Command->SetChecked(true);
  EXPECT_TRUE(button->Checked());
  Command->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  Command->SetEnabled(true);
  // The command is still enabled here, so the button goes grey through the switch alone. A button
  // is enabled when its command is both on and enabled.
  Command->SwitchOff();
  EXPECT_FALSE(button->Enabled());
  Command->SwitchOn();
  EXPECT_TRUE(button->Enabled());
  Command->SetCaption("&Go");
  EXPECT_EQ(button->Caption(), "&Go");
  // Another command's change (the notifier is shared) leaves it as it is.
  TCommand other(nullptr, "Test|Other", "Other", "", "", {}, {}, {});
  other.SetEnabled(false);
  EXPECT_TRUE(button->Enabled());
  // Unbound, it no longer follows.
  button->SetCommand(nullptr);
  // The button keeps the checked state it had when it was unbound. Unbinding does not clear it,
  // and this change no longer reaches it.
  Command->SetChecked(false);
  EXPECT_TRUE(button->Checked());
}

TEST_F(CommandButtonsTest, ToolButtonSizesFollowTheSkinSize) {
  struct TCase {
    int32_t SkinSize, Factor;  // Factor 0: no skin
    const char* Caption;
    int32_t Width, Height;
  };
  // The side is 64 * size * factor div 10000, rounded down: 33 and 150 give 316800 div 10000 = 31,
  // and 50 and 100 give 320000 div 10000 = 32. Without a skin the factor counts as 100.
  const TCase cases[] = {
      {33, 100, "", 21, 21},  // 64 * 33 * 100 div 10000
      {33, 150, "", 31, 31}, {50, 100, "", 32, 32},
      {33, 0, "", 21, 21},   {33, 0, "I", 21, 21},  // a narrow caption keeps the square
  };
  for (const TCase& c : cases) {
    // The size is global to the skins. The last case leaves it at 33, and the height of 21
    // expected from the wide button after the loop depends on that.
    Skins->SetSize(c.SkinSize);
    TToolSkin skin("Tools\\Missing.bmp", c.Factor ? c.Factor : 100);
    // Declared after the skin, so it is destroyed first in each turn and never holds a pointer to
    // a dead skin.
    TToolButton button(nullptr);
    button.SetCaption(c.Caption);
    if (c.Factor) button.SetSkin(&skin);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(button.GetPreferredSize(w, h));
    EXPECT_EQ(w, c.Width) << c.SkinSize << " " << c.Factor;
    EXPECT_EQ(h, c.Height) << c.SkinSize << " " << c.Factor;
  }
  // A long caption widens a text button to its ink.
  TToolButton wide(nullptr);
  wide.SetCaption("A long caption for a tool button");
  int32_t w = 0, h = 0;
  ASSERT_TRUE(wide.GetPreferredSize(w, h));
  // Just a lower bound, because the width of the text depends on the font in use.
  EXPECT_GT(w, 60);
  EXPECT_EQ(h, 21);
}

TEST_F(CommandButtonsTest, ToolButtonPaintsItsStates) {
  auto* button = new TToolButton(Form.get());
  button->SetParent(Widget);
  button->SetBounds(10, 10, 24, 24);
  button->SetCommand(Command);
  // Paints the button onto a fresh bitmap and samples the middle of the row just below its top
  // edge. The fill is a marker colour: RGB 1, 2, 3 reads back as the TBGRA {3, 2, 1, 255}, so a
  // pixel the button left alone can be recognised.
  auto look = [&] {
    TPixels pixels(24, 24);
    pixels.Fill(MakeRGBA(1, 2, 3, 255));
    button->Paint(&pixels);
    return pixels.GetPixel(12, 1);
  };
  // A text button's face is a light blend of the scheme inside a frame.
  TBGRA normal = look();
  EXPECT_EQ(normal.A, 255);
  EXPECT_NE(normal, (TBGRA{3, 2, 1, 255}));
  Command->SetChecked(true);
  // The command's new state must show in the painted face as well as in the button's property.
  EXPECT_NE(look(), normal);
}

TEST_F(CommandButtonsTest, ToggleButtonsAreRefreshedThroughTheirUpdateEvent) {
  TToggleToolButtonFactory factory(nullptr, "Test|Toggle", "Toggle", Command, {}, {},
                                   TNotifyEvent(&Log, &TRunLog::Updated));
  // The pointer owns the button, so that made.reset() below can destroy it while the registry of
  // toggle buttons is still in use.
  std::unique_ptr<TControl> made(factory.CreateControl());
  auto* button = dynamic_cast<TToggleToolButton*>(made.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Log.Updates, 1);  // once at once
  EXPECT_EQ(button->Command, Command);
  auto* plain = new TToggleToolButton(Form.get());  // without event
  UpdateToggleToolButtons();
  // Both buttons are registered, but the plain one has no event to call, so one round adds a
  // single update.
  EXPECT_EQ(Log.Updates, 2);
  made.reset();
  UpdateToggleToolButtons();
  EXPECT_EQ(Log.Updates, 2);
  // The destroyed button took itself out of the list, and the one left is the plain one. Without
  // that removal the second round would have called into a freed button.
  EXPECT_EQ(ToggleToolButtons->size(), 1u);
  delete plain;
  EXPECT_TRUE(ToggleToolButtons->empty());
}

TEST_F(CommandButtonsTest, ToolButtonFactoryBindsCommandSkinAndEvents) {
  TToolButtonFactory factory(nullptr, "Test|Tool", "Tool", Command, "Tools\\Run.bmp", 100,
                             TNotifyEvent(&Log, &TRunLog::Clicked), {});
  ASSERT_NE(factory.Skin, nullptr);
  EXPECT_EQ(factory.Skin->Factor, 100);
  EXPECT_EQ(factory.ControlClass(), &TToolButton::Class);
  std::unique_ptr<TControl> made(factory.CreateControl());
  auto* button = dynamic_cast<TToolButton*>(made.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Command, Command);
  EXPECT_EQ(button->Skin, factory.Skin);
  EXPECT_EQ(button->Caption(), "&Run");
  // One click does both jobs: it fires the button's own click event and runs the bound command.
  button->Click();
  EXPECT_EQ(Log.Clicks, 1);
  EXPECT_EQ(Log.Runs, 1);
  // A drop-down factory makes drop-down buttons.
  TDropDownButtonFactory drop(nullptr, "Test|Drop", "Drop");
  std::unique_ptr<TControl> dropped(drop.CreateControl());
  EXPECT_NE(dynamic_cast<TDropDownButton*>(dropped.get()), nullptr);
}

TEST_F(CommandButtonsTest, CommandCheckBoxesAndRadioButtonsRunAndMirrorTheirCommand) {
  auto* box = new TCommandCheckBox(Form.get());
  box->SetParent(Form.get());
  box->SetBounds(10, 100, 120, 17);
  EXPECT_FALSE(box->ShouldBeEnabled());  // no command: disabled
  box->SetCommand(Command);
  EXPECT_TRUE(box->Enabled());
  EXPECT_EQ(box->Caption(), "&Run");
  EXPECT_EQ(box->Hint(), "Runs the test");
  // Lets the messages waiting after the new box was set up be handled before the mouse input is
  // sent.
  Application->ProcessMessages();
  Press(box, {5, 5});
  Release(box, {5, 5});
  EXPECT_EQ(Log.Runs, 1);
  EXPECT_EQ(Log.Sender, box);
  Command->SetChecked(true);
  // Asks the control by message rather than through GetChecked, so the state must have reached the
  // check box itself.
  EXPECT_EQ(box->Perform(BM_GETCHECK), LRESULT(BST_CHECKED));
  // Switched off it is disabled; in design mode it is enabled again.
  Command->SwitchOff();
  EXPECT_FALSE(box->Enabled());
  TCommandCheckBoxFactory factory(nullptr, "Test|Check", "Check", Command);
  TNoHook hook;
  // The command is still switched off here, so the box can be enabled only because design mode
  // overrides it. EndDesign then goes back to what the command says.
  factory.BeginDesign(box, TDesignHookEvent(&hook, &TNoHook::Take));
  EXPECT_TRUE(box->Enabled());
  factory.EndDesign(box);
  EXPECT_FALSE(box->Enabled());
  Command->SwitchOn();
  EXPECT_TRUE(box->Enabled());
  std::unique_ptr<TControl> made(factory.CreateControl());
  auto* madeBox = dynamic_cast<TCommandCheckBox*>(made.get());
  ASSERT_NE(madeBox, nullptr);
  EXPECT_EQ(madeBox->Command, Command);
  // The command was checked before this box existed, so binding has to copy the current state and
  // not just wait for the next change.
  EXPECT_TRUE(madeBox->GetChecked());

  auto* radio = new TCommandRadioButton(Form.get());
  radio->SetParent(Form.get());
  radio->SetBounds(10, 130, 120, 17);
  radio->SetCommand(Command);
  // Checked at once for the same reason: the command is still checked when it is bound.
  EXPECT_TRUE(radio->GetChecked());
  // The tab stop follows the check mark, so the Tab key lands on the chosen button of a group;
  // unchecking below takes it away again.
  EXPECT_TRUE(radio->TabStop());
  Command->SetChecked(false);
  EXPECT_FALSE(radio->GetChecked());
  EXPECT_FALSE(radio->TabStop());
  Command->SetEnabled(false);
  EXPECT_FALSE(radio->Enabled());
  Command->SetEnabled(true);
  Application->ProcessMessages();
  Press(radio, {5, 5});
  Release(radio, {5, 5});
  // The first run came from the check box above and the second from this button.
  EXPECT_EQ(Log.Runs, 2);
  EXPECT_EQ(Log.Sender, radio);
}

// Adds a private images folder to the command fixture, so that a test can write the picture a flat
// button looks up by name.
class FlatButtonTest : public CommandButtonsTest {
 protected:
  void SetUp() override {
    CommandButtonsTest::SetUp();
    // The process id keeps test programs that run at the same time out of each other's folder.
    Root = fs::temp_directory_path() / ("pictavo_flat_" + std::to_string(::getpid()));
    fs::create_directories(Root / "Resources");
    SavedImages = ImagesFolder;
    // The closing slash is part of the value.
    ImagesFolder = Root.string() + "/";
  }
  void TearDown() override {
    // The global is restored before the folder it pointed to is deleted, so it never names a
    // missing one.
    ImagesFolder = SavedImages;
    fs::remove_all(Root);
    CommandButtonsTest::TearDown();
  }
  fs::path Root;
  std::string SavedImages;
};

TEST_F(FlatButtonTest, CutsItsPictureIntoFourStatesAndShowsTheStateOne) {
  // Four 4 x 3 states in grey levels: the scheme recolours grey, so each
  // state is told apart by its place in the strip.
  TPixels strip(16, 3);
  for (int32_t i = 0; i < 4; ++i)
    strip.FillRect({i * 4, 0, i * 4 + 4, 3}, MakeRGBA(40 * i, 40 * i, 40 * i, 255));
  // Saved in capitals while the button asks for "plus" below, so the lookup must work whatever the
  // case, even on a file system that tells the two apart.
  strip.SaveToFile((Root / "Resources" / "PLUS.bmp").string());

  auto* button = new TFlatButton(Form.get());
  button->SetParent(Widget);
  button->SetBounds(100, 10, 20, 20);
  button->SetResourceName("plus");
  for (const auto& picture : button->StatePictures) {
    ASSERT_NE(picture, nullptr);
    // The strip is split evenly: 16 / 4 states = 4 pixels each, at the full height of 3.
    EXPECT_EQ(picture->Width, 4);
    EXPECT_EQ(picture->Height, 3);
  }
  // Compares the first and last states, grey 0 and grey 120 in the strip, which lie furthest apart
  // and so stay distinct after recolouring.
  EXPECT_NE(button->StatePictures[0]->GetPixel(0, 0), button->StatePictures[3]->GetPixel(0, 0));
  // Equal ignoring case: kept; another name without a file: no pictures.
  TPixels* first = button->StatePictures[0].get();
  button->SetResourceName("PLUS");
  // The same address shows that the pictures were not loaded again.
  EXPECT_EQ(button->StatePictures[0].get(), first);
  button->SetResourceName("..\\PLUS");
  // A changed name drops the old pictures even when nothing can replace them, so the button never
  // shows those of its former name.
  EXPECT_EQ(button->StatePictures[0], nullptr);

  // At design time the pictures are not loaded.
  TFlatButton designed(nullptr);
  // The flag has to be set before the name, because setting the name is what loads the pictures.
  designed.SetComponentStateFlag(csDesigning, true);
  designed.SetResourceName("PLUS");
  EXPECT_EQ(designed.StatePictures[0], nullptr);
}

TEST_F(FlatButtonTest, TheCaptionsAcceleratorClicksIt) {
  auto* button = new TFlatButton(Form.get());
  button->SetParent(Widget);
  button->SetCaption("&Add");
  button->OnClick = TNotifyEvent(&Log, &TRunLog::Clicked);
  // The lower-case letter matches the capital in "&Add". The result 1 reports the key as taken;
  // the 0 for 'x' below leaves it free for another control.
  EXPECT_EQ(button->Perform(CM_DIALOGCHAR, 'a'), LRESULT(1));
  EXPECT_EQ(Log.Clicks, 1);
  EXPECT_EQ(button->Perform(CM_DIALOGCHAR, 'x'), LRESULT(0));
  EXPECT_EQ(Log.Clicks, 1);
}

}  // namespace
