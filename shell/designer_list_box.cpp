/*
 * Draws and drives a scrolling list of equal-height rows from two pieces of state, the selected
 * row and the first row shown. Mouse and keys both select through SetItemIndex, which scrolls the
 * row into view and repaints, while the wheel moves only the first row shown and leaves the
 * selection alone. ItemAtPos and ItemRect map between points and rows in opposite directions, so
 * both must keep using the same frame and row height.
 */
#include "shell/designer_list_box.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"

constinit const TControlClass TDesignerListBox::Class{"TDesignerListBox", &TCustomControl::Class,
                                                      NewControl<TDesignerListBox>};

namespace {
// The sunken frame around the rows.
constexpr int32_t Frame = 2;
}  // namespace

TDesignerListBox::TDesignerListBox(TComponent* owner) : TCustomControl(owner) {
  ControlStyle |= csDoubleClicks | csOpaque | csClickEvents;
  SetColor(clWindow);
  SetTabStop(true);
  FWidth = 121;
  FHeight = 97;
}

void TDesignerListBox::SetItems(const std::vector<std::string>& items) {
  FItems = items;
  if (FItemIndex >= Count()) FItemIndex = -1;
  // A shorter list pulls the view back so that the last page stays full: with 5 rows to a page,
  // going from 20 items to 6 turns a first row of 15 into 1.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, Count() - PageRows()));
  Invalidate();
}

void TDesignerListBox::SetItemIndex(int32_t index) {
  if (index < 0 || index >= Count()) index = -1;
  if (index == FItemIndex) return;
  FItemIndex = index;
  MakeVisible(index);
  Invalidate();
}

// Counts whole rows only and never gives less than 1: the default height of 97 leaves 93 inside
// the frame, which is 5 rows of 16.
int32_t TDesignerListBox::PageRows() const { return std::max(1, (Height() - 2 * Frame) / std::max(1, ItemHeight)); }

void TDesignerListBox::MakeVisible(int32_t index) {
  if (index < 0) return;
  if (index < FTopIndex) FTopIndex = index;
  else if (index >= FTopIndex + PageRows()) FTopIndex = index - PageRows() + 1;
}

int32_t TDesignerListBox::ItemAtPos(int32_t x, int32_t y) const {
  // The test against Frame is needed because integer division rounds toward zero: y = 1 would give
  // -1 / 16 = 0 and hit the top row.
  if (x < 0 || x >= Width() || y < Frame) return -1;
  const int32_t index = FTopIndex + (y - Frame) / std::max(1, ItemHeight);
  return index < Count() ? index : -1;
}

TRect TDesignerListBox::ItemRect(int32_t index) const {
  const int32_t top = Frame + (index - FTopIndex) * ItemHeight;
  return {Frame, top, Width() - Frame, top + ItemHeight};
}

void TDesignerListBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (CanFocus() && !Focused()) SetFocus();
  if (button == mbLeft) {
    const int32_t index = ItemAtPos(x, y);
    if (index >= 0) SetItemIndex(index);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TDesignerListBox::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0 || FItems.empty()) return;
  // With nothing selected this is -1, so Up and Down both land on row 0.
  int32_t index = FItemIndex;
  switch (key) {
    case VK_UP: index = std::max(0, index - 1); break;
    case VK_DOWN: index = std::min(Count() - 1, index + 1); break;
    case VK_HOME: index = 0; break;
    case VK_END: index = Count() - 1; break;
    case VK_PRIOR: index = std::max(0, index - PageRows()); break;
    case VK_NEXT: index = std::min(Count() - 1, index + PageRows()); break;
    default: return;
  }
  key = 0;
  if (index == FItemIndex) return;
  SetItemIndex(index);
  Click();
}

bool TDesignerListBox::DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // The division comes first, so only full notches count: 120 moves up 3 rows, 60 gives 0 and
  // moves nothing.
  FTopIndex = std::clamp(FTopIndex - wheelDelta / 120 * 3, 0, std::max(0, Count() - PageRows()));
  Invalidate();
  return true;
}

void TDesignerListBox::WndProc(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    // Without this answer a dialog would use the arrow keys to move the focus.
    message.Result = DLGC_WANTARROWS;
    return;
  }
  TCustomControl::WndProc(message);
  if (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) Invalidate();
}

void TDesignerListBox::Paint() {
  TCanvas* canvas = Canvas();
  const int32_t w = Width(), h = Height();
  canvas->Brush.SetColor(ColorToRGB(Color()));
  canvas->FillRect({0, 0, w, h});
  canvas->Pen.SetColor(ColorToRGB(clBtnShadow));
  canvas->MoveTo(0, h - 1), canvas->LineTo(0, 0), canvas->LineTo(w - 1, 0);
  canvas->Pen.SetColor(ColorToRGB(clBtnHighlight));
  canvas->LineTo(w - 1, h - 1), canvas->LineTo(-1, h - 1);
  canvas->Pen.SetColor(ColorToRGB(cl3DDkShadow));
  canvas->MoveTo(1, h - 2), canvas->LineTo(1, 1), canvas->LineTo(w - 2, 1);
  canvas->Font.Assign(Font());
  canvas->IntersectClipRect({Frame, Frame, w - Frame, h - Frame});
  for (int32_t i = FTopIndex; i < Count(); ++i) {
    const TRect rect = ItemRect(i);
    // Stops at the first row wholly below the box; a partly visible last row is still drawn and
    // clipped.
    if (rect.Top >= h) break;
    const bool selected = i == FItemIndex;
    canvas->Brush.SetColor(ColorToRGB(selected ? clHighlight : Color()));
    canvas->Font.SetColor(ColorToRGB(selected ? clHighlightText : Font()->GetColor()));
    if (OnDrawItem) {
      OnDrawItem(this, canvas, i, rect, selected);
    } else {
      canvas->FillRect(rect);
      canvas->Brush.SetStyle(bsClear);
      canvas->TextOut(rect.Left + 2, rect.Top + (rect.Height() - canvas->TextHeight("0")) / 2, FItems[size_t(i)]);
    }
    if (selected && Focused()) canvas->DrawFocusRect(rect);
  }
}
