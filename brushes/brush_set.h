#pragma once
// The program's fixed set of brushes: each one nib (or a set of effect nibs)
// paired with one painter, created once at start-up and kept for the run.
// Choosing a brush hands its painter and nib to Editor->SetPainter and
// SetNib; the brush engine never chooses one itself.
//
// Each medium is built in by one line of InitializeBrushes (brush_set.cpp)
// naming its nib and painter globals; a medium not built in leaves its
// globals nil.
#include <cstdint>
#include <string>

class TObject;
class TNib;
class TPainter;

// The 21 brushes in creation order.
enum TBrushKind : uint8_t {
  bkFelt,
  bkFeltBrush,
  bkPencil,
  bkAcrylic,
  bkColorTubs,
  bkQuorin,
  bkWaterColor,
  bkWaxCrayon,
  bkOilPastel,
  bkChalk,
  bkCharcoal,
  bkSpray,
  bkEffectDraw,
  bkEffectErase,
  bkEffectColor,
  bkEffectSmear,
  bkEffectLighten,
  bkEffectDarken,
  bkEffectSoften,
  bkEffectSharpen,
  bkEffectEdges,
};
constexpr int32_t BrushKindCount = 21;
constexpr bool IsEffectBrush(TBrushKind kind) { return kind >= bkEffectDraw; }

// The settings name of a brush ("Felt", ..., "EffectEdges"), stored under
// "Painter" of the section "Editor".
const char* BrushSettingsName(TBrushKind kind);
// The brush whose settings name equals Name, ASCII case ignored; false when none.
bool FindBrushKind(const std::string& name, TBrushKind& kind);

// Nib hardness and size each medium nib's constructor gives, and the
// hardness of each effect brush's nib set (its nibs start with size 1).
struct TBrushNibSetup {
  int32_t Hardness;
  int32_t Size;
};
TBrushNibSetup BrushNibSetup(TBrushKind kind);
// The brush's display text (its painter's caption).
const std::string& BrushCaption(TBrushKind kind);

// A brush of the set as base objects: its nib (nil for an effect brush, whose
// nibs are in NibSet), its effect nib set (nil for a medium brush) and its
// painter. All nil before InitializeBrushes and for a medium not built in.
struct TBrushEntry {
  TNib* Nib = nullptr;
  TObject* NibSet = nullptr;
  TPainter* Painter = nullptr;
};
const TBrushEntry& GetBrush(TBrushKind kind);
// The painter and nib of the brush with settings name Name (ASCII case
// ignored); false, and both nil, when the name is unknown. The nib is nil
// for an effect brush: the shell takes it from the brush's nib set.
bool FindBrush(const std::string& name, TPainter*& painter, TNib*& nib);
// Hands the brush's painter and, for a medium brush, its nib to the editor
// (painter first); an effect brush's nib is chosen from its set by the shell.
void SelectBrush(TBrushKind kind);

// The brush globals, typed; each nil until InitializeBrushes creates it.
class TFeltNib;
class TFeltBrushNib;
class TPencilNib;
class TAcrylicNib;
class TColorTubsNib;
class TQuorinNib;
class TWaterColorNib;
class TWaxCrayonNib;
class TOilPastelNib;
class TChalkNib;
class TCharcoalNib;
class TSprayNib;
class TEffectNibs;
class TSelectionNib;
class TFileNib;
class TFeltPainter;
class TPencilPainter;
class TAcrylicPainter;
class TColorTubsPainter;
class TQuorinPainter;
class TWaterColorPainter;
class TWaxCrayonPainter;
class TOilPastelPainter;
class TChalkPainter;
class TCharcoalPainter;
class TSprayPainter;
class TEffectDrawPainter;
class TEffectErasePainter;
class TEffectColorPainter;
class TEffectSmearPainter;
class TEffectLightenPainter;
class TEffectDarkenPainter;
class TEffectSoftenPainter;
class TEffectSharpenPainter;
class TEffectEdgesPainter;

extern TFeltNib* FeltNib;
extern TFeltPainter* FeltPainter;
extern TFeltBrushNib* FeltBrushNib;
extern TFeltPainter* FeltBrushPainter;
extern TPencilNib* PencilNib;
extern TPencilPainter* PencilPainter;
extern TAcrylicNib* AcrylicNib;
extern TAcrylicPainter* AcrylicPainter;
extern TColorTubsNib* ColorTubsNib;
extern TColorTubsPainter* ColorTubsPainter;
extern TQuorinNib* QuorinNib;
extern TQuorinPainter* QuorinPainter;
extern TWaterColorNib* WaterColorNib;
extern TWaterColorPainter* WaterColorPainter;
extern TWaxCrayonNib* WaxCrayonNib;
extern TWaxCrayonPainter* WaxCrayonPainter;
extern TOilPastelNib* OilPastelNib;
extern TOilPastelPainter* OilPastelPainter;
extern TChalkNib* ChalkNib;
extern TChalkPainter* ChalkPainter;
extern TCharcoalNib* CharcoalNib;
extern TCharcoalPainter* CharcoalPainter;
extern TSprayNib* SprayNib;
extern TSprayPainter* SprayPainter;
extern TEffectNibs* EffectDrawNibs;
extern TEffectDrawPainter* EffectDrawPainter;
extern TEffectNibs* EffectEraseNibs;
extern TEffectErasePainter* EffectErasePainter;
extern TEffectNibs* EffectColorNibs;
extern TEffectColorPainter* EffectColorPainter;
extern TEffectNibs* EffectSmearNibs;
extern TEffectSmearPainter* EffectSmearPainter;
extern TEffectNibs* EffectLightenNibs;
extern TEffectLightenPainter* EffectLightenPainter;
extern TEffectNibs* EffectDarkenNibs;
extern TEffectDarkenPainter* EffectDarkenPainter;
extern TEffectNibs* EffectSoftenNibs;
extern TEffectSoftenPainter* EffectSoftenPainter;
extern TEffectNibs* EffectSharpenNibs;
extern TEffectSharpenPainter* EffectSharpenPainter;
extern TEffectNibs* EffectEdgesNibs;
extern TEffectEdgesPainter* EffectEdgesPainter;
extern TSelectionNib* SelectionNib;
extern TFileNib* FileNib;

// The effect brushes' shared state, kept by the application shell.
struct TEffectBrushState {
  int32_t Size = 0;     // size of every effect nib and the file nib ("EffectNibSize")
  int32_t NibKind = 0;  // nib shape last chosen for the effect brushes
  bool IsNibKind[4] = {};
  bool IsEffect = false;  // one of the effect painters is current
};
extern TEffectBrushState EffectBrushState;

// The unit's start-up and shut-down. The editor must exist first, since
// every nib and painter subscribes to it.
void InitializeBrushes();
void FinalizeBrushes();
// The settings names of the brush sizes ("FeltNibSize", ...), medium brushes only.
const char* BrushNibSizeSettingsName(TBrushKind kind);
