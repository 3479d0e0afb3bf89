/*
 * Shows a menu as nested popups, one per level, each waiting inside its own Popup call.
 * TrackPopupMenuEx lays out and places the first level, OpenSubMenu the deeper ones; all share one
 * TMenuTracking, whose Done flag makes the levels close in turn from the inside out. Layout must
 * run before a level is shown, because hit testing, painting and sideways key moves read the entry
 * rectangles it fills. Keys come in through FilterMessage and mouse messages through WndProc, and
 * both end in Select, Choose or OpenSubMenu.
 */
#include "widgets/menu_popup.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/geometry.h"
#include "foundation/rgba_colors.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "raster/display_pixels.h"
#include "widgets/appearance.h"
#include "widgets/mouse_handler.h"

// What all levels of one shown menu share.
struct TMenuTracking {
  // Read by the mouse handling of every level: a right-button release chooses only when
  // TPM_RIGHTBUTTON is in here.
  uint32_t Flags = 0;
  uint32_t Result = 0;
  // Ends the whole menu, on a choice, a help request or a cancel. Esc leaves it false, so just the
  // one level closes.
  bool Done = false;
  // F1 on an entry: the help context to show once the menu has closed.
  int32_t HelpContext = 0;
  // The menu's own help, for entries without any.
  int32_t MenuHelpContext = 0;
};

namespace {
// Outlives the tracking record, so the request can still be fetched after TrackPopupMenuEx has
// returned.
int32_t MenuHelpRequest = 0;
constexpr int32_t PlainSeparatorHeight = 9;
constexpr int32_t PlainLineHeight = 19;
// The room a bar break leaves between two columns, its etched line in the middle.
constexpr int32_t ColumnBarGap = 6;

// Called again for each entry, in Layout and in PaintClient, so that what one item sets on the
// canvas does not carry over to the next.
void SetMenuFont(TCanvas* canvas) {
  canvas->Font.SetName(UITextAttr.Name);
  canvas->Font.SetHeight(UITextAttr.Height);
  canvas->Font.SetColor(clMenuText);
  canvas->Font.SetStyle({});
  canvas->Brush.SetColor(clMenu);
  canvas->Pen.SetColor(clMenuText);
  canvas->CopyMode = cmSrcCopy;
}

bool Disabled(const TMenuEntry& e) { return (e.State & MFS_GRAYED) != 0; }
bool IsSeparator(const TMenuEntry& e) { return (e.Type & MFT_SEPARATOR) != 0; }

// The plain look of an entry that its item does not draw, mirrored when it
// reads right to left.
void DrawPlainEntry(TCanvas* canvas, const TMenuEntry& e, const TRect& r, bool selected) {
  const bool rtl = (e.Type & MFT_RIGHTORDER) != 0;
  canvas->Brush.SetColor(selected ? clHighlight : clMenu);
  canvas->FillRect(r);
  if (IsSeparator(e)) {
    // With the plain height of 9 and Top = 0, m is 4 and the line fills row 3.
    int32_t m = r.Top + r.Height() / 2;
    canvas->Brush.SetColor(clBtnShadow);
    canvas->FillRect({r.Left + 1, m - 1, r.Right - 1, m});
    return;
  }
  canvas->Brush.SetStyle(bsClear);
  canvas->Font.SetColor(Disabled(e) ? clGrayText : (selected ? clHighlightText : clMenuText));
  std::string caption = e.Text, keys;
  // "Open\tCtrl+O" splits into the caption and the keys, which go to the opposite edge. The keys
  // are drawn with tfNoPrefix, so an ampersand in them is not taken for an accelerator mark.
  if (size_t tab = caption.find('\t'); tab != std::string::npos)
    keys = caption.substr(tab + 1), caption.resize(tab);
  const TTextFormat line = tfVerticalCenter | tfSingleLine;
  if (rtl)
    canvas->TextRect({r.Left, r.Top, r.Right - 24, r.Bottom}, caption, line | tfRight | tfRtlReading);
  else
    canvas->TextRect({r.Left + 24, r.Top, r.Right, r.Bottom}, caption, line);
  if (!keys.empty()) {
    if (rtl)
      canvas->TextRect({r.Left + 16, r.Top, r.Right, r.Bottom}, keys, line | tfNoPrefix);
    else
      canvas->TextRect({r.Left, r.Top, r.Right - 16, r.Bottom}, keys, line | tfRight | tfNoPrefix);
  }
}
}  // namespace

TMenuPopup::TMenuPopup(TMenuTracking* tracking, HMENU menu, TMenuPopup* parentMenu)
    : TPopupWidget(nullptr), Menu(menu), ParentMenu(parentMenu), FTracking(tracking) {
  BorderWidth = 1;
  SetColor(clMenu);
  // Off until MouseMoved lights an entry with a sub-menu; HoverTick switches it off again, so it
  // fires once per wait.
  FHoverTimer.SetEnabled(false);
  FHoverTimer.SetInterval(MenuShowDelay);
  FHoverTimer.SetOnTimer(TNotifyEvent(this, &TMenuPopup::HoverTick));
}

TMenuPopup::~TMenuPopup() { FHoverTimer.SetEnabled(false); }

void TMenuPopup::CreateParams(TCreateParams& params) {
  TPopupWidget::CreateParams(params);
  params.Popup = TPopupKind::Menu;
}

// Measures the entries and sorts them into columns, places the columns from left to right, then
// mirrors the result for right-to-left menus. EntryRects keeps the order of Menu->Entries, so one
// index serves both.
void TMenuPopup::Layout() {
  // One pixel is enough, as this canvas only measures.
  TDisplayPixels scratch(1, 1);
  TCanvas* canvas = scratch.Canvas();
  EntryRects.clear();
  ColumnBars.clear();
  // The first entry alone decides the direction of the whole level.
  RightToLeft = !Menu->Entries.empty() && (Menu->Entries.front().Type & MFT_RIGHTORDER);
  // Columns left to right first: a break starts a new one at the top, a bar
  // break leaves room for the line between them.
  struct TColumn {
    size_t First = 0;
    int32_t Width = 0;
    bool Bar = false;
  };
  std::vector<TColumn> columns;
  std::vector<int32_t> heights;
  for (size_t i = 0; i < Menu->Entries.size(); ++i) {
    const TMenuEntry& e = Menu->Entries[i];
    SetMenuFont(canvas);
    int32_t w = 0, h = 0;
    if (e.Item && (e.Type & MFT_OWNERDRAW)) {
      e.Item->MeasureItem(canvas, w, h);
    } else if (IsSeparator(e)) {
      h = PlainSeparatorHeight;
    } else {
      TSize extent = canvas->TextExtent(e.Text);
      // The 48 covers the 24 pixels DrawPlainEntry leaves before the caption and 24 more at the
      // other end, where the sub-menu arrow or the margin of the keys goes.
      w = extent.cx + 48;
      h = std::max(extent.cy + 4, PlainLineHeight);
    }
    // The first entry starts a column whatever its type, but without a bar, as no column stands
    // before it.
    if (columns.empty() || (e.Type & (MFT_MENUBREAK | MFT_MENUBARBREAK)))
      columns.push_back({i, 0, columns.size() > 0 && (e.Type & MFT_MENUBARBREAK) != 0});
    columns.back().Width = std::max(columns.back().Width, w);
    heights.push_back(std::max(h, 1));
  }
  EntryRects.resize(Menu->Entries.size());
  int32_t x = 0, height = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].Bar) {
      // A column ending at x = 100 puts the bar at 103 and the next column at 106.
      ColumnBars.push_back(x + ColumnBarGap / 2);
      x += ColumnBarGap;
    }
    const size_t end = c + 1 < columns.size() ? columns[c + 1].First : Menu->Entries.size();
    int32_t y = 0;
    for (size_t i = columns[c].First; i < end; ++i) {
      EntryRects[i] = {x, y, x + columns[c].Width, y + heights[i]};
      y += heights[i];
    }
    height = std::max(height, y);
    x += columns[c].Width;
  }
  if (RightToLeft) {
    // Mirrors within the total width x: with x = 200, a rectangle from 0 to 80 becomes 120 to 200.
    // Left and Right trade places so that Left stays the smaller.
    for (TRect& r : EntryRects) r = {x - r.Right, r.Top, x - r.Left, r.Bottom};
    // The line is two pixels wide and the list holds its left one, hence the 2: with x = 206, a
    // bar at 103 and 104 moves to 101 and 102.
    for (int32_t& bar : ColumnBars) bar = x - 2 - bar;
  }
  SetBounds(Left(), Top(), x + 2 * BorderWidth, height + 2 * BorderWidth);
}

int32_t TMenuPopup::EntryAt(const TPoint& p) const {
  for (size_t i = 0; i < EntryRects.size(); ++i)
    if (IsPointInRect(EntryRects[i], p)) return static_cast<int32_t>(i);
  return -1;
}

// Accepts any index, also the -1 of EntryAt. Disabled entries pass: they can be lit and asked for
// help, and Choose turns them away.
bool TMenuPopup::Selectable(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(Menu->Entries.size()) &&
         !IsSeparator(Menu->Entries[static_cast<size_t>(index)]);
}

bool TMenuPopup::OpensSubMenu(int32_t index) const {
  if (!Selectable(index)) return false;
  const TMenuEntry& e = Menu->Entries[static_cast<size_t>(index)];
  return e.SubMenu && !Disabled(e);
}

int32_t TMenuPopup::ColumnNeighbour(int32_t index, int32_t direction) const {
  if (index < 0 || index >= static_cast<int32_t>(EntryRects.size())) return -1;
  const TRect& from = EntryRects[static_cast<size_t>(index)];
  const int32_t row = (from.Top + from.Bottom) / 2;
  // The nearest column that way: the smallest distance in x, then in y.
  int32_t best = -1, bestX = 0, bestY = 0;
  for (size_t i = 0; i < EntryRects.size(); ++i) {
    const TRect& r = EntryRects[i];
    // The gap between the facing edges. Going right from a column at 0 to 80, one starting at 86
    // gives 6, while the entry's own column gives -80 and is skipped.
    const int32_t dx = direction > 0 ? r.Left - from.Right : from.Left - r.Right;
    if (dx < 0 || !Selectable(static_cast<int32_t>(i))) continue;
    const int32_t dy = std::abs((r.Top + r.Bottom) / 2 - row);
    if (best < 0 || dx < bestX || (dx == bestX && dy < bestY)) {
      best = static_cast<int32_t>(i);
      bestX = dx;
      bestY = dy;
    }
  }
  return best;
}

// Tests the same conditions as the Left and Right case of HandleKey without acting on them, so the
// two must change together.
bool TMenuPopup::TakesHorizontalKey(uint16_t key) const {
  if (key != VK_LEFT && key != VK_RIGHT) return false;
  // Right leads toward the sub-menu in a left-to-right menu; the comparison turns that round when
  // RightToLeft is set.
  const bool towardSubMenu = (key == VK_RIGHT) != RightToLeft;
  if (ColumnNeighbour(Selected, key == VK_RIGHT ? 1 : -1) >= 0) return true;
  return towardSubMenu ? OpensSubMenu(Selected) : ParentMenu != nullptr;
}

// An index that cannot be lit clears the selection. The hint is then left as it was;
// TrackPopupMenuEx restores it once the menu has closed.
void TMenuPopup::Select(int32_t index) {
  if (!Selectable(index)) index = -1;
  if (index == Selected) return;
  Selected = index;
  if (index >= 0 && Application) {
    const TMenuEntry& e = Menu->Entries[static_cast<size_t>(index)];
    Application->SetHint(e.Item ? e.Item->Hint : std::string());
  }
  Invalidate();
}

// Tries each entry at most once, so a menu of separators alone changes nothing. A negative from
// starts at the first or last entry, by direction. Otherwise it wraps: with n = 5, going up from 0
// gives (0 - 1 + 5) % 5 = 4, and adding n keeps the remainder from going negative.
void TMenuPopup::Step(int32_t from, int32_t direction) {
  int32_t n = static_cast<int32_t>(Menu->Entries.size());
  if (n == 0) return;
  int32_t i = from;
  for (int32_t tries = 0; tries < n; ++tries) {
    i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
    if (Selectable(i)) {
      Select(i);
      return;
    }
  }
}

// The index must be selectable, which the callers check first. An entry with a sub-menu gives no
// result of its own.
void TMenuPopup::Choose(int32_t index) {
  const TMenuEntry& e = Menu->Entries[static_cast<size_t>(index)];
  if (e.SubMenu) {
    OpenSubMenu(index, true);
    return;
  }
  if (Disabled(e)) return;
  // Both are set before ClosePopup, because the parent level looks at Done as soon as this level's
  // wait ends.
  FTracking->Result = e.Id;
  FTracking->Done = true;
  ClosePopup();
}

// Opens sub-menus one after another in a loop: Popup returns when the child closes, and an entry
// that MouseMoved left in FPendingOpen is opened next. Opening it straight from MouseMoved would
// start its wait inside that of the closing child.
void TMenuPopup::OpenSubMenu(int32_t index, bool selectFirst) {
  FHoverTimer.SetEnabled(false);
  int32_t next = index;
  // This level may itself have been closed while it waited for the child.
  while (next >= 0 && Visible() && !FTracking->Done) {
    const TMenuEntry& e = Menu->Entries[static_cast<size_t>(next)];
    // Disabled entries and empty sub-menus stop here, so the mouse and hover code need only ask
    // whether there is a SubMenu.
    if (!e.SubMenu || Disabled(e) || e.SubMenu->Entries.empty()) break;
    Select(next);
    auto child = std::make_unique<TMenuPopup>(FTracking, e.SubMenu, this);
    child->Layout();
    // Only noted for now; the child lights its first entry in CM_SHOWINGCHANGED, once it is
    // showing.
    child->FSelectFirst = selectFirst;
    // Beside the entry, on its reading side first and on the other side
    // when that has no room.
    TPoint origin = ClientToScreen({0, 0});
    const TRect& r = EntryRects[static_cast<size_t>(next)];
    TRect desktop = Screen ? Screen->DesktopRect() : TRect{0, 0, 1 << 16, 1 << 16};
    // The child overlaps this level a little: with origin.X = 100, r.Right = 150 and a border of 1
    // it starts at 249, two pixels before the outer edge at 251.
    const int32_t right = origin.X + r.Right + BorderWidth - 2;
    const int32_t left = origin.X + r.Left - BorderWidth - child->Width() + 2;
    int32_t x = RightToLeft ? left : right;
    if (RightToLeft ? x < desktop.Left : x + child->Width() > desktop.Right) x = RightToLeft ? right : left;
    // Raised by the child's border, so that its first entry lines up with the entry it belongs to.
    int32_t y = origin.Y + r.Top - child->BorderWidth;
    if (y + child->Height() > desktop.Bottom) y = desktop.Bottom - child->Height();
    // Must be set before Popup, since the mouse and activation messages handled during that wait
    // go by Child and FOpenIndex.
    Child = child.get();
    FOpenIndex = next;
    FPendingOpen = -1;
    child->Popup(x, y, nullptr);
    Child = nullptr;
    FOpenIndex = -1;
    // Still -1 when the child closed through Esc or a choice, which ends the loop.
    next = FPendingOpen;
    FPendingOpen = -1;
    // Later rounds come from the mouse, which lights entries by itself.
    selectFirst = false;
  }
  // Hands the end of the menu on to the next outer level, whose own wait then returns into this
  // same check.
  if (FTracking->Done) ClosePopup();
}

void TMenuPopup::HoverTick(TObject*) {
  FHoverTimer.SetEnabled(false);
  // The timer keeps running when the mouse leaves the menu, which clears the selection; nothing is
  // left to open then.
  if (Child || Selected < 0) return;
  if (Menu->Entries[static_cast<size_t>(Selected)].SubMenu) OpenSubMenu(Selected, false);
}

void TMenuPopup::MouseMoved(const TPoint& p) {
  int32_t index = EntryAt(p);
  if (Child) {
    // Another entry closes the open sub-menu; a sub-menu entry opens next.
    if (index == FOpenIndex || !Selectable(index)) return;
    Select(index);
    const TMenuEntry& e = Menu->Entries[static_cast<size_t>(index)];
    // Has to be stored before the child closes, because OpenSubMenu reads it when the child's wait
    // returns.
    FPendingOpen = e.SubMenu && !Disabled(e) ? index : -1;
    Child->ClosePopup();
    return;
  }
  // Moving about within the lit entry does not restart the hover wait.
  if (index == Selected) return;
  Select(index);
  FHoverTimer.SetEnabled(false);
  if (Selectable(index) && Menu->Entries[static_cast<size_t>(index)].SubMenu) FHoverTimer.SetEnabled(true);
}

void TMenuPopup::HandleKey(uint16_t key) {
  int32_t n = static_cast<int32_t>(Menu->Entries.size());
  switch (key) {
    case VK_ESCAPE:
      Accepted = false;
      ClosePopup();
      return;
    case VK_UP:
      Step(Selected, -1);
      return;
    case VK_DOWN:
      Step(Selected, 1);
      return;
    case VK_HOME:
      Step(-1, 1);
      return;
    case VK_END:
      Step(-1, -1);
      return;
    case VK_RIGHT:
    case VK_LEFT: {
      // Into the sub-menu first, then to the next column; back out after
      // the last column.
      const bool towardSubMenu = (key == VK_RIGHT) != RightToLeft;
      const int32_t neighbour = ColumnNeighbour(Selected, key == VK_RIGHT ? 1 : -1);
      if (towardSubMenu && OpensSubMenu(Selected))
        OpenSubMenu(Selected, true);
      else if (neighbour >= 0)
        Select(neighbour);
      else if (!towardSubMenu && ParentMenu)
        ClosePopup();
      return;
    }
    case VK_RETURN:
      if (Selectable(Selected)) Choose(Selected);
      return;
    case VK_F1: {
      // The help of the lit entry's command, as the menus of the system
      // give it; the menu closes first, with nothing chosen.
      const TMenuEntry* e = Selected >= 0 && Selected < n ? &Menu->Entries[static_cast<size_t>(Selected)] : nullptr;
      int32_t context = e && e->Item ? e->Item->HelpContext : 0;
      // The menu's own context stands in only for a lit entry; with nothing lit, F1 does nothing
      // and the menu stays open.
      if (context == 0 && e) context = FTracking->MenuHelpContext;
      if (context == 0) return;
      FTracking->Result = 0;
      FTracking->HelpContext = context;
      FTracking->Done = true;
      ClosePopup();
      return;
    }
    default:
      break;
  }
  // An accelerator: the only entry with it is chosen, several take turns.
  uint32_t c = MapVirtualKeyToChar(key);
  if (c == 0) return;
  std::vector<int32_t> matches;
  for (int32_t i = 0; i < n; ++i) {
    const TMenuEntry& e = Menu->Entries[static_cast<size_t>(i)];
    // The item's current caption goes before the text stored in the entry.
    const std::string& caption = e.Item ? e.Item->Caption : e.Text;
    if (!IsSeparator(e) && GetHotkey(caption) == c) matches.push_back(i);
  }
  if (matches.empty()) return;
  if (matches.size() == 1) {
    Select(matches[0]);
    Choose(matches[0]);
    return;
  }
  // The matches are in rising order, so this finds the first one after the selection: with 1, 4
  // and 6, a selection of 4 moves to 6, and 6 goes back round to 1. With nothing selected (-1) the
  // first match is lit.
  auto after = std::upper_bound(matches.begin(), matches.end(), Selected);
  Select(after == matches.end() ? matches[0] : *after);
}

TMenuTrackHook MenuTrackHook;

TMenuPopup* InnermostMenuPopup() {
  auto& popups = MouseHandler()->Popups;
  // Searched from the end for the last menu level still popped up, passing over popups of other
  // kinds.
  for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    if (auto* menu = dynamic_cast<TMenuPopup*>(*it))
      if (menu->PoppedUp) return menu;
  return nullptr;
}

void CancelMenuTracking() {
  TMenuPopup* inner = InnermostMenuPopup();
  if (!inner) return;
  // Done without a result: every level's loop ends and nothing is chosen.
  inner->FTracking->Result = 0;
  inner->FTracking->Done = true;
  // Closing the innermost level is enough: the OpenSubMenu of each outer level finds Done set and
  // closes its own.
  inner->ClosePopup();
}

bool TMenuPopup::FilterMessage(TMsg& msg) {
  if (MenuTrackHook) {
    // Called through a copy, since the hook may replace or clear MenuTrackHook while it runs,
    // which would destroy the function being executed.
    TMenuTrackHook hook = MenuTrackHook;
    if (hook(msg)) return true;
  }
  if (msg.message >= WM_KEYDOWN && msg.message <= WM_KEYLAST) {
    // The menu takes every key while it is open; only presses act.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
      HandleKey(static_cast<uint16_t>(msg.wParam));
    return true;
  }
  return TPopupWidget::FilterMessage(msg);
}

void TMenuPopup::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_SHOWINGCHANGED:
      TPopupWidget::WndProc(message);
      if (Showing() && FSelectFirst) {
        // Cleared on first use, so a later change of showing does not move the selection.
        FSelectFirst = false;
        Step(-1, 1);
      }
      return;
    case WM_MOUSEMOVE:
      MouseMoved(LParamToPoint(message.LParam));
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
      int32_t index = EntryAt(LParamToPoint(message.LParam));
      if (!Selectable(index)) return;
      Select(index);
      // Sub-menus answer to the press and plain entries to the release below, so a held button can
      // be dragged to an entry and let go there.
      if (Menu->Entries[static_cast<size_t>(index)].SubMenu && !Child) OpenSubMenu(index, false);
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      if (message.Msg == WM_RBUTTONUP && !(FTracking->Flags & TPM_RIGHTBUTTON)) return;
      int32_t index = EntryAt(LParamToPoint(message.LParam));
      if (Selectable(index) && !Menu->Entries[static_cast<size_t>(index)].SubMenu) Choose(index);
      return;
    }
    case WM_ACTIVATE:
      // The open sub-menu taking the activation keeps this level open.
      if (LoWord(message.WParam) == WA_INACTIVE && Child) {
        // Goes straight to TWidget, leaving out what TPopupWidget does when it loses the
        // activation.
        TWidget::WndProc(message);
        return;
      }
      break;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
      // With a sub-menu open, its entry stays lit while the mouse is over the child.
      if (!Child) Select(-1);
      break;
    default:
      break;
  }
  TPopupWidget::WndProc(message);
}

void TMenuPopup::PaintNCFrame(TPixels* pixels) {
  pixels->FrameRect({0, 0, Width(), Height()}, ColorToRGBA(clBtnShadow, 255));
}

void TMenuPopup::PaintClient(TPixels* pixels) {
  auto* display = dynamic_cast<TDisplayPixels*>(pixels);
  if (!display) return;
  TCanvas* canvas = display->Canvas();
  const TPoint origin = pixels->Origin;
  // Taking the origin off brings the clip into client coordinates, the ones EntryRects uses.
  const TRect clip = OffsetRectByPoint(pixels->ClipRect, {-origin.X, -origin.Y});
  canvas->SetOrigin(origin);
  canvas->SetClipRect(clip);
  SetMenuFont(canvas);
  canvas->FillRect(ClientRect());
  for (size_t i = 0; i < Menu->Entries.size() && i < EntryRects.size(); ++i) {
    const TMenuEntry& e = Menu->Entries[i];
    const TRect& r = EntryRects[i];
    if (!RectsOverlap(r, clip)) continue;
    // Keeps an item's own drawing inside its entry.
    canvas->SetClipRect(IntersectRects(r, clip));
    SetMenuFont(canvas);
    bool selected = static_cast<int32_t>(i) == Selected;
    TOwnerDrawState state = 0;
    if (selected) state |= odSelected;
    if (Disabled(e)) state |= odGrayed | odDisabled;
    if (e.State & MFS_CHECKED) state |= odChecked;
    if (e.State & MFS_DEFAULT) state |= odDefault;
    if (e.Item && (e.Type & MFT_OWNERDRAW))
      e.Item->AdvancedDrawItem(canvas, r, state, false);
    else
      DrawPlainEntry(canvas, e, r, selected);
    if (e.SubMenu) {
      // The sub-menu arrow, as the system adds it to every entry with one,
      // pointing the way the sub-menu opens.
      TColor c = Disabled(e) ? clGrayText : (selected ? clHighlightText : clMenuText);
      const int32_t cy = r.Top + r.Height() / 2;
      // With r.Right = 150 the arrow runs from 140 to its tip at 144; mirrored, with r.Left = 0,
      // from 10 to 6.
      const int32_t cx = RightToLeft ? r.Left + 10 : r.Right - 10, tip = RightToLeft ? cx - 4 : cx + 4;
      canvas->Brush.SetColor(c);
      canvas->Pen.SetColor(c);
      const TPoint arrow[3] = {{cx, cy - 4}, {tip, cy}, {cx, cy + 4}};
      canvas->Polygon(arrow, 3);
    }
  }
  // The etched line of each bar break, down the whole height.
  canvas->SetClipRect(clip);
  const int32_t bottom = ClientHeight();
  for (int32_t x : ColumnBars) {
    canvas->Brush.SetColor(clBtnShadow);
    canvas->FillRect({x, 1, x + 1, bottom - 1});
    canvas->Brush.SetColor(clBtnHighlight);
    canvas->FillRect({x + 1, 1, x + 2, bottom - 1});
  }
  canvas->Flush();
  canvas->ResetClip();
  canvas->SetOrigin({0, 0});
}

uint32_t TrackPopupMenuEx(HMENU menu, uint32_t flags, int32_t x, int32_t y, const TTPMParams* params,
                          int32_t helpContext) {
  if (!menu || menu->Entries.empty()) return 0;
  // Lives here while all levels point to it, which holds because Popup returns only when the menu
  // has closed.
  TMenuTracking tracking;
  tracking.Flags = flags;
  tracking.MenuHelpContext = helpContext;
  auto popup = std::make_unique<TMenuPopup>(&tracking, menu, nullptr);
  popup->Layout();
  int32_t w = popup->Width(), h = popup->Height();
  // Turns the anchor point into the top left corner: x = 300 and w = 120 give 180 when right
  // aligned and 240 when centred.
  if (flags & TPM_RIGHTALIGN)
    x -= w;
  else if (flags & TPM_CENTERALIGN)
    x -= w / 2;
  if (flags & TPM_BOTTOMALIGN)
    y -= h;
  else if (flags & TPM_VCENTERALIGN)
    y -= h / 2;
  // Without a screen the menu's own rectangle stands in, so the move changes nothing.
  TRect desktop = Screen ? Screen->DesktopRect() : TRect{x, y, x + w, y + h};
  TRect r = MoveRectInside({x, y, x + w, y + h}, desktop);
  if (params && !IsEmptyRect(params->rcExclude) && RectsOverlap(r, params->rcExclude)) {
    // Beside the rectangle: below or above it (vertical), right or left of it.
    const TRect& ex = params->rcExclude;
    if (flags & TPM_VERTICAL) {
      // With h = 200 and a desktop ending at 600, a rectangle whose Bottom is 30 gets the menu
      // below it; one with Bottom = 500 would need 700, so the menu goes above and ends at ex.Top.
      int32_t top = ex.Bottom + h <= desktop.Bottom ? ex.Bottom : ex.Top - h;
      r = {r.Left, top, r.Left + w, top + h};
    } else {
      int32_t left = ex.Right + w <= desktop.Right ? ex.Right : ex.Left - w;
      r = {left, r.Top, left + w, r.Top + h};
    }
    // The other side may lack room too; staying on the desktop then counts for more than keeping
    // off the excluded rectangle.
    r = MoveRectInside(r, desktop);
  }
  popup->Popup(r.Left, r.Top, nullptr);
  // The entries' hints go with the menu: the status shows what is under the
  // mouse again while the chosen command runs, and after it.
  if (Application) Application->RestoreMouseHint();
  MenuHelpRequest = tracking.HelpContext;
  // Done is still false when the first level was left by Esc, which gives 0.
  return tracking.Done ? tracking.Result : 0;
}

int32_t TakeMenuHelpRequest() { return std::exchange(MenuHelpRequest, 0); }
