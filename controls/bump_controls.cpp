/*
 * Offers three controls for the editor's paper texture: a drop-down list of files, a tiled preview
 * and a chooser button with options. They share no state among themselves; they read or set
 * Editor->Bump, and the preview repaints when the editor reports edBump. List and chooser take
 * their files from BumpFolders and leave most of the work to common picture classes, supplying the
 * items, texts and feature to act on. InitializeBumpControls sets up the folders and their refresh
 * callback.
 */
#include "controls/bump_controls.h"

#include <algorithm>

#include "brushes/editor.h"
#include "brushes/paper_texture.h"
#include "controls/picture_folders.h"
#include "document/file_loader.h"
#include "foundation/changes.h"
#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_factories.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/flat_button.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

// Bump stays owned by the editor; the shared toggle code gets a plain pointer. Without an editor
// nothing happens.
void ToggleBump(uint32_t shownFlags, bool showBoxes) {
  if (Editor) TogglePictureFeature(Editor->Bump.get(), BumpAssociation, shownFlags, showBoxes);
}

// --- Item and list --------------------------------------------------------------------

std::unique_ptr<TPixels> TBumpItem::MakeThumbnail(const TPixels& picture) {
  auto thumb = std::make_unique<TPixels>(32, 32);
  thumb->Fill(ColorToRGBA(clWindow, 255));
  // Centres the picture without scaling. One 20 wide starts at x = 6; one 48 wide starts at -8, so
  // that its middle 32 columns fall on the thumbnail.
  const int32_t x = (32 - picture.Width) / 2, y = (32 - picture.Height) / 2;
  thumb->CopyFrom(x, y, &picture);
  // Flattens the copied area onto the window colour, the same one used for the fill, so that
  // see-through parts match the margin.
  thumb->FlattenRect({x, y, x + picture.Width, y + picture.Height}, clWindow);
  return thumb;
}

constinit const TControlClass TBumpList::Class{"TBumpList", &TLookupComboBox::Class, NewControl<TBumpList>};

TBumpList::TBumpList(TComponent* owner) : TPictureList(owner, &BumpFolders, edBump) {
  SetHint(facPaintBumpListHint);
  // Called here and not left to the base constructor, during which this class's overrides are not
  // yet in effect.
  SelectCurrent();
}

TPictureListItem* TBumpList::NewItem(const std::string& fileName) { return new TBumpItem(fileName); }

std::string TBumpList::NoneText() const { return txtNoTexture; }

// An empty name when there is no editor, so the list can be built without one.
std::string TBumpList::CurrentFile() const { return Editor ? Editor->Bump->FileName : std::string(); }

void TBumpList::SetCurrentFile(const std::string& fileName) {
  if (Editor) Editor->Bump->SetFileName(fileName);
}

TBumpListFactory::TBumpListFactory(TFactoryCategory* category, const std::string& id,
                                   const std::string& caption)
    : TPictureListFactory(category, id, caption, &txtNoTexture) {
  SetControlClass(&TBumpList::Class);
}

// --- Preview --------------------------------------------------------------------------

constinit const TControlClass TBumpPreview::Class{"TBumpPreview", &TGadget::Class, NewControl<TBumpPreview>};

TBumpPreview::TBumpPreview(TComponent* owner) : TGadget(owner) {
  SetHint(facPaintBumpPreviewHint);
  if (Editor) Editor->Changes->AddChangeHandler(TChangeEvent(this, &TBumpPreview::EditorChanged));
}

TBumpPreview::~TBumpPreview() {
  // Must mirror the constructor, or the editor would go on notifying a destroyed preview.
  if (Editor) Editor->Changes->RemoveChangeHandler(TChangeEvent(this, &TBumpPreview::EditorChanged));
}

void TBumpPreview::EditorChanged(TObject*, int32_t flags) {
  if (flags & edBump) Invalidate();
}

// Draws a one-pixel frame, a white ground and the texture tiled over it; with no picture the white
// stays.
void TBumpPreview::Paint(TPixels* pixels) {
  if (!Editor) return;
  const int32_t w = Width(), h = Height();
  const TRect inner{1, 1, w - 1, h - 1};
  pixels->FillRectAround({0, 0, w, h}, inner, Scheme.Shadow);
  pixels->FillRect(inner, {255, 255, 255, 255});
  if (TPixels* p = Editor->Bump->GetPicture()) {
    const TRect saved = pixels->ClipRect;
    // ClipRect is in surface coordinates while drawing is relative to Origin, hence the shift.
    // With the origin at (100, 40) and a size of 66, the inner area becomes 101 to 165 across and
    // 41 to 105 down.
    TRect clip{inner.Left + pixels->Origin.X, inner.Top + pixels->Origin.Y, inner.Right + pixels->Origin.X,
               inner.Bottom + pixels->Origin.Y};
    // Intersecting keeps the tiles off the frame without painting outside the area the caller
    // allowed; the caller's clip is put back afterwards.
    clip = IntersectRects(clip, saved);
    pixels->SetClipRect(clip);
    // Places one tile in the middle: a 32-pixel texture in a 66-pixel preview starts at 17, and
    // the tiling fills the rest.
    pixels->DrawOverTiled((w - p->Width) / 2, (h - p->Height) / 2, p);
    pixels->SetClipRect(saved);
  }
}

bool TBumpPreview::GetPreferredSize(int32_t& width, int32_t& height) {
  // Leaves 64 pixels for the texture inside the frame.
  width = height = 66;
  return true;
}

TBumpPreviewFactory::TBumpPreviewFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TGadgetFactory(category, id, caption, {}, {}) {
  SetControlClass(&TBumpPreview::Class);
}

// --- Chooser --------------------------------------------------------------------------

TBumpChooserIcon::TBumpChooserIcon(TComponent* owner)
    : TPictureFeatureIcon(
          owner, [](bool showBoxes) { ToggleBump(2, showBoxes); }, true) {}

constinit const TControlClass TBumpChooser::Class{"TBumpChooser", &TDropDownButton::Class,
                                                  NewControl<TBumpChooser>};

TBumpChooser::TBumpChooser(TComponent* owner) : TPictureChooser(owner, &BumpFolders, edBump) {
  // Build runs in this constructor so that CreateIcon and NewItem of this class are already in
  // effect.
  Build(facPaintBumpChooserHint, txtTextureOptions);
}

TDropDownButtonIcon* TBumpChooser::CreateIcon() {
  auto* icon = new TBumpChooserIcon(this);
  icon->SetParent(this);
  return icon;
}

TPictureChooserItem* TBumpChooser::NewItem(const std::string& fileName) {
  return new TBumpChooserItem(Browser, fileName);
}

// The member pointer tells the shared chooser code which editor feature to work on; ItemClick and
// OptionsClick pass the same one, and the three must agree.
void TBumpChooser::SelectCurrent() { SelectFeature(&TEditor::Bump, BumpAssociation); }

void TBumpChooser::ItemClick(TObject*) { ChooseFeatureFile(&TEditor::Bump); }

void TBumpChooser::OptionsClick(TObject*) { FeatureOptionsClick(&TEditor::Bump, BumpAssociation); }

TBumpChooserFactory::TBumpChooserFactory(TFactoryCategory* category, const std::string& id,
                                         const std::string& caption)
    : TDropDownButtonFactory(category, id, caption) {
  SetControlClass(&TBumpChooser::Class);
}

void InitializeBumpControls() {
  // Has to come first, as the next line dereferences BumpFolders.
  InitializePictureFolders();
  BumpFolders->Refresh = RefreshPictureControl;
}
