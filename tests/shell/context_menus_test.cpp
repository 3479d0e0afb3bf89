// The context menus: their items in order with their pictures, what stays
// hidden, and the control a menu was opened for deciding what its commands
// act on. With PICTAVO_CONTEXT_MENU_SHOT set (under a real display) the image
// strip's menu is held open for that many seconds for a screenshot.
#include "shell/context_menus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/preview_task.h"
#include "canvas/selection_task.h"
#include "dialog_fixture.h"
#include "document/document_clipboard.h"
#include "file_edit_fixture.h"
#include "foundation/clipboard.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "platform/timer.h"
#include "shell/commands.h"
#include "shell/menu_pictures.h"
#include "widgets/command.h"
#include "widgets/mouse_handler.h"
#include "widgets/popup_widget.h"

namespace {

using file_edit_test::ProgramTest;

// The ids of an item list, "-" for a separator, "[caption]" for a header.
std::vector<std::string> Layout(const TMenuItem* parent) {
  // Walks only the direct children of the parent. A sub-menu shows up as its bracketed caption and
  // needs its own call with the header as parent.
  std::vector<std::string> ids;
  for (int32_t i = 0; i < parent->Count(); ++i) {
    auto* item = dynamic_cast<TCommandMenuItem*>(parent->Items(i));
    // The order of the tests decides the entry: a command wins, then a line, then an item with
    // children. A header without children, or an item whose command is missing, comes out as "?"
    // and so fails any comparison below.
    if (item->Command)
      ids.push_back(item->Command->Id);
    else if (item->IsLine())
      ids.push_back("-");
    else if (item->Count() > 0)
      ids.push_back("[" + item->Caption + "]");
    else
      ids.push_back("?");
  }
  return ids;
}

// Adds nothing to the fixture. It gives the tests a suite name, and the alias near the end reuses
// it under a second one.
class ContextMenusTest : public ProgramTest {};

TEST_F(ContextMenusTest, TheOrganiserMenusListTheirItemsInOrder) {
  // Shared by the frame and phase menus, whose edit sub-menus must stay identical. The image menu
  // has a shorter one, checked separately.
  const std::vector<std::string> edit = {"Edit|Cut",         "Edit|Copy",   "Edit|PasteBefore",
                                         "Edit|PasteAfter",  "-",           "Edit|InsertBefore",
                                         "Edit|InsertAfter", "Edit|Delete", "Edit|SelectAll"};
  const std::vector<std::string> animation = {
      "Animation|SetDelay", "Animation|SetHotSpot", "Animation|SetMinimize", "-",
      "Animation|Blend",    "Animation|Generate",   "Animation|Reverse",     "Animation|Transform"};
  EXPECT_EQ(Layout(FrameLocalMenu->Items()),
            (std::vector<std::string>{"Frames|ConvertToPhases", "-", "[&Edit]", "[&Animation]"}));
  EXPECT_EQ(Layout(FrameLocalMenu->Edit.Header), edit);
  EXPECT_EQ(Layout(FrameLocalMenu->Animation.Header), animation);
  EXPECT_EQ(Layout(PhaseLocalMenu->Items()),
            (std::vector<std::string>{"Phases|Loop", "Phases|IsHeading", "Phases|ZeroAngle", "-",
                                      "Phases|ConvertToFrames", "-", "[&Edit]", "[&Animation]"}));
  EXPECT_EQ(Layout(PhaseLocalMenu->Edit.Header), edit);
  EXPECT_EQ(Layout(ImageLocalMenu->Items()),
            (std::vector<std::string>{"File|New", "File|Open", "File|Save", "File|SaveAs", "File|Close", "-",
                                      "[&Edit]", "[&Animation]"}));
  EXPECT_EQ(
      Layout(ImageLocalMenu->Edit.Header),
      (std::vector<std::string>{"Edit|Copy", "Edit|PasteBefore", "Edit|PasteAfter", "-", "Edit|SelectAll"}));
  // Pictures where the menus name one.
  EXPECT_EQ(FrameLocalMenu->Edit.Cut->Picture, MenuPicture("Edit\\Cut.dib"));
  // Both sides are handles, so this holds only while MenuPicture returns the same object for the
  // same name on repeated calls.
  EXPECT_EQ(FrameLocalMenu->Edit.PasteAfter->Picture, MenuPicture("Edit\\Paste.dib"));
  EXPECT_EQ(FrameLocalMenu->Edit.PasteBefore->Picture, nullptr);
  EXPECT_EQ(ImageLocalMenu->Open->Picture, MenuPicture("File\\Open.dib"));
  EXPECT_NE(FrameLocalMenu->HelpContext, 0);
}

TEST_F(ContextMenusTest, TheToolMenusListTheirItemsInOrder) {
  EXPECT_EQ(Layout(SelectionLocalMenu->Items()),
            (std::vector<std::string>{"Selection|Define", "Selection|Load", "Selection|Save",
                                      "Selection|Transparent", "-", "Selection|Modify|Restore",
                                      "Selection|Modify|Resize", "Selection|Modify|Rotate",
                                      "Selection|Modify|Skew", "[&Transform]", "-", "Selection|Nib",
                                      "[&Background]", "Selection|AddAsFrame"}));
  EXPECT_EQ(Layout(SelectionLocalMenu->TransformHeader),
            (std::vector<std::string>{"Selection|Transform|FlipHorz", "Selection|Transform|FlipVert", "-",
                                      "Selection|Transform|Stretch50", "Selection|Transform|Expand200", "-",
                                      "Selection|Transform|Rotate90", "Selection|Transform|Rotate180",
                                      "Selection|Transform|Rotate270"}));
  EXPECT_EQ(Layout(StampLocalMenu->Items()),
            (std::vector<std::string>{"Stamp|Stamp", "-", "Stamp|Selection", "[&Background]"}));
  EXPECT_EQ(Layout(ZoomLocalMenu->Items()),
            (std::vector<std::string>{"Zoom|50", "-", "Zoom|Normal", "-", "Zoom|200", "Zoom|400", "Zoom|800",
                                      "Zoom|1600"}));
  EXPECT_EQ(Layout(BrushLocalMenu->Items()),
            (std::vector<std::string>{"Brush|WaxCrayon", "Brush|Quorin", "Brush|FeltBrush", "Brush|Felt",
                                      "Brush|Pencil", "Brush|WaterColor", "Brush|ColorTubs", "Brush|Acrylic",
                                      "Brush|OilPastel", "Brush|Chalk", "Brush|Charcoal", "Brush|Spray"}));
  EXPECT_EQ(BrushLocalMenu->WaxCrayon->Picture, MenuPicture("Paint\\Crayon.dib"));
  EXPECT_EQ(Layout(ColorLocalMenu->Items()),
            (std::vector<std::string>{"Color|HSV", "Color|RGB", "Color|Palette"}));
  EXPECT_TRUE(ColorLocalMenu->RGB->RadioItem);
  EXPECT_EQ(
      Layout(TransparencyLocalMenu->Items()),
      (std::vector<std::string>{"Transparency|0", "Transparency|25", "Transparency|50", "Transparency|75"}));
  EXPECT_EQ(Layout(OnionSkinLocalMenu->Items()),
            (std::vector<std::string>{"OnionSkin|Prev", "OnionSkin|PrevTwo", "OnionSkin|Next"}));
  EXPECT_EQ(Layout(PreviewLocalMenu->Items()),
            (std::vector<std::string>{"Play|Background|Color", "Play|Background|Picture"}));
  EXPECT_EQ(OnionSkinLocalMenu->HelpContext, 0);
  // The drawing area's tools carry their menus.
  EXPECT_EQ(dynamic_cast<TSelectionTask*>(SelectionTask)->PopupMenu, SelectionLocalMenu);
  EXPECT_EQ(dynamic_cast<TPreviewTask*>(PreviewTask)->PopupMenu, PreviewLocalMenu);
}

TEST_F(ContextMenusTest, ItemsOfMissingOrSwitchedOffCommandsHideAndTakeAnEmptyHeaderWithThem) {
  // An optional command that was not registered leaves its item bare and hidden.
  TCommand* saved = CommandSet->FramesConvertToPhases;
  // The pointer is cleared before the menu is built, because an item gets its command during
  // construction. The existing FrameLocalMenu is already bound and would not show the effect, so a
  // fresh local menu is used.
  CommandSet->FramesConvertToPhases = nullptr;
  {
    TFrameLocalMenu menu;
    UpdateMenuVisibility(&menu);
    EXPECT_EQ(menu.ConvertToPhases->Command, nullptr);
    EXPECT_FALSE(menu.ConvertToPhases->Visible);
    EXPECT_TRUE(menu.Edit.Header->Visible);
  }
  // The command set is shared by the whole program, so the pointer must go back. Failed EXPECT
  // checks do not return from the test, so this line is still reached after one.
  CommandSet->FramesConvertToPhases = saved;
  // Every command of the edit sub-menu off: its header hides, its separator stays.
  TEditSubMenu& edit = FrameLocalMenu->Edit;
  // Collected from the items themselves, so exactly the commands this sub-menu shows are switched,
  // whatever the command set calls them.
  std::vector<TCommand*> commands;
  for (TCommandMenuItem* item : {edit.Cut, edit.Copy, edit.PasteBefore, edit.PasteAfter, edit.InsertBefore,
                                 edit.InsertAfter, edit.Delete, edit.SelectAll})
    commands.push_back(item->Command);
  // UpdateMenuVisibility is not called here: switching a command must by itself carry through to
  // the item and on to the header.
  for (TCommand* command : commands) command->SwitchOff();
  EXPECT_FALSE(edit.Header->Visible);
  EXPECT_TRUE(edit.Separator->Visible);
  EXPECT_TRUE(FrameLocalMenu->Animation.Header->Visible);
  // One visible item is enough to bring the header back: Cut is on while the other seven are still
  // off.
  commands.front()->SwitchOn();
  EXPECT_TRUE(edit.Header->Visible);
  // The phase menu lists the same edit commands, so they are all left switched on for whatever
  // runs next.
  for (TCommand* command : commands) command->SwitchOn();
}

// Runs Action inside the menu's own loop, then closes whatever is still open.
void WhileShown(TLocalMenu* menu, TComponent* component, std::function<void()> action) {
  dialog_test::TLater later;
  // Posted before the menu opens, because PopupEx does not return while the menu is up. The
  // callback runs from the menu's loop, and closing the popups there is what lets PopupEx return.
  later.Post([&] {
    action();
    for (TPopupWidget* popup : MouseHandler()->Popups) popup->ClosePopup();
  });
  // Set before opening, since the commands look up their component while the menu is shown.
  menu->PopupComponent = component;
  // By the time this returns the action has run, so callers can read the locals it filled in.
  // Capturing by reference is fine for the same reason.
  menu->PopupEx(100, 100, 0, TRect{});
}

TEST_F(ContextMenusTest, ThePhaseMenusCopyTakesPhasesWhereverTheFocusIs) {
  Documents({3}, 2);
  Images->SetPhaseSelection({0, 2, 0});
  // Emptied first, so that an image format found afterwards can only come from the click on Copy.
  Clipboard->Clear();
  // The focus goes to the frame strip while the menu is opened for the phase strip. A command that
  // went by focus would pick the wrong strip.
  FrameStrip->SetParent(Form);
  FrameStrip->SetVisible(true);
  if (FrameStrip->CanFocus()) FrameStrip->SetFocus();
  TComponent* during = nullptr;
  WhileShown(PhaseLocalMenu, PhaseStrip, [&] {
    // Read while the menu is open, because the component is gone once it closes, as the last check
    // confirms.
    during = CommandSet->EditCopy->Component();
    PhaseLocalMenu->Edit.Copy->Click();
  });
  EXPECT_EQ(during, PhaseStrip);
  EXPECT_TRUE(Clipboard->HasFormat(ImageClipboardFormat));
  EXPECT_EQ(CommandSet->EditCopy->Component(), nullptr);
}

TEST_F(ContextMenusTest, ARightClickOpensTheStripsAndTheAreasMenus) {
  Documents({1});
  int opened = 0;
  TComponent* component = nullptr;
  // The strip opens its menu where the button was let go.
  Form->Show();
  ImageStrip->SetParent(Form);
  ImageStrip->SetBounds(0, 0, 300, 24);
  ImageStrip->SetVisible(true);
  ImageStrip->SetPopupMenu(ImageLocalMenu);
  // Handles the pending messages before the callback is posted, so this call cannot run the
  // callback while no menu is open.
  Application->ProcessMessages();
  dialog_test::TLater later;
  later.Post([&] {
    ++opened;
    component = ImageLocalMenu->PopupComponent;
    for (TPopupWidget* popup : MouseHandler()->Popups) popup->ClosePopup();
  });
  SendSyntheticMouse(ImageStrip, smDown, TPoint{5, 5}, mbRight);
  // Letting go opens the menu and stays in its loop until the callback closes it, so the count can
  // be checked directly afterwards.
  SendSyntheticMouse(ImageStrip, smUp, TPoint{5, 5}, mbRight);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(component, ImageStrip);
  // The selection tool gives the drawing area its menu.
  Area->SetTask(SelectionTask);
  EXPECT_EQ(Area->PopupMenu(), SelectionLocalMenu);
  later.Post([&] {
    ++opened;
    component = SelectionLocalMenu->PopupComponent;
    for (TPopupWidget* popup : MouseHandler()->Popups) popup->ClosePopup();
  });
  SendSyntheticMouse(Area, smDown, TPoint{20, 20}, mbRight);
  SendSyntheticMouse(Area, smUp, TPoint{20, 20}, mbRight);
  // The counter runs on from the first menu, so two means that each right click opened one menu.
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(component, Area);
}

TEST_F(ContextMenusTest, AStampDroppedWithTheRightButtonAsksWhatToDoWithIt) {
  Documents({1});
  TComponent* menuDuring = nullptr;
  TComponent* componentDuring = nullptr;
  dialog_test::TLater later;
  // The area's menu and the command's component are sampled inside the loop, as the area has the
  // stamp menu only while it is open.
  later.Post([&] {
    menuDuring = Area->PopupMenu();
    // The stamp command may be unregistered. The component then stays null, and its check below is
    // skipped.
    componentDuring = CommandSet->StampStamp ? CommandSet->StampStamp->Component() : nullptr;
    for (TPopupWidget* popup : MouseHandler()->Popups) popup->ClosePopup();
  });
  PopupStampMenu(TRect{1, 2, 30, 40}, TPoint{200, 200});
  // The drop rectangle outlives the menu, so it can still be read after the call.
  EXPECT_EQ(CommandSet->StampDropRect, (TRect{1, 2, 30, 40}));
  EXPECT_EQ(menuDuring, StampLocalMenu);
  if (CommandSet->StampStamp) {
    EXPECT_EQ(componentDuring, Area);
  }
  EXPECT_EQ(Area->PopupMenu(), nullptr);
}

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_ContextMenuShot = ContextMenusTest;

// GoogleTest leaves out suites whose name starts with DISABLED_ unless told to run them too. Even
// then the environment variable is needed, otherwise the test skips itself.
TEST_F(DISABLED_ContextMenuShot, ImageStripMenuOnScreen) {
  const char* seconds = std::getenv("PICTAVO_CONTEXT_MENU_SHOT");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_CONTEXT_MENU_SHOT to hold the menu open";
  Documents({1, 1, 1});
  Images->RenumberTitles("");
  Images->SetImageSelection({1, 1, 1});
  Form->SetBounds(40, 40, 640, 420);
  Form->Show();
  ImageStrip->SetParent(Form);
  ImageStrip->SetBounds(0, 0, 400, 24);
  ImageStrip->SetVisible(true);
  ImageStrip->SetPopupMenu(ImageLocalMenu);
  Application->ProcessMessages();
  // Half a second in, the edit sub-menu opens; the menu closes after Seconds.
  struct TDriver {
    // Counts only ticks that found an open popup, so the key sequence starts with the menu,
    // however long that takes to appear.
    int Step = 0;
    void Tick(TObject*) {
      auto& popups = MouseHandler()->Popups;
      // The last popup in the list is the innermost one, so keys go to the sub-menu once it is
      // open.
      auto* innermost = popups.empty() ? nullptr : dynamic_cast<TWinControl*>(popups.back());
      if (!innermost) return;
      ++Step;
      // Six presses of Down pass New, Open, Save, SaveAs and Close and land on the edit header,
      // the separator not being a stop. The seventh tick opens it with Right, and later ticks send
      // nothing. At 80 ms a tick that is about 560 ms. Adding or hiding an item above the header
      // changes the count.
      if (Step <= 6) {
        SendSyntheticKey(innermost, true, VK_DOWN, {});
      } else if (Step == 7) {
        SendSyntheticKey(innermost, true, VK_RIGHT, {});
      }
    }
    void Close(TObject*) {
      for (TPopupWidget* popup : MouseHandler()->Popups) popup->ClosePopup();
    }
  } driver;
  // Both timers are declared after the driver they call, so they are destroyed before it.
  TTimer keys(nullptr);
  keys.SetInterval(80);
  keys.SetOnTimer(TNotifyEvent(&driver, &TDriver::Tick));
  keys.SetEnabled(true);
  TTimer close(nullptr);
  // The variable holds whole seconds and the timer takes milliseconds: "5" gives 5000.
  close.SetInterval(uint32_t(std::atoi(seconds)) * 1000);
  close.SetOnTimer(TNotifyEvent(&driver, &TDriver::Close));
  // Both timers must be running before PopupEx, which keeps control until Close has shut the
  // popups.
  close.SetEnabled(true);
  // PopupEx takes screen coordinates, so the point, halfway down the 24 pixel high strip, is
  // converted first.
  const TPoint at = ImageStrip->ClientToScreen(TPoint{150, 12});
  ImageLocalMenu->PopupComponent = ImageStrip;
  ImageLocalMenu->PopupEx(at.X, at.Y, 0, TRect{});
}

}  // namespace
