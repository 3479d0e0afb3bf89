// The main form keeps the interface in step with the models: command states
// after every change of the documents, the undo list, the painting state,
// the tools and the tool boxes; the menus after commands are switched or
// hidden; the colour tins of the current painter; and the tools that follow
// their option boxes.
#include <utility>
#include <vector>

#include "brushes/bristle_nibs.h"
#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/effect_painters.h"
#include "brushes/file_nib.h"
#include "brushes/medium_painters.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "brushes/selection_nib.h"
#include "brushes/textured_nibs.h"
#include "canvas/area.h"
#include "canvas/color_box.h"
#include "canvas/document_container.h"
#include "canvas/fill_tasks.h"
#include "canvas/preview_task.h"
#include "canvas/selection_task.h"
#include "canvas/shape_task.h"
#include "controls/color_tin.h"
#include "controls/picture_folders.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "foundation/undo.h"
#include "shell/global_menu.h"
#include "shell/main_form.h"
#include "widgets/command.h"
#include "widgets/dock_item.h"
#include "widgets/menu.h"
#include "widgets/menu_bar.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_registry.h"

void TMainForm::UpdateCommands() {
  // Requests made inside one bracket merge, since setting the flag a second time changes nothing.
  if (Images && Images->Changes->GetUpdating()) {
    CommandsUpdatePending = true;
    return;
  }
  // This refresh is the one owed.
  CommandsUpdatePending = false;
  // The request counts as met even with no command list, because the flag was cleared first.
  if (!CommandList) return;
  // The scope object lives until the method returns, so the bracket closes only after the last
  // command's Update. It has to be declared before the loop.
  TUpdateScope bracket(*CommandList->Changes);
  for (int32_t i = 0; i < CommandList->Count(); ++i) CommandList->Items(i)->Update();
}

void TMainForm::UpdateMainMenu() {
  if (GlobalMenu) UpdateMainMenuVisibility(GlobalMenu);
  // The loop walks a copy of the list, so an UpdateButtons that altered the list could not break
  // the iteration.
  if (MenuBars)
    for (TMenuBar* bar : std::vector<TMenuBar*>(*MenuBars)) bar->UpdateButtons();
  // Whether some box holds a menu bar, and whether one of those is shown.
  bool exists = false, shown = false;
  if (ToolBoxes)
    for (TToolBox* box : ToolBoxes->Boxes)
      for (TDockItem* item : box->Items) {
        if (!dynamic_cast<TMenuBar*>(item->Control)) continue;
        exists = true;
        // The search has no early exit, so a later box overwrites the caption of an earlier one.
        // When no box holds a menu bar, the previous caption stays.
        MenuBarsCaption = box->Caption();
        // A box under a dock drag counts as shown even if Visible() is false. With two menu bars,
        // one in a hidden box and one in a shown box, exists and shown both end true and
        // HasShowMenuBarsItem becomes false.
        if (item->Visible && (box->Visible() || (DockDragControl && DockDragControl == box))) shown = true;
      }
  // Hidden menu bars come back with Alt alone (ShowHiddenMenuBars).
  HasShowMenuBarsItem = exists && !shown;
}

void TMainForm::UpdateColorTins() {
  if (!ToolBoxes || !Editor) return;
  const TPainter* painter = Editor->Painter;
  // The first pass only looks. It has to finish before an item is switched, because a matching tin
  // may sit in the last box.
  bool any = false;
  for (TToolBox* box : ToolBoxes->Boxes)
    for (TDockItem* item : box->Items)
      if (auto* tin = dynamic_cast<TColorTin*>(item->Control); tin && tin->Painter == painter) any = true;
  // Without a tin for the current painter the tins shown stay as they are.
  if (!any) return;
  // Boxes is walked directly here, not as a copy, so Relayout must not add or remove boxes.
  for (TToolBox* box : ToolBoxes->Boxes) {
    bool changed = false;
    for (TDockItem* item : box->Items) {
      auto* tin = dynamic_cast<TColorTin*>(item->Control);
      if (!tin) continue;
      const bool visible = tin->Painter == painter;
      // Items already in the right state are skipped, so a box whose tins all stay as they were is
      // not laid out again.
      if (item->Visible == visible) continue;
      item->Visible = visible;
      changed = true;
    }
    if (changed) box->Relayout();
  }
}

void TMainForm::ShowHiddenMenuBars() {
  if (!ToolBoxes) return;
  for (TToolBox* box : std::vector<TToolBox*>(ToolBoxes->Boxes)) {
    // This is the same test for a shown box as in UpdateMainMenu, dragged box included; the two
    // must agree for HasShowMenuBarsItem to match what happens here.
    if (box->Visible() || (DockDragControl && DockDragControl == box)) continue;
    for (TDockItem* item : box->Items)
      if (dynamic_cast<TMenuBar*>(item->Control) && item->Visible) {
        // One visible menu bar is enough to show the box. Leaving the loop at once also means
        // Items is not walked any further after ShowBox.
        box->ShowBox();
        break;
      }
  }
}

// Design mode is passed on first, whatever else changed. The rest is a chain in which the first
// matching group wins: tbcBoxes together with tbcItems runs only the first branch, which already
// refreshes both commands and main menu.
void TMainForm::ToolBoxesChanged(TObject*, int32_t signedFlags) {
  const auto flags = static_cast<uint32_t>(signedFlags);
  if ((flags & tbcDesignMode) && OnDesignMode) OnDesignMode(ToolBoxes->DesignMode);
  if (flags & (tbcBoxes | tbcShown | tbcVisible)) {
    // The menu's box items are rebuilt before the two refreshes, so UpdateMainMenu works on the
    // new items.
    if ((flags & tbcBoxes) && GlobalMenu) GlobalMenu->RebuildToolBoxItems();
    UpdateCommands();
    UpdateMainMenu();
    if (!Area) return;
    // Closing the stamp browsers leaves the stamp tool.
    if ((flags & tbcShown) && StampTask && Area->Task == StampTask && StampsAssociation &&
        StampsAssociation->HasBoxes() && !StampsAssociation->IsAnyShown())
      Area->SetTask(Area->LastShapeTask);
    if (flags & tbcVisible) {
      // The text tool is current exactly while one of its option boxes shows.
      if (TextAssociation && TextAssociation->HasBoxes()) {
        // Read once, so both tests judge the same state. If the text tool is current and its last
        // option box disappears, the last drawing tool returns; if a box appears under another
        // tool, the text tool is set. When tool and boxes already agree nothing is set, which ends
        // the exchange between the two.
        const bool textVisible = TextAssociation->IsAnyVisible();
        if (Area->Task == TextTask && !textVisible)
          Area->SetTask(Area->LastDrawingTask);
        else if (TextTask && Area->Task != TextTask && textVisible)
          Area->SetTask(TextTask);
      }
      // A texture or motif its boxes switched on goes with the last of them.
      const auto hidesWithBoxes = [](const TToolBoxAssociation* association) {
        // A missing association, or one without boxes, gives false, so a texture or motif that has
        // no boxes to follow is kept.
        return association && association->HasBoxes() && (association->Flags & 2) &&
               !association->IsAnyVisible();
      };
      if (Editor && Editor->Bump && !Editor->Bump->FileName.empty() && hidesWithBoxes(BumpAssociation))
        Editor->Bump->SetFileName("");
      // Texture and motif are judged by their own associations, so hiding the boxes of one leaves
      // the other alone.
      if (Editor && Editor->Motif && !Editor->Motif->FileName.empty() && hidesWithBoxes(MotifAssociation))
        Editor->Motif->SetFileName("");
    }
  } else if (flags & (tbcDesignMode | tbcCaption)) {
    UpdateCommands();
  } else if (flags & tbcItems) {
    UpdateMainMenu();
  }
}

void TMainForm::ColorBoxesChanged(TObject*, int32_t flags) {
  // Only the low eight bits matter: flags of 0x100 do nothing, 0x101 refreshes the commands.
  if (flags & 0xFF) UpdateCommands();
}

// The list is built afresh in registry order at each call, so the menu asking through its callback
// sees boxes added since. Boxes without a command are left out.
std::vector<TCommand*> TMainForm::ToolBoxCommands() const {
  std::vector<TCommand*> commands;
  if (ToolBoxes)
    for (TToolBox* box : ToolBoxes->Boxes)
      if (box->Command) commands.push_back(box->Command);
  return commands;
}

// Handlers are attached only to models that exist at this moment; one created later is not heard.
// They hold a pointer to this form, so UnsubscribeFromModels must run before the form goes and
// while these models are still alive.
void TMainForm::SubscribeToModels() {
  if (ToolBoxes) ToolBoxes->Changes.AddChangeHandler(MakeMethod(this, &TMainForm::ToolBoxesChanged));
  if (ColorBoxList) ColorBoxList->Changes->AddChangeHandler(MakeMethod(this, &TMainForm::ColorBoxesChanged));
  if (GlobalMenu) GlobalMenu->ToolBoxCommands = [this] { return ToolBoxCommands(); };
  if (UndoList) UndoList->Changes.AddChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (Editor) Editor->Changes->AddChangeHandler(MakeMethod(this, &TMainForm::EditorChanged));
  // The cast yields null both for a missing task and for one of another type, so a single test
  // covers both.
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask))
    selection->OnChange = MakeMethod(this, &TMainForm::TaskChanged);
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask))
    preview->OnChange = MakeMethod(this, &TMainForm::TaskChanged);
  // A texture, motif or nib picture changed on disk is read again on next use.
  if (BumpFolders)
    BumpFolders->OnChange = [] {
      // These folder callbacks capture nothing and look up the globals when they run, so a null
      // Editor or texture is simply passed over.
      if (Editor && Editor->Bump) Editor->Bump->Reload();
    };
  if (MotifFolders)
    MotifFolders->OnChange = [] {
      if (Editor && Editor->Motif) Editor->Motif->Reload();
    };
  if (NibFileFolders)
    NibFileFolders->OnChange = [] {
      if (FileNib) FileNib->Reload();
    };
}

// Each removal names the same object and method as its registration, so a handler added in
// SubscribeToModels needs its counterpart here.
void TMainForm::UnsubscribeFromModels() {
  if (ToolBoxes) ToolBoxes->Changes.RemoveChangeHandler(MakeMethod(this, &TMainForm::ToolBoxesChanged));
  if (ColorBoxList)
    ColorBoxList->Changes->RemoveChangeHandler(MakeMethod(this, &TMainForm::ColorBoxesChanged));
  if (GlobalMenu) GlobalMenu->ToolBoxCommands = {};
  if (UndoList) UndoList->Changes.RemoveChangeHandler(MakeMethod(this, &TMainForm::ModelChanged));
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TMainForm::EditorChanged));
  if (auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask)) selection->OnChange = {};
  if (auto* preview = dynamic_cast<TPreviewTask*>(PreviewTask)) preview->OnChange = {};
  for (TPictureFolderKind* kind : {BumpFolders, MotifFolders, NibFileFolders})
    if (kind) kind->OnChange = {};
}

void TMainForm::ModelChanged(TObject*, int32_t) { UpdateCommands(); }

void TMainForm::TaskChanged(TObject*) { UpdateCommands(); }

namespace {
// The nib sets of the nine effect brushes, in the order they are searched.
std::vector<TEffectNibs*> EffectNibSets() {
  // The globals are read at each call and may be null, so the caller tests each set.
  return {EffectDrawNibs,   EffectEraseNibs,  EffectColorNibs,   EffectSmearNibs, EffectLightenNibs,
          EffectDarkenNibs, EffectSoftenNibs, EffectSharpenNibs, EffectEdgesNibs};
}

bool IsEffectPainter(const TPainter* painter) {
  const TPainter* effects[] = {EffectDrawPainter,   EffectErasePainter,   EffectColorPainter,
                               EffectSmearPainter,  EffectLightenPainter, EffectDarkenPainter,
                               EffectSoftenPainter, EffectSharpenPainter, EffectEdgesPainter};
  // The null test matters when painter is null too: without it, an effect painter that does not
  // exist would match and the answer would be true.
  for (const TPainter* effect : effects)
    if (effect && effect == painter) return true;
  return false;
}

// Each medium's own nib, by its painter.
std::vector<std::pair<TPenNib*, TPainter*>> MediumNibs() {
  return {{FeltNib, FeltPainter},
          {FeltBrushNib, FeltBrushPainter},
          {PencilNib, PencilPainter},
          {AcrylicNib, AcrylicPainter},
          {ColorTubsNib, ColorTubsPainter},
          {QuorinNib, QuorinPainter},
          {WaterColorNib, WaterColorPainter},
          {WaxCrayonNib, WaxCrayonPainter},
          {OilPastelNib, OilPastelPainter},
          {ChalkNib, ChalkPainter},
          {CharcoalNib, CharcoalPainter},
          {SprayNib, SprayPainter}};
}
}  // namespace

// The shared effect state is settled first and UpdateCommands runs afterwards, so commands that
// read it see the new values.
void TMainForm::EditorChanged(TObject*, int32_t flags) {
  if (flags & (edNibSize | edNibFile | edNib)) {
    // The effect set holding the current nib, the last one found.
    TEffectNibs* found = nullptr;
    // This is only a starting value; kind is used only where found is set.
    TNibKind kind = nkRound;
    for (TEffectNibs* set : EffectNibSets()) {
      TNibKind k;
      if (set && set->FindSelected(k)) {
        found = set;
        kind = k;
      }
    }
    if (flags & edNib) {
      // The old kind's mark is cleared before the new one is set, so at most the new mark results
      // from this step, and an unchanged kind ends up marked again. The range test protects the
      // array index. If no effect set holds the nib, the mark goes but NibKind keeps its number.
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
    // Sizes flow both ways between the picture nib and the others. With the pencil nib resized to
    // 12, FileNib becomes 12; with FileNib then resized to 20 under the pencil painter, PencilNib
    // becomes 20.
    if (auto* pen = dynamic_cast<TPenNib*>(Editor->Nib); pen && (flags & edNibSize)) {
      if (Editor->Nib != FileNib) {
        if (FileNib) FileNib->SetSize(pen->Size);
      } else {
        // The picture nib stands in for the current medium's own nib.
        for (const auto& [nib, painter] : MediumNibs())
          if (nib && painter == Editor->Painter) nib->SetSize(pen->Size);
        // Effect painters have no entry in MediumNibs, so their size goes to the shared state
        // instead.
        if (IsEffectPainter(Editor->Painter)) EffectBrushState.Size = pen->Size;
      }
      // This runs last, so the size of the selected effect nib wins over the one stored just
      // above.
      if (found && found->GetNib(kind)) EffectBrushState.Size = found->GetNib(kind)->Size;
    }
  }
  if (flags & edPainter) EffectBrushState.IsEffect = IsEffectPainter(Editor->Painter);
  UpdateCommands();
  if (flags & 0xFF) UpdateColorTins();
}
