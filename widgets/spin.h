#pragma once
// TSpin: an integer spin control. The value shows as text in a box (decimal,
// hexadecimal or percent of the range) with an increment arrow on top, a
// decrement arrow at the bottom and a drag strip between them. Clicking the
// text opens an in-place edit that takes decimal, "$" hexadecimal or a
// percentage ending in "%". The wheel, the arrows and, while editing, the Up
// and Down keys step the value; past an end it wraps only with Wrap.
#include <cstdint>

#include "widgets/drag_strip_gadget.h"
#include "widgets/gadgets.h"
#include "widgets/local_edit.h"
#include "widgets/widget.h"

enum TSpinDisplayKind : uint8_t { sdDecimal = 0, sdHexadecimal = 1, sdPercent = 2 };

class TSpinTextGadget : public TFlatGadget {
 public:
  explicit TSpinTextGadget(TComponent* owner) : TFlatGadget(owner) {}
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TSpinTextGadget"; }
};

class TSpinArrowGadget : public TFlatGadget {
 public:
  TSpinArrowGadget(TComponent* owner, uint8_t direction);
  // 0 decrement (pointing down), 1 increment (pointing up).
  uint8_t Direction;
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TSpinArrowGadget"; }
};

using TSpinDragEvent = TDragStripEvent;

// Dragging over it reports (right and up) - (left and down) movement.
class TSpinMiddleGadget : public TDragStripGadget {
 public:
  explicit TSpinMiddleGadget(TComponent* owner) : TDragStripGadget(owner) {}
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TSpinMiddleGadget"; }
};

class TSpinLocalEdit : public TLocalEdit {
 public:
  explicit TSpinLocalEdit(TComponent* owner) : TLocalEdit(owner) {}
  TDesignHookEvent DesignHook;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TSpinLocalEdit"; }
};

class TSpin : public TWidget {
 public:
  explicit TSpin(TComponent* owner);
  static const TControlClass Class;
  ~TSpin() override;

  TSpinLocalEdit* Edit = nullptr;
  TSpinTextGadget* TextGadget = nullptr;
  TSpinArrowGadget* DecArrow = nullptr;
  TSpinArrowGadget* IncArrow = nullptr;
  TSpinMiddleGadget* Middle = nullptr;

  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t Value() const { return FValue; }
  TSpinDisplayKind DisplayKind() const { return FDisplayKind; }
  bool AlwaysEdit() const { return FAlwaysEdit; }
  bool Wrap() const { return FWrap; }
  int32_t TextWidth = 0;
  int32_t TextHeight = 0;
  bool Updating = false;
  bool EditSetting = false;
  TNotifyEvent OnChange;

  // Clamped to [Min, Max] (Max wins when Min > Max); Changed when it moved.
  void SetValue(int32_t value);
  void SetMin(int32_t value);
  void SetMax(int32_t value);
  void SetDisplayKind(TSpinDisplayKind kind);
  void SetAlwaysEdit(bool value);
  void SetWrap(bool value);
  // The value as the spin shows it.
  std::string ValueText() const;

  void StartEdit();
  void EndEdit();
  // One step up (+1) or down (-1), wrapping at the ends only with Wrap.
  void Step(int32_t delta);

  virtual void Changed();
  virtual void Measure(int32_t min, int32_t max);

  void BeginDesign(TDesignHookEvent hook) override;
  void EndDesign() override;
  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  // Applies the stored "Value", clamped, once the range is measured.
  void Load(TData* data) override;
  void Save(TData* data) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TSpin"; }
  void Resize() override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;

 private:
  void UpdateText();
  void LayoutGadgets();
  void EditChanged(TObject* sender);
  void EditFocusEnter(TObject* sender);
  void EditFocusLeave(TObject* sender);
  void TextClick(TObject* sender);
  void DecArrowExecute(TObject* sender);
  void IncArrowExecute(TObject* sender);
  void MiddleDrag(TObject* sender, int32_t delta);
  bool KeyMessage(TMessage& message);

  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FValue = 0;
  TSpinDisplayKind FDisplayKind = sdDecimal;
  bool FAlwaysEdit = false;
  bool FWrap = false;
};
