/*
 * Builds the brush set, looks brushes up by kind or settings name, hands a chosen one to the
 * editor and takes the set down again. A constant table gives each kind its names, caption and nib
 * setup; a second table, indexed by the same kind, owns the objects made for it. InitializeBrushes
 * fills that table and the typed globals side by side, so each object is reachable both as a base
 * pointer and by its own class. FinalizeBrushes first detaches the editor, then deletes through
 * the owning tables in reverse order of creation and clears the globals. The lookups that return
 * objects give nil pointers outside that span, while names, captions and setups can be read at any
 * time.
 */
#include "brushes/brush_set.h"

#include "brushes/editor.h"
#include "brushes/nib.h"
#include "brushes/painter.h"
#include "foundation/texts/txt_consts.h"
#include "platform/object.h"
#include "platform/paths.h"

// ---- Media built into the set: one include per medium file ----
#include "brushes/bristle_nibs.h"
#include "brushes/effect_nibs.h"
#include "brushes/effect_painters.h"
#include "brushes/file_nib.h"
#include "brushes/medium_painters.h"
#include "brushes/selection_nib.h"
#include "brushes/textured_nibs.h"

namespace {

// The fixed facts of one brush. Rows are found by using the kind as index, so a new kind needs its
// row at the same position; a row left out at the end would still compile and leave Name nil.
struct TBrushInfo {
  const char* Name;
  const char* NibSizeName;  // settings key of the nib size; nil for effect brushes
  // Points at the text constant instead of holding a copy, so the text is read when a brush is
  // created or its caption asked for, not while this table is initialized.
  std::string* Caption;
  // For a medium brush these numbers only mirror what the nib's constructor sets: changing them
  // here does not change the nib. For an effect brush Hardness is passed on to the nib set.
  TBrushNibSetup Setup;
};

// In TBrushKind order.
const TBrushInfo BrushInfos[BrushKindCount] = {
    {"Felt", "FeltNibSize", &txtPainterFelt, {100, 8}},
    {"FeltBrush", "FeltBrushNibSize", &txtPainterFeltBrush, {100, 4}},
    {"Pencil", "PencilNibSize", &txtPainterPencil, {100, 1}},
    {"Acrylic", "AcrylicNibSize", &txtPainterAcrylic, {100, 12}},
    {"ColorTubs", "ColorTubsNibSize", &txtPainterColorTubs, {100, 12}},
    {"Quorin", "QuorinNibSize", &txtPainterQuorin, {75, 12}},
    {"WaterColor", "WaterColorNibSize", &txtPainterWaterColor, {100, 6}},
    {"WaxCrayon", "WaxCrayonNibSize", &txtPainterWaxCrayon, {50, 8}},
    {"OilPastel", "OilPastelNibSize", &txtPainterOilPastel, {50, 8}},
    {"Chalk", "ChalkNibSize", &txtPainterChalk, {75, 16}},
    {"Charcoal", "CharcoalNibSize", &txtPainterCharcoal, {10, 8}},
    {"Spray", "SprayNibSize", &txtPainterSpray, {90, 35}},
    {"EffectDraw", nullptr, &txtPainterDrawing, {100, 1}},
    {"EffectErase", nullptr, &txtPainterErase, {100, 1}},
    {"EffectColor", nullptr, &txtPainterColor, {50, 1}},
    {"EffectSmear", nullptr, &txtPainterSmear, {1, 1}},
    {"EffectLighten", nullptr, &txtPainterLighten, {50, 1}},
    {"EffectDarken", nullptr, &txtPainterDarken, {50, 1}},
    {"EffectSoften", nullptr, &txtPainterSoften, {50, 1}},
    {"EffectSharpen", nullptr, &txtPainterSharpen, {50, 1}},
    {"EffectEdges", nullptr, &txtPainterEdges, {90, 1}},
};

// Owns the nibs, nib sets and painters; the typed globals below point to the same objects and must
// not be deleted themselves.
TBrushEntry Brushes[BrushKindCount];
bool BrushesCreated = false;
TNib* ExtraNibs[2] = {};  // the selection nib and the file nib, as made

// A medium brush: its nib (the class's own constructor gives hardness and
// size), then its painter with the brush's caption.
template <typename TNibClass, typename TPainterClass>
void CreateMedium(TBrushKind kind, TNibClass*& nib, TPainterClass*& painter) {
  // The references are the typed globals, so the nib's global and table entry are both set before
  // the painter's constructor runs.
  nib = new TNibClass();
  Brushes[kind].Nib = nib;
  painter = new TPainterClass(*BrushInfos[kind].Caption);
  Brushes[kind].Painter = painter;
}

// An effect brush: its set of four nibs with the brush's hardness, then its painter.
template <typename TNibsClass, typename TPainterClass>
void CreateEffect(TBrushKind kind, TNibsClass*& nibs, TPainterClass*& painter) {
  // Nib stays nil in this entry; SelectBrush and FindBrush rely on that split between Nib and
  // NibSet.
  nibs = new TNibsClass(BrushInfos[kind].Setup.Hardness);
  Brushes[kind].NibSet = nibs;
  painter = new TPainterClass(*BrushInfos[kind].Caption);
  Brushes[kind].Painter = painter;
}

// A nib combined with the effect painters.
template <typename TNibClass>
void CreateExtraNib(int index, TNibClass*& nib) {
  nib = new TNibClass();
  ExtraNibs[index] = nib;
}

// Clears a typed global without deleting, as its object has already gone through the owning
// tables.
template <typename T>
void Forget(T*& global) {
  global = nullptr;
}

}  // namespace

TFeltNib* FeltNib = nullptr;
TFeltPainter* FeltPainter = nullptr;
TFeltBrushNib* FeltBrushNib = nullptr;
TFeltPainter* FeltBrushPainter = nullptr;
TPencilNib* PencilNib = nullptr;
TPencilPainter* PencilPainter = nullptr;
TAcrylicNib* AcrylicNib = nullptr;
TAcrylicPainter* AcrylicPainter = nullptr;
TColorTubsNib* ColorTubsNib = nullptr;
TColorTubsPainter* ColorTubsPainter = nullptr;
TQuorinNib* QuorinNib = nullptr;
TQuorinPainter* QuorinPainter = nullptr;
TWaterColorNib* WaterColorNib = nullptr;
TWaterColorPainter* WaterColorPainter = nullptr;
TWaxCrayonNib* WaxCrayonNib = nullptr;
TWaxCrayonPainter* WaxCrayonPainter = nullptr;
TOilPastelNib* OilPastelNib = nullptr;
TOilPastelPainter* OilPastelPainter = nullptr;
TChalkNib* ChalkNib = nullptr;
TChalkPainter* ChalkPainter = nullptr;
TCharcoalNib* CharcoalNib = nullptr;
TCharcoalPainter* CharcoalPainter = nullptr;
TSprayNib* SprayNib = nullptr;
TSprayPainter* SprayPainter = nullptr;
TEffectNibs* EffectDrawNibs = nullptr;
TEffectDrawPainter* EffectDrawPainter = nullptr;
TEffectNibs* EffectEraseNibs = nullptr;
TEffectErasePainter* EffectErasePainter = nullptr;
TEffectNibs* EffectColorNibs = nullptr;
TEffectColorPainter* EffectColorPainter = nullptr;
TEffectNibs* EffectSmearNibs = nullptr;
TEffectSmearPainter* EffectSmearPainter = nullptr;
TEffectNibs* EffectLightenNibs = nullptr;
TEffectLightenPainter* EffectLightenPainter = nullptr;
TEffectNibs* EffectDarkenNibs = nullptr;
TEffectDarkenPainter* EffectDarkenPainter = nullptr;
TEffectNibs* EffectSoftenNibs = nullptr;
TEffectSoftenPainter* EffectSoftenPainter = nullptr;
TEffectNibs* EffectSharpenNibs = nullptr;
TEffectSharpenPainter* EffectSharpenPainter = nullptr;
TEffectNibs* EffectEdgesNibs = nullptr;
TEffectEdgesPainter* EffectEdgesPainter = nullptr;
TSelectionNib* SelectionNib = nullptr;
TFileNib* FileNib = nullptr;

// Neither InitializeBrushes nor FinalizeBrushes touches this state, so its values outlast a
// shut-down followed by a new start.
TEffectBrushState EffectBrushState;

const char* BrushSettingsName(TBrushKind kind) { return BrushInfos[kind].Name; }
// Nil for an effect brush, so test the result before making a string of it.
const char* BrushNibSizeSettingsName(TBrushKind kind) { return BrushInfos[kind].NibSizeName; }
TBrushNibSetup BrushNibSetup(TBrushKind kind) { return BrushInfos[kind].Setup; }
// Refers to the text constant itself, so a later change of that text shows through the reference.
const std::string& BrushCaption(TBrushKind kind) { return *BrushInfos[kind].Caption; }

// Kind is written only on success. For example "chalk" matches the row at index 9 and gives
// bkChalk.
bool FindBrushKind(const std::string& name, TBrushKind& kind) {
  for (int32_t i = 0; i < BrushKindCount; ++i)
    if (SameTextAscii(name, BrushInfos[i].Name)) {
      kind = static_cast<TBrushKind>(i);
      return true;
    }
  return false;
}

// The reference is to the live table entry: after FinalizeBrushes the same reference reads all
// nil.
const TBrushEntry& GetBrush(TBrushKind kind) { return Brushes[kind]; }

// True means only that the name is known; before InitializeBrushes both pointers are still nil
// then.
bool FindBrush(const std::string& name, TPainter*& painter, TNib*& nib) {
  painter = nullptr;
  nib = nullptr;
  TBrushKind kind;
  if (!FindBrushKind(name, kind)) return false;
  painter = Brushes[kind].Painter;
  nib = Brushes[kind].Nib;
  return true;
}

void InitializeBrushes() {
  if (BrushesCreated) return;
  // Set before anything is created, so a nested call from a constructor would return at once
  // instead of building a second set.
  BrushesCreated = true;
  // Medium brushes in table order, nib first, then painter.
  CreateMedium(bkFelt, FeltNib, FeltPainter);
  // The same painter class as bkFelt; the two painters differ in the caption passed in and each
  // has its own global.
  CreateMedium(bkFeltBrush, FeltBrushNib, FeltBrushPainter);
  CreateMedium(bkPencil, PencilNib, PencilPainter);
  CreateMedium(bkAcrylic, AcrylicNib, AcrylicPainter);
  CreateMedium(bkColorTubs, ColorTubsNib, ColorTubsPainter);
  CreateMedium(bkQuorin, QuorinNib, QuorinPainter);
  CreateMedium(bkWaterColor, WaterColorNib, WaterColorPainter);
  CreateMedium(bkWaxCrayon, WaxCrayonNib, WaxCrayonPainter);
  CreateMedium(bkOilPastel, OilPastelNib, OilPastelPainter);
  CreateMedium(bkChalk, ChalkNib, ChalkPainter);
  CreateMedium(bkCharcoal, CharcoalNib, CharcoalPainter);
  CreateMedium(bkSpray, SprayNib, SprayPainter);
  // Effect brushes in table order, each nib set first.
  CreateEffect(bkEffectDraw, EffectDrawNibs, EffectDrawPainter);
  CreateEffect(bkEffectErase, EffectEraseNibs, EffectErasePainter);
  CreateEffect(bkEffectColor, EffectColorNibs, EffectColorPainter);
  CreateEffect(bkEffectSmear, EffectSmearNibs, EffectSmearPainter);
  CreateEffect(bkEffectLighten, EffectLightenNibs, EffectLightenPainter);
  CreateEffect(bkEffectDarken, EffectDarkenNibs, EffectDarkenPainter);
  CreateEffect(bkEffectSoften, EffectSoftenNibs, EffectSoftenPainter);
  CreateEffect(bkEffectSharpen, EffectSharpenNibs, EffectSharpenPainter);
  CreateEffect(bkEffectEdges, EffectEdgesNibs, EffectEdgesPainter);
  // Then the nibs combined with the effect painters.
  CreateExtraNib(0, SelectionNib);
  CreateExtraNib(1, FileNib);
}

void FinalizeBrushes() {
  // Lets InitializeBrushes build a fresh set after this shut-down.
  BrushesCreated = false;
  // The editor must not keep a nib or painter that is about to go.
  if (Editor) {
    // The session ends while its painter and nib are still set and alive; only then are they taken
    // away.
    Editor->EndSession();
    Editor->SetPainter(nullptr);
    Editor->SetNib(nullptr);
  }
  // Reverse of creation: the file nib, the selection nib, then the brushes from bkEffectEdges down
  // to bkFelt, each painter before its nib or nib set.
  for (int i = 1; i >= 0; --i) {
    delete ExtraNibs[i];
    ExtraNibs[i] = nullptr;
  }
  for (int32_t i = BrushKindCount - 1; i >= 0; --i) {
    TBrushEntry& brush = Brushes[i];
    delete brush.Painter;
    delete brush.Nib;
    delete brush.NibSet;
    // With the entry back to nil, a repeated call deletes only nil pointers, which does nothing.
    brush = TBrushEntry{};
  }
  // The globals are separate copies of the pointers and would dangle after the deletes above. A
  // brush added to InitializeBrushes needs its globals cleared here too.
  Forget(FeltNib), Forget(FeltPainter), Forget(FeltBrushNib), Forget(FeltBrushPainter);
  Forget(PencilNib), Forget(PencilPainter), Forget(AcrylicNib), Forget(AcrylicPainter);
  Forget(ColorTubsNib), Forget(ColorTubsPainter), Forget(QuorinNib), Forget(QuorinPainter);
  Forget(WaterColorNib), Forget(WaterColorPainter), Forget(WaxCrayonNib), Forget(WaxCrayonPainter);
  Forget(OilPastelNib), Forget(OilPastelPainter), Forget(ChalkNib), Forget(ChalkPainter);
  Forget(CharcoalNib), Forget(CharcoalPainter), Forget(SprayNib), Forget(SprayPainter);
  Forget(EffectDrawNibs), Forget(EffectDrawPainter), Forget(EffectEraseNibs), Forget(EffectErasePainter);
  Forget(EffectColorNibs), Forget(EffectColorPainter), Forget(EffectSmearNibs), Forget(EffectSmearPainter);
  Forget(EffectLightenNibs), Forget(EffectLightenPainter), Forget(EffectDarkenNibs),
      Forget(EffectDarkenPainter);
  Forget(EffectSoftenNibs), Forget(EffectSoftenPainter), Forget(EffectSharpenNibs),
      Forget(EffectSharpenPainter);
  Forget(EffectEdgesNibs), Forget(EffectEdgesPainter), Forget(SelectionNib), Forget(FileNib);
}

// Editor must exist, and InitializeBrushes must have run, or nil is handed over. For an effect
// brush no nib is set here, so the caller has to supply one from the brush's NibSet.
void SelectBrush(TBrushKind kind) {
  const TBrushEntry& brush = Brushes[kind];
  Editor->SetPainter(brush.Painter);
  if (!IsEffectBrush(kind)) Editor->SetNib(brush.Nib);
}
