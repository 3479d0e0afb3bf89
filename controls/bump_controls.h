#pragma once
// The paper texture controls: a drop-down list of the texture files with
// small thumbnails, a preview of the current texture, and a drop-down grid
// of the textures with an on/off icon. All follow the editor and the
// texture folders.
#include <memory>
#include <string>
#include <vector>

#include "controls/picture_chooser.h"
#include "controls/picture_list.h"
#include "widgets/button_factories.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TBumpItem : public TPictureListItem {
 public:
  using TPictureListItem::TPictureListItem;

 protected:
  // The picture centred and cropped, never scaled, on the window colour.
  std::unique_ptr<TPixels> MakeThumbnail(const TPixels& picture) override;
};

class TBumpList : public TPictureList {
 public:
  explicit TBumpList(TComponent* owner);
  static const TControlClass Class;

 protected:
  std::string ClassName() const override { return "TBumpList"; }
  TPictureListItem* NewItem(const std::string& fileName) override;
  std::string NoneText() const override;
  std::string CurrentFile() const override;
  void SetCurrentFile(const std::string& fileName) override;
};

class TBumpListFactory : public TPictureListFactory {
 public:
  TBumpListFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
};

class TBumpPreview : public TGadget {
 public:
  explicit TBumpPreview(TComponent* owner);
  static const TControlClass Class;
  ~TBumpPreview() override;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TBumpPreview"; }

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TBumpPreviewFactory : public TGadgetFactory {
 public:
  TBumpPreviewFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
};

class TBumpChooserItem : public TPictureChooserItem {
 public:
  using TPictureChooserItem::TPictureChooserItem;
};

class TBumpChooserIcon : public TPictureFeatureIcon {
 public:
  // Hot shows the texture in blue; a click switches the texture.
  explicit TBumpChooserIcon(TComponent* owner);

 protected:
  std::string ClassName() const override { return "TBumpChooserIcon"; }
};

class TBumpChooser : public TPictureChooser {
 public:
  explicit TBumpChooser(TComponent* owner);
  static const TControlClass Class;
  void SelectCurrent() override;
  TDropDownButtonIcon* CreateIcon() override;

 protected:
  std::string ClassName() const override { return "TBumpChooser"; }
  TPictureChooserItem* NewItem(const std::string& fileName) override;
  void ItemClick(TObject* sender) override;
  void OptionsClick(TObject* sender) override;
};

class TBumpChooserFactory : public TDropDownButtonFactory {
 public:
  TBumpChooserFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
};

// Turns the texture on (the last one) or off, showing its option boxes with
// the flag word ShownFlags (the menu command's) or hiding them.
// Without ShowBoxes, switching on shows none (the icon's left click).
void ToggleBump(uint32_t shownFlags, bool showBoxes = true);
// The picture folders and the monitors' refresh of the live texture controls.
void InitializeBumpControls();
