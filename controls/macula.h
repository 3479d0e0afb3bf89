#pragma once
// TMacula: a colour blot, a randomly shaped, shaded splash of one colour;
// clicking it makes its colour the current colour. The shape comes from
// ShapeNo used as the seed of the program's generator, so a stored number
// always gives the same shape; building it borrows the global seed and gives
// it back. Only the circle inscribed in its square takes the mouse, so
// neighbouring blots may overlap their corners.
#include <cstdint>

#include "foundation/rgba_colors.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TMacula : public TFlatGadget {
 public:
  explicit TMacula(TComponent* owner);
  static const TControlClass Class;
  ~TMacula() override;

  TRGBA Color() const { return FColor; }
  void SetColor(TRGBA value);
  int32_t ShapeNo() const { return FShapeNo; }
  void SetShapeNo(int32_t value);
  // The four looks one below the other (normal, hot, pressed, disabled); nil
  // until the first paint after a change.
  TPixels* Images() const { return FImages; }
  void DropImages();
  void BuildImages();

  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TMacula"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Resize() override;

 private:
  TRGBA FColor{};
  int32_t FShapeNo = 0;
  TPixels* FImages = nullptr;
};

class TMaculaFactory : public TFlatGadgetFactory {
 public:
  TMaculaFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TMaculaFactory"; }
};
