#pragma once
// The paper texture controls: a drop-down list of the texture files with
// small thumbnails, a preview of the current texture, and a drop-down grid
// of the textures with an on/off icon. All follow the editor and the
// texture folders.
#include <memory>
#include <string>
#include <vector>

#include "widgets/browser.h"
#include "widgets/drop_down_button.h"
#include "widgets/gadgets.h"
#include "widgets/lookup_combo_box.h"
#include "widgets/widget_factories.h"
#include "widgets/button_factories.h"

class TFlatButton;

class TBumpItem : public TObject {
 public:
  explicit TBumpItem(std::string fileName) : FileName(std::move(fileName)) {}
  std::string FileName;
  bool IsLoaded = false;
  std::unique_ptr<TPixels> Thumbnail;
  // 32 x 32, the picture centred and cropped on the window colour; nil for a
  // missing or unreadable file. Made once.
  TPixels* GetThumbnail();
};

class TBumpList : public TLookupComboBox {
 public:
  explicit TBumpList(TComponent* owner);
  static const TControlClass Class;
  ~TBumpList() override;
  std::vector<std::unique_ptr<TBumpItem>> Files;
  // The item of each entry; nil for the no-texture entry 0.
  std::vector<TBumpItem*> Entries;
  bool IsUpdating = false;
  void Fill();
  void SelectCurrent();
  void Changed() override;
  void DrawItem(int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas) override;

 protected:
  std::string ClassName() const override { return "TBumpList"; }
  void CreateWnd() override;

 private:
  void EditorChanged(TObject* sender, int32_t flags);
};

class TBumpListFactory : public TLookupComboBoxFactory {
 public:
  TBumpListFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void InitControl(TControl* control) override;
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

class TBumpChooserItem : public TBrowserItem {
 public:
  TBumpChooserItem(TBrowser* browser, std::string fileName);
  std::string FileName;
  std::string GetHint() override;
  void RenderThumbnail() override;
  void PaintAt(int32_t x, int32_t y, TPixels* pixels) override;
};

class TBumpChooserIcon : public TDropDownButtonIcon {
 public:
  explicit TBumpChooserIcon(TComponent* owner) : TDropDownButtonIcon(owner) {}
  std::string FileName;
  std::unique_ptr<TPixels> Pictures[4];  // normal, hot, down, disabled
  bool IsBuilt = false;
  int32_t BuildCount = 0;  // how often the pictures were made
  // The four state pictures from the file, once per file and size.
  void BuildPictures();
  void ResetPictures();
  void SetFileName(const std::string& fileName);
  void Paint(TPixels* pixels) override;
  void Click() override;

 protected:
  std::string ClassName() const override { return "TBumpChooserIcon"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Resize() override;

 private:
  int32_t BuiltWidth = 0, BuiltHeight = 0;
};

class TBumpChooser : public TDropDownButton {
 public:
  explicit TBumpChooser(TComponent* owner);
  static const TControlClass Class;
  ~TBumpChooser() override;
  TBrowser* Browser = nullptr;
  bool IsUpdating = false;
  TBumpChooserIcon* ChooserIcon() const;
  void Fill();
  void SelectCurrent();
  void DropDown() override;
  TDropDownButtonIcon* CreateIcon() override;
  void Load(TData* data) override;
  void Save(TData* data) override;

 protected:
  std::string ClassName() const override { return "TBumpChooser"; }

 private:
  void ItemClick(TObject* sender);
  void EditorChanged(TObject* sender, int32_t flags);
};

class TBumpChooserFactory : public TDropDownButtonFactory {
 public:
  TBumpChooserFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
};

// Turns the texture on (the last one) or off, showing or hiding its option boxes.
void ToggleBump();
// The picture folders and the refresh of the texture controls after a change.
void InitializeBumpControls();
