#pragma once
// The class library's shape: a rectangle over its bounds drawn with its pen
// and filled with its brush, on the parent's canvas. A clear brush leaves the
// inside alone, so that the shape can frame other controls.
#include "platform/controls.h"
#include "platform/drawing_tools.h"

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* owner);

  TPen Pen;
  TBrush Brush;

 protected:
  std::string ClassName() const override { return "TShape"; }
  void Paint() override;

 private:
  void StyleChanged(TObject* sender);
};
