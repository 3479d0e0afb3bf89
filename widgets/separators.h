#pragma once
// TSeparator: a gadget that draws an etched horizontal or vertical line, or
// leaves a blank space, Size pixels thick (or Size percent of the skin size).
#include <cstdint>

#include "widgets/gadgets.h"

enum : uint8_t { skHorizontal = 0, skVertical = 1, skSpace = 2 };

// What new separators take: the last size set in a design frame.
extern int32_t DefaultSeparatorSize;
extern bool DefaultSeparatorSizeIsPercent;

class TSeparator : public TGadget {
 public:
  explicit TSeparator(TComponent* owner);
  static const TControlClass Class;

  uint8_t Kind = skHorizontal;
  int32_t Size;
  bool SizeIsPercent;

  // Size clamped to 1..200 percent or 1..255 pixels.
  void SetSize(int32_t size, bool isPercent);
  void SetKind(uint8_t kind);
  // The thickness in pixels.
  int32_t PixelSize() const;
  // Takes the preferred size, centred on the old centre.
  void ApplySize();

  void Paint(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void Load(TData* data) override;
  void Save(TData* data) override;

 protected:
  std::string ClassName() const override { return "TSeparator"; }
};
