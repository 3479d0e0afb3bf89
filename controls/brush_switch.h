#pragma once
// TBrushSwitch: a small widget beside the brush buttons of a tool box. It
// shows the icon of one medium between two arrows; the arrows run the
// previous or next medium's brush command, passing over commands that are
// switched off, and the icon opens the brush menu. It follows the editor's
// painter: the matching medium shows, and only the brush buttons of that
// painter stay visible in the tool box.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "widgets/gadgets.h"
#include "widgets/widget.h"
#include "widgets/widget_factories.h"

class TCommand;
class TLocalMenu;
class TPainter;
class TToolSkin;
class TToolBox;

class TBrushSwitchItem : public TObject {
 public:
  TCommand* Command = nullptr;
  TPainter* Painter = nullptr;
  TToolSkin* Skin = nullptr;  // owned by the factory item
};

class TBrushSwitchArrow : public TFlatGadget {
 public:
  explicit TBrushSwitchArrow(TComponent* owner) : TFlatGadget(owner) {}
  uint8_t Direction = 0;  // 0 left, 1 right
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TBrushSwitchArrow"; }
};

class TBrushSwitchIcon : public TFlatGadget {
 public:
  explicit TBrushSwitchIcon(TComponent* owner);
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TBrushSwitchIcon"; }
};

class TBrushSwitch : public TWidget {
 public:
  explicit TBrushSwitch(TComponent* owner);
  static const TControlClass Class;
  // Shows every brush button of its tool box again, unless the box is going.
  ~TBrushSwitch() override;

  TBrushSwitchArrow* LeftArrow = nullptr;
  TBrushSwitchArrow* RightArrow = nullptr;
  TBrushSwitchIcon* Icon = nullptr;
  std::vector<std::unique_ptr<TBrushSwitchItem>> Items;
  int32_t ItemIndex = 0;
  TLocalMenu* Menu = nullptr;
  bool IsSyncing = false;

  void AddItem(TCommand* command, TPainter* painter, TToolSkin* skin);
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void ExecuteItem(int32_t index);
  // Shows the medium of the editor's painter and only its brush buttons.
  void Sync();
  void StepBack(TObject* sender = nullptr);
  void StepForward(TObject* sender = nullptr);
  // Opens the brush menu below the icon; nothing while it is up.
  void ShowMenu(TObject* sender = nullptr);

  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;

 protected:
  std::string ClassName() const override { return "TBrushSwitch"; }
  void Resize() override;

 private:
  void Step(int32_t direction);
  void EditorChanged(TObject* sender, int32_t flags);
};

class TBrushSwitchFactory : public TWidgetFactory {
 public:
  TBrushSwitchFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                      TLocalMenu* menu);
  ~TBrushSwitchFactory() override;
  struct TItem {
    TCommand* Command;
    TPainter* Painter;
    std::unique_ptr<TToolSkin> Skin;
  };
  TLocalMenu* Menu;
  std::vector<TItem> Items;
  // The skin file is relative to ImagesFolder.
  void AddItem(TCommand* command, TPainter* painter, const std::string& skinFile);
  void InitControl(TControl* control) override;
  void AfterLoad(TControl* control) override;
  std::string ClassName() const override { return "TBrushSwitchFactory"; }
};

// The switch whose menu is up; nil otherwise.
extern TBrushSwitch* BrushSwitchMenuOwner;
