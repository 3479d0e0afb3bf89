#pragma once
// TPictureView: the picture of the splash and About windows, drawn at the top
// left and clipped to the control. Without a picture (its file is missing or
// cannot be read) the control shows its lines of text instead, centred, the
// first one as a heading, so that the window still says what it is.
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

class TPicturePixels;

class TPictureView : public TGraphicControl {
 public:
  explicit TPictureView(TComponent* owner);
  ~TPictureView() override;

  // The PNG file's picture, or none when it cannot be read.
  void LoadPNGFile(const std::string& fileName);
  const TPicturePixels* Picture() const { return FPicture.get(); }
  std::vector<std::string> Lines;

 protected:
  std::string ClassName() const override { return "TPictureView"; }
  void Paint() override;

 private:
  std::unique_ptr<TPicturePixels> FPicture;
};
