/*
 * Fits the shared picture list to the motif: it makes the thumbnails and reads and writes the
 * editor's motif file name, while the base class runs the list.
 */
#include "controls/motif_list.h"

#include <algorithm>

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "controls/picture_folders.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_factories.h"
#include "platform/colors.h"
#include "raster/pixels.h"

std::unique_ptr<TPixels> TMotifItem::MakeThumbnail(const TPixels& picture) {
  auto thumb = std::make_unique<TPixels>(32, 32);
  thumb->Fill(ColorToRGBA(clWindow, 255));
  int32_t w, h;
  ShrinkSize(picture.Width, picture.Height, 32, 32, w, h);
  // A very long, thin picture can shrink to nothing on one side: 640 by 4 would be 32 by 0.2. At
  // least one pixel is kept.
  w = std::max(w, 1);
  h = std::max(h, 1);
  const TRect r{(32 - w) / 2, (32 - h) / 2, (32 - w) / 2 + w, (32 - h) / 2 + h};
  TPixels scaled(w, h);
  scaled.Clear();
  scaled.StretchDraw({0, 0, w, h}, &picture, true);
  // The copy brings the picture's transparency with it, so that area is then flattened onto the
  // window colour. The margins already have it from the fill.
  thumb->CopyFrom(r.Left, r.Top, &scaled);
  thumb->FlattenRect(r, clWindow);
  return thumb;
}

constinit const TControlClass TMotifList::Class{"TMotifList", &TLookupComboBox::Class,
                                                NewControl<TMotifList>};

TMotifList::TMotifList(TComponent* owner) : TPictureList(owner, &MotifFolders, edMotif) {
  SetHint(facPaintMotifListHint);
  SelectCurrent();
}

TPictureListItem* TMotifList::NewItem(const std::string& fileName) { return new TMotifItem(fileName); }

std::string TMotifList::NoneText() const { return txtNoMotif; }

// Without an editor the answer is an empty name, as for a motif without a file.
std::string TMotifList::CurrentFile() const { return Editor ? Editor->Motif->FileName : std::string(); }

void TMotifList::SetCurrentFile(const std::string& fileName) {
  if (Editor) Editor->Motif->SetFileName(fileName);
}

TMotifListFactory::TMotifListFactory(TFactoryCategory* category, const std::string& id,
                                     const std::string& caption)
    : TPictureListFactory(category, id, caption, &txtNoMotif) {
  SetControlClass(&TMotifList::Class);
}
