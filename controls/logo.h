#pragma once
// TLogo: the program's logo picture, shrunk to a box of Size pixels (the
// design frame takes 0..255). The picture is read once from "Logo.bmp", "Logo.dib" or
// "Logo.png" in the images folder and shared by every logo; a missing or
// unreadable file leaves the logo empty without a message.
#include <cstdint>
#include <memory>

#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

class TLogo : public TGadget {
 public:
  explicit TLogo(TComponent* owner);
  static const TControlClass Class;
  ~TLogo() override;

  int32_t Size() const { return FSize; }
  void SetSize(int32_t value);
  // Makes Scaled for the current gadget size.
  void Rebuild();
  std::unique_ptr<TPixels> Scaled;
  int32_t ScaledWidth = 0;
  int32_t ScaledHeight = 0;

  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;

 protected:
  std::string ClassName() const override { return "TLogo"; }

 private:
  int32_t FSize = 0;
};

class TLogoFactory : public TGadgetFactory {
 public:
  TLogoFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  void ShowDesignFrame(TComponent* control, TWinControl* parent) override;
  void HideDesignFrame() override;
  std::string ClassName() const override { return "TLogoFactory"; }
};

// The logo as read, shared; nil until a logo read it successfully.
extern TPixels* LogoPicture;
// Reads LogoPicture when it is nil; false when no file could be read.
bool LoadLogoPicture();
void FinalizeLogos();
