// The main form keeps the interface in step with the models: command states
// after every change of the documents, the undo list, the painting state and
// the tools, and the menus after commands are switched or hidden.
#include <utility>
#include <vector>

#include "brushes/bristle_nibs.h"
#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/effect_painters.h"
#include "brushes/file_nib.h"
#include "brushes/medium_painters.h"
#include "brushes/selection_nib.h"
#include "brushes/textured_nibs.h"
#include "canvas/fill_tasks.h"
#include "canvas/shape_task.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/preview_task.h"
#include "canvas/selection_task.h"
#include "document/document_changes.h"
#include "document/image_list.h"
#include "foundation/undo.h"
#include "shell/global_menu.h"
#include "shell/main_form.h"
#include "widgets/command.h"
#include "widgets/menu.h"

void TMainForm::UpdateCommands() {
  if (Images && Images->Changes->GetUpdating()) {
    CommandsUpdatePending = true;
    return;
  }
  // This refresh is the one owed.
  CommandsUpdatePending = false;
  if (!CommandList) return;
  TUpdateScope bracket(*CommandList->Changes);
  for (int32_t i = 0; i < CommandList->Count(); ++i) CommandList->Items(i)->Update();
}

void TMainForm::UpdateMainMenu() {
  if (GlobalMenu) UpdateMainMenuVisibility(GlobalMenu);
}

void TMainForm::SubscribeToModels() {
  if (UndoList) UndoList->Changes.AddChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (Editor) Editor->Changes->AddChangeHandler(MakeMethod(this, &TMainForm::EditorChanged));
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask))
    selection->OnChange = MakeMethod(this, &TMainForm::TaskChanged);
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask))
    preview->OnChange = MakeMethod(this, &TMainForm::TaskChanged);
}

void TMainForm::UnsubscribeFromModels() {
  if (UndoList) UndoList->Changes.RemoveChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TMainForm::EditorChanged));
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask)) selection->OnChange = {};
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask)) preview->OnChange = {};
}

void TMainForm::ModelChanged(TObject*, int32_t) { UpdateCommands(); }

void TMainForm::TaskChanged(TObject*) { UpdateCommands(); }

namespace {
// The nib sets of the nine effect brushes, in the order they are searched.
std::vector<TEffectNibs*> EffectNibSets() {
  return {EffectDrawNibs,    EffectEraseNibs,  EffectColorNibs,   EffectSmearNibs, EffectLightenNibs,
          EffectDarkenNibs,  EffectSoftenNibs, EffectSharpenNibs, EffectEdgesNibs};
}

bool IsEffectPainter(const TPainter* painter) {
  const TPainter* effects[] = {EffectDrawPainter,   EffectErasePainter,  EffectColorPainter,
                               EffectSmearPainter,  EffectLightenPainter, EffectDarkenPainter,
                               EffectSoftenPainter, EffectSharpenPainter, EffectEdgesPainter};
  for (const TPainter* effect : effects)
    if (effect && effect == painter) return true;
  return false;
}

// Each medium's own nib, by its painter.
std::vector<std::pair<TPenNib*, TPainter*>> MediumNibs() {
  return {{FeltNib, FeltPainter},           {FeltBrushNib, FeltBrushPainter}, {PencilNib, PencilPainter},
          {AcrylicNib, AcrylicPainter},     {ColorTubsNib, ColorTubsPainter}, {QuorinNib, QuorinPainter},
          {WaterColorNib, WaterColorPainter}, {WaxCrayonNib, WaxCrayonPainter}, {OilPastelNib, OilPastelPainter},
          {ChalkNib, ChalkPainter},         {CharcoalNib, CharcoalPainter},   {SprayNib, SprayPainter}};
}
}  // namespace

void TMainForm::EditorChanged(TObject*, int32_t flags) {
  if (flags & (edNibSize | edNibFile | edNib)) {
    // The effect set holding the current nib, the last one found.
    TEffectNibs* found = nullptr;
    TNibKind kind = nkRound;
    for (TEffectNibs* set : EffectNibSets()) {
      TNibKind k;
      if (set && set->FindSelected(k)) {
        found = set;
        kind = k;
      }
    }
    if (flags & edNib) {
      if (EffectBrushState.NibKind >= 0 && EffectBrushState.NibKind < NibKindCount)
        EffectBrushState.IsNibKind[EffectBrushState.NibKind] = false;
      if (found) {
        EffectBrushState.NibKind = kind;
        EffectBrushState.IsNibKind[kind] = true;
      }
      const bool selectionNib = Editor->Nib == SelectionNib;
      for (TTask* task : {FillAreaTask, FillReplaceTask})
        if (auto* shape = dynamic_cast<TShapeTask*>(task)) shape->SetPixelCursor(!selectionNib);
    }
    if (auto* pen = dynamic_cast<TPenNib*>(Editor->Nib); pen && (flags & edNibSize)) {
      if (Editor->Nib != FileNib) {
        if (FileNib) FileNib->SetSize(pen->Size);
      } else {
        // The picture nib stands in for the current medium's own nib.
        for (const auto& [nib, painter] : MediumNibs())
          if (nib && painter == Editor->Painter) nib->SetSize(pen->Size);
        if (IsEffectPainter(Editor->Painter)) EffectBrushState.Size = pen->Size;
      }
      if (found && found->GetNib(kind)) EffectBrushState.Size = found->GetNib(kind)->Size;
    }
  }
  if (flags & edPainter) EffectBrushState.IsEffect = IsEffectPainter(Editor->Painter);
  UpdateCommands();
}
