#pragma once
// What the drop-down lists of paper textures and motifs share: entry 0 turns
// the feature off, every picture file of both folders of the kind follows
// with a 32 x 32 thumbnail, sorted by name in number-aware order.
#include <memory>
#include <string>
#include <vector>

#include "widgets/lookup_combo_box.h"

class TPictureFolderKind;
class TPixels;

class TPictureListItem : public TObject {
 public:
  explicit TPictureListItem(std::string fileName) : FileName(std::move(fileName)) {}
  std::string FileName;
  bool IsLoaded = false;
  std::unique_ptr<TPixels> Thumbnail;
  // Made once: nil for a missing or unreadable file.
  TPixels* GetThumbnail();

 protected:
  // The 32 x 32 thumbnail of the loaded picture.
  virtual std::unique_ptr<TPixels> MakeThumbnail(const TPixels& picture) = 0;
};

class TPictureList : public TLookupComboBox {
 public:
  // Kind is the address of the kind's global, which may still be nil.
  TPictureList(TComponent* owner, TPictureFolderKind* const* kind, int32_t editorFlags);
  ~TPictureList() override;
  std::vector<std::unique_ptr<TPictureListItem>> Files;
  // The item of each entry; nil for the entry 0.
  std::vector<TPictureListItem*> Entries;
  bool IsUpdating = false;
  void Fill();
  void SelectCurrent();
  void Changed() override;
  void DrawItem(int32_t index, const TRect& rect, uint8_t state, TCanvas* canvas) override;

 protected:
  std::string ClassName() const override { return "TPictureList"; }
  void CreateWnd() override;
  virtual TPictureListItem* NewItem(const std::string& fileName) = 0;
  virtual std::string NoneText() const = 0;
  // The editor's current file of the feature; empty when it is off.
  virtual std::string CurrentFile() const = 0;
  virtual void SetCurrentFile(const std::string& fileName) = 0;

 private:
  void EditorChanged(TObject* sender, int32_t flags);
  TPictureFolderKind* const* Kind;
  int32_t EditorFlags;
};

// The factory of both lists: twelve entries drop down, and the list is wide
// enough for its "off" entry beside the thumbnail column.
class TPictureListFactory : public TLookupComboBoxFactory {
 public:
  // NoneText: the text of entry 0, read when a size is asked for.
  TPictureListFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                      const std::string* noneText);
  void InitControl(TControl* control) override;
  bool GetPreferredSize(TControl* control, int32_t& width, int32_t& height) override;

 private:
  const std::string* NoneText;
};
