#include "controls/motif_chooser.h"

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "controls/picture_folders.h"
#include "foundation/changes.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_factories.h"
#include "raster/pixels.h"
#include "widgets/flat_button.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {
struct TFlagScope {
  bool& Flag;
  explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TFlagScope() { Flag = false; }
};
}  // namespace

void ToggleMotif() {
  if (Editor) TogglePictureFeature(Editor->Motif, MotifAssociation);
}

void TMotifChooserIcon::BuildPictures() {
  IsBuilt = true;
  ++BuildCount;
  std::unique_ptr<TPixels> picture = LoadPictureQuietly(FileName);
  if (!picture || picture->GetEmpty()) return;
  const int32_t w = Width() < 3 ? 1 : Width() - 2, h = Height() < 3 ? 1 : Height() - 2;
  TPixels base(w, h);
  base.Clear();
  base.CopyTiled((w - picture->Width) / 2, (h - picture->Height) / 2, picture.get());
  MakeStatePictures(base, false);
}

void TMotifChooserIcon::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TPictureChooserIcon::MouseDown(button, shift, x, y);
  if (button == mbRight) {
    ToggleMotif();
    ControlState &= ~csClicked;
  }
}

void TMotifChooserIcon::Click() {
  TPictureChooserIcon::Click();
  ToggleMotif();
}

constinit const TControlClass TMotifChooser::Class{"TMotifChooser", &TDropDownButton::Class,
                                                   NewControl<TMotifChooser>};

TMotifChooser::TMotifChooser(TComponent* owner) : TPictureChooser(owner, &MotifFolders, edMotif) {
  Build(facPaintMotifChooserHint, txtMotifOptions);
}

TDropDownButtonIcon* TMotifChooser::CreateIcon() {
  auto* icon = new TMotifChooserIcon(this);
  icon->SetParent(this);
  return icon;
}

TPictureChooserItem* TMotifChooser::NewItem(const std::string& fileName) {
  return new TMotifChooserItem(Browser, fileName);
}

void TMotifChooser::SelectCurrent() {
  if (IsUpdating || !Editor || !Browser) return;
  TFlagScope scope(IsUpdating);
  const std::string& last = Editor->Motif->LastFileName;
  if (TPictureChooserIcon* icon = ChooserIcon()) icon->SetChecked(!Editor->Motif->FileName.empty());
  if (OptionsButton) OptionsButton->SetVisible(MotifAssociation && MotifAssociation->HasBoxes());
  Browser->SetItemIndex(IndexOfFile(last));
  if (TPictureChooserIcon* icon = ChooserIcon()) icon->SetFileName(last);
}

void TMotifChooser::ItemClick(TObject*) {
  TPictureChooserItem* item = SelectedItem();
  if (!item) return;
  const std::string file = item->FileName;
  if (Editor) {
    TUpdateScope update(*Editor->Changes);
    Editor->Motif->SetFileName(file);
  } else if (TPictureChooserIcon* icon = ChooserIcon()) {
    icon->SetFileName(file);
  }
  if (Popup) Popup->ClosePopup();
}

void TMotifChooser::OptionsClick(TObject*) {
  if (Editor) PictureOptionsClick(Editor->Motif, MotifAssociation);
  if (Popup) Popup->ClosePopup();
}

TMotifChooserFactory::TMotifChooserFactory(TFactoryCategory* category, const std::string& id,
                                           const std::string& caption)
    : TDropDownButtonFactory(category, id, caption) {
  SetControlClass(&TMotifChooser::Class);
}

void InitializeMotifControls() {
  InitializePictureFolders();
  MotifFolders->Refresh = RefreshPictureControl;
}
