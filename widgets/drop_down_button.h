#pragma once
// TDropDownButton: a button of two parts, an icon and an arrow, that opens a
// resizable popup below it (beside it in a vertical bar). While either part
// is hot or pressed, both are painted as one button.
#include <cstdint>

#include "widgets/gadgets.h"
#include "widgets/popup_widget.h"
#include "widgets/widget.h"

class TDropDownButton;

class TDropDownButtonArrow : public TFlatGadget {
 public:
  explicit TDropDownButtonArrow(TComponent* owner);
  TDropDownButton* Button = nullptr;
  void MouseEnter() override;
  void MouseLeave() override;
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TDropDownButtonArrow"; }
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
};

// Subclasses draw their picture over the face and border painted here.
class TDropDownButtonIcon : public TFlatGadget {
 public:
  explicit TDropDownButtonIcon(TComponent* owner);
  TDropDownButton* Button = nullptr;
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TDropDownButtonIcon"; }
};

// A popup framed black and white, with a size grip while Resizable.
class TDropDownButtonPopup : public TPopupWidget {
 public:
  explicit TDropDownButtonPopup(TComponent* owner);
  bool Resizable = true;
  void PaintNCFrame(TPixels* pixels) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TDropDownButtonPopup"; }
};

class TDropDownButton : public TWidget {
 public:
  explicit TDropDownButton(TComponent* owner);
  static const TControlClass Class;
  ~TDropDownButton() override;

  TDropDownButtonArrow* Arrow = nullptr;
  TDropDownButtonIcon* Icon = nullptr;
  // The state shown by the whole button.
  bool Hot = false;
  bool Down = false;
  TDropDownButtonPopup* Popup = nullptr;
  bool DroppedDown = false;

  virtual TDropDownButtonArrow* CreateArrow();
  virtual TDropDownButtonIcon* CreateIcon();
  virtual TDropDownButtonPopup* CreatePopup();
  // Opens the popup and waits until it closes; nothing while it is open.
  virtual void DropDown();
  void SetState(bool hot, bool down);
  // 0 outside tool bars; 1 and 2 horizontal bars above and below, 3 and 4
  // vertical bars left and right.
  int32_t Orientation();

  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void PaintClient(TPixels* pixels) override;
  // Paints one part: the whole button's look while it is active.
  void PaintPart(TFlatGadget* part, TPixels* pixels, bool isArrow);

 protected:
  std::string ClassName() const override { return "TDropDownButton"; }
  void Resize() override;

 public:
  // Makes the parts through the create operations once (a constructor cannot
  // reach a subclass's overrides); the first layout or drop-down calls it.
  void CreateParts();
};

// The orientation of the tool bar that holds a control: 0 outside tool bars
// (the nearest tool box around it is no bar); a docked bar gives its dock's
// Align (1 top, 2 bottom, 3 left, 4 right); a floating horizontal bar 1 above
// the main form's middle and 2 below it, a floating vertical one 3 left of
// the middle and 4 right of it. A bar docked in a dock of no border lines up
// as a floating one of its kind does.
int32_t GetBarOrientation(const TControl* control);
