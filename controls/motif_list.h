#pragma once
// The motif list: a drop-down list of the motif files of both motif folders
// with small thumbnails; entry 0 turns the motif off.
#include "controls/picture_list.h"

class TMotifItem : public TPictureListItem {
 public:
  using TPictureListItem::TPictureListItem;

 protected:
  // The picture reduced to fit (never enlarged), smoothly, centred on the
  // window colour.
  std::unique_ptr<TPixels> MakeThumbnail(const TPixels& picture) override;
};

class TMotifList : public TPictureList {
 public:
  explicit TMotifList(TComponent* owner);
  static const TControlClass Class;

 protected:
  std::string ClassName() const override { return "TMotifList"; }
  TPictureListItem* NewItem(const std::string& fileName) override;
  std::string NoneText() const override;
  std::string CurrentFile() const override;
  void SetCurrentFile(const std::string& fileName) override;
};

class TMotifListFactory : public TPictureListFactory {
 public:
  TMotifListFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TMotifListFactory"; }
};
