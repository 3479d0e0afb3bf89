#pragma once
// TNibSizeChooser: a disc the user drags to the size of the current pen nib
// (the diameter of a disc reaching the pointer); the wheel steps it by one.
// With a file nib current it changes only its own display.
#include <cstdint>

#include "widgets/widget.h"
#include "widgets/widget_factories.h"

class TNibSizeChooser : public TWidget {
 public:
  explicit TNibSizeChooser(TComponent* owner);
  static const TControlClass Class;
  ~TNibSizeChooser() override;
  bool IsDragging = false;
  bool IsHot = false;
  bool IsUpdating = false;
  int32_t Size() const { return FSize; }
  // Clamped to 1..100; goes to the current pen nib.
  void SetSize(int32_t value);

  void MouseEnter() override;
  void MouseLeave() override;
  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TNibSizeChooser"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void Resize() override;

 private:
  void EditorChanged(TObject* sender, int32_t flags);
  int32_t FSize = 1;
};

// The diameter of a disc around the centre that reaches (DX, DY): 2r, or
// 2r - 1 when the point lies nearer an axis than a diagonal; at least 1.
int32_t SizeFromOffset(int32_t dx, int32_t dy);

class TNibSizeChooserFactory : public TWidgetFactory {
 public:
  TNibSizeChooserFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  int32_t HelpContext;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TNibSizeChooserFactory"; }
};
