/*
 * Shows one of several sheets at a time under a row of tabs. A sheet joins or leaves through its
 * own SetParent, or leaves in its destructor; these keep its FPageControl pointer and the
 * control's FPages list in step. Tab rectangles are measured from the captions on each call, so
 * painting and hit tests need no stored layout. Clicks and keys go through SetActivePage and then
 * fire OnChange, which a change made by the program does not.
 */
#include "platform/page_control.h"

#include <algorithm>
#include <vector>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/keys.h"

constinit const TControlClass TPageControl::Class{"TPageControl", &TCustomControl::Class,
                                                  NewControl<TPageControl>};
constinit const TControlClass TTabSheet::Class{"TTabSheet", &TWinControl::Class, NewControl<TTabSheet>};

namespace {
// Text padding inside a tab, the body's frame and the sheets' margin.
constexpr int32_t TabPadding = 6;
constexpr int32_t BodyMargin = 4;
// The chosen tab rises this much above the others and is this much wider.
constexpr int32_t TabRise = 2;

void Line(TCanvas* canvas, TColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas->Pen.SetColor(ColorToRGB(color));
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

// Measures on a canvas of its own, so tab sizes can be had outside painting. Empty text has the
// height of "0" but width 0, which leaves an uncaptioned tab just its padding.
int32_t TextHeightOf(const TFont* font, const std::string& text, int32_t* width = nullptr) {
  TCanvas canvas;
  canvas.Font.Assign(const_cast<TFont*>(font));
  TSize size = canvas.TextExtent(text.empty() ? std::string("0") : text);
  if (width) *width = text.empty() ? 0 : size.cx;
  return size.cy;
}
}  // namespace

TPageControl::TPageControl(TComponent* owner) : TCustomControl(owner) {
  ControlStyle |= csAcceptsControls;
  SetColor(clBtnFace);
  SetTabStop(true);
  FWidth = 289;
  FHeight = 193;
}

TPageControl::~TPageControl() {
  // The sheets go with the children; they must not reach back.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

int32_t TPageControl::ActivePageIndex() const {
  auto it = std::find(FPages.begin(), FPages.end(), FActivePage);
  return it == FPages.end() ? -1 : static_cast<int32_t>(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int32_t index) {
  // An index out of range makes no page active, which hides the one shown.
  SetActivePage(index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // Refuses a sheet of another page control. A sheet that is joining must therefore have
  // FPageControl set before InsertPage is called.
  if (page && page->FPageControl != this) return;
  if (page == FActivePage) return;
  TTabSheet* old = FActivePage;
  TCustomForm* form = GetParentForm(this);
  // The tabs draw no focus of their own, so the keyboard on them goes along too.
  const bool keyboardOnOld =
      form && ((old && old->ContainsControl(form->ActiveControl())) || form->ActiveControl() == this);
  FActivePage = page;
  if (page) {
    LayoutPages();
    page->SetVisible(true);
    page->BringToFront();
  }
  // Comes after the new sheet is shown, since FirstControlShown looks for a control that can take
  // the focus, and before the old one is hidden, so the keyboard is never left on a hidden
  // control. The form is known to exist when keyboardOnOld is true.
  if (keyboardOnOld) form->SetActiveControl(FirstControlShown());
  if (old) old->SetVisible(false);
  Invalidate();
}

TWinControl* TPageControl::FirstControlShown() {
  std::vector<TWinControl*> order;
  if (FActivePage) FActivePage->GetTabOrderList(order);
  for (TWinControl* c : order)
    if (c->TabStop() && c->CanFocus()) return c;
  return this;
}

bool TPageControl::SelectNextPage(bool forward) {
  const int32_t count = PageCount(), start = ActivePageIndex();
  for (int32_t n = 1; n < count; ++n) {
    // Adding count - n steps back without a negative remainder. With four pages and page 1 active,
    // forward tries 2, 3, 0 and backward 0, 3, 2. With none active, forward begins at 0 and
    // backward at 3.
    const int32_t i = ((start < 0 ? (forward ? -1 : 0) : start) + (forward ? n : count - n)) % count;
    if (!FPages[static_cast<size_t>(i)]->TabVisible()) continue;
    SetActivePageIndex(i);
    if (OnChange) OnChange(this);
    return true;
  }
  return false;
}

int32_t TPageControl::TabHeight() { return TextHeightOf(Font(), "0") + TabPadding; }

// Adds up the widths of the tabs before this one; hidden tabs take no room. Captions 30 and 40
// wide give tabs from 2 to 44 and from 44 to 96, each with 6 pixels of padding on either side.
TRect TPageControl::TabRect(int32_t index) {
  if (index < 0 || index >= PageCount() || !FPages[static_cast<size_t>(index)]->TabVisible()) return {};
  const int32_t h = TabHeight();
  int32_t x = TabRise;
  for (int32_t i = 0; i < PageCount(); ++i) {
    TTabSheet* page = FPages[static_cast<size_t>(i)];
    if (!page->TabVisible()) continue;
    int32_t w = 0;
    TextHeightOf(Font(), page->Caption(), &w);
    w += 2 * TabPadding;
    if (i == index) return {x, TabRise, x + w, TabRise + h};
    x += w;
  }
  return {};
}

int32_t TPageControl::IndexOfTabAt(int32_t x, int32_t y) {
  for (int32_t i = 0; i < PageCount(); ++i) {
    TRect r = TabRect(i);
    // The active tab is hit where PaintTab draws it, 2 pixels larger to the left, right and top.
    // Where it overlaps a neighbour, the tab with the lower index is found first.
    if (i == ActivePageIndex()) r = {r.Left - TabRise, r.Top - TabRise, r.Right + TabRise, r.Bottom};
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

TRect TPageControl::DisplayRect() {
  TRect client = GetClientRect();
  int32_t top = TabRise + TabHeight();
  // With a tab height of 19 the body starts at 21 and the sheets at 25. The max calls keep the
  // rectangle from turning inside out when the control is very small.
  return {BodyMargin, top + BodyMargin, std::max(BodyMargin, client.Right - BodyMargin),
          std::max(top + BodyMargin, client.Bottom - BodyMargin)};
}

void TPageControl::InsertPage(TTabSheet* page) {
  if (std::find(FPages.begin(), FPages.end(), page) != FPages.end()) return;
  FPages.push_back(page);
  // A new sheet stays hidden until SetActivePage shows it, which happens at once if no page is
  // active.
  page->SetVisible(false);
  LayoutPages();
  if (!FActivePage) SetActivePage(page);
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(FPages.begin(), FPages.end(), page);
  if (it == FPages.end()) return;
  size_t index = static_cast<size_t>(it - FPages.begin());
  FPages.erase(it);
  if (FActivePage == page) {
    // Cleared before another page is chosen, so that SetActivePage has no old page to hide and
    // leaves the departing sheet alone; it may be in its destructor.
    FActivePage = nullptr;
    // The page that moved into the gap takes over, or the new last one: removing page 2 of 0 to 2
    // gives min(2, 1) = 1. While the control itself is being destroyed, nothing is activated.
    if (!FPages.empty() && !IsDestroying()) SetActivePage(FPages[std::min(index, FPages.size() - 1)]);
  }
  Invalidate();
}

void TPageControl::LayoutPages() {
  TRect r = DisplayRect();
  for (TTabSheet* page : FPages) page->SetBoundsRect(r);
}

void TPageControl::Resize() {
  LayoutPages();
  TCustomControl::Resize();
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (button == mbLeft) {
    int32_t index = IndexOfTabAt(x, y);
    // A press on the tab already active changes nothing and fires no OnChange.
    if (index >= 0 && index != ActivePageIndex()) {
      SetActivePageIndex(index);
      if (OnChange) OnChange(this);
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TPageControl::WndProc(TMessage& message) {
  // Ctrl+Page Down and Ctrl+Page Up, or Ctrl+Tab and Ctrl+Shift+Tab, turn
  // the pages from wherever the keyboard is inside them, before that control
  // sees the key: the tabs need not be a tab stop of their own.
  if (message.Msg == CM_CHILDKEY && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    const uint16_t key = static_cast<uint16_t>(message.WParam);
    const bool tab = key == VK_TAB;
    // When no other page has a tab, SelectNextPage returns false and the key goes on to the base
    // as usual. Tab goes forward unless Shift is down.
    if ((tab || key == VK_NEXT || key == VK_PRIOR) &&
        SelectNextPage(tab ? GetKeyState(VK_SHIFT) >= 0 : key == VK_NEXT)) {
      message.Result = 1;
      return;
    }
  }
  TCustomControl::WndProc(message);
  // The tab height follows the font, and the top edge of the sheets follows the tab height.
  if (message.Msg == CM_FONTCHANGED) {
    LayoutPages();
    Invalidate();
  }
}

void TPageControl::PaintTab(int32_t index, bool selected) {
  TCanvas* c = Canvas();
  TRect r = TabRect(index);
  if (r.Right <= r.Left) return;
  // The extra pixel at the bottom covers the highlight line along the top of the body, so the
  // chosen tab runs into it without a line between.
  if (selected) r = {r.Left - TabRise, r.Top - TabRise, r.Right + TabRise, r.Bottom + 1};
  c->Brush.SetColor(ColorToRGB(Color()));
  c->FillRect({r.Left, r.Top, r.Right, r.Bottom});
  // Left and top in the highlight with a cut corner, right in the shadows.
  Line(c, clBtnHighlight, r.Left, r.Bottom - 1, r.Left, r.Top + 2);
  Line(c, clBtnHighlight, r.Left, r.Top + 2, r.Left + 2, r.Top);
  Line(c, clBtnHighlight, r.Left + 2, r.Top, r.Right - 2, r.Top);
  Line(c, clBtnShadow, r.Right - 2, r.Top + 1, r.Right - 2, r.Bottom);
  Line(c, cl3DDkShadow, r.Right - 2, r.Top + 1, r.Right - 1, r.Top + 2);
  Line(c, cl3DDkShadow, r.Right - 1, r.Top + 2, r.Right - 1, r.Bottom);
  TTabSheet* page = FPages[static_cast<size_t>(index)];
  c->Brush.SetStyle(bsClear);
  c->Font.Assign(Font());
  c->Font.SetColor(ColorToRGB(page->Enabled() && Enabled() ? Font()->GetColor() : clGrayText));
  // With a tab height of 19 the chosen caption is centred between 0 and 21 and the others between
  // 3 and 21, so the chosen one sits slightly higher, as its tab does.
  TRect text{r.Left, r.Top + (selected ? 0 : 1), r.Right, r.Bottom - (selected ? 1 : 0)};
  c->TextRect(text, page->Caption(), tfCenter | tfVerticalCenter | tfSingleLine);
  c->Brush.SetStyle(bsSolid);
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  if (!c) return;
  const TRect client = GetClientRect();
  const int32_t top = TabRise + TabHeight();
  // The body: a raised two-pixel frame.
  TRect body{0, top, client.Right, client.Bottom};
  Line(c, clBtnHighlight, body.Left, body.Bottom - 1, body.Left, body.Top);
  Line(c, clBtnHighlight, body.Left, body.Top, body.Right - 1, body.Top);
  Line(c, cl3DLight, body.Left + 1, body.Bottom - 2, body.Left + 1, body.Top + 1);
  Line(c, cl3DLight, body.Left + 1, body.Top + 1, body.Right - 2, body.Top + 1);
  Line(c, cl3DDkShadow, body.Left, body.Bottom - 1, body.Right - 1, body.Bottom - 1);
  Line(c, cl3DDkShadow, body.Right - 1, body.Bottom - 1, body.Right - 1, body.Top - 1);
  Line(c, clBtnShadow, body.Left + 1, body.Bottom - 2, body.Right - 2, body.Bottom - 2);
  Line(c, clBtnShadow, body.Right - 2, body.Bottom - 2, body.Right - 2, body.Top);
  const int32_t active = ActivePageIndex();
  // The active tab comes last, over the body's frame and the edges of its neighbours, which it
  // overlaps.
  for (int32_t i = 0; i < PageCount(); ++i)
    if (i != active) PaintTab(i, false);
  if (active >= 0) PaintTab(active, true);
}

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  ControlStyle |= csAcceptsControls;
  SetColor(clBtnFace);
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  // The pointer is already null if the page control was destroyed first, as its destructor clears
  // it in each sheet.
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = nullptr;
}

int32_t TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : static_cast<int32_t>(it - pages.begin());
}

// Hides or shows the tab alone: an active sheet stays active and shown, and the other tabs close
// up at the next paint.
void TTabSheet::SetTabVisible(bool value) {
  if (value == FTabVisible) return;
  FTabVisible = value;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetParent(TWinControl* parent) {
  if (FPageControl && FPageControl != parent) {
    TPageControl* old = FPageControl;
    // Cleared before RemovePage, so the old control no longer counts this sheet as its own while
    // it picks another page.
    FPageControl = nullptr;
    old->RemovePage(this);
  }
  TWinControl::SetParent(parent);
  if (auto* pageControl = dynamic_cast<TPageControl*>(parent); pageControl && FPageControl != pageControl) {
    // Set before InsertPage, which may activate the sheet at once; SetActivePage would turn it
    // away otherwise. A parent that is not a page control leaves the pointer null.
    FPageControl = pageControl;
    pageControl->InsertPage(this);
  }
}

void TTabSheet::WndProc(TMessage& message) {
  TWinControl::WndProc(message);
  // A new caption changes this tab's width and moves those after it, so the whole row is drawn
  // again.
  if (message.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->Invalidate();
}
