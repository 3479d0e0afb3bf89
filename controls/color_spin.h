#pragma once
// TColorSpin: a spin bound to one channel of the editor's current colour
// (red, green, blue, hue, saturation, value or transparency, all 0..255),
// shown in the program-wide colour-code format; every change goes back into
// the editor colour. Only the hue wraps. A format switch re-measures every
// spin and lays out each dock that holds spins once, at the end of the
// switch.
#include <cstdint>

#include "widgets/spin.h"
#include "widgets/spin_factory.h"

enum TColorChannel : uint8_t {
  ccNone = 0,
  ccRed = 1,
  ccGreen = 2,
  ccBlue = 3,
  ccHue = 4,
  ccSaturation = 5,
  ccValue = 6,
  ccTransparency = 7,
};

class TColorSpin : public TSpin {
 public:
  explicit TColorSpin(TComponent* owner);
  static const TControlClass Class;
  ~TColorSpin() override;

  TColorChannel Channel() const { return FChannel; }
  void SetChannel(TColorChannel value);
  bool IsUpdating = false;

  void Changed() override;
  // The channel's value in the editor colour (0 without an editor or channel).
  int32_t ChannelValue() const;

 protected:
  std::string ClassName() const override { return "TColorSpin"; }

 private:
  void UpdateValue();
  void ApplyToEditor();
  void UpdateFormat();
  void UpdateHint();
  void EditorChanged(TObject* sender, int32_t flags);
  void FormatChanged(TObject* sender, int32_t flags);
  void FormatEndUpdate(TObject* sender);

  TColorChannel FChannel = ccNone;
};

class TColorSpinFactory : public TSpinFactory {
 public:
  TColorSpinFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                    TColorChannel channel);
  TColorChannel Channel;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TColorSpinFactory"; }
};
