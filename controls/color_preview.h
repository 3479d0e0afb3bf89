#pragma once
// TColorPreview: a swatch of the editor's current colour, or, while the
// pick-colour tool is current and has picked something, of the picked colour.
// While the tool is current, hovering it previews the editor colour in the
// tool and a click applies it.
#include <cstdint>

#include "foundation/rgba_colors.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TPickColorTask;

class TColorPreview : public TGadget {
 public:
  explicit TColorPreview(TComponent* owner);
  static const TControlClass Class;
  ~TColorPreview() override;

  TPickColorTask* PickColorTask() const { return FPickColorTask; }
  void SetPickColorTask(TPickColorTask* task);
  bool Large = false;
  // What the swatch shows now.
  TRGBA ShownColor() const;

  void MouseEnter() override;
  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TColorPreview"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool IsToolCurrent() const;

 private:
  void UpdateCursor();
  void EditorChanged(TObject* sender, int32_t flags);
  void AreaChanged(TObject* sender, int32_t flags);
  void TaskChanged(TObject* sender, int32_t flags);

  TPickColorTask* FPickColorTask = nullptr;
};

class TColorPreviewFactory : public TGadgetFactory {
 public:
  TColorPreviewFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                       bool large, TPickColorTask* pickColorTask);
  TPickColorTask* PickColorTask;
  bool Large;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TColorPreviewFactory"; }
};
