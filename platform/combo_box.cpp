/*
 * Runs a combo box made of three parts: the box itself, a child edit for typing and a popup list.
 * The box holds the items and the chosen index; the list reads them through Combo and keeps its
 * own hot row, top row and scroll bar state. Keys sent to the box or the edit pass ListKey first
 * and then KeyDown, and a choice in the list goes through ListChose, which closes the list, sets
 * the item and reports it with Select. SetDroppedDown opens and closes the list and moves the
 * mouse capture with it. FSyncing is up while code writes the text, so that the edit's change
 * notice is not taken for typing.
 */
#include "platform/combo_box.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/scroll_bar_repeat.h"
#include "platform/sunken_frame.h"
#include "platform/vertical_scroll_bar.h"

namespace {
// Right and Bottom lie outside, so of two rectangles that touch, one at most holds a given point.
bool Inside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Folds the ASCII letters alone: "abc" equals "ABC", while other bytes, those of accented UTF-8
// letters among them, must match exactly.
bool SameTextFolded(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}
}  // namespace

// The drop-down list: a popup window below the combo box that holds the
// mouse capture while open, so that a press anywhere else closes it. When
// the items do not all fit it has a scroll bar at its right.
class TComboBoxList : public TWinControl {
 public:
  // The scroll bar is worked out anew from the items and TopIndex at each use, so Repeat gets
  // functions to ask for it and to scroll rather than a bar that could go stale.
  TComboBoxList(TComponent* owner, TComboBox* combo)
      : TWinControl(owner), Combo(combo), Repeat([this] { return ScrollBar(); }, [this](int32_t top) { SetTop(top); }) {
    ControlStyle = csOpaque;
    SetVisible(false);
  }
  TComboBox* Combo;
  // The highlighted item, which is not chosen yet; -1 for none.
  int32_t HotIndex = -1;
  int32_t TopIndex = 0;

  // At least one row, so that an empty list still has a height. With 20 items and a DropDownCount
  // of 8 there are 8 rows, and MaxTop is 12.
  int32_t Rows() const { return std::max(1, std::min(Combo->ItemCount(), Combo->DropDownCount)); }
  bool HasScrollBar() const { return Combo->ItemCount() > Rows(); }
  int32_t MaxTop() const { return std::max(0, Combo->ItemCount() - Rows()); }
  // Inside the frame, left of the scroll bar.
  TRect RowsRect() const {
    const TRect c = GetClientRect();
    const int32_t right = c.Right - 1 - (HasScrollBar() ? VerticalScrollBarWidth : 0);
    return {1, 1, std::max(1, right), std::max(1, c.Bottom - 1)};
  }
  TVerticalScrollBar ScrollBar() const {
    if (!HasScrollBar()) return {};
    const TRect c = GetClientRect();
    const TRect bar{std::max(1, c.Right - 1 - VerticalScrollBarWidth), 1, std::max(1, c.Right - 1),
                    std::max(1, c.Bottom - 1)};
    return {bar, Combo->ItemCount(), Rows(), TopIndex};
  }
  int32_t IndexAt(TPoint p) const {
    const TRect rows = RowsRect();
    if (!Inside(rows, p)) return -1;
    // With rows 16 high, TopIndex 5 and p.Y 40, (40 - 1) / 16 is 2, which gives item 7. A point
    // below the last item gives -1.
    int32_t i = TopIndex + (p.Y - rows.Top) / std::max(1, Combo->ItemHeight());
    return i >= 0 && i < Combo->ItemCount() ? i : -1;
  }
  void SetTop(int32_t index) {
    index = std::clamp(index, 0, MaxTop());
    if (index == TopIndex) return;
    TopIndex = index;
    Invalidate();
  }
  void SetHot(int32_t index) {
    if (index == HotIndex) return;
    HotIndex = index;
    // Scrolls just far enough to show the hot row: with 8 rows from item 0, index 10 moves the top
    // to 3. An index of -1 leaves the top where it is.
    if (index >= 0 && index < TopIndex) TopIndex = index;
    if (index >= TopIndex + Rows()) TopIndex = index - Rows() + 1;
    Invalidate();
  }
  // Forgets a press on the bar (released, or the list opened afresh).
  void EndBarPress() {
    BarPressed = ThumbDragging = false;
    Repeat.Release();
  }
  // A press on the scroll bar: true when it was there.
  bool PressScrollBar(TPoint p) {
    const TVerticalScrollBar bar = ScrollBar();
    const TScrollBarPart part = bar.PartAt(p);
    if (part == TScrollBarPart::None) return false;
    if (part == TScrollBarPart::Thumb) {
      ThumbDragging = true;
      // Where the thumb was gripped, so that it follows the pointer without first jumping to it.
      ThumbGrab = p.Y - bar.ThumbRect().Top;
    } else {
      Repeat.Press(p);
    }
    return true;
  }

  void WndProc(TMessage& message) override {
    switch (message.Msg) {
      case WM_MOUSEMOVE: {
        TPoint p = LParamToPoint(message.LParam);
        // A press on the bar owns the moves until its release, even over the rows. With no press,
        // moves outside the rows leave the last hot row lit.
        if (ThumbDragging)
          SetTop(ScrollBar().TopForThumbAt(p.Y, ThumbGrab));
        else if (BarPressed)
          Repeat.Move(p);
        else if (!BarPressed && Inside(RowsRect(), p))
          SetHot(IndexAt(p));
        return;
      }
      case WM_LBUTTONDOWN: {
        TPoint p = LParamToPoint(message.LParam);
        // A press on the bar scrolls; it neither chooses nor closes.
        if (PressScrollBar(p))
          BarPressed = true;
        else if (!Inside(GetClientRect(), p))
          Combo->SetDroppedDown(false);
        return;
      }
      case WM_LBUTTONUP: {
        TPoint p = LParamToPoint(message.LParam);
        // Read before EndBarPress clears it: a drag of the thumb that ends over a row must not
        // choose that row. The release of the press that opened the list falls outside the rows,
        // so the list stays open.
        const bool fromBar = BarPressed;
        EndBarPress();
        if (!fromBar && IndexAt(p) >= 0) Combo->ListChose(IndexAt(p));
        return;
      }
      case WM_MOUSEWHEEL: {
        // One row for each message, however large the delta; a negative one scrolls down.
        SetTop(TopIndex + (GetWheelDelta(message.WParam) < 0 ? 1 : -1));
        return;
      }
      case WM_CAPTURECHANGED:
        if (Visible() && GetCapture() != WindowHandle()) Combo->SetDroppedDown(false);
        return;
      case CM_WANTSPECIALKEY:
        // Holding the capture, the list hears the keys first: Esc and Enter
        // go on to the combo box, which closes it, not to the dialog.
        message.Result = Combo->ListTakesKey(message) ? 1 : 0;
        return;
      default:
        TWinControl::WndProc(message);
    }
  }

 protected:
  std::string ClassName() const override { return "TComboBoxList"; }
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    params.Style = WS_POPUP | WS_CLIPSIBLINGS;
    // Without activation the focus stays in the box or its edit, which goes on receiving the keys.
    params.ExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
    params.WndParent = Combo->HandleAllocated() ? Combo->WindowHandle() : 0;
    params.Popup = TPopupKind::Combo;
  }
  void PaintWindow(HDC dc) override {
    TRect client = GetClientRect();
    dc->Brush.SetStyle(bsSolid);
    dc->Brush.SetColor(clWindowFrame);
    dc->FrameRect(client);
    const TRect rows = RowsRect();
    int32_t h = Combo->ItemHeight();
    for (int32_t row = 0; row < Rows(); ++row) {
      int32_t i = TopIndex + row;
      if (i >= Combo->ItemCount()) break;
      TRect r{rows.Left, rows.Top + row * h, rows.Right, rows.Top + (row + 1) * h};
      uint8_t state = i == HotIndex ? uint8_t(odSelected) : uint8_t(0);
      Combo->DrawItem(i, r, state, dc);
    }
    // The items or their height may have changed since ListBounds sized the window; what is left
    // below the rows is filled here.
    int32_t bottom = rows.Top + Rows() * h;
    if (bottom < rows.Bottom) {
      dc->Brush.SetStyle(bsSolid);
      dc->Brush.SetColor(clWindow);
      dc->FillRect({rows.Left, bottom, rows.Right, rows.Bottom});
    }
    if (HasScrollBar()) ScrollBar().Paint(*dc);
  }

 private:
  bool BarPressed = false;
  // Dragging the thumb: the pointer's offset into it.
  bool ThumbDragging = false;
  int32_t ThumbGrab = 0;
  // Held on an arrow or the track.
  TScrollBarRepeat Repeat;
};

// ---- The edit part ----

TComboBoxEdit::TComboBoxEdit(TComponent* owner, TComboBox* combo) : TEdit(owner), Combo(combo) {
  // The box draws the frame around the edit, and Tab stops at the box, not a second time at its
  // edit.
  SetBorderStyle(bsNone);
  SetTabStop(false);
}

// Until the combo box holds it (while it is being made), the edit is alone.
void TComboBoxEdit::WndProc(TMessage& message) {
  if (Combo->FEdit == this)
    Combo->EditWndProc(message);
  else
    TEdit::WndProc(message);
}

void TComboBoxEdit::Change() {
  TEdit::Change();
  if (Combo->FEdit == this) Combo->EditChanged();
}

void TComboBoxEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // The box sees the key first. When it sets the key to 0 the key is used up, so Up and Down in an
  // open list do not also move the caret.
  Combo->KeyDown(key, shift);
  if (key != 0) TEdit::KeyDown(key, shift);
}

void TComboBoxEdit::KeyPress(char32_t& key) {
  Combo->KeyPress(key);
  if (key != 0) TEdit::KeyPress(key);
}

// ---- The combo box ----

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csFixedHeight | csDoubleClicks;
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 22);
  FEdit = new TComboBoxEdit(this, this);
  FEdit->SetParent(this);
  FList = new TComboBoxList(this, this);
  LayoutEdit();
}

TComboBox::~TComboBox() {
  // A visible list holds the capture, which must not outlast it.
  if (FList && FList->Visible()) ReleaseCapture();
}

void TComboBox::SetStyle(TComboBoxStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  bool editable = FStyle != csDropDownList;
  // A list-only box has no typing: it hides the edit and PaintWindow draws the chosen item in its
  // place.
  FEdit->SetVisible(editable);
  LayoutEdit();
  Invalidate();
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  FItems = items;
  // The index belonged to the old items. The text stays, and ItemNamedByText can find it among the
  // new ones when the list opens.
  FItemIndex = -1;
  if (FList) FList->Invalidate();
}

void TComboBox::AddItem(const std::string& item) { FItems.push_back(item); }

void TComboBox::ClearItems() {
  FItems.clear();
  FItemIndex = -1;
}

void TComboBox::SetTextFromEdit(const std::string& text) {
  // The text comes from the edit, so CM_TEXTCHANGED must not send it back there with WM_SETTEXT.
  FSyncing = true;
  SetText(text);
  FSyncing = false;
}

void TComboBox::SetItemIndex(int32_t index) {
  // With 3 items, an index of 3 or -2 becomes -1, which also empties the text. No event is fired
  // from here; callers acting for the user call Select afterwards.
  if (index < -1 || index >= ItemCount()) index = -1;
  FItemIndex = index;
  std::string text = index >= 0 ? FItems[static_cast<size_t>(index)] : std::string();
  FSyncing = true;
  FEdit->SetText(text);
  SetText(text);
  FSyncing = false;
  FEdit->SelectAll();
  if (FList) FList->SetHot(index);
  Invalidate();
}

void TComboBox::SetItemHeight(int32_t value) {
  FItemHeight = std::max(1, value);
  if (FList) FList->Invalidate();
}

void TComboBox::SetEditItemHeight(int32_t value) {
  FEditItemHeight = std::max(1, value);
  // The 6 matches LayoutEdit, which leaves 3 pixels above and below the edit: a height of 16 makes
  // a box of 22.
  if (ControlStyle & csFixedHeight) SetBounds(Left(), Top(), Width(), FEditItemHeight + 6);
  LayoutEdit();
}

int32_t TComboBox::SelStart() const { return FEdit->SelStart(); }
void TComboBox::SetSelStart(int32_t value) { FEdit->SetSelStart(value); }
int32_t TComboBox::SelLength() const { return FEdit->SelLength(); }
void TComboBox::SetSelLength(int32_t value) { FEdit->SetSelLength(value); }
void TComboBox::SelectAll() { FEdit->SelectAll(); }

// In an editable box the focus normally sits in the child edit, so Focused() alone would miss it.
bool TComboBox::HasFocus() const { return Focused() || (FEdit && FEdit->Focused()); }

bool TComboBox::CanFocus() { return TWinControl::CanFocus(); }

void TComboBox::SetFocus() {
  if (FStyle != csDropDownList && FEdit->Visible())
    FEdit->SetFocus();
  else
    TWinControl::SetFocus();
}

TRect TComboBox::ButtonRect() const {
  TRect c = GetClientRect();
  // The button gives way in a very narrow box. At a width of 145 it runs from 126 to 143, inside
  // the two-pixel frame.
  int32_t w = std::min(17, std::max(0, c.Width() - 4));
  return {c.Right - 2 - w, 2, c.Right - 2, c.Bottom - 2};
}

void TComboBox::LayoutEdit() {
  // The constructor sets the bounds before it makes the edit, so a resize at that point has
  // nothing to lay out.
  if (!FEdit) return;
  TRect c = GetClientRect();
  TRect b = ButtonRect();
  // The edit has no frame of its own: it spans from the box's two-pixel
  // frame to the button, and its one-pixel margin puts the text as far in
  // as a framed edit's.
  FEdit->SetBounds(2, 3, std::max(0, b.Left - 2), std::max(0, c.Height() - 6));
}

void TComboBox::Resize() {
  LayoutEdit();
  TWinControl::Resize();
}

void TComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  LayoutEdit();
}

void TComboBox::EditChanged() {
  if (FSyncing) return;
  // Typing drops the choice even when the text still names an item. Index and text are both up to
  // date before Change, so its handler reads matching values.
  FItemIndex = -1;
  SetTextFromEdit(FEdit->Text());
  Change();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TComboBox::Select() {
  // Without an OnSelect handler a choice is reported as a change.
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// The chosen item, or else the first one the text names: the text may have
// been set before the items came or before the window was made, when no item
// could be chosen by it.
int32_t TComboBox::ItemNamedByText() const {
  if (FItemIndex >= 0) return FItemIndex;
  const std::string& text = Text();
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (SameTextFolded(FItems[static_cast<size_t>(i)], text)) return i;
  return -1;
}

bool TComboBox::DroppedDown() const { return FList && FList->Visible(); }

int32_t TComboBox::DropDownTopIndex() const { return FList ? FList->TopIndex : 0; }

void TComboBox::SetDroppedDown(bool value) {
  bool open = DroppedDown();
  if (value == open) return;
  if (value) {
    // Comes first because its handler may fill or alter the items; the named item, the row count
    // and the bounds below all depend on them.
    DropDown();
    const int32_t named = ItemNamedByText();
    FList->HotIndex = named;
    FList->EndBarPress();
    // Puts the named item at the top if enough items follow it. Of 20 items in 8 rows, item 15
    // gives a top of 12, and -1 gives 0.
    FList->TopIndex = std::clamp(named, 0, std::max(0, ItemCount() - FList->Rows()));
    FList->SetParentWindow(Handle());
    const TRect bounds = ListBounds();
    FList->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    FList->SetVisible(true);
    SetCapture(FList->Handle());
  } else {
    FList->EndBarPress();
    // Hidden before the capture is released: the list answers WM_CAPTURECHANGED by closing itself
    // if it is still visible, which would come back in here.
    FList->SetVisible(false);
    if (GetCapture() == FList->WindowHandle()) ReleaseCapture();
    CloseUp();
  }
  Invalidate();
}

TRect TComboBox::ListBounds() {
  TCanvas measure;
  int32_t widest = 0;
  for (int32_t i = 0; i < ItemCount(); ++i) widest = std::max(widest, ItemWidth(i, &measure));
  const TPoint top = ClientToScreen({0, 0});
  // The scroll bar, when the items do not all fit, takes room beside them.
  const int32_t bar = ItemCount() > FList->Rows() ? VerticalScrollBarWidth : 0;
  // The 2 here and in the height is the one-pixel frame on both sides: 8 rows of 16 make a height
  // of 130.
  int32_t width = std::max(Width(), widest + 2 + bar);
  const int32_t height = FList->Rows() * FItemHeight + 2;
  TRect below{top.X, top.Y + Height(), top.X + width, top.Y + Height() + height};
  if (!Screen) return below;
  const TRect screen = Screen->MonitorWorkAreaAt(top);
  // A list wider than the work area is cut to it, but not below the width of the box itself.
  width = std::min(width, std::max(Width(), screen.Width()));
  // Shifts left to keep the right edge on the screen; if both edges cannot fit, the left one wins.
  const int32_t left = std::max(screen.Left, std::min(top.X, screen.Right - width));
  int32_t y = below.Top;
  // Opens upwards if the list fits there. With the work area from 0 to 1000, a 22-high box at 950
  // and a 130-high list, 972 + 130 is too low, so y becomes 820. If neither side has room it stays
  // below.
  if (y + height > screen.Bottom && top.Y - height >= screen.Top) y = top.Y - height;
  return {left, y, left + width, y + height};
}

void TComboBox::ListChose(int32_t index) {
  // Closes before the index is checked, so Enter with no hot row just closes the list, and items
  // changed by an OnCloseUp handler are counted afresh.
  SetDroppedDown(false);
  if (index < 0 || index >= ItemCount()) return;
  SetItemIndex(index);
  Select();
}

void TComboBox::DrawItem(int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas) {
  // A handler takes over the whole drawing of the item, background included.
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state, canvas);
    return;
  }
  bool selected = (state & odSelected) != 0;
  canvas->Brush.SetStyle(bsSolid);
  canvas->Brush.SetColor(selected ? clHighlight : Color());
  canvas->FillRect(rect);
  // With nothing chosen, a list-only box passes -1 and gets an empty background.
  if (index < 0 || index >= ItemCount()) return;
  canvas->Font.Assign(Font());
  canvas->Font.SetColor(selected ? clHighlightText : (Enabled() ? Font()->GetColor() : clGrayText));
  canvas->Brush.SetStyle(bsClear);
  const std::string& text = FItems[static_cast<size_t>(index)];
  int32_t y = rect.Top + (rect.Height() - canvas->TextHeight(text)) / 2;
  canvas->TextRect(rect, rect.Left + 2, y, text);
}

int32_t TComboBox::ItemWidth(int32_t index, TCanvas* canvas) {
  canvas->Font.Assign(Font());
  // Two pixels on each side; DrawItem starts the text at the same two.
  return canvas->TextWidth(FItems[static_cast<size_t>(index)]) + 4;
}

void TComboBox::PaintWindow(HDC dc) {
  TRect client = GetClientRect();
  DrawSunkenFrame(*dc, client);
  dc->Brush.SetStyle(bsSolid);
  dc->Brush.SetColor(Color());
  TRect button = ButtonRect();
  dc->FillRect({2, 2, button.Left, client.Bottom - 2});
  if (FStyle == csDropDownList) {
    // odComboBoxEdit lets an OnDrawItem handler tell the box's own field from a row of the list.
    uint8_t state = odComboBoxEdit | (HasFocus() ? uint8_t(odSelected | odFocused) : uint8_t(0));
    DrawItem(FItemIndex, {3, 3, button.Left - 1, client.Bottom - 3}, state, dc);
  }
  // The arrow button.
  bool pressed = DroppedDown();
  dc->Brush.SetColor(clBtnFace);
  dc->FillRect(button);
  auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor color) {
    DrawFrameLine(*dc, x1, y1, x2, y2, color);
  };
  line(button.Left, button.Bottom - 1, button.Left, button.Top, pressed ? clBtnShadow : clBtnHighlight);
  line(button.Left, button.Top, button.Right - 1, button.Top, pressed ? clBtnShadow : clBtnHighlight);
  line(button.Right - 1, button.Top, button.Right - 1, button.Bottom - 1, cl3DDkShadow);
  line(button.Left, button.Bottom - 1, button.Right, button.Bottom - 1, cl3DDkShadow);
  int32_t cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
  TPoint arrow[3] = {{cx - 3, cy - 1}, {cx + 4, cy - 1}, {cx, cy + 3}};
  dc->Brush.SetColor(Enabled() ? clBtnText : clGrayText);
  dc->Pen.SetColor(Enabled() ? clBtnText : clGrayText);
  dc->Polygon(arrow, 3);
}

void TComboBox::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  bool dropped = DroppedDown();
  // Alt+Down and F4, the third key after F1, both open and close the list. Setting the key to 0
  // tells the caller it is used up.
  if ((key == VK_DOWN && shift.Contains(ssAlt)) || key == VK_F1 + 3) {
    SetDroppedDown(!dropped);
    key = 0;
    return;
  }
  if (dropped) {
    int32_t hot = FList->HotIndex;
    switch (key) {
      case VK_ESCAPE:
        SetDroppedDown(false);
        key = 0;
        return;
      case VK_RETURN:
        ListChose(hot);
        key = 0;
        return;
      case VK_UP:
        // From -1, Up goes to the first row.
        FList->SetHot(std::max(0, hot - 1));
        key = 0;
        return;
      case VK_DOWN:
        // In an empty list this gives -1, so no row becomes hot.
        FList->SetHot(std::min(ItemCount() - 1, hot + 1));
        key = 0;
        return;
      // The open list's own paging keys: they move its hot row, as the
      // arrows do, and choose nothing until Enter. Home and End stay the
      // caret's in a box that takes typing.
      case VK_PRIOR:
        // A page keeps one row in view: 8 rows move by 7. The inner max still moves by one when a
        // single row is shown.
        FList->SetHot(std::max(0, hot - std::max(1, FList->Rows() - 1)));
        key = 0;
        return;
      case VK_NEXT:
        FList->SetHot(std::min(ItemCount() - 1, std::max(hot, 0) + std::max(1, FList->Rows() - 1)));
        key = 0;
        return;
      case VK_HOME:
      case VK_END:
        // The key is left unchanged, so the edit gets it and moves its caret.
        if (FStyle != csDropDownList) return;
        if (ItemCount() > 0) FList->SetHot(key == VK_HOME ? 0 : ItemCount() - 1);
        key = 0;
        return;
      default:
        return;
    }
  }
  // A closed list-only box steps with the arrows and goes to either end
  // with Home and End.
  const bool step = key == VK_UP || key == VK_DOWN, end = key == VK_HOME || key == VK_END;
  if (FStyle == csDropDownList && (step || end) && ItemCount() > 0) {
    // With nothing chosen, Up and Down both lead to item 0. At either end the index stays the same
    // and no event fires, though the key is still used up.
    int32_t next = step             ? std::clamp(FItemIndex + (key == VK_UP ? -1 : 1), 0, ItemCount() - 1)
                   : key == VK_HOME ? 0
                                    : ItemCount() - 1;
    if (next != FItemIndex) {
      SetItemIndex(next);
      Select();
    }
    key = 0;
  }
}

// Answers who gets the key and changes nothing; the list asks through here as well.
bool TComboBox::ListTakesKey(const TMessage& message) const {
  const uint16_t key = static_cast<uint16_t>(message.WParam);
  return message.Msg == CM_WANTSPECIALKEY && DroppedDown() && (key == VK_ESCAPE || key == VK_RETURN);
}

// Esc and Enter take two steps while the list is open: the box claims them when asked by
// CM_WANTSPECIALKEY, then acts on the key message. True means the message is finished; other keys
// go on to KeyDown.
bool TComboBox::ListKey(TMessage& message) {
  if (ListTakesKey(message)) {
    message.Result = 1;
    return true;
  }
  if ((message.Msg != WM_KEYDOWN && message.Msg != WM_SYSKEYDOWN) || !DroppedDown()) return false;
  const uint16_t key = static_cast<uint16_t>(message.WParam);
  if (key == VK_ESCAPE)
    SetDroppedDown(false);
  else if (key == VK_RETURN)
    ListChose(FList->HotIndex);
  else
    return false;
  message.Result = 0;
  return true;
}

void TComboBox::EditWndProc(TMessage& message) {
  if (ListKey(message)) return;
  // Calling the edit's WndProc here would lead straight back to this method.
  FEdit->EditDefault(message);
}

void TComboBox::WndProc(TMessage& message) {
  if (ListKey(message)) return;
  switch (message.Msg) {
    case CM_TEXTCHANGED:
      TWinControl::WndProc(message);
      // Text set by the program: the window's text-setting path.
      if (!FSyncing) {
        // A copy, because the handler of WM_SETTEXT sets the text again while still reading
        // through this pointer. LParam carries a std::string here, not characters.
        std::string text = Text();
        Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
      }
      return;
    case WM_LBUTTONDOWN:
      if (CanFocus() && !HasFocus()) SetFocus();
      // The press's own handling first: it takes the mouse for this box,
      // which would close a list opened before it.
      TWinControl::WndProc(message);
      // A list-only box opens from a press anywhere on it; in an editable one, the part beside the
      // button is for the text.
      if (FStyle == csDropDownList || Inside(ButtonRect(), LParamToPoint(message.LParam)))
        SetDroppedDown(!DroppedDown());
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::WndProc(message);
      Invalidate();
      return;
    default:
      TWinControl::WndProc(message);
  }
}

void TComboBox::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const std::string*>(message.LParam);
      // Both SetText calls raise notices; the flag keeps CM_TEXTCHANGED from sending WM_SETTEXT
      // again without end, and EditChanged from reporting a user's change.
      FSyncing = true;
      if (text) {
        if (FEdit) FEdit->SetText(*text);
        SetText(*text);
      }
      FSyncing = false;
      // The chosen item stays chosen while the text still names it.
      if (text && FItemIndex >= 0 && !SameTextFolded(FItems[static_cast<size_t>(FItemIndex)], *text))
        FItemIndex = -1;
      Invalidate();
      message.Result = 1;
      return;
    }
    case WM_GETDLGCODE:
      // Asks for the arrows and characters, which a dialog would otherwise use to move between its
      // controls.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    default:
      TWinControl::DefaultHandler(message);
  }
}
