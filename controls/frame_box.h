#pragma once
// TFrameBox: the organiser strip of the frames of the current phase, one row
// of cells, each the frame's thumbnail with its delay in milliseconds below.
// It shows and sets the frame selection (click, Shift ranges, keys), moves
// the selected frames by dragging, takes a new delay for the selected frames
// (typed over the delay text when one frame is selected, in the input box
// when several are), scrolls sideways and opens the frame context menu from
// the keyboard. Commands tell by this class that they act on frames.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/images_subscription.h"
#include "controls/strip_drag.h"
#include "controls/strip_messages.h"
#include "widgets/local_edit.h"
#include "widgets/scrolling.h"
#include "widgets/widget_factories.h"

class TFrame;
class TImages;

struct TFrameBoxItem {
  TFrame* Frame = nullptr;
  TRect Rect;            // the whole cell
  TRect ThumbFrameRect;  // the outline around the thumbnail area
  TRect ThumbRect;       // where the thumbnail goes
  TRect DelayRect;       // the delay text area
  std::string Text;      // the delay
  int32_t TextWidth = 0;
  int32_t TextHeight = 0;
};

class TFrameBox : public TScrollingWidget {
 public:
  explicit TFrameBox(TComponent* owner);
  static const TControlClass Class;
  ~TFrameBox() override;

  TSize ContentSize;
  TPoint Offset;  // X 0 or negative (minus the horizontal position), Y 0
  std::vector<TFrameBoxItem> Items;
  uint8_t State = 0;  // 0 idle, 1 pressed on a frame, 2 dragging
  TPoint PressPoint;
  int32_t DropIndex = -1;
  TRect DropRect;
  bool IsEditing = false;
  TLocalEdit* Edit = nullptr;  // the inline delay edit, a child
  bool NeedsRepaint = false;

  void FocusChanged() override;
  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void ScrollContents(int32_t dx, int32_t dy) override;
  void WndProc(TMessage& message) override;

  void Rebuild();
  void Layout();
  void ClampOffset();
  void UpdateScrollBar();
  using TScrollingWidget::ScrollBy;
  // Adds DX to Offset.X (a negative amount shows later frames).
  void ScrollBy(int32_t dx);
  void ScrollToCurrent();
  void ScrollToDropRect();
  int32_t ItemAt(int32_t x, int32_t y) const;
  bool IsFrameSelected(int32_t index) const;
  void SelectFrame(int32_t index, bool extend);
  void BeginDrag();
  void EndDrag(bool accept);
  void SetDropIndex(int32_t index);
  void UpdateDropRect();
  // Key: the typed digit, or '' for none.
  void StartEdit(bool useDialog, const std::string& key);
  void EndEdit(bool apply);
  void PlaceEdit();
  void ApplyDelayText(const std::string& text);

 protected:
  std::string ClassName() const override { return "TFrameBox"; }
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void Resize() override;

 private:
  void ImagesBeginUpdate(TObject* sender);
  void ImagesChanged(TObject* sender, int32_t flags);
  void ImagesEndUpdate(TObject* sender);
  void EditFocusLeave(TObject* sender);
  int32_t SelectedCount() const;
  bool EscapeCollapses() const;
  TStripMenuPlace MenuPlace() const;
  void PaintFrames(TPixels* pixels);
  TImagesSubscription Subscription;
  TLastPaint LastPaint;
  TStripDrag Drag;
  TStripMessageReplies Replies;
};

class TFrameBoxFactory : public TScrollingWidgetFactory {
 public:
  TFrameBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  int32_t HelpContext = 0;
  TComponent* PopupMenu = nullptr;  // the frame context menu, not owned
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TFrameBoxFactory"; }
};

// The help context of the delay setting's page, for every delay input box.
int32_t DelaysHelpContext();
