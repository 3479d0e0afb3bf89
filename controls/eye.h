#pragma once
// TEye: an eye whose pupil follows the mouse pointer anywhere on the screen,
// looking every 50 ms.
#include <cstdint>
#include <memory>

#include "platform/timer.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TEye : public TGadget {
 public:
  explicit TEye(TComponent* owner);
  static const TControlClass Class;
  ~TEye() override;

  std::unique_ptr<TTimer> Timer;
  int32_t MouseX = 0;
  int32_t MouseY = 0;

  // Takes the pointer position; invalidates when it moved.
  void Tick(TObject* sender = nullptr);
  // The pupil's centre for a gadget of the current size.
  TPoint PupilCentre() const;

  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TEye"; }
};

class TEyeFactory : public TGadgetFactory {
 public:
  TEyeFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TEyeFactory"; }
};
