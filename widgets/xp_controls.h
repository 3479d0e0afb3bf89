#pragma once
// Tab sheets and group boxes for the program's dialogs. TXPTabSheet may
// show the theme's tab-pane texture as its body (BodyTexture); TXPGroupBox
// draws its frame and caption itself: an etched frame broken by the caption,
// the caption embossed when the box is disabled. Without themed drawing
// (xp_themes.h) both keep the classic look.
#include "platform/group_box.h"
#include "platform/page_control.h"

class TXPTabSheet : public TTabSheet {
 public:
  explicit TXPTabSheet(TComponent* owner);
  static const TControlClass Class;

  bool BodyTexture() const { return FBodyTexture; }
  // Outside a page control the window is made again; on the active page of
  // one the sheet repaints.
  void SetBodyTexture(bool value);

 protected:
  std::string ClassName() const override { return "TXPTabSheet"; }
  // Without clipping the children, so a themed body shows under them.
  void CreateParams(TCreateParams& params) override;

 private:
  bool FBodyTexture = true;
};

class TXPGroupBox : public TGroupBox {
 public:
  explicit TXPGroupBox(TComponent* owner);
  static const TControlClass Class;

  // The caption's rectangle (client coordinates) for a caption of Width
  // pixels in a box BoxWidth wide: seven pixels in from the left (from the
  // right when right to left), two wider than the text when there is one.
  static TRect CaptionRect(int32_t captionWidth, int32_t height, bool hasText, int32_t boxWidth = 0,
                           bool rightToLeft = false);

 protected:
  std::string ClassName() const override { return "TXPGroupBox"; }
  void Paint() override;
};
