// A context menu held open on the screen with its sub-menu, for a look at
// the flat style (pictures, checks, a radio group, short-cut texts), also
// laid out in columns and read right to left. Runs only when
// PICTAVO_MENU_SHOW_SECONDS is set, under a real display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/help.h"
#include "foundation/texts/text_tables.h"
#include "platform/forms.h"
#include "platform/timer.h"
#include "raster/display_pixels.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/menu.h"
#include "widgets/menu_picture_cache.h"
#include "widgets/mouse_handler.h"
#include "widgets/popup_widget.h"

namespace {

// Shows a hand-built context menu on a real form and drives it with timed synthetic keys, so that
// it can be looked at for a chosen number of seconds. Each test reads that time from the
// environment and passes it to ShowMenu, which builds commands, pictures and items and queues its
// key presses in TSteps. The steps must be started before the menu pops up, because the popup call
// returns only once the menu has closed. The last two steps close it again. Nothing is asserted;
// the result is judged by eye.
constexpr TShortCut Code(int key, int modifiers) { return static_cast<TShortCut>(key | modifiers); }

// Small pictures of our own: a page, a folder, a disk and a magnifier.
std::unique_ptr<TPicturePixels> Picture(int kind) {
  auto p = std::make_unique<TPicturePixels>();
  p->SetSize(16, 16);
  p->Clear();
  const TRGBA ink{40, 40, 60, 255};
  // All shapes stay inside the 16 by 16 square, and what they leave uncovered keeps the cleared
  // background. Any kind other than 0, 1 or 2 gives the magnifier.
  switch (kind) {
    case 0:
      p->FillRect({3, 1, 13, 15}, TRGBA{255, 255, 255, 255});
      p->FrameRect({3, 1, 13, 15}, ink);
      // Three text lines, at y = 4, 7 and 10.
      for (int y = 4; y < 13; y += 3) p->FillRect({5, y, 11, y + 1}, TRGBA{90, 120, 200, 255});
      break;
    case 1:
      p->FillRect({1, 3, 7, 6}, TRGBA{230, 180, 40, 255});
      p->FillRect({1, 5, 15, 14}, TRGBA{250, 205, 70, 255});
      p->FrameRect({1, 5, 15, 14}, TRGBA{150, 110, 20, 255});
      break;
    case 2:
      p->FillRect({2, 2, 14, 14}, TRGBA{60, 90, 170, 255});
      p->FillRect({5, 2, 11, 7}, TRGBA{220, 220, 230, 255});
      p->FillRect({4, 9, 12, 14}, TRGBA{250, 250, 250, 255});
      break;
    default:
      p->FillEllipse(1, 1, 11, 11, TRGBA{120, 170, 230, 255}, true);
      p->DrawEllipse(1, 1, 11, 11, ink, true);
      p->DrawLine(10, 10, 14, 14, ink, true);
      p->DrawLine(10, 11, 13, 14, ink, true);
      p->FillRect({4, 5, 9, 7}, ink);
      p->FillRect({6, 3, 7, 9}, ink);
      break;
  }
  return p;
}

// One-shot timers paired with actions by index. The timers hold a pointer to this object, so it
// must stay in place and outlive them.
struct TSteps {
  std::vector<std::function<void()>> Steps;
  std::vector<std::unique_ptr<TTimer>> Timers;
  void At(uint32_t ms, std::function<void()> step) {
    auto timer = std::make_unique<TTimer>(nullptr);
    // Kept off until Start, so that all delays count from the same moment and not from when each
    // step was added.
    timer->SetEnabled(false);
    timer->SetInterval(ms);
    // The size before the push is the index this step is about to get.
    timer->Tag = static_cast<intptr_t>(Steps.size());
    timer->SetOnTimer(TNotifyEvent(this, &TSteps::Fire));
    Steps.push_back(std::move(step));
    Timers.push_back(std::move(timer));
  }
  void Start() {
    for (auto& t : Timers) t->SetEnabled(true);
  }
  void Fire(TObject* sender) {
    auto* timer = static_cast<TTimer*>(sender);
    // Switched off before the step runs, so each step fires once.
    timer->SetEnabled(false);
    Steps[static_cast<size_t>(timer->Tag)]();
  }
};

// Sends a press and release to the innermost popup. The press may open or close a level, so the
// list is read again and the release goes to whichever popup is innermost by then, or nowhere if
// none is left.
void Key(uint16_t key) {
  auto& popups = MouseHandler()->Popups;
  if (popups.empty()) return;
  SendSyntheticKey(popups.back(), true, key, {});
  if (!popups.empty()) SendSyntheticKey(popups.back(), false, key, {});
}

// Columns: the radio group starts a new column beside a bar, the Zoom
// sub-menu header another one without a bar. Right to left, the menu hangs
// left of its point and its sub-menu opens to the left.
void ShowMenu(const char* seconds, bool columns, bool rightToLeft = false) {
  InitializeTextTables();
  InitializeHelp();
  InitializeForms();
  InitializeAppearance();
  InitializeCommands();
  InitializeMenus();
  {
    // The inner block destroys the form, menu and timers before the Finalize calls below.
    TForm form(nullptr);
    form.SetBounds(0, 0, 640, 480);
    form.SetColor(clBtnFace);
    form.Show();
    // Items get plain pointers to these pictures. Declared before the menu, the vector is
    // destroyed after it.
    std::vector<std::unique_ptr<TPicturePixels>> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(Picture(i));
    auto command = [](const char* id, const char* caption, TCommandShortCutsArray keys) {
      return new TCommand(RootCommandCategory, id, caption, "", "", keys, {}, {});
    };
    TLocalMenu menu(nullptr);
    menu.BiDiMode = rightToLeft ? bdRightToLeft : bdLeftToRight;
    auto add = [&](TMenuItem* parent, TCommand* c, TPicturePixels* picture) {
      auto* item = TCommandMenuItem::CreateForCommand(c, picture);
      parent->Add(item);
      return item;
    };
    auto line = [&](TMenuItem* parent) {
      parent->Add(TCommandMenuItem::CreateWithCaption("-", nullptr, ""));
    };
    TMenuItem* root = menu.Items();
    add(root, command("File|New", "&New", {Code('N', scCtrl)}), pictures[0].get());
    add(root, command("File|Open", "&Open...", {Code('O', scCtrl)}), pictures[1].get());
    TCommand* save = command("File|Save", "&Save", {Code('S', scCtrl)});
    // Disabled to show the greyed look of an entry with a picture.
    save->SetEnabled(false);
    add(root, save, pictures[2].get());
    line(root);
    TCommand* grid = command("View|Grid", "Show &grid", {Code('G', scCtrl)});
    grid->SetChecked(true);
    add(root, grid, nullptr);
    add(root, command("View|Marks", "&Pixel marks", {}), nullptr);
    line(root);
    const char* sizes[] = {"&Small", "&Medium", "&Large"};
    for (int i = 0; i < 3; ++i) {
      // Shift+F5, Shift+F6 and Shift+F7 for i = 0, 1 and 2; only Medium is checked.
      TCommand* c = command(sizes[i], sizes[i], {Code(VK_F1 + 4 + i, scShift)});
      c->SetChecked(i == 1);
      TMenuItem* size = add(root, c, nullptr);
      size->RadioItem = true;
      if (columns && i == 0) size->Break = mbBarBreak;
    }
    line(root);
    auto* zoom = TCommandMenuItem::CreateWithCaption("&Zoom", nullptr, "");
    if (columns) zoom->Break = mbBreak;
    root->Add(zoom);
    add(zoom, command("Zoom|In", "Zoom &in", {VK_ADD}), pictures[3].get());
    add(zoom, command("Zoom|Out", "Zoom &out", {VK_SUBTRACT}), nullptr);
    add(zoom, command("Zoom|Actual", "&Actual size", {Code('1', scCtrl)}), nullptr);
    line(root);
    add(root, command("File|Exit", "E&xit", {Code(VK_F1 + 3, scAlt)}), nullptr);

    TSteps steps;
    // Times are milliseconds from Start: the nine Downs fall at 460 to 940, the sub-menu opens at
    // 1040 and its second entry is selected at 1140.
    uint32_t t = 400;
    // Separators are passed over but the disabled Save counts as a stop, so Zoom is the ninth.
    // Adding or removing an entry above it changes this count.
    for (int i = 0; i < 9; ++i) steps.At(t += 60, [] { Key(VK_DOWN); });  // to Zoom
    steps.At(t += 100, [rightToLeft] { Key(rightToLeft ? VK_LEFT : VK_RIGHT); });
    steps.At(t += 100, [] { Key(VK_DOWN); });
    // With "5" the first Escape comes at 6140 and the second at 6240. Text that is not a number
    // gives 0, so there is no hold.
    uint32_t hold = static_cast<uint32_t>(std::atoi(seconds)) * 1000;
    // One Escape closes only the sub-menu; the second closes the menu and lets PopupEx return.
    steps.At(t += hold, [] { Key(VK_ESCAPE); });
    steps.At(t += 100, [] { Key(VK_ESCAPE); });
    steps.Start();
    // Right to left, the point moves to x = 520 to leave room on its left for the menu and
    // sub-menu.
    menu.PopupEx(rightToLeft ? 520 : 120, 80, 0, TRect{});
  }
  FinalizeMenus();
  FinalizeCommands();
  FinalizeHelp();
}

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
TEST(DISABLED_MenuShot, HoldsAContextMenuOpenWithItsSubMenu) {
  const char* seconds = std::getenv("PICTAVO_MENU_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_MENU_SHOW_SECONDS to hold the menu on the screen";
  ShowMenu(seconds, false);
}

TEST(DISABLED_MenuShot, HoldsAMenuInColumnsOpen) {
  const char* seconds = std::getenv("PICTAVO_MENU_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_MENU_SHOW_SECONDS to hold the menu on the screen";
  ShowMenu(seconds, true);
}

TEST(DISABLED_MenuShot, HoldsARightToLeftMenuOpen) {
  const char* seconds = std::getenv("PICTAVO_MENU_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_MENU_SHOW_SECONDS to hold the menu on the screen";
  ShowMenu(seconds, false, true);
}

}  // namespace
