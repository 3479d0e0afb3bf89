#pragma once
// Menus as the class library has them: menu items in a tree with captions,
// states, short-cuts and click events, drawn by their owners through
// MeasureItem and AdvancedDrawItem; the main and popup menu components; and
// the menu handle, the list of entries a shown menu displays, filled from an
// item's children. The widgets layer shows menu handles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bidi_mode.h"
#include "platform/components.h"
#include "platform/keys.h"
#include "platform/method.h"
#include "platform/owner_draw_state.h"
#include "platform/types.h"

class TCanvas;
class TMenu;
class TMenuItem;

// Caption without its "&" accelerator markers; "&&" stands for one "&".
std::string StripHotkey(const std::string& caption);
// The accelerator character of a caption (the one after a single "&"),
// upper-cased for ASCII letters; 0 when none.
uint32_t GetHotkey(const std::string& caption);
// True when Character (either case) is the caption's accelerator.
bool IsAccel(uint32_t character, const std::string& caption);

// Entry types and states of a menu handle.
enum : uint32_t {
  MFT_STRING = 0x0000,
  MFT_MENUBARBREAK = 0x0020,
  MFT_MENUBREAK = 0x0040,
  MFT_OWNERDRAW = 0x0100,
  MFT_RADIOCHECK = 0x0200,
  MFT_SEPARATOR = 0x0800,
  MFT_RIGHTORDER = 0x2000,
  MFT_RIGHTJUSTIFY = 0x4000,
};
enum : uint32_t { MFS_ENABLED = 0x0000, MFS_GRAYED = 0x0003, MFS_CHECKED = 0x0008, MFS_DEFAULT = 0x1000 };

// Flags of a shown popup menu: alignment to the point, the side it avoids
// the exclusion rectangle on, the button that chooses, and whether the
// chosen id is answered.
enum : uint32_t {
  TPM_LEFTALIGN = 0x0000,
  TPM_CENTERALIGN = 0x0004,
  TPM_RIGHTALIGN = 0x0008,
  TPM_TOPALIGN = 0x0000,
  TPM_VCENTERALIGN = 0x0010,
  TPM_BOTTOMALIGN = 0x0020,
  TPM_HORIZONTAL = 0x0000,
  TPM_VERTICAL = 0x0040,
  TPM_LEFTBUTTON = 0x0000,
  TPM_RIGHTBUTTON = 0x0002,
  TPM_RETURNCMD = 0x0100,
};
struct TTPMParams {
  TRect rcExclude;
};

struct TMenuHandle;
using HMENU = TMenuHandle*;

struct TMenuEntry {
  uint32_t Type = MFT_STRING;
  uint32_t State = MFS_ENABLED;
  uint32_t Id = 0;
  HMENU SubMenu = nullptr;
  std::string Text;
  TMenuItem* Item = nullptr;  // the item that measures and draws an owner-drawn entry
};

struct TMenuHandle {
  std::vector<TMenuEntry> Entries;
};

enum TMenuBreak : uint8_t { mbNone, mbBreak, mbBarBreak };
// Whether the items of a menu level get accelerators of their own: each item
// without one takes the first free letter or digit of its caption and a
// doubled one is given up; manual leaves captions alone; an item set to
// parent follows its parent item, a top item its menu.
enum TMenuAutoFlag : uint8_t { maAutomatic, maManual, maParent };
enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };
enum TTrackButton : uint8_t { tbRightButton, tbLeftButton };

// (Sender, Canvas, Width, Height): sizes an owner-drawn item; Width and
// Height come in with the default size.
using TMenuMeasureItemEvent = TMethodPointer<void(TObject*, TCanvas*, int32_t&, int32_t&)>;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  // Frees the children and leaves the parent.
  ~TMenuItem() override;

  std::string Caption;
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  bool RadioItem = false;
  bool Default = false;
  TMenuBreak Break = mbNone;
  TMenuAutoFlag AutoHotkeys = maParent;
  TShortCut ShortCut = 0;
  int32_t HelpContext = 0;
  std::string Hint;
  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;

  // The identifier a shown menu answers for this item; unique in the process.
  uint32_t CommandId() const { return FCommandId; }
  bool IsLine() const { return Caption == "-"; }

  TMenuItem* Parent() const { return FParent; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TMenuItem* Items(int32_t index) const { return FItems[static_cast<size_t>(index)]; }
  int32_t IndexOf(const TMenuItem* item) const;
  // Takes Item from its old parent.
  void Add(TMenuItem* item);
  void Insert(int32_t index, TMenuItem* item);
  void Remove(TMenuItem* item);
  // Frees every child.
  void Clear();
  // The item with this identifier in the tree under (and including) this one.
  TMenuItem* Find(uint32_t commandId);
  // The menu whose tree holds the item, and the parent item (or, for a
  // top-level item, the menu).
  TMenu* GetParentMenu() const;
  TComponent* GetParentComponent() const;

  // Hides leading, trailing and doubled separators among the visible
  // children for the next build of the handle; their Visible is left alone.
  void RethinkLines();
  // Whether this item's caption takes an automatic accelerator.
  bool IsAutoHotkeys() const;
  // Gives the visible children (and theirs, level by level) accelerators of
  // their own: those that have a free one keep it, the others that are
  // automatic take the first free character of their caption.
  void RethinkHotkeys();
  // The menu holding the item reads right to left.
  bool IsRightToLeft() const;
  // Visible and not a redundant separator.
  bool Shown() const { return Visible && !FLineHidden; }
  // The handle of the children's entries (filled by the widgets' menu code).
  HMENU Handle();

  virtual void Click();
  // The default size, then OnMeasureItem.
  virtual void MeasureItem(TCanvas* canvas, int32_t& width, int32_t& height);
  // The plain look: highlight when selected, caption and short-cut text.
  virtual void AdvancedDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool topLevel);

 protected:
  std::string ClassName() const override { return "TMenuItem"; }

 private:
  friend class TMenu;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item of a menu
  uint32_t FCommandId;
  bool FLineHidden = false;
  std::unique_ptr<TMenuHandle> FHandle;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  TBiDiMode BiDiMode = bdLeftToRight;
  // maParent counts as automatic here.
  TMenuAutoFlag AutoHotkeys = maAutomatic;

  // The root item whose children are the menu's top-level items.
  TMenuItem* Items() const { return FItems; }
  bool OwnerDraw = false;
  // Base: clicks the first enabled, visible item bound to the key.
  virtual bool IsShortCut(TWMKey& message);
  TMenuItem* FindItem(uint32_t commandId) { return FItems->Find(commandId); }

 protected:
  std::string ClassName() const override { return "TMenu"; }

 private:
  TMenuItem* FItems;
};

// The main form's menu.
class TCustomMainMenu : public TMenu {
 public:
  explicit TCustomMainMenu(TComponent* owner) : TMenu(owner) {}

 protected:
  std::string ClassName() const override { return "TCustomMainMenu"; }
};

// A context menu: shown at a screen point for the component it was opened on.
class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}

  TComponent* PopupComponent = nullptr;
  TPopupAlignment Alignment = paLeft;
  TTrackButton TrackButton = tbRightButton;
  TNotifyEvent OnPopup;

  // Shows the menu at (X, Y) (screen) and returns when it closed.
  virtual void Popup(int32_t x, int32_t y) = 0;

 protected:
  std::string ClassName() const override { return "TPopupMenu"; }
};
