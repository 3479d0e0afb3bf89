/*
 * Offers the eight orientations of a tile in a four by two grid and gives the chosen one to a
 * motif item. PopupFor stores the cell and hands it to the gadgets, which check themselves against
 * the item, and then shows the window. A click closes the popup and then sets the item's transform
 * from the clicked gadget's flags. Editor changes flagged edMotif refresh checks and pictures.
 */
#include "controls/motif_layout_popup.h"

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "controls/motif_cell_pictures.h"
#include "foundation/changes.h"
#include "platform/colors.h"
#include "raster/pixels.h"

namespace {
constexpr int32_t CellSize = 68;

struct TOrientation {
  bool FlipHorz, FlipVert, Rotate;
};
// Four columns, two rows: every combination of the three flags once.
constexpr TOrientation Orientations[8] = {
    {false, false, false}, {true, false, false}, {true, false, true},  {true, true, true},
    {false, true, false},  {true, true, false},  {false, false, true}, {false, true, true},
};

// Takes column before row, while Items is indexed row first. Null stands for no editor, no motif
// or a cell outside the two by two repeat, and callers test for it.
TEditorMotifItem* CellItem(int32_t col, int32_t row) {
  if (!Editor || !Editor->Motif || col < 0 || col > 1 || row < 0 || row > 1) return nullptr;
  return Editor->Motif->Items[row][col].get();
}
}  // namespace

// --- One choice -------------------------------------------------------------------------

TMotifLayoutPopupGadget::TMotifLayoutPopupGadget(TComponent* owner) : TFlatGadget(owner) {}

void TMotifLayoutPopupGadget::SetOrientation(bool flipHorz, bool flipVert, bool rotate) {
  if (flipHorz == FlipHorz && flipVert == FlipVert && rotate == Rotate) return;
  FlipHorz = flipHorz;
  FlipVert = flipVert;
  Rotate = rotate;
  Invalidate();
}

void TMotifLayoutPopupGadget::SetCell(int32_t col, int32_t row) {
  // An unchanged cell returns without a new check. The fields start at 0, 0, so this also happens
  // when the first cell is the first one opened.
  if (col == Col && row == Row) return;
  Col = col;
  Row = row;
  CheckCell();
  Invalidate();
}

void TMotifLayoutPopupGadget::CheckCell() {
  const TEditorMotifItem* item = CellItem(Col, Row);
  // The eight orientations all differ, so at most one gadget is checked; without an item none is.
  SetChecked(item && item->IsFlipHorz == FlipHorz && item->IsFlipVert == FlipVert &&
             item->IsRotate == Rotate);
}

void TMotifLayoutPopupGadget::Paint(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  const TRect client{0, 0, w, h}, inner{2, 2, w - 2, h - 2};
  pixels->FillRect(client, ColorToRGBA(clWindow, 255));
  std::unique_ptr<TPixels> picture = OrientedMotifPreview(FlipHorz, FlipVert, Rotate);
  if (!picture) return;
  const int32_t x = (w - picture->Width) / 2, y = (h - picture->Height) / 2;
  if (Enabled()) {
    // The strongest state wins: checked 255, pressed 160, hot 64. At 0 no frame is drawn.
    const uint8_t frame = Checked() ? 255 : (Hot && Down) ? 160 : Hot ? 64 : 0;
    if (frame) pixels->FillRectOverAround(client, inner, MotifHighlight(frame));
    if (Hot || Checked())
      pixels->DrawOver(x, y, picture.get());
    else
      pixels->DrawOverOpacity(x, y, picture.get(), 160);
    return;
  }
  int32_t shift = 0;
  if (Checked()) {
    pixels->FillRectOverAround(client, inner, MotifHighlight(64));
    shift = 1;
  }
  // The picture is this call's own copy, so recolouring it leaves the editor's preview alone.
  picture->Colorize(picture->Bounds, RGBAToColor({128, 128, 128, 255}));
  picture->ColorizeToScheme();
  pixels->DrawOverOpacity(x + shift, y + shift, picture.get(), 32);
}

// --- The popup --------------------------------------------------------------------------

TMotifLayoutPopupWidget::TMotifLayoutPopupWidget(TComponent* owner) : TPopupWidget(owner) {
  // This has to be set before the bounds below are worked out: 2 * 2 + 4 * 68 = 276 wide and 2 * 2
  // + 2 * 68 = 140 high.
  BorderWidth = 2;
  for (int32_t i = 0; i < 8; ++i) {
    auto* g = new TMotifLayoutPopupGadget(this);
    g->SetOrientation(Orientations[i].FlipHorz, Orientations[i].FlipVert, Orientations[i].Rotate);
    // The low two bits give the column and i / 4 the row: i = 6 lands in column 2, row 1, at (136,
    // 68).
    g->SetBounds((i & 3) * CellSize, (i / 4) * CellSize, CellSize, CellSize);
    g->SetParent(this);
    g->SetVisible(true);
    g->OnClick = TNotifyEvent(this, &TMotifLayoutPopupWidget::GadgetClick);
    Gadgets[i] = g;
  }
  SetBounds(0, 0, 2 * BorderWidth + 4 * CellSize, 2 * BorderWidth + 2 * CellSize);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TMotifLayoutPopupWidget::EditorChanged));
}

TMotifLayoutPopupWidget::~TMotifLayoutPopupWidget() {
  if (Editor)
    Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TMotifLayoutPopupWidget::EditorChanged));
}

void TMotifLayoutPopupWidget::PopupFor(int32_t x, int32_t y, TControl* anchor, int32_t row, int32_t col) {
  if (!Editor || Editor->Motif->FileName.empty()) return;
  // The cell is stored before the popup opens, because GadgetClick reads it to find the item.
  Col = col;
  Row = row;
  for (TMotifLayoutPopupGadget* g : Gadgets) {
    g->SetCell(col, row);
    // SetCell skips the check when the cell is the same as last time, though the item may have
    // been turned since, so it is repeated here.
    g->CheckCell();
  }
  Popup(x, y, anchor);
}

void TMotifLayoutPopupWidget::GadgetClick(TObject* sender) {
  auto* g = dynamic_cast<TMotifLayoutPopupGadget*>(sender);
  if (!g) return;
  ClosePopup();
  // The item is looked up afresh after closing; if there is none, the click changes nothing.
  if (TEditorMotifItem* item = CellItem(Col, Row)) item->SetTransform(g->FlipHorz, g->FlipVert, g->Rotate);
}

void TMotifLayoutPopupWidget::EditorChanged(TObject*, int32_t flags) {
  if (!(flags & edMotif)) return;
  for (TMotifLayoutPopupGadget* g : Gadgets) {
    g->CheckCell();
    // The picture may have changed even where the check has not, so each gadget is repainted.
    g->Invalidate();
  }
}

void TMotifLayoutPopupWidget::PaintNCFrame(TPixels* pixels) {
  const int32_t w = Width(), h = Height();
  // The two one-pixel frames fill the border width of 2.
  pixels->FrameRect({0, 0, w, h}, MakeRGBA(0, 0, 0, 255));
  pixels->FrameRect({1, 1, w - 1, h - 1}, MakeRGBA(255, 255, 255, 255));
}
