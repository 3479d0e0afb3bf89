#pragma once
// TListBox, as the class library has it: a sunken list of text rows with one
// chosen row, a vertical scroll bar when the rows do not fit, and rows that
// the program may draw itself (lbOwnerDrawFixed: OnDrawItem paints every row
// at ItemHeight). A press or the arrow, Home, End and page keys choose a row
// and fire OnClick; a double click fires OnDblClick; the wheel scrolls.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/combo_box.h"
#include "platform/controls.h"
#include "platform/scroll_bar_repeat.h"
#include "platform/vertical_scroll_bar.h"

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TListBox : public TCustomControl {
 public:
  explicit TListBox(TComponent* owner);
  static const TControlClass Class;

  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value);

  const std::vector<std::string>& Items() const { return FItems; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Replacing or clearing the items chooses no row and scrolls to the top.
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& item);
  void DeleteItem(int32_t index);
  void ClearItems();

  // -1: none. Choosing a row scrolls it into view; no event fires.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t index);
  int32_t ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int32_t value);
  // The first row shown.
  int32_t TopIndex() const { return FTopIndex; }
  void SetTopIndex(int32_t index);
  // The rows that fit between the borders.
  int32_t VisibleRows() const;

  // A row's rectangle (client coordinates; empty outside the item range).
  TRect ItemRect(int32_t index) const;
  // The row at a client point; with Existing, -1 below the last row, else
  // the row number the point would have.
  int32_t ItemAtPos(TPoint point, bool existing) const;
  // Where the rows lie: inside the border, left of the scroll bar.
  TRect RowsRect() const;
  // The scroll bar's rectangle; empty when every row fits.
  TRect ScrollBarRect() const;

  // (Control, Index, Rect, State): the canvas has the list's font, the
  // brush and font colours of the row's state.
  TDrawItemEvent OnDrawItem;

  void WndProc(TMessage& message) override;
  // Only a change of the chosen row clicks, not every press and release.
  void Click() override;

 protected:
  std::string ClassName() const override { return "TListBox"; }
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Resize() override;
  // Base: OnDrawItem in the owner-drawn styles, else the row's text.
  virtual void DrawItem(int32_t index, const TRect& rect, uint8_t state);

 private:
  int32_t MaxTopIndex() const;
  // The user chose a row: it becomes the chosen one and OnClick fires.
  void ChooseByUser(int32_t index);
  // The scroll bar as it stands (its rectangle empty when every row fits).
  TVerticalScrollBar ScrollBar() const;

  TListBoxStyle FStyle = lbStandard;
  std::vector<std::string> FItems;
  int32_t FItemIndex = -1;
  int32_t FItemHeight = 16;
  int32_t FTopIndex = 0;
  // Dragging the thumb: the pointer's offset into it.
  bool FThumbDragging = false;
  bool FChoosing = false;
  int32_t FThumbGrab = 0;
  // The button went down on the scroll bar: moves do not choose rows.
  bool FBarPressed = false;
  // Held on an arrow or the track.
  TScrollBarRepeat FRepeat;
};
