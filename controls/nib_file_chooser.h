#pragma once
// The nib picture chooser: a drop-down grid of the nib pictures of the
// program's and the user's nib folders. Its icon shows the current nib
// picture and mirrors the file-nib command, which a click on it runs; a
// chosen cell goes to the chooser's OnChange, which makes it the nib.
#include <string>

#include "controls/picture_chooser.h"
#include "widgets/button_factories.h"

class TCommand;

class TNibFileChooserItem : public TPictureChooserItem {
 public:
  using TPictureChooserItem::TPictureChooserItem;
  // The picture scaled, up or down, to fit the cell with its aspect kept.
  void RenderThumbnail() override;
};

class TNibFileChooserIcon : public TPictureChooserIcon {
 public:
  explicit TNibFileChooserIcon(TComponent* owner) : TPictureChooserIcon(owner) {}
  ~TNibFileChooserIcon() override;
  TCommand* Command = nullptr;
  // The picture fitted into a square of the skin size, a one-pixel band left
  // transparent.
  void BuildPictures() override;
  // Checked and enabled follow the command from then on.
  void SetCommand(TCommand* command);
  // Runs the command with the icon as sender.
  void Click() override;

 protected:
  std::string ClassName() const override { return "TNibFileChooserIcon"; }

 private:
  void CommandChanged(TObject* sender, int32_t flags);
};

class TNibFileChooser : public TPictureChooser {
 public:
  explicit TNibFileChooser(TComponent* owner);
  static const TControlClass Class;
  ~TNibFileChooser() override;
  // The picture chosen last in the grid.
  std::string FileName;
  TCommand* Command = nullptr;
  // Called with the chooser when a cell was chosen.
  TNotifyEvent OnChange;
  TNibFileChooserIcon* NibIcon() const;
  void SelectCurrent() override;
  TDropDownButtonIcon* CreateIcon() override;
  // The chooser is enabled while the command is switched on.
  void SetCommand(TCommand* command);

 protected:
  std::string ClassName() const override { return "TNibFileChooser"; }
  TPictureChooserItem* NewItem(const std::string& fileName) override;
  void ItemClick(TObject* sender) override;

 private:
  void CommandChanged(TObject* sender, int32_t flags);
};

class TNibFileChooserFactory : public TDropDownButtonFactory {
 public:
  TNibFileChooserFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                         TCommand* command, TNotifyEvent onChange);
  TCommand* Command;
  TNotifyEvent OnChange;
  // The widget's preparation, then the command and OnChange.
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TNibFileChooserFactory"; }
};

// The monitors' refresh of the live nib picture choosers.
void InitializeNibFileChoosers();
