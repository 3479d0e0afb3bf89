#pragma once
// TColorChooserEdit: the colour chooser's number field for one colour
// component, shown in the program-wide colour-code format. A text part, an up
// arrow, a down arrow and a drag strip between them; typed text stays as typed
// until the focus leaves; only with Wrap does stepping past a bound continue
// at the other.
#include <cstdint>

#include "widgets/drag_strip_gadget.h"
#include "widgets/gadgets.h"
#include "widgets/local_edit.h"
#include "widgets/widget.h"

class TColorChooserEditArrow : public TFlatGadget {
 public:
  TColorChooserEditArrow(TComponent* owner, uint8_t kind) : TFlatGadget(owner), FKind(kind) {}
  // 0 points down and steps down, 1 points up and steps up.
  uint8_t Kind() const { return FKind; }
  void SetKind(uint8_t value);
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TColorChooserEditArrow"; }

 private:
  uint8_t FKind;
};

using TColorChooserDragEvent = TDragStripEvent;

// The strip between the arrows: dragging right or up counts positive.
class TColorChooserEditMiddle : public TDragStripGadget {
 public:
  explicit TColorChooserEditMiddle(TComponent* owner) : TDragStripGadget(owner) {}
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TColorChooserEditMiddle"; }
};

class TColorChooserEdit : public TWidget {
 public:
  explicit TColorChooserEdit(TComponent* owner);
  ~TColorChooserEdit() override;

  TLocalEdit* Edit = nullptr;
  TColorChooserEditArrow* DownArrow = nullptr;
  TColorChooserEditArrow* UpArrow = nullptr;
  TColorChooserEditMiddle* Middle = nullptr;
  int32_t MinValue = 0;
  int32_t MaxValue = 255;
  int32_t Value() const { return FValue; }
  bool Wrap() const { return FWrap; }
  int32_t TextWidth = 0;
  int32_t TextHeight = 0;
  bool IsParsing = false;
  bool IsUpdatingText = false;
  TNotifyEvent OnChange;

  // Clamped to MinValue..MaxValue; Change when it moved.
  void SetValue(int32_t value);
  void SetWrap(bool value);
  virtual void Change();
  // One step up (+1) or down (-1); past a bound only with Wrap.
  void Step(int32_t delta);

  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TColorChooserEdit"; }
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void Resize() override;

 private:
  void MeasureText();
  void UpdateText();
  void EditChange(TObject* sender);
  void EditFocusEnter(TObject* sender);
  void EditFocusLeave(TObject* sender);
  void EditKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void UpClick(TObject* sender);
  void DownClick(TObject* sender);
  void MiddleDrag(TObject* sender, int32_t delta);
  void FormatChanged(TObject* sender, int32_t flags);

  int32_t FValue = 0;
  bool FWrap = false;
};
