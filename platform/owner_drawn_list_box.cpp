/*
 * Keeps a list of strings, a chosen row and a first shown row, and works out rows, scroll bar and
 * hit tests afresh from these and the client size, so painting and the mouse use the same
 * geometry. Presses, drags over the rows and keys end in ChooseByUser, which sets the choice and
 * then clicks. The wheel, the thumb and the held scroll bar end in SetTopIndex. Whatever can lower
 * the highest top index must clamp FTopIndex again, as deleting, resizing and a new item height
 * do.
 */
#include "platform/owner_drawn_list_box.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/vertical_scroll_bar.h"

constinit const TControlClass TListBox::Class{"TListBox", &TCustomControl::Class, NewControl<TListBox>};

namespace {
constexpr int32_t BorderWidth = 2;
constexpr int32_t ScrollBarWidth = VerticalScrollBarWidth;
constexpr int32_t WheelRows = 3;

bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect IntersectRects(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

bool Inside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void Line(TCanvas* canvas, TColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas->Pen.SetColor(color);
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}
}  // namespace

// FRepeat is given functions rather than a scroll bar, because ScrollBar() is a snapshot that goes
// stale as soon as the list scrolls.
TListBox::TListBox(TComponent* owner)
    : TCustomControl(owner),
      FRepeat([this] { return ScrollBar(); }, [this](int32_t top) { SetTopIndex(top); }) {
  ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque;
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

void TListBox::SetStyle(TListBoxStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Invalidate();
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  FItems = items;
  FItemIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

// FTopIndex needs no clamp here: one more row can only raise MaxTopIndex.
void TListBox::AddItem(const std::string& item) {
  FItems.push_back(item);
  Invalidate();
}

void TListBox::DeleteItem(int32_t index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
  // The choice stays with its row, not its number: with row 3 chosen, deleting row 1 makes it 2.
  // Deleting the chosen row leaves none chosen, and no click fires.
  if (FItemIndex == index)
    FItemIndex = -1;
  else if (FItemIndex > index)
    --FItemIndex;
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  Invalidate();
}

void TListBox::ClearItems() { SetItems({}); }

// Whole rows only, and at least 1 even in a box lower than one row. A client height of 97 leaves
// 93 inside the borders, so rows of 16 give 5, with 13 pixels over for part of a sixth.
int32_t TListBox::VisibleRows() const { return std::max(1, RowsRect().Height() / std::max(1, FItemHeight)); }

int32_t TListBox::MaxTopIndex() const { return std::max(0, Count() - VisibleRows()); }

void TListBox::SetItemIndex(int32_t index) {
  // An index out of range means no choice; it is not moved to the nearest row.
  if (index < -1 || index >= Count()) index = -1;
  FItemIndex = index;
  if (index >= 0) {
    if (index < FTopIndex) FTopIndex = index;
    // Scrolls down just far enough to make the row the last whole one: index 9 with 5 visible rows
    // gives top 5.
    if (index >= FTopIndex + VisibleRows()) FTopIndex = index - VisibleRows() + 1;
  }
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  Invalidate();
}

void TListBox::SetItemHeight(int32_t value) {
  FItemHeight = std::max(1, value);
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  Invalidate();
}

void TListBox::SetTopIndex(int32_t index) {
  index = std::clamp(index, 0, MaxTopIndex());
  if (index == FTopIndex) return;
  FTopIndex = index;
  Invalidate();
}

TRect TListBox::ScrollBarRect() const {
  const TRect c = GetClientRect();
  const int32_t inner = c.Height() - 2 * BorderWidth;
  // This test must stay the same as the one in RowsRect, or the rows and the bar would overlap or
  // leave a gap. With 93 pixels inside, five rows of 16 (80) fit and six (96) bring up the bar.
  if (Count() * FItemHeight <= inner) return {};
  return {c.Right - BorderWidth - ScrollBarWidth, BorderWidth, c.Right - BorderWidth, c.Bottom - BorderWidth};
}

TRect TListBox::RowsRect() const {
  const TRect c = GetClientRect();
  TRect rows{BorderWidth, BorderWidth, std::max(BorderWidth, c.Right - BorderWidth),
             std::max(BorderWidth, c.Bottom - BorderWidth)};
  // Whether a scroll bar shows depends only on the height.
  const int32_t inner = c.Height() - 2 * BorderWidth;
  if (Count() * FItemHeight > inner) rows.Right = std::max(rows.Left, rows.Right - ScrollBarWidth);
  return rows;
}

// The rectangle is not cut to the visible area: a row above the first shown one lies above the
// rows, and Paint does the cutting.
TRect TListBox::ItemRect(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  const TRect rows = RowsRect();
  const int32_t top = rows.Top + (index - FTopIndex) * FItemHeight;
  return {rows.Left, top, rows.Right, top + FItemHeight};
}

// The lower edge is not tested, so a point below the box gives the row that would lie there;
// MouseMove clamps its point first.
int32_t TListBox::ItemAtPos(TPoint point, bool existing) const {
  const TRect rows = RowsRect();
  if (point.X < rows.Left || point.X >= rows.Right || point.Y < rows.Top) return -1;
  const int32_t index = FTopIndex + (point.Y - rows.Top) / std::max(1, FItemHeight);
  if (existing && index >= Count()) return -1;
  return index;
}

TVerticalScrollBar TListBox::ScrollBar() const {
  return {ScrollBarRect(), Count(), VisibleRows(), FTopIndex};
}

void TListBox::DrawItem(int32_t index, const TRect& rect, uint8_t state) {
  TCanvas* canvas = Canvas();
  // The handler has the row to itself: neither background nor text is drawn before or after it
  // here.
  if (FStyle != lbStandard && OnDrawItem) {
    OnDrawItem(this, index, rect, state, canvas);
    return;
  }
  canvas->FillRect(rect);
  canvas->Brush.SetStyle(bsClear);
  const std::string& text = FItems[static_cast<size_t>(index)];
  // An empty row has the height of "0" measured in its place.
  const int32_t y =
      rect.Top + (rect.Height() - canvas->TextHeight(text.empty() ? std::string("0") : text)) / 2;
  canvas->TextRect(rect, rect.Left + 2, y, text);
}

void TListBox::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = GetClientRect();
  canvas->Pen.SetWidth(1);
  const int32_t r = client.Right - 1, b = client.Bottom - 1;
  Line(canvas, clBtnShadow, 0, b, 0, 0);
  Line(canvas, clBtnShadow, 0, 0, r, 0);
  Line(canvas, cl3DDkShadow, 1, b - 1, 1, 1);
  Line(canvas, cl3DDkShadow, 1, 1, r - 1, 1);
  Line(canvas, clBtnHighlight, r, 0, r, b);
  Line(canvas, clBtnHighlight, 0, b, r + 1, b);
  Line(canvas, clBtnFace, r - 1, 1, r - 1, b - 1);
  Line(canvas, clBtnFace, 1, b - 1, r, b - 1);
  const TRect rows = RowsRect();
  canvas->Brush.SetStyle(bsSolid);
  canvas->Brush.SetColor(Color());
  canvas->FillRect(rows);
  const bool focused = Focused();
  // One row more than the whole ones, for the part of a row at the bottom. If the rows fit
  // exactly, its cut rectangle is empty and the loop skips it.
  const int32_t last = std::min(Count(), FTopIndex + VisibleRows() + 1);
  for (int32_t i = FTopIndex; i < last; ++i) {
    const TRect row = IntersectRects(ItemRect(i), rows);
    if (IsEmptyRect(row)) continue;
    const bool selected = i == FItemIndex;
    uint8_t state = selected ? uint8_t(odSelected) : uint8_t(0);
    if (selected && focused) state |= odFocused;
    if (!Enabled()) state |= odDisabled;
    // What the class library sets up before a row is drawn.
    canvas->Font.Assign(Font());
    // Set again for each row, since OnDrawItem gets the same canvas and may leave other colours
    // behind. A chosen row keeps the highlight colours even when the list is disabled.
    canvas->Font.SetColor(selected ? clHighlightText : Enabled() ? Font()->GetColor() : clGrayText);
    canvas->Brush.SetStyle(bsSolid);
    canvas->Brush.SetColor(selected ? clHighlight : Color());
    // The clip keeps long text and the handler's drawing inside the row. DrawItem gets the cut
    // rectangle, so a row shown in part has its text centred in that part.
    canvas->SetClipRect(row);
    DrawItem(i, row, state);
    canvas->ResetClip();
    if (selected && focused) canvas->DrawFocusRect(row);
  }
  const TRect bar = ScrollBarRect();
  if (!IsEmptyRect(bar)) ScrollBar().Paint(*canvas);
}

// The choice is set before Click, so a handler reads the new ItemIndex. FChoosing lets Click
// through for this one call and must be reset even when a handler throws, or later presses would
// click without a change.
void TListBox::ChooseByUser(int32_t index) {
  if (index < 0 || index >= Count()) return;
  if (index == FItemIndex) return;
  SetItemIndex(index);
  FChoosing = true;
  try {
    Click();
  } catch (...) {
    FChoosing = false;
    throw;
  }
  FChoosing = false;
}

void TListBox::Click() {
  if (FChoosing) TCustomControl::Click();
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (CanFocus() && !Focused()) SetFocus();
  const TPoint p{x, y};
  const TRect bar = ScrollBarRect();
  if (button == mbLeft && Inside(bar, p)) {
    FBarPressed = true;
    const TVerticalScrollBar scroll = ScrollBar();
    const TScrollBarPart part = scroll.PartAt(p);
    if (part == TScrollBarPart::Thumb) {
      FThumbDragging = true;
      // A thumb starting at 40 and pressed at 46 gives 6; MouseMove hands this back so that the
      // thumb keeps its place under the pointer.
      FThumbGrab = y - scroll.ThumbRect().Top;
    } else {
      FRepeat.Press(p);
    }
  } else if (button == mbLeft) {
    // Below the last row ItemAtPos gives -1, which ChooseByUser ignores, so the choice stays.
    ChooseByUser(ItemAtPos(p, true));
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TListBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  FRepeat.Move({x, y});
  if (FThumbDragging) {
    SetTopIndex(ScrollBar().TopForThumbAt(y, FThumbGrab));
  } else if (!FBarPressed && shift.Contains(ssLeft) && MouseCapture()) {
    // Dragging over the rows moves the choice along, as the system's list does.
    const TRect rows = RowsRect();
    // A pointer above or below the rows counts as on their edge. Below, that edge may lie in a row
    // shown in part; choosing it scrolls by one, so further moves carry on down the list.
    const int32_t clampedY = std::clamp(y, rows.Top, rows.Bottom - 1);
    ChooseByUser(std::min(ItemAtPos({rows.Left, clampedY}, false), Count() - 1));
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TListBox::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  FThumbDragging = FBarPressed = false;
  FRepeat.Release();
  TCustomControl::MouseUp(button, shift, x, y);
}

bool TListBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Only the sign of the delta counts, so each message scrolls three rows, however large its
  // delta.
  SetTopIndex(FTopIndex + (wheelDelta < 0 ? WheelRows : -WheelRows));
  return true;
}

void TListBox::KeyDown(uint16_t& key, TShiftState shift) {
  // The base goes first and may use up the key by setting it to 0; the same sign is given at the
  // end for keys handled here.
  TCustomControl::KeyDown(key, shift);
  if (key == 0 || Count() == 0) return;
  // One row less than is visible, so that a row carries over from page to page: 5 visible rows
  // move by 4.
  const int32_t page = std::max(1, VisibleRows() - 1);
  const int32_t at = FItemIndex;
  int32_t next;
  switch (key) {
    case VK_UP:
      next = at < 0 ? 0 : at - 1;
      break;
    case VK_DOWN:
      next = at + 1;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = Count() - 1;
      break;
    case VK_PRIOR:
      next = at - page;
      break;
    case VK_NEXT:
      next = at < 0 ? page : at + page;
      break;
    default:
      return;
  }
  ChooseByUser(std::clamp(next, 0, Count() - 1));
  key = 0;
}

void TListBox::Resize() {
  // A taller box shows more rows and so lowers the highest top index: of 10 rows, going from 5 to
  // 8 visible moves top 5 to 2.
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  TCustomControl::Resize();
}

void TListBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // Claims the arrow keys, which dialog navigation would otherwise use to move between
      // controls.
      message.Result = DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::WndProc(message);
      // The focus rectangle and odFocused depend on the focus, so the rows must be drawn again.
      Invalidate();
      return;
    case WM_CAPTURECHANGED:
      // Capture can be lost with no button release reaching the list; without this the drag and
      // the repeat would go on.
      FThumbDragging = FBarPressed = false;
      FRepeat.Release();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}
