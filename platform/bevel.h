#pragma once
// TBevel, as the class library has it: a windowless 3-D line or frame over
// its bounds, lowered (etched in) or raised, drawn in the face's shadow and
// highlight colours. It only decorates: it takes no input of its own.
#include <cstdint>

#include "platform/controls.h"

enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle : uint8_t { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* owner);
  static const TControlClass Class;

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle value);

 protected:
  std::string ClassName() const override { return "TBevel"; }
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};
