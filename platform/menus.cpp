/*
 * Keeps menus as trees of items that own their children, and works out accelerators, separators,
 * sizes and the plain look. Each TMenu owns a root item that points back to it, and an item finds
 * its menu by climbing FParent to that root. RethinkLines sets the flags that Shown reads, while
 * RethinkHotkeys rewrites the captions that are later measured and drawn. Keys take another path:
 * IsShortCut turns the message into a short-cut code, searches the tree and clicks the item it
 * finds.
 */
#include "platform/menus.h"

#include <algorithm>
#include <atomic>

#include "platform/canvas.h"
#include "platform/colors.h"

namespace {
// Shared by all items and atomic, so items made on different threads get different ids. Counting
// starts at 1.
std::atomic<uint32_t> NextCommandId{1};

// The class library's sizes: a menu line's height and a separator's.
constexpr int32_t MenuLineHeight = 19;
constexpr int32_t SeparatorHeight = 9;
}  // namespace

std::string StripHotkey(const std::string& caption) {
  std::string result;
  result.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A lone "&" at the very end is dropped.
      if (i + 1 >= caption.size()) break;
      ++i;
    }
    // The character after a marker is copied unexamined, so "&File" gives "File" and "A && B"
    // gives "A & B".
    result += caption[i];
  }
  return result;
}

// The first single marker decides: "Save && &Exit" gives 'E'. The loop stops one short of the end,
// so a trailing "&" marks nothing.
uint32_t GetHotkey(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    auto c = static_cast<unsigned char>(caption[i + 1]);
    if (c >= 0x80) return 0;
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  }
  return 0;
}

bool IsAccel(uint32_t character, const std::string& caption) {
  // Folded the way GetHotkey folds, so both sides compare in upper case. Zero is refused below
  // because GetHotkey uses it for "none".
  if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
  return character != 0 && GetHotkey(caption) == character;
}

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), FCommandId(NextCommandId++) {}

// Leaving the parent matters: otherwise its list would keep a dangling pointer and its Clear would
// delete the item again.
TMenuItem::~TMenuItem() {
  Clear();
  if (FParent) FParent->Remove(this);
}

int32_t TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int32_t index, TMenuItem* item) {
  if (!item || item == this) return;
  if (item->FParent) item->FParent->Remove(item);
  // Clamped only after the removal, which may have shortened this same list: moving the first of
  // three children to index 3 ends at 2.
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
}

// Only unlinks the item; from then on this parent no longer frees it.
void TMenuItem::Remove(TMenuItem* item) {
  int32_t index = IndexOf(item);
  if (index < 0) return;
  FItems.erase(FItems.begin() + index);
  item->FParent = nullptr;
}

void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* item = FItems.back();
    FItems.pop_back();
    // Cleared before the delete, so the child's destructor does not call back into Remove.
    item->FParent = nullptr;
    delete item;
  }
}

TMenuItem* TMenuItem::Find(uint32_t commandId) {
  if (FCommandId == commandId) return this;
  for (TMenuItem* item : FItems)
    if (TMenuItem* found = item->Find(commandId)) return found;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

TComponent* TMenuItem::GetParentComponent() const {
  // The root item stays internal: a top-level item reports the menu itself as its parent.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// Each separator is hidden at first and shown once an ordinary item follows. For "-", "Open", "-",
// "-", "Exit", "-" only the second separator shows: the first has no item before it, the third
// doubles the second, and the last has none after it.
void TMenuItem::RethinkLines() {
  // A separator shows only between two shown non-separators.
  TMenuItem* pending = nullptr;
  bool seenItem = false;
  for (TMenuItem* item : FItems) {
    if (!item->Visible) continue;
    if (item->IsLine()) {
      item->FLineHidden = true;
      if (seenItem && !pending) pending = item;
    } else {
      item->FLineHidden = false;
      if (pending) pending->FLineHidden = false;
      pending = nullptr;
      seenItem = true;
    }
  }
}

// The climb stops at the first item with a setting of its own, or at the root. A tree without a
// menu counts as automatic.
bool TMenuItem::IsAutoHotkeys() const {
  const TMenuItem* item = this;
  while (item->AutoHotkeys == maParent && item->FParent) item = item->FParent;
  if (item->AutoHotkeys != maParent) return item->AutoHotkeys == maAutomatic;
  return !item->FMenu || item->FMenu->AutoHotkeys != maManual;
}

bool TMenuItem::IsRightToLeft() const {
  const TMenu* menu = GetParentMenu();
  return menu && menu->BiDiMode == bdRightToLeft;
}

namespace {
// Characters an automatic accelerator may take, in the caption's order of use.
bool IsHotkeyCharacter(uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

uint32_t UpperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// The caption without its single accelerator marker ("&&" stays).
std::string WithoutMarker(const std::string& caption) {
  // Unlike StripHotkey this leaves "&&" doubled, so the result is still a caption: "&Save && Exit"
  // becomes "Save && Exit".
  std::string result;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      if (caption[i + 1] != '&') continue;
      result += "&&";
      ++i;
      continue;
    }
    result += caption[i];
  }
  return result;
}

// Marks the first character of Caption that is still free; false when none is.
bool MarkFreeCharacter(std::string& caption, std::vector<bool>& taken) {
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      ++i;  // "&&" is a plain "&"
      continue;
    }
    const uint32_t c = UpperAscii(static_cast<unsigned char>(caption[i]));
    // The character test must come first: it keeps bytes above 127 from indexing past the 128
    // entries of taken.
    if (!IsHotkeyCharacter(c) || taken[c]) continue;
    taken[c] = true;
    // With S already taken, "Save" becomes "S&ave" and A is taken as well.
    caption.insert(i, 1, '&');
    return true;
  }
  return false;
}
}  // namespace

void TMenuItem::RethinkHotkeys() {
  // Two passes: explicit accelerators are recorded first, so an automatic choice cannot take one
  // that appears further down. With "Open" before "&Options", the latter keeps O and the former
  // becomes "O&pen".
  std::vector<bool> taken(128, false);
  std::vector<TMenuItem*> wanting;
  for (TMenuItem* item : FItems) {
    if (!item->Visible || item->IsLine() || item->Caption.empty()) continue;
    const uint32_t key = GetHotkey(item->Caption);
    if (key != 0 && (key >= taken.size() || !taken[key])) {
      if (key < taken.size()) taken[key] = true;
      continue;
    }
    if (!item->IsAutoHotkeys()) continue;
    // Of two items with the same key the first keeps it; the later one loses its marker and waits
    // for a free character.
    if (key != 0) item->Caption = WithoutMarker(item->Caption);
    wanting.push_back(item);
  }
  for (TMenuItem* item : wanting) MarkFreeCharacter(item->Caption, taken);
  // Each level starts with a fresh table, so a submenu may reuse its parent level's letters.
  for (TMenuItem* item : FItems)
    if (item->Count() > 0) item->RethinkHotkeys();
}

HMENU TMenuItem::Handle() {
  // Made on first use and owned by the item, so the returned pointer is good only while the item
  // lives.
  if (!FHandle) FHandle = std::make_unique<TMenuHandle>();
  return FHandle.get();
}

void TMenuItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas* canvas, int32_t& width, int32_t& height) {
  if (IsLine()) {
    width = 0;
    height = SeparatorHeight;
  } else {
    // Without a canvas the text counts as empty, giving 14 by 19 at top level and 32 by 19 below
    // it.
    TSize extent = canvas ? canvas->TextExtent(StripHotkey(Caption)) : TSize{};
    bool topLevel = FParent && FParent->FMenu;
    width = extent.cx + (topLevel ? 14 : 32);
    height = std::max(extent.cy + (topLevel ? 6 : 4), MenuLineHeight);
  }
  // The event comes last and can override the size, for separators too.
  if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool topLevel) {
  if (!canvas) return;
  bool selected = state & odSelected;
  canvas->Brush.SetColor(selected ? clHighlight : (topLevel ? clMenuBar : clMenu));
  canvas->FillRect(rect);
  if (IsLine()) {
    // Two one-pixel lines form the groove: in a rectangle from 0 to 9, m is 4, the shadow fills 3
    // to 4 and the highlight 4 to 5.
    int32_t m = rect.Top + (rect.Bottom - rect.Top) / 2;
    canvas->Brush.SetColor(clBtnShadow);
    canvas->FillRect({rect.Left + 1, m - 1, rect.Right - 1, m});
    canvas->Brush.SetColor(clBtnHighlight);
    canvas->FillRect({rect.Left + 1, m, rect.Right - 1, m + 1});
    return;
  }
  canvas->Brush.SetStyle(bsClear);
  // Grayed wins over selected, so a disabled item keeps its gray text under the highlight.
  canvas->Font.SetColor((state & odGrayed) ? clGrayText : (selected ? clHighlightText : clMenuText));
  // Right to left, the text keeps the same room from the right edge.
  const bool rtl = IsRightToLeft();
  // Of the 32 pixels MeasureItem adds to the text, 24 lie before it; at top level it is 7 of 14.
  TRect text = rect;
  (rtl ? text.Right : text.Left) += (rtl ? -1 : 1) * (topLevel ? 7 : 24);
  TTextFormat format = (topLevel ? tfCenter : (rtl ? tfRight : tfLeft)) | tfVerticalCenter | tfSingleLine;
  if (rtl) format |= tfRtlReading;
  if (state & odNoAccel) format |= tfNoPrefix;
  canvas->TextRect(text, Caption, format);
}

// ---- TMenu ----

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

// Deleting the root frees the whole tree through its Clear.
TMenu::~TMenu() { delete FItems; }

namespace {
TMenuItem* FindShortCut(TMenuItem* item, TShortCut code) {
  for (int32_t i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    // A hidden or disabled item also shuts off the short-cuts of everything below it.
    if (!child->Visible || !child->Enabled) continue;
    // An item with children never matches itself; the search goes on inside it. The first match in
    // menu order wins.
    if (child->ShortCut == code && child->Count() == 0) return child;
    if (TMenuItem* found = FindShortCut(child, code)) return found;
  }
  return nullptr;
}
}  // namespace

bool TMenu::IsShortCut(TWMKey& message) {
  TShortCut code = ShortCut(message.CharCode, KeyDataToShiftState(message.KeyData));
  // Items without a short-cut hold 0, so a zero code would match the first of them.
  if (code == 0) return false;
  TMenuItem* item = FindShortCut(FItems, code);
  if (!item) return false;
  item->Click();
  return true;
}
