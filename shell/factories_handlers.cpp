// What the brush buttons, the nib-size button, the nib picture chooser and
// the stamp browser do when used.
#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/file_nib.h"
#include "brushes/pen_nibs.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/stamp_task.h"
#include "controls/brush_button.h"
#include "controls/nib_file_chooser.h"
#include "controls/nib_size_button.h"
#include "controls/stamp_browser.h"
#include "foundation/changes.h"
#include "raster/pixels.h"
#include "shell/factories.h"

namespace {

// The nib that belongs to the current painter: a medium's own nib, or the
// effect set's nib of the shape last chosen for the effect brushes.
TNib* PainterNib() {
  // Entries without a painter are passed over first, so an editor that has no painter matches
  // nothing and the answer is nil.
  for (int32_t k = 0; k < BrushKindCount; ++k) {
    const TBrushEntry& brush = GetBrush(static_cast<TBrushKind>(k));
    if (!brush.Painter || brush.Painter != Editor->Painter) continue;
    // An entry's own nib goes before its nib set. When neither gives one, the loop moves on, as a
    // later entry may share the painter.
    if (brush.Nib) return brush.Nib;
    auto* set = dynamic_cast<TEffectNibs*>(brush.NibSet);
    const int32_t kind = EffectBrushState.NibKind;
    // The remembered shape is tested against 0 to NibKindCount - 1 before the cast, so GetNib is
    // not asked for a kind outside that range.
    if (set && kind >= 0 && kind < NibKindCount) return set->GetNib(static_cast<TNibKind>(kind));
  }
  return nullptr;
}

// Gives nil for a sender of another type and for an index out of range: with five items, -1 and 5
// give nil while 0 to 4 give an item.
TStampBrowserItem* SelectedStamp(TObject* sender) {
  auto* browser = dynamic_cast<TStampBrowser*>(sender);
  if (!browser || browser->ItemIndex < 0 || browser->ItemIndex >= browser->Count()) return nullptr;
  return browser->GetItem(browser->ItemIndex);
}

}  // namespace

void TFactories::ReturnToShapeTool() {
  if (Area && Area->Task != TextTask) Area->SetTask(Area->LastShapeTask);
}

void TFactories::BrushButtonClick(TObject* sender) {
  auto* button = dynamic_cast<TBrushButton*>(sender);
  if (!button || !Editor) return;
  {
    // The inner block ends the bracket on the editor's changes before ReturnToShapeTool switches
    // the tool.
    TUpdateScope bracket(*Editor->Changes);
    // The size goes in before SetNib, so the nib already has it when it becomes current. A nib
    // that is no TPenNib keeps its size.
    if (auto* nib = dynamic_cast<TPenNib*>(button->Nib)) nib->SetSize(button->Size());
    if (button->Nib) Editor->SetNib(button->Nib);
    if (button->Painter) Editor->SetPainter(button->Painter);
    Editor->SetColor(button->Color());
  }
  ReturnToShapeTool();
}

void TFactories::BrushButtonRightClick(TObject* sender) {
  auto* button = dynamic_cast<TBrushButton*>(sender);
  if (!button || !Editor) return;
  {
    TUpdateScope bracket(*Editor->Changes);
    if (button->Painter) Editor->SetPainter(button->Painter);
    Editor->SetColor(button->Color());
  }
  ReturnToShapeTool();
}

void TFactories::NibSizeButtonClick(TObject* sender) {
  auto* button = dynamic_cast<TNibSizeButton*>(sender);
  if (!button || !Editor) return;
  {
    TUpdateScope bracket(*Editor->Changes);
    if (!dynamic_cast<TPenNib*>(Editor->Nib))
      if (TNib* own = PainterNib()) Editor->SetNib(own);
    // Read afresh, because SetNib above may have replaced the nib. If there is still no pen nib,
    // the return also leaves the current tool as it is.
    auto* pen = dynamic_cast<TPenNib*>(Editor->Nib);
    if (!pen) return;
    pen->SetSize(button->Size());
  }
  ReturnToShapeTool();
}

void TFactories::ChooseNibFile(const std::string& fileName) {
  if (!Editor) return;
  TUpdateScope bracket(*Editor->Changes);
  Editor->SetNibFileName(fileName);
  // The editor's own value decides, not the argument, so the name has to be set first.
  if (!Editor->NibFileName.empty() && FileNib) Editor->SetNib(FileNib);
}

void TFactories::NibFileChosen(TObject* sender) {
  if (auto* chooser = dynamic_cast<TNibFileChooser*>(sender)) ChooseNibFile(chooser->FileName);
}

void TFactories::SetStampFromBrowser(TObject* sender) {
  TStampBrowserItem* item = SelectedStamp(sender);
  auto* stamp = dynamic_cast<TStampTask*>(StampTask);
  if (item && stamp) stamp->SetStamp(item->FileName, item->GetScale());
}

void TFactories::StampSelected(TObject* sender) { SetStampFromBrowser(sender); }

void TFactories::StampActivated(TObject* sender) {
  if (!SelectedStamp(sender)) return;
  // The tool is switched before the stamp is handed over, and only when another one is current.
  if (Area && StampTask && Area->Task != StampTask) Area->SetTask(StampTask);
  SetStampFromBrowser(sender);
}

void TFactories::StampDragStart(TObject* sender, TMouseButton button, int32_t x, int32_t y) {
  auto* browser = dynamic_cast<TStampBrowser*>(sender);
  TStampBrowserItem* item = SelectedStamp(sender);
  if (!browser || !item) return;
  TPixels* thumbnail = item->GetThumbnail();
  if (!thumbnail || thumbnail->GetEmpty()) return;
  // The grab point within the thumbnail, which sits centred in its cell.
  const TRect& cell = item->CellRect;
  // With a cell from 100 to 180, a thumbnail 60 wide, Origin.X 0 and a press at x = 150 this gives
  // 150 + 30 - 140 - 0 = 40: the thumbnail starts at 110, and the press lies 40 to the right of
  // that.
  const TPoint hotSpot{x + thumbnail->Width / 2 - (cell.Left + cell.Right) / 2 - browser->Origin.X,
                       y + thumbnail->Height / 2 - (cell.Top + cell.Bottom) / 2 - browser->Origin.Y};
  StartDrag<TStampThing>(*thumbnail, TColor(0xFFFFFF), hotSpot, GetCursorPos(), button == mbRight);
}
