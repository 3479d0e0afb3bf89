#pragma once
// What the drop-down picture grids of paper textures, motifs and nib
// pictures share: a cell per picture file of both folders of their kind, the
// selected cell in blue, an icon with four state pictures made once per file
// and size, and a popup whose size the settings keep.
#include <memory>
#include <string>

#include "brushes/editor.h"
#include "widgets/browser.h"
#include "widgets/drop_down_button.h"

class TEditor;
class TFlatButton;
class TPictureFolderKind;
class TToolBoxAssociation;

// The file's picture, or nil for a missing or unreadable file.
std::unique_ptr<TPixels> LoadPictureQuietly(const std::string& fileName);

class TPictureChooserItem : public TBrowserItem {
 public:
  TPictureChooserItem(TBrowser* browser, std::string fileName);
  std::string FileName;
  // The path relative to the program's folder.
  std::string GetHint() override;
  // The picture tiled over a cell, one tile centred; empty for a missing file.
  void RenderThumbnail() override;
  // The selected cell recoloured blue.
  void PaintAt(int32_t x, int32_t y, TPixels* pixels) override;
};

class TPictureChooserIcon : public TDropDownButtonIcon {
 public:
  explicit TPictureChooserIcon(TComponent* owner) : TDropDownButtonIcon(owner) {}
  std::string FileName;
  std::unique_ptr<TPixels> Pictures[4];  // normal, hot, down, disabled
  bool IsBuilt = false;
  int32_t BuildCount = 0;  // how often the pictures were made
  // Sets IsBuilt and makes the four pictures from the file (none for a
  // missing or unreadable one).
  virtual void BuildPictures() = 0;
  void ResetPictures();
  // Compared without regard to case; a new file drops the pictures.
  void SetFileName(const std::string& fileName);
  // The whole button's face while it is hot, pressed or open; the pictures
  // are made at the first paint after a change, not at every paint.
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TPictureChooserIcon"; }
  void Resize() override;
  // The four pictures from Base: normal grey on the scheme ramp, hot blue (or
  // Base itself), down the hot one a pixel right and down, disabled a faint
  // normal.
  void MakeStatePictures(const TPixels& base, bool blueHot);
};

// The icon of the texture and motif choosers: the picture tiled over the
// icon less a one-pixel band, one tile centred. A left click or a right press
// runs Toggle, which switches the feature on or off.
class TPictureFeatureIcon : public TPictureChooserIcon {
 public:
  // BlueHot: the hot picture in blue rather than the picture's own colours.
  // Toggle switches the feature, showing its option boxes as it switches on
  // when ShowBoxes holds: the right press does, the left click does not.
  TPictureFeatureIcon(TComponent* owner, void (*toggle)(bool showBoxes), bool blueHot);
  void BuildPictures() override;
  void Click() override;

 protected:
  std::string ClassName() const override { return "TPictureFeatureIcon"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  void (*Toggle)(bool showBoxes);
  bool BlueHot;
};

class TPictureChooser : public TDropDownButton {
 public:
  // Kind is the address of the kind's global, which may still be nil.
  TPictureChooser(TComponent* owner, TPictureFolderKind* const* kind, int32_t editorFlags);
  ~TPictureChooser() override;
  TBrowser* Browser = nullptr;
  // Only for choosers with option boxes.
  TFlatButton* OptionsButton = nullptr;
  bool IsUpdating = false;
  TPictureChooserIcon* ChooserIcon() const;
  // Every picture of both folders, full paths in number-aware order.
  void Fill();
  // Fill, and the icon's pictures made anew.
  void Refresh();
  virtual void SelectCurrent() = 0;
  void DropDown() override;
  // Sub-key "Popup" with "Width" and "Height".
  void Load(TData* data) override;
  void Save(TData* data) override;
  // The item of the selected cell; nil when none.
  TPictureChooserItem* SelectedItem() const;
  // The last cell showing File (without regard to case); -1 when none.
  int32_t IndexOfFile(const std::string& file) const;

 protected:
  std::string ClassName() const override { return "TPictureChooser"; }
  // The subclass's constructor calls it once its icon can be made: parts,
  // hints, browser and (with a caption) the options button, popup size,
  // subscription, registration, SelectCurrent, Fill.
  void Build(const std::string& hint, const std::string& optionsCaption);
  virtual TPictureChooserItem* NewItem(const std::string& fileName);
  virtual void ItemClick(TObject* sender) = 0;
  virtual void OptionsClick(TObject* sender) { (void)sender; }
  // What the texture and motif choosers do with their editor feature
  // (Feature, e.g. &TEditor::Motif) and its option boxes (Association):
  // the icon checked while the feature is on and showing its last file, the
  // options button shown while there are boxes, the cell of the last file
  // selected.
  template <typename TFeature>
  void SelectFeature(std::unique_ptr<TFeature> TEditor::*feature, TToolBoxAssociation* association);
  // The chosen cell's file becomes the feature's (the icon's without an
  // editor), and the popup closes.
  template <typename TFeature>
  void ChooseFeatureFile(std::unique_ptr<TFeature> TEditor::*feature);
  template <typename TFeature>
  void FeatureOptionsClick(std::unique_ptr<TFeature> TEditor::*feature, TToolBoxAssociation* association);

 private:
  void EditorChanged(TObject* sender, int32_t flags);
  TPictureFolderKind* const* Kind;
  int32_t EditorFlags;
};

// Switches a texture or motif on (its last file) or off, showing its option
// boxes with the flag word ShownFlags or hiding them. Without ShowBoxes,
// switching on shows none (the icon's left click).
template <typename TFeature>
void TogglePictureFeature(TFeature* feature, TToolBoxAssociation* association, uint32_t shownFlags,
                          bool showBoxes = true);
// The options button: switch on and show the boxes, or hide or show them.
template <typename TFeature>
void PictureOptionsClick(TFeature* feature, TToolBoxAssociation* association);

// The monitors' refresh of one live list or chooser.
void RefreshPictureControl(TControl* control);
