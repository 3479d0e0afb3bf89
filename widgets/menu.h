#pragma once
// Command menus: menu items bound to commands that follow every change of
// their command and run it when clicked, all drawn in one flat look (a
// gradient gutter with the picture or check mark, the caption and the
// right-aligned short-cut text); the main menu and the context menu, which
// binds its commands to the component it was opened on while it is shown.
// Neither menu answers short-cut keys: those go through the command list.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/menus.h"

class TCommand;
class TControl;
class TPicturePixels;

class TCommandMenuItem : public TMenuItem {
 public:
  explicit TCommandMenuItem(TComponent* owner);
  ~TCommandMenuItem() override;
  // An item without owner bound to Command, with that picture (not owned).
  static TCommandMenuItem* CreateForCommand(TCommand* command, TPicturePixels* picture);
  // An item without command: a sub-menu header, or a separator for "-".
  static TCommandMenuItem* CreateWithCaption(const std::string& caption, TPicturePixels* picture,
                                             const std::string& helpTopic);

  TCommand* Command = nullptr;
  TPicturePixels* Picture = nullptr;

  // The handler of the shared command notifier: re-reads the own command.
  virtual void CommandChanged(TObject* sender, int32_t flags);
  // Binds the item (nil unbinds) and copies the command's state.
  virtual void SetCommand(TCommand* command);

  void AddItems(std::initializer_list<TCommandMenuItem*> items);
  void ClearItems() { Clear(); }

  void AdvancedDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool topLevel) override;
  // Executes the command (with the item as sender), then OnClick.
  void Click() override;

 protected:
  std::string ClassName() const override { return "TCommandMenuItem"; }

 private:
  void MeasureItemHandler(TObject* sender, TCanvas* canvas, int32_t& width, int32_t& height);
  void DrawTopLevel(TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
  void DrawPopupItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
};

class TMainMenu : public TCustomMainMenu {
 public:
  explicit TMainMenu(TComponent* owner);
  bool IsShortCut(TWMKey& message) override;

 protected:
  std::string ClassName() const override { return "TMainMenu"; }
};

class TLocalMenu : public TPopupMenu {
 public:
  explicit TLocalMenu(TComponent* owner);
  bool IsShortCut(TWMKey& message) override;
  void Popup(int32_t x, int32_t y) override;
  // AlignIndex 0: at the point; 1: beside ExcludeRect horizontally; 2:
  // vertically. The chosen item's click runs before the commands are unbound.
  void PopupEx(int32_t x, int32_t y, int32_t alignIndex, const TRect& excludeRect);
  // Once an item is chosen and the menu has closed, before its click runs.
  TNotifyEvent OnChosen;
  // The page F1 shows on an entry that has none of its own (0: none).
  int32_t HelpContext = 0;

 protected:
  std::string ClassName() const override { return "TLocalMenu"; }
};

// Opens Control's popup menu at its client point (X, Y) for the control (the
// menu's PopupComponent while it is up); false when it has none. Our right
// clicks send no context-menu message, so controls call this on the right
// button's release.
bool PopupControlMenu(TControl* control, int32_t x, int32_t y);

// Visibility of command items: a command item shows when its command is on,
// visible and has a caption, or when a command child shows; an item without
// command when it is visible, has a caption and a click handler (or a child
// that shows); a visible separator stays visible but does not count.
bool UpdateItemVisibility(TMenuItem* item);
void UpdateMenuVisibility(TMenu* menu);
void UpdateMainMenuVisibility(TMenu* menu);
// Every command item's command under Item gets SetComponent(Component).
void BindItemComponent(TMenuItem* item, TComponent* component);
// Refills Menu from Item's children (their own handles first), skipping
// hidden ones.
void BuildPopupMenu(HMENU menu, TMenuItem* item, bool rightToLeft);
