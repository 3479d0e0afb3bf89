#pragma once
// The plain list boxes of the Customize dialog: rows of text of one height,
// one selected, chosen by mouse or arrow keys, with an optional draw
// handler that paints a row in place of the standard look (the
// configuration list colours the shipped ones).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"

class TDesignerListBox;

class TCanvas;
// (List, Canvas, Index, Rect, Selected): paints row Index into Rect; the
// canvas comes with the row's colours (highlight when selected) set.
using TDesignerDrawItemEvent = TMethodPointer<void(TDesignerListBox*, TCanvas*, int32_t, const TRect&, bool)>;

class TDesignerListBox : public TCustomControl {
 public:
  explicit TDesignerListBox(TComponent* owner);
  static const TControlClass Class;

  const std::vector<std::string>& Items() const { return FItems; }
  // Keeps the selected row when it still exists, else none.
  void SetItems(const std::vector<std::string>& items);
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // -1: none. Out of range gives -1.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t index);
  int32_t ItemHeight = 16;
  // The row under a client point; -1 when none.
  int32_t ItemAtPos(int32_t x, int32_t y) const;
  TRect ItemRect(int32_t index) const;
  int32_t TopIndex() const { return FTopIndex; }
  TDesignerDrawItemEvent OnDrawItem;

 protected:
  std::string ClassName() const override { return "TDesignerListBox"; }
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void WndProc(TMessage& message) override;

 private:
  int32_t PageRows() const;
  void MakeVisible(int32_t index);
  std::vector<std::string> FItems;
  int32_t FItemIndex = -1;
  int32_t FTopIndex = 0;
};
