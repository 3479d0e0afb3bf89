/*
 * Shows the motif tiled inside a one-pixel frame. The gadget listens to the editor from
 * construction to destruction and repaints only for changes that can alter the tiling.
 */
#include "controls/motif_preview.h"

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_factories.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

constinit const TControlClass TMotifPreview::Class{"TMotifPreview", &TGadget::Class,
                                                   NewControl<TMotifPreview>};

TMotifPreview::TMotifPreview(TComponent* owner) : TGadget(owner) {
  SetHint(facPaintMotifPreviewHint);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TMotifPreview::EditorChanged));
}

TMotifPreview::~TMotifPreview() {
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TMotifPreview::EditorChanged));
}

// A tinted motif follows the paint colour too.
void TMotifPreview::EditorChanged(TObject*, int32_t flags) {
  if (flags & edMotif) {
    Invalidate();
    return;
  }
  const bool colorChanged = flags & (edColorRGB | edColorAlpha);
  // Without a file there is nothing to tint, so colour changes are ignored.
  if (colorChanged && Editor && Editor->Motif->IsColorize && !Editor->Motif->FileName.empty()) Invalidate();
}

void TMotifPreview::Paint(TPixels* pixels) {
  if (!Editor) return;
  const int32_t w = Width(), h = Height();
  const TRect inner{1, 1, w - 1, h - 1};
  pixels->FillRectAround({0, 0, w, h}, inner, Scheme.Shadow);
  const TRect saved = pixels->ClipRect;
  // The clip rectangle is in the bitmap's coordinates, so the inner one is moved by the origin: at
  // an origin X of 40, 1 to 129 becomes 41 to 169. Intersecting with the saved clip keeps the
  // drawing inside what the caller allowed.
  const TRect clip = IntersectRects(OffsetRectXY(inner, pixels->Origin.X, pixels->Origin.Y), saved);
  pixels->SetClipRect(clip);
  // The area starts fully transparent and is flattened after the tiling, so see-through parts of
  // the motif appear on white.
  pixels->FillRect(inner, TRGBA{});
  Editor->Motif->DrawTiling(w / 2, h / 2, pixels);
  pixels->FlattenRect(inner, clWhite);
  pixels->SetClipRect(saved);
}

bool TMotifPreview::GetPreferredSize(int32_t& width, int32_t& height) {
  // This leaves 128 by 128 pixels inside the frame.
  width = height = 130;
  return true;
}

TMotifPreviewFactory::TMotifPreviewFactory(TFactoryCategory* category, const std::string& id,
                                           const std::string& caption)
    : TGadgetFactory(category, id, caption, {}, {}) {
  SetControlClass(&TMotifPreview::Class);
}
