#pragma once
// TImageBox: the organiser strip of the open documents, one row of image
// titles in list order. It shows and sets the image selection (click, Shift
// ranges, keys), reorders images by dragging with an insertion marker and
// automatic scrolling at the edges, scrolls sideways with two arrows in its
// non-client band, the wheel and the keys, and opens the image context menu
// from the keyboard. Commands tell by this class that they act on images.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/images_subscription.h"
#include "controls/strip_drag.h"
#include "controls/strip_messages.h"
#include "widgets/nc_gadgets.h"
#include "widgets/widget.h"
#include "widgets/widget_factories.h"

class TImageBox;
class TImages;

// One arrow at an end of the strip's non-client band. A left press or
// double click scrolls by a small step, a right press by a page; holding
// the button repeats the last kind of step.
class TImageBoxScrollNCGadget : public TNCGadget {
 public:
  TImageBoxScrollNCGadget(TImageBox* box, uint8_t direction);

  bool Enabled = false;
  uint8_t Direction = 0;  // 0 back, 1 forward
  int32_t Size = 16;      // the arrow's width
  bool PageStep = false;  // the last step was a page step

  void MouseDown(TMouseButton button, int32_t x, int32_t y) override;
  void DblClick(TMouseButton button, int32_t x, int32_t y) override;
  void AutoRepeat() override;
  void Paint(TPixels* pixels) override;

  // The signed amount of one step in this arrow's direction.
  int32_t StepAmount(bool page) const;

 protected:
  std::string ClassName() const override { return "TImageBoxScrollNCGadget"; }

 private:
  void Step(bool page);
  TImageBox* Box;
};

struct TImageBoxItem {
  TRect Rect;  // content coordinates
  std::string Text;
  int32_t TextWidth = 0;
  int32_t TextHeight = 0;
  // Text as the strip shows it: ended with an ellipsis where a title is wider
  // than the strip can show.
  std::string Shown;
  int32_t ShownWidth = 0;
};

class TImageBox : public TWidget {
 public:
  explicit TImageBox(TComponent* owner);
  static const TControlClass Class;
  ~TImageBox() override;

  TImageBoxScrollNCGadget* BackArrow = nullptr;
  TImageBoxScrollNCGadget* ForwardArrow = nullptr;
  bool IsScrollable = false;
  TSize ContentSize;
  TPoint Offset;  // 0 or negative
  std::vector<TImageBoxItem> Items;
  uint8_t DragState = 0;  // 0 idle, 1 pressed on an item, 2 dragging
  TPoint PressPoint;
  int32_t DropIndex = -1;
  TRect DropRect;  // content coordinates
  bool NeedsRepaint = false;

  void FocusChanged() override;
  void GetNCMargins(TRect& margins) override;
  void LayoutNC(int32_t windowWidth, int32_t windowHeight) override;
  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void WndProc(TMessage& message) override;

  void Rebuild();
  void Layout();
  void UpdateScrolling();
  // A positive amount shows later titles.
  void ScrollBy(int32_t amount);
  int32_t ItemAt(int32_t x, int32_t y) const;
  bool IsItemSelected(int32_t index) const;
  void SelectItem(int32_t index, bool extend);
  void ScrollToCurrent();
  void BeginDrag();
  void EndDrag(bool accept);
  void SetDropIndex(int32_t index);

 protected:
  std::string ClassName() const override { return "TImageBox"; }
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void HintCutTitle(int32_t index);
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void Resize() override;

 private:
  void ImagesChanged(TObject* sender, int32_t flags);
  void ImagesEndUpdate(TObject* sender);
  bool EscapeCollapses() const;
  TStripMenuPlace MenuPlace() const;
  void UpdateDropRect();
  void PaintItems(TPixels* pixels);
  TImagesSubscription Subscription;
  TLastPaint LastPaint;
  TStripDrag Drag;
  TStripMessageReplies Replies;
  // A strip made while documents are open (a layout loaded anew) shows the
  // current one once it first has a width, and keeps it shown while its
  // width changes.
  bool HasShownCurrent = false;
  // The client width the offset was last fitted to.
  int32_t LaidOutWidth = 0;
  // Whether a client Width wide shows the current image's cell as
  // ScrollToCurrent would: whole, or from its start when it is wider.
  bool ShowsCurrent(int32_t width) const;
};

class TImageBoxFactory : public TWidgetFactory {
 public:
  TImageBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  int32_t HelpContext = 0;
  TComponent* PopupMenu = nullptr;  // the image context menu, not owned
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TImageBoxFactory"; }
};
