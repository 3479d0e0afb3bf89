#pragma once
// The motif chooser: a drop-down grid of the motifs of both motif folders
// with an on/off icon showing the last motif chosen, and an options button
// for the motif option boxes.
#include "controls/picture_chooser.h"
#include "widgets/button_factories.h"

class TMotifChooserItem : public TPictureChooserItem {
 public:
  using TPictureChooserItem::TPictureChooserItem;
};

class TMotifChooserIcon : public TPictureFeatureIcon {
 public:
  // Hot shows the motif in its own colours; a click switches the motif.
  explicit TMotifChooserIcon(TComponent* owner);

 protected:
  std::string ClassName() const override { return "TMotifChooserIcon"; }
};

class TMotifChooser : public TPictureChooser {
 public:
  explicit TMotifChooser(TComponent* owner);
  static const TControlClass Class;
  void SelectCurrent() override;
  TDropDownButtonIcon* CreateIcon() override;

 protected:
  std::string ClassName() const override { return "TMotifChooser"; }
  TPictureChooserItem* NewItem(const std::string& fileName) override;
  void ItemClick(TObject* sender) override;
  void OptionsClick(TObject* sender) override;
};

class TMotifChooserFactory : public TDropDownButtonFactory {
 public:
  TMotifChooserFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TMotifChooserFactory"; }
};

// Turns the motif on (the last one) or off, showing its option boxes with the
// flag word ShownFlags (the menu command's) or hiding them.
// Without ShowBoxes, switching on shows none (the icon's left click).
void ToggleMotif(uint32_t shownFlags, bool showBoxes = true);
// The picture folders and the monitors' refresh of the live motif lists and choosers.
void InitializeMotifControls();
