#pragma once
// The orientation popup of the motif layout: the eight ways a square tile
// can lie (every combination of mirroring left to right, top to bottom and
// exchanging rows and columns), each showing the motif so turned. A click
// gives the chosen way to the one cell being edited.
#include <cstdint>

#include "widgets/gadgets.h"
#include "widgets/popup_widget.h"

class TMotifLayoutPopupGadget : public TFlatGadget {
 public:
  explicit TMotifLayoutPopupGadget(TComponent* owner);
  int32_t Col = 0;
  int32_t Row = 0;
  bool FlipHorz = false;
  bool FlipVert = false;
  bool Rotate = false;
  void SetOrientation(bool flipHorz, bool flipVert, bool rotate);
  // Checked while the cell's item lies this way.
  void SetCell(int32_t col, int32_t row);
  // Re-reads Checked from the cell's item.
  void CheckCell();
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TMotifLayoutPopupGadget"; }
};

class TMotifLayoutPopupWidget : public TPopupWidget {
 public:
  explicit TMotifLayoutPopupWidget(TComponent* owner);
  ~TMotifLayoutPopupWidget() override;
  TMotifLayoutPopupGadget* Gadgets[8] = {};
  int32_t Col = 0;
  int32_t Row = 0;
  // Shows the choices for the cell at the screen point beside Anchor and
  // waits until the popup closes; nothing without a motif file.
  void PopupFor(int32_t x, int32_t y, TControl* anchor, int32_t row, int32_t col);
  // A black frame with a white one inside.
  void PaintNCFrame(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TMotifLayoutPopupWidget"; }

 private:
  void GadgetClick(TObject* sender);
  void EditorChanged(TObject* sender, int32_t flags);
};
