#pragma once
// The program's global menu as a bar that sits in any tool box, docked or
// floating, horizontal or vertical (captions turned a quarter). Clicking a
// button, Alt with a button's accelerator letter, or Alt alone enters menu
// mode, in which the bar behaves as a menu bar: the current button's
// drop-down opens beside it, the mouse moving over another button switches
// drop-downs, Left and Right move between buttons, Enter, Up and Down open,
// Esc and Alt leave. Between drop-downs the bar runs its own message loop;
// while one is open it follows the drop-down's messages.
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "widgets/gadgets.h"
#include "widgets/widget.h"

class TMenu;
class TMenuItem;
class TLocalMenu;
class TMenuBar;

// One top-level item of the bar's menu.
class TMenuBarButton : public TGadget {
 public:
  explicit TMenuBarButton(TComponent* owner);
  static const TControlClass Class;

  // The top-level item it stands for (not owned).
  TMenuItem* Item = nullptr;

  void Paint(TPixels* pixels) override;
  void MouseEnter() override;
  void MouseLeave() override;

 protected:
  std::string ClassName() const override { return "TMenuBarButton"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  TMenuBar* Bar() const;
};

// What a button asks of its bar.
enum TMenuBarAction : uint8_t { mbaRelease = 0, mbaHighlight = 1, mbaOpen = 2 };

class TMenuBar : public TWidget {
 public:
  explicit TMenuBar(TComponent* owner);
  static const TControlClass Class;
  ~TMenuBar() override;

  // The global menu (not owned).
  TMenu* Menu = nullptr;
  // The buttons in menu order (owned as components by the bar).
  std::vector<TMenuBarButton*> Buttons;
  TMenuBarButton* Current = nullptr;
  // Shows the drop-downs; made on first use.
  std::unique_ptr<TLocalMenu> Popup;
  // Menu mode was entered with the mouse and no key has been used since.
  bool MouseMode = false;
  bool InMenuMode = false;
  // The TAlign value the last Measure found (0 none, 1 top, 2 bottom, 3 left, 4 right).
  uint8_t Orientation = 0;
  int32_t PrefWidth = 0;
  int32_t PrefHeight = 0;

  // One button per top-level item of Menu (nothing for the same menu or in
  // menu mode), then Measure.
  void SetMenu(TMenu* menu);
  // After the menu's visibility changed; while a drop-down is open it only
  // notes that the buttons need it once the drop-down has closed.
  void UpdateButtons();
  void LeaveMenuMode();
  // The buttons underline their accelerators: while Alt is held, and in
  // menu mode once the keyboard is used.
  bool ShowsAccelerators() const;
  void SetCurrent(TMenuBarButton* button);
  // The first enabled, visible button with that accelerator; nil when none.
  TMenuBarButton* FindAccelerator(uint32_t character) const;
  uint8_t GetOrientation() const;
  void Measure();
  // Enters menu mode with Button opened (nil: the first highlighted) and
  // runs its message loop until menu mode ends.
  void RunMenuMode(TMenuBarButton* button, bool byMouse);
  // A button's request, now; a button that is not one of this bar's is ignored.
  void ButtonAction(TMenuBarButton* button, TMenuBarAction action);
  // The same, queued for the message loop.
  void PostButtonAction(TMenuBarButton* button, TMenuBarAction action);

  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void PaintBackground(TPixels* pixels) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TMenuBar"; }

 private:
  friend struct TMenuBarTracking;
  bool Owns(const TMenuBarButton* button) const;
  // A key was used in menu mode: mouse mode ends and the letters show.
  void KeyboardUsed();
  void OpenDropDown(TMenuBarButton* button);
  // Gives the open drop-down's entries back to their item and ends its tracking.
  void EndDropDown();
  void DropDownChosen(TObject* sender);
  void ClearButtons();
  void LoopMessage(TMsg& msg, bool& handled);
  bool TrackMessage(TMsg& msg);
  std::deque<std::pair<TMenuBarButton*, TMenuBarAction>> FQueued;
  // The item whose entries the open drop-down holds for now.
  TMenuItem* FDropDownItem = nullptr;
  std::vector<TMenuItem*> FDropDownChildren;
};

// Every live bar, in creation order; made by InitializeMenuBars (or the
// first bar), freed by FinalizeMenuBars.
extern std::vector<TMenuBar*>* MenuBars;
// Also installs the keyboard's way into the bars (Alt alone, Alt+letter).
void InitializeMenuBars();
void FinalizeMenuBars();

// True while a bar's drop-down is open.
bool MenuBarTracking();

// Whether a control is a tool box and of which kind (0 horizontal, 1
// vertical): by default any TToolBox; a test may stand in its own boxes.
using TToolBoxKindQuery = bool (*)(const TControl* control, int32_t& kind);
extern TToolBoxKindQuery ToolBoxKindOf;
