#pragma once
// TFlatButton: a flat push button whose four state pictures (normal, hot,
// down, disabled) come from one named picture of four equal parts side by
// side, recoloured to the colour scheme. Without pictures it shows its
// caption; the caption's accelerator character clicks it.
#include <array>
#include <memory>
#include <string>

#include "raster/pixels.h"
#include "widgets/gadgets.h"

class TFlatButton : public TFlatGadget {
 public:
  explicit TFlatButton(TComponent* owner);
  static const TControlClass Class;

  const std::string& ResourceName() const { return FResourceName; }
  // Nothing when equal ignoring case; otherwise drops the pictures and, outside
  // design time, loads the named picture (LoadResourcePicture) and cuts it.
  void SetResourceName(const std::string& name);
  // Empty pictures when the name gave none.
  std::array<std::unique_ptr<TPixels>, 4> StatePictures;

  void Paint(TPixels* pixels) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TFlatButton"; }

 private:
  std::string FResourceName;
};
