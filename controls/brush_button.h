#pragma once
// TBrushButton: a tool-box button for one preset brush (a medium, a colour
// and a nib size). It shows the medium's picture with its tip in the
// button's colour beside a stroke as thick as the size, both turned toward
// the side of the main window its tool box lies on; it is checked while the
// painting state equals its brush. While the pick-colour tool is current the
// button is a colour swatch for that tool instead.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/color_design_frames.h"
#include "foundation/rgba_colors.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TColorSkin;
class TNib;
class TPainter;
class TPickColorTask;
class TSkinBase;

class TBrushButton : public TFlatGadget {
 public:
  explicit TBrushButton(TComponent* owner);
  static const TControlClass Class;
  ~TBrushButton() override;

  int32_t Id = 0;
  TPickColorTask* PickColorTask() const { return FPickColorTask; }
  void SetPickColorTask(TPickColorTask* task);
  TNib* Nib = nullptr;
  TPainter* Painter = nullptr;
  TRGBA Color() const { return FColor; }
  void SetColor(TRGBA value);
  int32_t Size() const { return FSize; }
  // Clamped to 1..100; grows or shrinks the button about its centre.
  void SetSize(int32_t value);
  std::unique_ptr<TColorSkin> Skin;
  TNotifyEvent OnRightClick;
  // The hint while the button stands for its brush: the medium's name, and a
  // line for the status bar.
  std::string BrushHint;

  // The side of the main window the button's tool box lies on.
  TAlign GetOrientation() const;
  void UpdateSkinParams();
  // The size of the skin pictures for the current orientation and size.
  void GetSkinBox(int32_t& width, int32_t& height) const;
  void UpdateChecked();

  void MouseEnter() override;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;

 protected:
  std::string ClassName() const override { return "TBrushButton"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;

 private:
  bool IsToolCurrent() const;
  void UpdateCursor();
  void AreaChanged(TObject* sender, int32_t flags);
  void EditorChanged(TObject* sender, int32_t flags);
  TPickColorTask* FPickColorTask = nullptr;
  TRGBA FColor{};
  int32_t FSize = 16;
};

class TBrushButtonFactory : public TFlatGadgetFactory {
 public:
  TBrushButtonFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                      int32_t brushNumber, TPickColorTask* pickColorTask, TNib* nib, TPainter* painter,
                      const std::string& skinFile, int32_t sizeFactor, TNotifyEvent onClick,
                      TNotifyEvent onRightClick);
  ~TBrushButtonFactory() override;
  int32_t BrushNumber;
  TPickColorTask* PickColorTask;
  TNib* Nib;
  TPainter* Painter;
  std::unique_ptr<TSkinBase> SkinBase;  // shared by every button of the factory
  TNotifyEvent OnRightClick;
  std::string ButtonHint;  // becomes every button's BrushHint
  void InitControl(TControl* control) override;
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TBrushButtonFactory"; }
};

// Hue, saturation and value of a button's colour and its size; binding a
// button makes its medium current. The typed colour becomes the colour of
// new buttons.
class TBrushButtonDesignFrame : public TColorDesignFrame {
 public:
  explicit TBrushButtonDesignFrame(TComponent* owner);
  ~TBrushButtonDesignFrame() override;
  TEdit* HEdit = nullptr;
  TEdit* SEdit = nullptr;
  TEdit* VEdit = nullptr;
  TEdit* SizeEdit = nullptr;
  TBrushButton* Button = nullptr;
  void SetButton(TBrushButton* button);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void EditChange(TObject* sender) override;
};

// The size and colour new buttons take.
extern int32_t LastBrushButtonSize;
extern TRGBA LastBrushButtonColor;
extern TBrushButtonDesignFrame* BrushButtonDesignFrame;

void InitializeBrushButtons();
void FinalizeBrushButtons();
