/*
 * Ties menu items to commands and shows the result as owner-drawn menus. SetCommand copies a
 * command's state into the item and registers CommandChanged, which refreshes single properties as
 * the notifier's flags name them; the destructor takes the handler off again. A context menu goes
 * through PopupEx in a fixed order: bind the commands to PopupComponent, settle visibility,
 * rethink hot keys and lines, refill the entries, track, run the choice, unbind. Each entry points
 * back at its item, whose measuring and drawing share one layout, so widths and margins in the two
 * must change together.
 */
#include "widgets/menu.h"

#include <algorithm>
#include <memory>

#include "foundation/changes.h"
#include "foundation/help.h"
#include "foundation/lookup_tables.h"
#include "foundation/rgba_colors.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "raster/display_pixels.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/menu_picture_cache.h"
#include "widgets/menu_popup.h"
#include "widgets/short_cuts.h"

namespace {
constexpr int32_t GutterWidth = 22;

TColor Blend(TColor a, TColor b, int32_t weight) { return BlendColors(a, b, static_cast<uint8_t>(weight)); }

bool IsMainMenuTopLevel(const TMenuItem* item) {
  return dynamic_cast<TMainMenu*>(item->GetParentComponent()) != nullptr;
}

// A mark combined with the face: AND keeps a light face and blackens the
// mark; the inverted mark ORed whitens it on a dark face.
void DrawMark(TCanvas* canvas, const TPixels* mark, int32_t x, int32_t y, bool light, bool faint) {
  TPixels copy(mark->Width, mark->Height);
  for (int32_t py = 0; py < mark->Height; ++py)
    for (int32_t px = 0; px < mark->Width; ++px) {
      TBGRA p = mark->GetPixel(px, py);
      // The faint mark lies a quarter of the way from white toward the mark.
      uint8_t v = faint ? static_cast<uint8_t>(255 - MultiplyTable[64][255 - p.G]) : p.G;
      // On a dark face a black mark pixel, 0, becomes 255 and the OR whitens the face there; the
      // white around it becomes 0 and leaves the face as it is.
      if (!light) v = static_cast<uint8_t>(255 - v);
      copy.SetPixel(px, py, TBGRA{v, v, v, 255});
    }
  TCopyMode saved = canvas->CopyMode;
  canvas->CopyMode = light ? cmSrcAnd : cmSrcPaint;
  canvas->DrawSurface({x, y, x + copy.Width, y + copy.Height},
                      TSurface{copy.Bits.Memory, copy.Width, copy.Height}, {0, 0, copy.Width, copy.Height});
  canvas->CopyMode = saved;
}
}  // namespace

// ---- TCommandMenuItem ----

TCommandMenuItem::TCommandMenuItem(TComponent* owner) : TMenuItem(owner) {
  OnMeasureItem = TMenuMeasureItemEvent(this, &TCommandMenuItem::MeasureItemHandler);
}

TCommandMenuItem::~TCommandMenuItem() {
  // The notifier would otherwise go on calling a destroyed item. The command is read here, so it
  // has to be alive or unbound by then.
  if (Command && Command->Changes)
    Command->Changes->RemoveChangeHandler(MakeMethod(this, &TCommandMenuItem::CommandChanged));
}

TCommandMenuItem* TCommandMenuItem::CreateForCommand(TCommand* command, TPicturePixels* picture) {
  auto* item = new TCommandMenuItem(nullptr);
  item->Picture = picture;
  item->SetCommand(command);
  return item;
}

TCommandMenuItem* TCommandMenuItem::CreateWithCaption(const std::string& caption, TPicturePixels* picture,
                                                      const std::string& helpTopic) {
  auto* item = new TCommandMenuItem(nullptr);
  item->Caption = caption;
  item->Picture = picture;
  item->HelpContext = RegisterHelpTopic(helpTopic);
  return item;
}

void TCommandMenuItem::SetCommand(TCommand* command) {
  if (command == Command) return;
  const TChangeEvent handler = MakeMethod(this, &TCommandMenuItem::CommandChanged);
  // Removing comes before adding: when both commands share one notifier, the reverse order could
  // drop the new registration.
  if (Command && Command->Changes) Command->Changes->RemoveChangeHandler(handler);
  Command = command;
  // Unbinding stops here and leaves the caption, state and hint of the last command in the item.
  if (!Command) return;
  if (Command->Changes) Command->Changes->AddChangeHandler(handler);
  Caption = Command->Caption();
  Checked = Command->Checked();
  Enabled = Command->IsOn() && Command->Enabled();
  Visible = Command->IsOn() && !Command->Caption().empty();
  HelpContext = Command->HelpContext;
  Hint = Command->Hint();
  ShortCut = Command->ShortCuts->Count() > 0 ? Command->ShortCuts->Items(0) : 0;
}

void TCommandMenuItem::CommandChanged(TObject*, int32_t flags) {
  if (!Command) return;
  const auto f = static_cast<uint32_t>(flags);
  if (f & ccCaption) Caption = Command->Caption();
  if (f & ccChecked) Checked = Command->Checked();
  // ccIsOn is a mask of several bits: any one of them refreshes Enabled, while the test for
  // Visible below needs them all.
  if (f & (ccIsOn | ccEnabled)) Enabled = Command->IsOn() && Command->Enabled();
  if (f & ccHelpContext) HelpContext = Command->HelpContext;
  if (f & ccHint) Hint = Command->Hint();
  if (f & ccShortCuts) ShortCut = Command->ShortCuts->Count() > 0 ? Command->ShortCuts->Items(0) : 0;
  // Only a load (the caption with all of the on bits) decides visibility here.
  if ((f & ccCaption) && (f & ccIsOn) == ccIsOn) Visible = Command->IsOn() && !Command->Caption().empty();
}

void TCommandMenuItem::AddItems(std::initializer_list<TCommandMenuItem*> items) {
  for (TCommandMenuItem* item : items) Add(item);
}

void TCommandMenuItem::Click() {
  if (Command) Command->Execute(this);
  TMenuItem::Click();
}

void TCommandMenuItem::MeasureItemHandler(TObject*, TCanvas* canvas, int32_t& width, int32_t& height) {
  if (IsMainMenuTopLevel(this) || IsLine() || !canvas) return;
  TSize caption = canvas->TextExtent(StripHotkey(Caption));
  TSize keys{};
  if (ShortCut != 0) keys = canvas->TextExtent(ShortCutToDisplayText(ShortCut));
  // A caption of 80 x 15 with keys of 40 x 15 gives h = 20, height 22 and width 80 + 40 + 20 + 40
  // = 180.
  int32_t h = std::max({caption.cy, keys.cy, 20});
  height = h + 2;
  width = caption.cx + keys.cx + h + 40;
}

void TCommandMenuItem::AdvancedDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state,
                                        bool topLevel) {
  if (!canvas) return;
  if (topLevel)
    DrawTopLevel(canvas, rect, state);
  else
    DrawPopupItem(canvas, rect, state);
}

void TCommandMenuItem::DrawTopLevel(TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
  const bool disabled = state & (odDisabled | odGrayed);
  TColor font;
  if (state & odSelected) {
    canvas->Brush.SetColor(clHighlight);
    canvas->FillRect(rect);
    font = disabled ? Blend(clHighlight, clHighlightText, 64) : TColor(clHighlightText);
  } else if (state & odHotLight) {
    canvas->Brush.SetColor(Blend(clWindow, clHighlight, 64));
    canvas->Pen.SetColor(Blend(clWindow, clHighlight, 192));
    canvas->Rectangle(rect);
    font = disabled ? Blend(clHighlight, clWindowText, 64) : TColor(clWindowText);
  } else {
    canvas->Brush.SetColor(MenuBarColor);
    canvas->FillRect(rect);
    font = disabled ? Blend(MenuBarColor, clMenuText, 64) : TColor(clMenuText);
  }
  // A clear brush keeps the text from painting its own box over the background just filled.
  canvas->Brush.SetStyle(bsClear);
  canvas->Font.SetColor(font);
  TTextFormat format = tfCenter | tfVerticalCenter | tfSingleLine;
  if (state & odNoAccel) format |= tfNoPrefix;
  if (IsRightToLeft()) format |= tfRtlReading;
  canvas->TextRect(rect, Caption, format);
}

void TCommandMenuItem::DrawPopupItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
  const bool selected = state & odSelected;
  const bool disabled = state & (odDisabled | odGrayed);
  const bool line = IsLine();
  const TColor back = selected && !line ? TColor(clHighlight) : TColor(clMenu);
  // The gutter is tinted with the shadow colour when the menu colour lies nearer to the button
  // face than to the window colour, and with the highlight colour otherwise, ties included.
  const TColor gutter = ColorDistance(clMenu, clBtnFace) < ColorDistance(clMenu, clWindow)
                            ? Blend(back, clBtnShadow, 64)
                            : Blend(back, IntensifyColor(clHighlight), 48);
  const int32_t l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  // A menu that reads right to left is the same item mirrored: the gutter
  // on the right, the caption beside it and the short-cut text on the left.
  const bool rtl = IsRightToLeft();
  // Mirrors within the item: with l = 0 and r = 200 the gutter 0..22 becomes 178..200. Left and
  // right swap roles, so the result stays a proper rectangle.
  auto place = [&](const TRect& a) { return rtl ? TRect{l + r - a.Right, a.Top, l + r - a.Left, a.Bottom} : a; };
  // Runs from 0 in the first column through 127 in column 11 to 243 in column 21, never reaching
  // 255.
  auto g = [](int32_t i) { return 255 * i / GutterWidth; };
  auto fill = [&](TColor c, const TRect& area) {
    canvas->Brush.SetColor(c);
    canvas->FillRect(place(area));
  };

  if (line) {
    // With t = 0 and a height of 10, m is 5: rows 0 to 3 and 7 to 9 take the normal gradient, rows
    // 4 and 6 the half one and row 5 its own.
    const int32_t m = t + rect.Height() / 2;
    for (int32_t i = 0; i < GutterWidth; ++i) {
      const TColor normal = Blend(back, gutter, 255 - g(i));
      const TColor half = Blend(back, gutter, 255 - g(i) / 2);
      fill(normal, {l + i, t, l + i + 1, m - 1});
      fill(half, {l + i, m - 1, l + i + 1, m});
      fill(Blend(back, gutter, 192 - MultiplyTable[192][g(i)]), {l + i, m, l + i + 1, m + 1});
      fill(half, {l + i, m + 1, l + i + 1, m + 2});
      fill(normal, {l + i, m + 2, l + i + 1, b});
    }
    const TColor stripe = Blend(back, gutter, 128);
    fill(stripe, {l + GutterWidth, m - 1, r, m});
    fill(stripe, {l + GutterWidth, m + 1, r, m + 2});
    return;
  }

  for (int32_t i = 0; i < GutterWidth; ++i) fill(Blend(back, gutter, 255 - g(i)), {l + i, t, l + i + 1, b});
  if (state & odChecked) {
    // This brush colour is read back below to tell whether the mark lies on a light face, so
    // nothing in between may change the brush.
    canvas->Brush.SetColor(disabled && selected ? Blend(clHighlight, clWhite, 64) : TColor(clWhite));
    canvas->Pen.SetColor(Blend(clHighlight, clMenu, selected ? 0 : (disabled ? 192 : 64)));
    canvas->Rectangle(place({l + 1, t + 1, l + 21, b - 1}));
  }
  if (Picture && !Picture->GetEmpty()) {
    // Only the horizontal place is mirrored, and Bottom is unused. A picture 16 wide starts at l +
    // 3, or at r - 19 when mirrored.
    const TRect at = place({l + (GutterWidth - Picture->Width) / 2, t + (rect.Height() - Picture->Height) / 2,
                            l + (GutterWidth - Picture->Width) / 2 + Picture->Width, 0});
    const int32_t x = at.Left, y = at.Top;
    if (disabled) {
      // The item does not own the picture, so it is faded in a copy, to 64 of 255 or about a
      // quarter of its alpha.
      TPicturePixels faint;
      faint.SetSize(Picture->Width, Picture->Height);
      faint.CopyFrom(0, 0, Picture);
      faint.MultiplyAlpha({0, 0, faint.Width, faint.Height}, 64);
      canvas->Draw(x, y, &faint);
    } else {
      canvas->Draw(x, y, Picture);
    }
  } else if ((state & odChecked) && MenuCheckedMark && MenuRadioMark) {
    const TPixels* mark = RadioItem ? MenuRadioMark : MenuCheckedMark;
    const TRGBA face = ColorToRGBA(canvas->Brush.GetColor(), 255);
    // The three channels sum to at most 765, so 384 means an average of 128: white counts as
    // light, a pure blue of 255 as dark.
    const bool light = face.R + face.G + face.B >= 384;
    const TRect at = place({l + (GutterWidth - mark->Width) / 2, 0, l + (GutterWidth - mark->Width) / 2 + mark->Width, 0});
    DrawMark(canvas, mark, at.Left, t + (rect.Height() - mark->Height) / 2, light, disabled);
  }
  // Filled after the picture, so what sticks out of the gutter on this side is painted over, and
  // before the texts, which lie on it.
  fill(back, {l + GutterWidth, t, r, b});

  TColor font;
  if (selected)
    font = disabled ? Blend(clHighlight, clHighlightText, 128) : TColor(clHighlightText);
  else
    font = disabled ? Blend(clMenu, clMenuText, 64) : TColor(clMenuText);
  canvas->Brush.SetStyle(bsClear);
  canvas->Font.SetColor(font);
  const TRect inset{l + 1, t + 1, r - 1, b - 1};
  TTextFormat format = tfVerticalCenter | tfSingleLine;
  if (state & odNoAccel) format |= tfNoPrefix;
  // Mirrored, the caption ends at the gutter and the short-cut text starts
  // at the far edge.
  const TTextFormat start = rtl ? tfRight | tfRtlReading : tfLeft, end = rtl ? tfLeft : tfRight;
  // At the measured width with h = 20 the texts get 60 pixels besides their own: 30 before the
  // caption, 9 after the keys, and so 21 between them.
  canvas->TextRect(place({l + GutterWidth + 8, inset.Top, inset.Right, inset.Bottom}), Caption, format | start);
  if (ShortCut != 0)
    canvas->TextRect(place({inset.Left, inset.Top, inset.Right - 8, inset.Bottom}), ShortCutToDisplayText(ShortCut),
                     format | end | tfNoPrefix);
}

// ---- TMainMenu and TLocalMenu ----

TMainMenu::TMainMenu(TComponent* owner) : TCustomMainMenu(owner) { OwnerDraw = true; }

bool TMainMenu::IsShortCut(TWMKey&) { return false; }

TLocalMenu::TLocalMenu(TComponent* owner) : TPopupMenu(owner) { OwnerDraw = true; }

bool TLocalMenu::IsShortCut(TWMKey&) { return false; }

void TLocalMenu::Popup(int32_t x, int32_t y) { PopupEx(x, y, 0, TRect{}); }

bool PopupControlMenu(TControl* control, int32_t x, int32_t y) {
  auto* menu = control ? dynamic_cast<TPopupMenu*>(control->PopupMenu()) : nullptr;
  if (!menu) return false;
  const TPoint screen = control->ClientToScreen({x, y});
  // Set before Popup, because PopupEx reads it to bind the commands, and cleared on both ways out
  // so that a later popup does not bind to a stale control.
  menu->PopupComponent = control;
  try {
    menu->Popup(screen.X, screen.Y);
  } catch (...) {
    menu->PopupComponent = nullptr;
    throw;
  }
  menu->PopupComponent = nullptr;
  return true;
}

namespace {
void RethinkAllLines(TMenuItem* item) {
  item->RethinkLines();
  for (int32_t i = 0; i < item->Count(); ++i)
    if (item->Items(i)->Count() > 0) RethinkAllLines(item->Items(i));
}

void BindTopLevel(TMenu* menu, TComponent* component) {
  // One update bracket spans the whole binding. CommandList is dereferenced unchecked, so callers
  // test it first.
  TUpdateScope bracket(*CommandList->Changes);
  for (int32_t i = 0; i < menu->Items()->Count(); ++i) BindItemComponent(menu->Items()->Items(i), component);
}
}  // namespace

void TLocalMenu::PopupEx(int32_t x, int32_t y, int32_t alignIndex, const TRect& excludeRect) {
  TComponent* component = PopupComponent;
  // Decided once; CommandList is still tested again before unbinding, because the chosen item's
  // click has run in between.
  bool bound = component && CommandList;
  if (bound) BindTopLevel(this, component);
  try {
    // Order matters: OnPopup comes after the visibility pass and can override it, and hot keys,
    // lines and entries are then worked out from what the handler left.
    UpdateMenuVisibility(this);
    if (OnPopup) OnPopup(this);
    Items()->RethinkHotkeys();
    RethinkAllLines(Items());
    const bool rightToLeft = BiDiMode == bdRightToLeft;
    BuildPopupMenu(Items()->Handle(), Items(), rightToLeft);
    // A menu that reads right to left hangs from the other side of the point.
    TPopupAlignment alignment = Alignment;
    if (rightToLeft && alignment != paCenter) alignment = alignment == paLeft ? paRight : paLeft;
    uint32_t flags =
        alignment == paRight ? TPM_RIGHTALIGN : (alignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN);
    if (alignIndex == 2) flags |= TPM_VERTICAL;
    // The call then returns the chosen id, or 0 when the menu is dismissed, instead of sending
    // WM_COMMAND; this lets the click run before the unbinding below.
    flags |= TPM_RETURNCMD;
    if (TrackButton == tbRightButton) flags |= TPM_RIGHTBUTTON;
    TTPMParams params{excludeRect};
    bool exclude = alignIndex != 0 && !IsEmptyRect(excludeRect);
    uint32_t id = TrackPopupMenuEx(Items()->Handle(), flags, x, y, exclude ? &params : nullptr, HelpContext);
    // The choice runs now, while the commands still apply to the component.
    if (id != 0)
      if (TMenuItem* item = FindItem(id)) {
        if (OnChosen) OnChosen(this);
        item->Click();
      }
    // F1 on an entry: its help, with the menu gone as for a choice.
    if (const int32_t help = TakeMenuHelpRequest(); help != 0 && Application) {
      if (OnChosen) OnChosen(this);
      Application->HelpContext(help);
    }
  } catch (...) {
    if (bound && CommandList) BindTopLevel(this, nullptr);
    throw;
  }
  if (bound && CommandList) BindTopLevel(this, nullptr);
}

// ---- Visibility, binding and building ----

bool UpdateItemVisibility(TMenuItem* item) {
  auto* commandItem = dynamic_cast<TCommandMenuItem*>(item);
  TCommand* command = commandItem ? commandItem->Command : nullptr;
  // Without a command, Visible is both input and output: an item hidden once stays hidden on later
  // passes unless a command child shows.
  bool result = command ? command->IsOn() && command->Visible() && !command->Caption().empty()
                        : item->Visible && !item->Caption.empty() && item->OnClick.Assigned();
  // The loop does not stop at the first visible child, since each command child has its own
  // Visible to update. Plain menu items are passed over together with what lies under them.
  for (int32_t i = 0; i < item->Count(); ++i)
    if (dynamic_cast<TCommandMenuItem*>(item->Items(i)) && UpdateItemVisibility(item->Items(i)))
      result = true;
  // A visible separator keeps its own visibility.
  if (!(command == nullptr && item->Visible && item->IsLine())) item->Visible = result;
  return result;
}

void UpdateMenuVisibility(TMenu* menu) {
  for (int32_t i = 0; i < menu->Items()->Count(); ++i)
    if (dynamic_cast<TCommandMenuItem*>(menu->Items()->Items(i)))
      UpdateItemVisibility(menu->Items()->Items(i));
}

void UpdateMainMenuVisibility(TMenu* menu) { UpdateMenuVisibility(menu); }

void BindItemComponent(TMenuItem* item, TComponent* component) {
  if (auto* commandItem = dynamic_cast<TCommandMenuItem*>(item))
    if (commandItem->Command) commandItem->Command->SetComponent(component);
  for (int32_t i = 0; i < item->Count(); ++i) BindItemComponent(item->Items(i), component);
}

void BuildPopupMenu(HMENU menu, TMenuItem* item, bool rightToLeft) {
  if (!menu) return;
  menu->Entries.clear();
  const bool mainMenuDropDown = IsMainMenuTopLevel(item);
  for (int32_t i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    // Comes before the Shown test, so the sub-menu of a hidden child is refilled as well.
    if (child->Count() > 0) BuildPopupMenu(child->Handle(), child, rightToLeft);
    if (!child->Shown()) continue;
    TMenuEntry e;
    e.Type = MFT_OWNERDRAW;
    if (child->IsLine()) e.Type |= MFT_SEPARATOR;
    if (child->RadioItem) e.Type |= MFT_RADIOCHECK;
    if (child->Break == mbBreak) e.Type |= MFT_MENUBREAK;
    if (child->Break == mbBarBreak) e.Type |= MFT_MENUBARBREAK;
    if (rightToLeft) e.Type |= MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
    if (child->Checked) e.State |= MFS_CHECKED;
    if (!child->Enabled) e.State |= MFS_GRAYED;
    if (child->Default) e.State |= MFS_DEFAULT;
    e.Id = child->CommandId();
    e.SubMenu = child->Count() > 0 ? child->Handle() : nullptr;
    e.Text = child->Caption;
    // An item "Open" with Ctrl+O reads "Open", a tab, "Ctrl+O"; sub-menu headers and the entries
    // directly under a main menu's top level go without the keys.
    if (child->Count() == 0 && child->ShortCut != 0 && !mainMenuDropDown)
      e.Text += "\t" + ShortCutToDisplayText(child->ShortCut);
    e.Item = child;
    menu->Entries.push_back(e);
  }
}
