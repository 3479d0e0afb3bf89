#pragma once
// TNibSizeButton: a preset nib size, shown as a disc of that size (and the
// number when the disc does not fit); checked while the current pen nib has
// that size.
#include <cstdint>

#include "controls/color_design_frames.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TNibSizeButton : public TFlatGadget {
 public:
  explicit TNibSizeButton(TComponent* owner);
  static const TControlClass Class;
  ~TNibSizeButton() override;
  int32_t Size() const { return FSize; }
  // Clamped to 1..100; grows or shrinks the button about its centre.
  void SetSize(int32_t value);
  void UpdateChecked();

  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;

 protected:
  std::string ClassName() const override { return "TNibSizeButton"; }

 private:
  void AreaChanged(TObject* sender, int32_t flags);
  void EditorChanged(TObject* sender, int32_t flags);
  int32_t FSize = 7;
};

class TNibSizeButtonFactory : public TFlatGadgetFactory {
 public:
  TNibSizeButtonFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                        TNotifyEvent onClick);
  int32_t HelpContext;
  void InitControl(TControl* control) override;
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TNibSizeButtonFactory"; }
};

// The size of a bound button; the typed size becomes the size of new buttons.
class TNibSizeButtonDesignFrame : public TColorDesignFrame {
 public:
  explicit TNibSizeButtonDesignFrame(TComponent* owner);
  ~TNibSizeButtonDesignFrame() override;
  TEdit* Edit = nullptr;
  TNibSizeButton* Button = nullptr;
  void SetButton(TNibSizeButton* button);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void EditChange(TObject* sender) override;
};

extern int32_t LastNibSizeButtonSize;
extern TNibSizeButtonDesignFrame* NibSizeButtonDesignFrame;
void InitializeNibSizeButtons();
void FinalizeNibSizeButtons();
