#pragma once
// TColorChooser: a popup for choosing one opaque colour. A colour box on the
// left; on the right a preview swatch, number fields for red, green, blue,
// hue, saturation and value, and a close button. Every part follows every
// other, and every change fires OnChange. Popup runs until the popup closes
// (close button, Enter, Esc, a click outside, deactivation).
#include <cstdint>
#include <memory>

#include "controls/color_chooser_edit.h"
#include "foundation/rgba_colors.h"
#include "widgets/gadgets.h"
#include "widgets/popup_widget.h"

class TColorBox;
class TLabelGadget;
class TTable;
class TTableHook;

// The swatch: the colour over white with a black middle third, so that a
// transparent colour shows against both.
class TColorChooserPreview : public TGadget {
 public:
  explicit TColorChooserPreview(TComponent* owner) : TGadget(owner) {}
  TRGBA Color() const { return FColor; }
  void SetColor(TRGBA value);
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TColorChooserPreview"; }

 private:
  TRGBA FColor{};
};

// The plain flat button of the chooser.
class TColorChooserButton : public TFlatGadget {
 public:
  explicit TColorChooserButton(TComponent* owner) : TFlatGadget(owner) {}

 protected:
  std::string ClassName() const override { return "TColorChooserButton"; }
};

class TColorChooser : public TPopupWidget {
 public:
  explicit TColorChooser(TComponent* owner);
  ~TColorChooser() override;

  std::unique_ptr<TTable> Table;
  TColorBox* ColorBox = nullptr;
  TColorChooserPreview* Preview = nullptr;
  TColorChooserEdit* REdit = nullptr;
  TColorChooserEdit* GEdit = nullptr;
  TColorChooserEdit* BEdit = nullptr;
  TColorChooserEdit* HEdit = nullptr;
  TColorChooserEdit* SEdit = nullptr;
  TColorChooserEdit* VEdit = nullptr;
  TLabelGadget* Labels[6] = {};
  TColorChooserButton* CloseButton = nullptr;
  bool IsActive = false;
  bool IsUpdating = false;
  TNotifyEvent OnChange;
  // The chosen colour, always opaque after Popup; the caller reads and writes it.
  TRGBA Color{255, 255, 255, 255};

  // Shows the chooser at a screen point beside Anchor until it closes; False
  // when it was closed with Esc.
  bool Popup(int32_t x, int32_t y, TControl* anchor);
  // Brings every part in step with Color; Source (nil: none) is left alone.
  void UpdateControls(TObject* source);
  void Relayout();

  void PaintNCFrame(TPixels* pixels) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TColorChooser"; }
  void CreateParams(TCreateParams& params) override;

 private:
  void ColorBoxChange(TObject* sender);
  void RGBChange(TObject* sender);
  void HSVChange(TObject* sender);
  void DoChange();
  void FormatChanged(TObject* sender);
  void CloseClick(TObject* sender);
  TTable* Gap(TTable* parent, int32_t col, int32_t row, int32_t size);
  TTable* Place(TTable* parent, int32_t col, int32_t row, TControl* control, uint8_t horz, uint8_t vert);

  std::vector<std::unique_ptr<TTableHook>> Hooks;  // the cells' hooks, freed after Table
};
