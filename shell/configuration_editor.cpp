// The "Editor" section: colour, options, the brush with its nib sizes, the
// nib picture, paper texture, motif, symmetry and the text tool's text.
// Picture names are stored relative to the program's folder and may begin
// with a folder alias.
#include <algorithm>
#include <string>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/file_nib.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "brushes/pen_nibs.h"
#include "canvas/document_container.h"
#include "canvas/text_task.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/standard_folders.h"
#include "shell/configuration_folders.h"
#include "shell/configuration_sections.h"

namespace {

// Moves the painting state between the global editor with its brush table and a settings tree.
// Loading applies plain options first, then picks the painter, then sizes the nibs, and only then
// gives the picture nib a size, because that one is copied from the brush just selected and sized.
// Texture, motif, symmetry and text follow in blocks of their own. Most values fall back to the
// running ones, so a partial file changes only what it names. Both directions use the editor
// without testing it, so the caller must make sure it exists.
constexpr TBrushKind LastMediumBrush = bkSpray;
// The effect size is spread over exactly these kinds when a section is loaded; an effect left out
// of the list would keep its old nib sizes.
constexpr TBrushKind EffectBrushes[] = {bkEffectDraw,   bkEffectErase,   bkEffectColor,
                                        bkEffectSmear,  bkEffectLighten, bkEffectDarken,
                                        bkEffectSoften, bkEffectSharpen, bkEffectEdges};

// The casts give null when the brush has no such nib or one of another type, so callers test the
// result before use.
TPenNib* MediumNib(TBrushKind kind) { return dynamic_cast<TPenNib*>(GetBrush(kind).Nib); }
TEffectNibs* EffectNibSet(TBrushKind kind) { return dynamic_cast<TEffectNibs*>(GetBrush(kind).NibSet); }

// The brush whose painter is the editor's; false for a painter of no brush.
bool CurrentBrush(TBrushKind& kind) {
  for (int32_t k = 0; k < BrushKindCount; ++k) {
    const TBrushEntry& brush = GetBrush(static_cast<TBrushKind>(k));
    // The first test keeps an editor without a painter from matching a table entry that has none
    // either. The first match wins, and kind is left unset when there is none.
    if (brush.Painter && brush.Painter == Editor->Painter) {
      kind = static_cast<TBrushKind>(k);
      return true;
    }
  }
  return false;
}

// Each brush name selects its own painter: a medium with its own nib, an
// effect with the nib of its set in the shape last chosen for the effects.
void SelectStoredBrush(const std::string& name) {
  TBrushKind kind;
  // An empty or unknown name ends here and leaves the present painter and nib in use.
  if (name.empty() || !FindBrushKind(name, kind)) return;
  const TBrushEntry& brush = GetBrush(kind);
  if (!brush.Painter) return;
  TNib* nib = brush.Nib;
  if (IsEffectBrush(kind)) {
    const TEffectNibs* set = EffectNibSet(kind);
    // Brought into range before the cast, since it picks a nib from the set: -1 becomes 0, and
    // anything too large becomes NibKindCount - 1.
    const int32_t shape = std::clamp(EffectBrushState.NibKind, 0, NibKindCount - 1);
    nib = set ? set->GetNib(static_cast<TNibKind>(shape)) : nullptr;
  }
  Editor->SetPainter(brush.Painter);
  // When no nib was found the painter still changes and the editor keeps the nib it had.
  if (nib) Editor->SetNib(nib);
}

// A stored picture name: its alias expanded, or made absolute.
std::string ReadPictureName(TData& data, const std::string& key, const std::string& current,
                            const std::string& programFolder, const char* commonAlias, const char* userAlias,
                            const std::string& userFolder) {
  std::string name;
  // The fallback is the current name in the same relative form a file would hold, so a missing key
  // and a stored one go through the same resolving step.
  data.ReadString(key, name, MakeRelativePath(current));
  return ResolveFolderAlias(name, programFolder, commonAlias, userAlias, userFolder);
}

// The parameters serve as both fallback and result, so the caller must fill them with the running
// values first. A block that holds only "Vert" = 10 changes that number and keeps the other three.
void ReadPercentPair(TData& data, int32_t& horz, bool& horzIsPercent, int32_t& vert, bool& vertIsPercent) {
  data.ReadInteger("Horz", horz, horz);
  data.ReadBool("HorzIsPercent", horzIsPercent, horzIsPercent);
  data.ReadInteger("Vert", vert, vert);
  data.ReadBool("VertIsPercent", vertIsPercent, vertIsPercent);
}

// Writes the four keys ReadPercentPair looks for. Each number goes with its flag, because the
// number alone does not say whether it is a percentage.
void WritePercentPair(TData& data, int32_t horz, bool horzIsPercent, int32_t vert, bool vertIsPercent) {
  data.WriteInteger("Horz", horz);
  data.WriteBool("HorzIsPercent", horzIsPercent);
  data.WriteInteger("Vert", vert);
  data.WriteBool("VertIsPercent", vertIsPercent);
}

// Row and column in brackets: i = 0 and j = 1 give "[0,1]".
std::string MotifItemKey(int32_t i, int32_t j) {
  return "[" + std::to_string(i) + "," + std::to_string(j) + "]";
}

void LoadTexture(TData& data) {
  TEditorBump* bump = Editor->Bump.get();
  if (!bump) return;
  bump->SetFileName(ReadPictureName(data, "FileName", bump->FileName, BumpsFolder, "<Common Textures>\\",
                                    "<My Textures>\\", UserBumpsFolder));
  // Set after the current name, so the stored last name is the one that remains.
  bump->SetLastFileName(ReadPictureName(data, "LastFileName", bump->LastFileName, BumpsFolder,
                                        "<Common Textures>\\", "<My Textures>\\", UserBumpsFolder));
  int32_t kind = bump->Kind;
  data.ReadInteger("Kind", kind, bump->Kind);
  // The stored number is limited to the three kinds before the cast, so 5 becomes 2.
  bump->SetKind(static_cast<TBumpKind>(std::clamp(kind, 0, 2)));
}

void LoadMotif(TData& data) {
  TEditorMotif* motif = Editor->Motif.get();
  if (!motif) return;
  motif->SetFileName(ReadPictureName(data, "FileName", motif->FileName, MotifsFolder, "<Common Motifs>\\",
                                     "<My Motifs>\\", UserMotifsFolder));
  motif->SetLastFileName(ReadPictureName(data, "LastFileName", motif->LastFileName, MotifsFolder,
                                         "<Common Motifs>\\", "<My Motifs>\\", UserMotifsFolder));
  for (int32_t i = 0; i < 2; ++i)
    for (int32_t j = 0; j < 2; ++j) {
      // An empty place in the two by two grid is skipped. The keys carry the indices, so the other
      // items still find their own blocks.
      TEditorMotifItem* item = motif->Items[i][j].get();
      if (!item) continue;
      TDataKeyScope block(data, MotifItemKey(i, j));
      bool flipHorz, flipVert, rotate;
      data.ReadBool("IsFlipHorz", flipHorz, item->IsFlipHorz);
      data.ReadBool("IsFlipVert", flipVert, item->IsFlipVert);
      data.ReadBool("IsRotate", rotate, item->IsRotate);
      // The three flags are read completely and then applied in a single call.
      item->SetTransform(flipHorz, flipVert, rotate);
    }
  {
    TDataKeyScope block(data, "Offset");
    // Local copies of the running values, as ReadPercentPair needs them; the motif then receives
    // both numbers and both flags together.
    int32_t horz = motif->OffsetHorz, vert = motif->OffsetVert;
    bool horzIsPercent = motif->OffsetHorzIsPercent, vertIsPercent = motif->OffsetVertIsPercent;
    ReadPercentPair(data, horz, horzIsPercent, vert, vertIsPercent);
    motif->SetOffset(horz, horzIsPercent, vert, vertIsPercent);
  }
  {
    TDataKeyScope block(data, "Space");
    int32_t horz = motif->SpaceHorz, vert = motif->SpaceVert;
    bool horzIsPercent = motif->SpaceHorzIsPercent, vertIsPercent = motif->SpaceVertIsPercent;
    ReadPercentPair(data, horz, horzIsPercent, vert, vertIsPercent);
    motif->SetSpace(horz, horzIsPercent, vert, vertIsPercent);
  }
  bool colorize;
  data.ReadBool("IsColorize", colorize, motif->IsColorize);
  motif->SetIsColorize(colorize);
}

void SaveTexture(TData& data) {
  const TEditorBump* bump = Editor->Bump.get();
  if (!bump) return;
  // Names go out relative to the program's folder, and LoadTexture resolves them again through
  // ReadPictureName.
  data.WriteString("FileName", MakeRelativePath(bump->FileName));
  data.WriteString("LastFileName", MakeRelativePath(bump->LastFileName));
  data.WriteInteger("Kind", bump->Kind);
}

// Mirrors LoadMotif key for key; with no motif the block is left without values.
void SaveMotif(TData& data) {
  const TEditorMotif* motif = Editor->Motif.get();
  if (!motif) return;
  data.WriteString("FileName", MakeRelativePath(motif->FileName));
  data.WriteString("LastFileName", MakeRelativePath(motif->LastFileName));
  for (int32_t i = 0; i < 2; ++i)
    for (int32_t j = 0; j < 2; ++j) {
      const TEditorMotifItem* item = motif->Items[i][j].get();
      if (!item) continue;
      TDataKeyScope block(data, MotifItemKey(i, j));
      data.WriteBool("IsFlipHorz", item->IsFlipHorz);
      data.WriteBool("IsFlipVert", item->IsFlipVert);
      data.WriteBool("IsRotate", item->IsRotate);
    }
  {
    TDataKeyScope block(data, "Offset");
    WritePercentPair(data, motif->OffsetHorz, motif->OffsetHorzIsPercent, motif->OffsetVert,
                     motif->OffsetVertIsPercent);
  }
  {
    TDataKeyScope block(data, "Space");
    WritePercentPair(data, motif->SpaceHorz, motif->SpaceHorzIsPercent, motif->SpaceVert,
                     motif->SpaceVertIsPercent);
  }
  data.WriteBool("IsColorize", motif->IsColorize);
}

}  // namespace

// The painter is chosen before the nibs are sized, and the picture nib is sized after both, so
// these steps must keep their order.
void LoadEditorSection(TData& data) {
  // The colour and the three options are read first and applied together.
  bool antiAliasing;
  uint8_t r, g, b, a;
  int32_t tolerance, density;
  // The editor's own values are the fallbacks here, so a missing key leaves its option as it is.
  data.ReadBool("IsAntiAliasing", antiAliasing, Editor->IsAntiAliasing);
  data.ReadByte("Color.R", r, Editor->Color.R);
  data.ReadByte("Color.G", g, Editor->Color.G);
  data.ReadByte("Color.B", b, Editor->Color.B);
  data.ReadByte("Color.A", a, Editor->Color.A);
  data.ReadInteger("ColorTolerance", tolerance, Editor->ColorTolerance);
  data.ReadInteger("RandomDensity", density, Editor->RandomDensity);
  Editor->SetIsAntiAliasing(antiAliasing);
  Editor->SetColorTolerance(tolerance);
  Editor->SetRandomDensity(density);
  Editor->SetColor(MakeRGBA(r, g, b, a));

  std::string painter;
  data.ReadString("Painter", painter, "");
  // Uses the effect shape already held in EffectBrushState, since this section stores no shape.
  SelectStoredBrush(painter);

  // Relies on the media coming first in the enumeration, from 0 up to LastMediumBrush. Each has a
  // size key of its own, while the effects share one.
  for (int32_t k = 0; k <= LastMediumBrush; ++k) {
    const auto kind = static_cast<TBrushKind>(k);
    TPenNib* nib = MediumNib(kind);
    if (!nib) continue;
    int32_t size;
    data.ReadInteger(BrushNibSizeSettingsName(kind), size, nib->Size);
    nib->SetSize(size);
  }
  // Every effect nib takes this size (each keeps it to what a nib can be).
  data.ReadInteger("EffectNibSize", EffectBrushState.Size, EffectBrushState.Size);

  std::string nibFile;
  data.ReadString("FileNibFileName", nibFile, "");
  Editor->SetNibFileName(
      ResolveFolderAlias(nibFile, NibFilesFolder, "<Common Nibs>\\", "<My Nibs>\\", UserNibFilesFolder));

  // Runs after the shared effect size has been read, so the nibs of every listed effect follow the
  // new value and not the previous one.
  for (TBrushKind kind : EffectBrushes)
    if (TEffectNibs* set = EffectNibSet(kind))
      for (const auto& nib : set->Nibs)
        if (nib) nib->SetSize(EffectBrushState.Size);
  if (FileNib) {
    // The picture nib takes the size of the current brush's nib.
    TBrushKind kind;
    // Takes the size from the nib itself, as SetSize left it, and not from the file. If the
    // current medium's nib ended at 12, the picture nib becomes 12; for an effect it takes the
    // shared effect size. With a painter of no brush, or a medium without a pen nib, it keeps its
    // own size.
    if (CurrentBrush(kind) && !IsEffectBrush(kind) && MediumNib(kind))
      FileNib->SetSize(MediumNib(kind)->Size);
    else if (CurrentBrush(kind) && IsEffectBrush(kind))
      FileNib->SetSize(EffectBrushState.Size);
  }

  {
    TDataKeyScope block(data, "Texture");
    LoadTexture(data);
  }
  {
    TDataKeyScope block(data, "Motif");
    LoadMotif(data);
  }
  {
    TDataKeyScope block(data, "Symmetry");
    bool on, horz, vert;
    data.ReadBool("IsSymmetry", on, Editor->IsSymmetry);
    // The switch belongs to the editor and is applied even when there is no symmetry object to
    // take the two directions.
    Editor->SetIsSymmetry(on);
    if (TEditorSymmetry* symmetry = Editor->Symmetry.get()) {
      data.ReadBool("IsHorz", horz, symmetry->IsHorz);
      data.ReadBool("IsVert", vert, symmetry->IsVert);
      symmetry->SetIsHorz(horz);
      symmetry->SetIsVert(vert);
    }
  }
  {
    TDataKeyScope block(data, "TextTask");
    // The cast gives null for a missing task or one of another type, and the stored text is then
    // ignored.
    if (auto* text = dynamic_cast<TTextTask*>(TextTask)) {
      std::string value;
      data.ReadString("Text", value, text->Text);
      text->SetText(value);
    }
  }
}

void SaveEditorSection(TData& data) {
  data.WriteBool("IsAntiAliasing", Editor->IsAntiAliasing);
  data.WriteInteger("Color.R", Editor->Color.R);
  data.WriteInteger("Color.G", Editor->Color.G);
  data.WriteInteger("Color.B", Editor->Color.B);
  data.WriteInteger("Color.A", Editor->Color.A);
  data.WriteInteger("ColorTolerance", Editor->ColorTolerance);
  data.WriteInteger("RandomDensity", Editor->RandomDensity);
  TBrushKind current;
  // A painter that belongs to no brush is written as an empty name, which SelectStoredBrush takes
  // as leaving the painter alone.
  data.WriteString("Painter", CurrentBrush(current) ? BrushSettingsName(current) : "");
  for (int32_t k = 0; k <= LastMediumBrush; ++k) {
    const auto kind = static_cast<TBrushKind>(k);
    // Skips the same media as the loader, those without a pen nib, so no size is written that
    // could not be read back into a nib.
    if (const TPenNib* nib = MediumNib(kind)) data.WriteInteger(BrushNibSizeSettingsName(kind), nib->Size);
  }
  data.WriteInteger("EffectNibSize", EffectBrushState.Size);
  // The loader resolves this name with the nib folders and aliases, so it is stored relative like
  // the other picture names.
  data.WriteString("FileNibFileName", MakeRelativePath(Editor->NibFileName));
  {
    TDataKeyScope block(data, "Texture");
    SaveTexture(data);
  }
  {
    TDataKeyScope block(data, "Motif");
    SaveMotif(data);
  }
  {
    TDataKeyScope block(data, "Symmetry");
    data.WriteBool("IsSymmetry", Editor->IsSymmetry);
    // The directions are written only when the symmetry object exists, just as they are read.
    if (const TEditorSymmetry* symmetry = Editor->Symmetry.get()) {
      data.WriteBool("IsHorz", symmetry->IsHorz);
      data.WriteBool("IsVert", symmetry->IsVert);
    }
  }
  {
    TDataKeyScope block(data, "TextTask");
    if (const auto* text = dynamic_cast<const TTextTask*>(TextTask)) data.WriteString("Text", text->Text);
  }
}
