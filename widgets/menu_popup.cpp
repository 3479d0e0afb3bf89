#include "widgets/menu_popup.h"

#include <algorithm>

#include "foundation/geometry.h"
#include "foundation/rgba_colors.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "raster/display_pixels.h"
#include "widgets/appearance.h"
#include "widgets/mouse_handler.h"

// What all levels of one shown menu share.
struct TMenuTracking {
  uint32_t Flags = 0;
  uint32_t Result = 0;
  bool Done = false;
};

namespace {
constexpr int32_t PlainSeparatorHeight = 9;
constexpr int32_t PlainLineHeight = 19;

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

// The plain look of an entry that its item does not draw.
void DrawPlainEntry(TCanvas* canvas, const TMenuEntry& e, const TRect& r, bool selected) {
  canvas->Brush.SetColor(selected ? clHighlight : clMenu);
  canvas->FillRect(r);
  if (IsSeparator(e)) {
    int32_t m = r.Top + r.Height() / 2;
    canvas->Brush.SetColor(clBtnShadow);
    canvas->FillRect({r.Left + 1, m - 1, r.Right - 1, m});
    return;
  }
  canvas->Brush.SetStyle(bsClear);
  canvas->Font.SetColor(Disabled(e) ? clGrayText : (selected ? clHighlightText : clMenuText));
  std::string caption = e.Text, keys;
  if (size_t tab = caption.find('\t'); tab != std::string::npos)
    keys = caption.substr(tab + 1), caption.resize(tab);
  canvas->TextRect({r.Left + 24, r.Top, r.Right, r.Bottom}, caption, tfVerticalCenter | tfSingleLine);
  if (!keys.empty())
    canvas->TextRect({r.Left, r.Top, r.Right - 16, r.Bottom}, keys,
                     tfRight | tfVerticalCenter | tfSingleLine | tfNoPrefix);
}
}  // namespace

TMenuPopup::TMenuPopup(TMenuTracking* tracking, HMENU menu, TMenuPopup* parentMenu)
    : TPopupWidget(nullptr), Menu(menu), ParentMenu(parentMenu), FTracking(tracking) {
  BorderWidth = 1;
  SetColor(clMenu);
  FHoverTimer.SetEnabled(false);
  FHoverTimer.SetInterval(MenuShowDelay);
  FHoverTimer.SetOnTimer(TNotifyEvent(this, &TMenuPopup::HoverTick));
}

TMenuPopup::~TMenuPopup() { FHoverTimer.SetEnabled(false); }

void TMenuPopup::Layout() {
  TDisplayPixels scratch(1, 1);
  TCanvas* canvas = scratch.Canvas();
  EntryRects.clear();
  int32_t width = 0, y = 0;
  std::vector<int32_t> heights;
  for (const TMenuEntry& e : Menu->Entries) {
    SetMenuFont(canvas);
    int32_t w = 0, h = 0;
    if (e.Item && (e.Type & MFT_OWNERDRAW)) {
      e.Item->MeasureItem(canvas, w, h);
    } else if (IsSeparator(e)) {
      h = PlainSeparatorHeight;
    } else {
      TSize extent = canvas->TextExtent(e.Text);
      w = extent.cx + 48;
      h = std::max(extent.cy + 4, PlainLineHeight);
    }
    width = std::max(width, w);
    heights.push_back(std::max(h, 1));
  }
  for (int32_t h : heights) {
    EntryRects.push_back({0, y, width, y + h});
    y += h;
  }
  SetBounds(Left(), Top(), width + 2 * BorderWidth, y + 2 * BorderWidth);
}

int32_t TMenuPopup::EntryAt(const TPoint& p) const {
  for (size_t i = 0; i < EntryRects.size(); ++i)
    if (IsPointInRect(EntryRects[i], p)) return static_cast<int32_t>(i);
  return -1;
}

bool TMenuPopup::Selectable(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(Menu->Entries.size()) &&
         !IsSeparator(Menu->Entries[static_cast<size_t>(index)]);
}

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

void TMenuPopup::Choose(int32_t index) {
  const TMenuEntry& e = Menu->Entries[static_cast<size_t>(index)];
  if (e.SubMenu) {
    OpenSubMenu(index, true);
    return;
  }
  if (Disabled(e)) return;
  FTracking->Result = e.Id;
  FTracking->Done = true;
  ClosePopup();
}

void TMenuPopup::OpenSubMenu(int32_t index, bool selectFirst) {
  FHoverTimer.SetEnabled(false);
  int32_t next = index;
  while (next >= 0 && Visible() && !FTracking->Done) {
    const TMenuEntry& e = Menu->Entries[static_cast<size_t>(next)];
    if (!e.SubMenu || Disabled(e) || e.SubMenu->Entries.empty()) break;
    Select(next);
    auto child = std::make_unique<TMenuPopup>(FTracking, e.SubMenu, this);
    child->Layout();
    child->FSelectFirst = selectFirst;
    // Beside the entry, on the left when the right side has no room.
    TPoint origin = ClientToScreen({0, 0});
    const TRect& r = EntryRects[static_cast<size_t>(next)];
    TRect desktop = Screen ? Screen->DesktopRect() : TRect{0, 0, 1 << 16, 1 << 16};
    int32_t x = origin.X + r.Right + BorderWidth - 2;
    if (x + child->Width() > desktop.Right) x = origin.X - BorderWidth - child->Width() + 2;
    int32_t y = origin.Y + r.Top - child->BorderWidth;
    if (y + child->Height() > desktop.Bottom) y = desktop.Bottom - child->Height();
    Child = child.get();
    FOpenIndex = next;
    FPendingOpen = -1;
    child->Popup(x, y, nullptr);
    Child = nullptr;
    FOpenIndex = -1;
    next = FPendingOpen;
    FPendingOpen = -1;
    selectFirst = false;
  }
  if (FTracking->Done) ClosePopup();
}

void TMenuPopup::HoverTick(TObject*) {
  FHoverTimer.SetEnabled(false);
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
    FPendingOpen = e.SubMenu && !Disabled(e) ? index : -1;
    Child->ClosePopup();
    return;
  }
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
      if (Selectable(Selected) && Menu->Entries[static_cast<size_t>(Selected)].SubMenu)
        OpenSubMenu(Selected, true);
      return;
    case VK_LEFT:
      if (ParentMenu) ClosePopup();
      return;
    case VK_RETURN:
      if (Selectable(Selected)) Choose(Selected);
      return;
    default:
      break;
  }
  // An accelerator: the only entry with it is chosen, several take turns.
  uint32_t c = MapVirtualKeyToChar(key);
  if (c == 0) return;
  std::vector<int32_t> matches;
  for (int32_t i = 0; i < n; ++i) {
    const TMenuEntry& e = Menu->Entries[static_cast<size_t>(i)];
    const std::string& caption = e.Item ? e.Item->Caption : e.Text;
    if (!IsSeparator(e) && GetHotkey(caption) == c) matches.push_back(i);
  }
  if (matches.empty()) return;
  if (matches.size() == 1) {
    Select(matches[0]);
    Choose(matches[0]);
    return;
  }
  auto after = std::upper_bound(matches.begin(), matches.end(), Selected);
  Select(after == matches.end() ? matches[0] : *after);
}

TMenuTrackHook MenuTrackHook;

TMenuPopup* InnermostMenuPopup() {
  auto& popups = MouseHandler()->Popups;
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
  inner->ClosePopup();
}

bool TMenuPopup::FilterMessage(TMsg& msg) {
  if (MenuTrackHook) {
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
        TWidget::WndProc(message);
        return;
      }
      break;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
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
  const TRect clip = OffsetRectByPoint(pixels->ClipRect, {-origin.X, -origin.Y});
  canvas->SetOrigin(origin);
  canvas->SetClipRect(clip);
  SetMenuFont(canvas);
  canvas->FillRect(ClientRect());
  for (size_t i = 0; i < Menu->Entries.size() && i < EntryRects.size(); ++i) {
    const TMenuEntry& e = Menu->Entries[i];
    const TRect& r = EntryRects[i];
    if (!RectsOverlap(r, clip)) continue;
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
      // The sub-menu arrow, as the system adds it to every entry with one.
      TColor c = Disabled(e) ? clGrayText : (selected ? clHighlightText : clMenuText);
      int32_t cx = r.Right - 10, cy = r.Top + r.Height() / 2;
      canvas->Brush.SetColor(c);
      canvas->Pen.SetColor(c);
      const TPoint arrow[3] = {{cx, cy - 4}, {cx + 4, cy}, {cx, cy + 4}};
      canvas->Polygon(arrow, 3);
    }
  }
  canvas->Flush();
  canvas->ResetClip();
  canvas->SetOrigin({0, 0});
}

uint32_t TrackPopupMenuEx(HMENU menu, uint32_t flags, int32_t x, int32_t y, const TTPMParams* params) {
  if (!menu || menu->Entries.empty()) return 0;
  TMenuTracking tracking;
  tracking.Flags = flags;
  auto popup = std::make_unique<TMenuPopup>(&tracking, menu, nullptr);
  popup->Layout();
  int32_t w = popup->Width(), h = popup->Height();
  if (flags & TPM_RIGHTALIGN)
    x -= w;
  else if (flags & TPM_CENTERALIGN)
    x -= w / 2;
  if (flags & TPM_BOTTOMALIGN)
    y -= h;
  else if (flags & TPM_VCENTERALIGN)
    y -= h / 2;
  TRect desktop = Screen ? Screen->DesktopRect() : TRect{x, y, x + w, y + h};
  TRect r = MoveRectInside({x, y, x + w, y + h}, desktop);
  if (params && !IsEmptyRect(params->rcExclude) && RectsOverlap(r, params->rcExclude)) {
    // Beside the rectangle: below or above it (vertical), right or left of it.
    const TRect& ex = params->rcExclude;
    if (flags & TPM_VERTICAL) {
      int32_t top = ex.Bottom + h <= desktop.Bottom ? ex.Bottom : ex.Top - h;
      r = {r.Left, top, r.Left + w, top + h};
    } else {
      int32_t left = ex.Right + w <= desktop.Right ? ex.Right : ex.Left - w;
      r = {left, r.Top, left + w, r.Top + h};
    }
    r = MoveRectInside(r, desktop);
  }
  popup->Popup(r.Left, r.Top, nullptr);
  return tracking.Done ? tracking.Result : 0;
}
