// The nib and brush commands: choosing a brush hands its painter and nib to
// the editor, keeping a picture nib (file or selection) where the user chose
// one; the nib-kind commands switch between the nib shapes the current brush
// offers. All leave a non-shape tool for the shape tool used last.
#include <array>
#include <cstdint>
#include <utility>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/file_nib.h"
#include "brushes/nib.h"
#include "brushes/painter.h"
#include "brushes/pen_nibs.h"
#include "brushes/selection_nib.h"
#include "canvas/area.h"
#include "canvas/shape_task.h"
#include "foundation/changes.h"
#include "shell/commands.h"
#include "shell/paint_command_parts.h"

namespace {

// The nib shape of each traditional brush's own nib (none is square).
constexpr std::array<TNibKind, 12> MediumNibKinds = {
    nkRound,                                           // Felt
    nkBrush,                                           // FeltBrush
    nkRound,                                           // Pencil
    nkBrush,                                           // Acrylic
    nkBrush,                                           // ColorTubs
    nkBrush,                                           // Quorin
    nkBrush,                                           // WaterColor
    nkRandom, nkRandom, nkRandom, nkRandom, nkRandom,  // WaxCrayon, OilPastel, Chalk, Charcoal, Spray
};

TEffectNibs* EffectNibsOf(TBrushKind kind) { return dynamic_cast<TEffectNibs*>(GetBrush(kind).NibSet); }

// The traditional brush whose painter is current; false when none is.
bool FindCurrentMedium(TBrushKind& found) {
  for (int32_t k = bkFelt; k <= bkSpray; ++k) {
    const TBrushEntry& brush = GetBrush(TBrushKind(k));
    if (brush.Painter && brush.Painter == Editor->Painter) {
      found = TBrushKind(k);
      return true;
    }
  }
  return false;
}

// The effect brush whose painter is current; false when none is.
bool FindCurrentEffect(TBrushKind& found) {
  for (int32_t k = bkEffectDraw; k < BrushKindCount; ++k) {
    const TBrushEntry& brush = GetBrush(TBrushKind(k));
    if (brush.Painter && brush.Painter == Editor->Painter) {
      found = TBrushKind(k);
      return true;
    }
  }
  return false;
}

// The current painter belongs to a traditional brush of nib kind Kind.
bool MediumOfKind(TNibKind kind, TBrushKind& found) {
  return FindCurrentMedium(found) && MediumNibKinds[found] == kind;
}

// The nib kind chosen last for the effect brushes, kept inside the kinds there are.
TNibKind EffectNibKind() {
  const int32_t kind = EffectBrushState.NibKind;
  return kind >= 0 && kind < NibKindCount ? TNibKind(kind) : nkRound;
}

void ChooseNibKind(TNibKind kind) {
  {
    TUpdateScope bracket(*Editor->Changes);
    TBrushKind brush = bkFelt;
    if (MediumOfKind(kind, brush)) {
      Editor->SetNib(GetBrush(brush).Nib);
    } else if (FindCurrentEffect(brush)) {
      if (TEffectNibs* set = EffectNibsOf(brush); set && set->GetNib(kind)) {
        TPenNib* nib = set->GetNib(kind);
        nib->SetSize(EffectBrushState.Size);
        Editor->SetNib(nib);
      }
    }
  }
  ReturnToShapeTool();
}

void UpdateNibKind(TCommand* c, TNibKind kind) {
  TBrushKind brush = bkFelt;
  const bool medium = kind != nkSquare && MediumOfKind(kind, brush);
  const bool effect = EffectBrushState.IsEffect;
  c->SetEnabled(medium || effect);
  const bool marked =
      (medium && Editor->Nib == GetBrush(brush).Nib) || (effect && EffectBrushState.IsNibKind[kind]);
  c->SetChecked(ShapeToolInUse() && marked);
}

void InstallNibKind(TCommands& set, TCommand* command, TNibKind kind) {
  RouteEditor(
      set, command, [kind](TCommand*, TObject*) { ChooseNibKind(kind); },
      [kind](TCommand* c) { UpdateNibKind(c, kind); });
}

// A brush leaves whatever non-shape tool is current for the shape tool.
void LeaveNonShapeTool() {
  if (Area && !dynamic_cast<TShapeTask*>(Area->Task)) ReturnToShapeTool();
}

// A traditional brush: its painter, and its own nib unless the file nib is
// current, which stays and takes the brush's nib size.
void ChooseMedium(TBrushKind kind) {
  const TBrushEntry& brush = GetBrush(kind);
  if (!brush.Painter) return;
  {
    TUpdateScope bracket(*Editor->Changes);
    Editor->SetPainter(brush.Painter);
    if (FileNib && Editor->Nib == FileNib) {
      if (auto* own = dynamic_cast<TPenNib*>(brush.Nib)) FileNib->SetSize(own->Size);
    } else if (brush.Nib) {
      Editor->SetNib(brush.Nib);
    }
  }
  LeaveNonShapeTool();
}

// An effect brush: the nib of its set of the kind chosen last, at the shared
// size, unless a picture nib is current; then its painter.
void ChooseEffect(TBrushKind kind) {
  const TBrushEntry& brush = GetBrush(kind);
  if (!brush.Painter) return;
  {
    TUpdateScope bracket(*Editor->Changes);
    const bool fileNib = FileNib && Editor->Nib == FileNib;
    const bool selectionNib = SelectionNib && Editor->Nib == SelectionNib;
    if (!fileNib && !selectionNib) {
      TEffectNibs* set = EffectNibsOf(kind);
      if (TPenNib* nib = set ? set->GetNib(EffectNibKind()) : nullptr) {
        nib->SetSize(EffectBrushState.Size);
        Editor->SetNib(nib);
      }
    } else if (fileNib) {
      FileNib->SetSize(EffectBrushState.Size);
    }
    Editor->SetPainter(brush.Painter);
  }
  LeaveNonShapeTool();
}

void InstallBrush(TCommands& set, TCommand* command, TBrushKind kind) {
  RouteEditor(
      set, command,
      [kind](TCommand*, TObject*) {
        if (IsEffectBrush(kind))
          ChooseEffect(kind);
        else
          ChooseMedium(kind);
      },
      [kind](TCommand* c) {
        const TPainter* painter = GetBrush(kind).Painter;
        c->SetChecked(painter && Editor->Painter == painter && ShapeToolInUse());
      });
}

}  // namespace

void InstallNibRoutines(TCommands& set) {
  InstallNibKind(set, set.NibRound, nkRound);
  InstallNibKind(set, set.NibSquare, nkSquare);
  InstallNibKind(set, set.NibBrush, nkBrush);
  InstallNibKind(set, set.NibRandom, nkRandom);
  RouteEditor(
      set, set.NibSelection,
      [](TCommand*, TObject*) {
        if (!SelectionNib) return;
        Editor->SetNib(SelectionNib);
        ReturnToShapeTool();
      },
      [](TCommand* c) {
        c->SetChecked(SelectionNib && Editor->Nib == SelectionNib);
        c->SetEnabled(SelectionNib && !SelectionNib->IsEmpty);
      });
  RouteEditor(
      set, set.NibFile,
      [](TCommand*, TObject*) {
        if (FileNib) Editor->SetNib(FileNib);
      },
      [](TCommand* c) {
        c->SetChecked(FileNib && Editor->Nib == FileNib);
        c->SetEnabled(FileNib && !FileNib->IsEmpty && !Editor->NibFileName.empty());
      });
}

void InstallBrushRoutines(TCommands& set) {
  const std::array<std::pair<TCommand*, TBrushKind>, BrushKindCount> brushes = {{
      {set.BrushFelt, bkFelt},
      {set.BrushFeltBrush, bkFeltBrush},
      {set.BrushPencil, bkPencil},
      {set.BrushAcrylic, bkAcrylic},
      {set.BrushColorTubs, bkColorTubs},
      {set.BrushQuorin, bkQuorin},
      {set.BrushWaterColor, bkWaterColor},
      {set.BrushWaxCrayon, bkWaxCrayon},
      {set.BrushOilPastel, bkOilPastel},
      {set.BrushChalk, bkChalk},
      {set.BrushCharcoal, bkCharcoal},
      {set.BrushSpray, bkSpray},
      {set.BrushEffectDrawing, bkEffectDraw},
      {set.BrushEffectErase, bkEffectErase},
      {set.BrushEffectColor, bkEffectColor},
      {set.BrushEffectSmear, bkEffectSmear},
      {set.BrushEffectLighten, bkEffectLighten},
      {set.BrushEffectDarken, bkEffectDarken},
      {set.BrushEffectSoften, bkEffectSoften},
      {set.BrushEffectSharpen, bkEffectSharpen},
      {set.BrushEffectEdges, bkEffectEdges},
  }};
  for (const auto& [command, kind] : brushes) InstallBrush(set, command, kind);
}
