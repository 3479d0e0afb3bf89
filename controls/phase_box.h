#pragma once
// TPhaseBox: the organiser control of the phases of the current image. An
// ordinary image shows as a list, one row per phase with its thumbnail and a
// numbered label; a heading image as a ring of one sector per phase around
// the centre, phase 0 at the image's zero angle (0 degrees up, clockwise),
// with the zero angle in a box in the middle, typed there or turned by
// dragging around the ring with Shift, Alt or Ctrl held. It shows and sets
// the phase selection (click, Shift ranges, keys, wrapping on the ring),
// moves the selected phases by dragging, scrolls the list and opens the
// phase context menu from the keyboard. Commands tell by this class that
// they act on phases.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/images_subscription.h"
#include "controls/strip_drag.h"
#include "controls/strip_messages.h"
#include "widgets/local_edit.h"
#include "widgets/scrolling.h"
#include "widgets/widget_factories.h"

class TImage;
class TImages;
class TPhase;

struct TPhaseBoxItem {
  TPhase* Phase = nullptr;
  // Empty for heading images.
  TRect Rect;            // the row
  TRect ThumbFrameRect;  // the 1-pixel frame around the thumbnail
  TRect ThumbRect;       // where the thumbnail goes
  std::string Text;
  int32_t TextWidth = 0;
  int32_t TextHeight = 0;
};

// Its methods are also in phase_box_ring.cpp.
class TPhaseBox : public TScrollingWidget {
 public:
  explicit TPhaseBox(TComponent* owner);
  static const TControlClass Class;
  ~TPhaseBox() override;

  TSize ContentSize;  // (0, 0) for heading images
  TPoint Offset;      // X 0; Y 0 or negative (minus the vertical position)
  std::vector<TPhaseBoxItem> Items;
  std::string ZeroAngleText;
  int32_t ZeroAngleBoxTextHeight = 0;
  TRect ZeroAngleRect;
  int32_t ZeroAngleTextWidth = 0;
  int32_t ZeroAngleTextHeight = 0;
  int32_t R1 = 0, R2 = 0, R3 = 0, R4 = 0;  // the ring's radii
  // 0 idle, 1 pressed on the zero-angle box, 2 pressed on a phase,
  // 3 dragging phases, 4 turning the zero angle.
  uint8_t State = 0;
  TPoint PressPoint;
  double PressAngle = 0;
  double StartZeroAngle = 0;
  int32_t DropIndex = -1;
  TRect DropRect;
  double LiveZeroAngle = 0;
  bool IsEditing = false;
  TLocalEdit* Edit = nullptr;  // the inline zero-angle edit, a child
  bool NeedsRepaint = false;

  void FocusChanged() override;
  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void ScrollContents(int32_t dx, int32_t dy) override;
  void WndProc(TMessage& message) override;

  void Rebuild();
  void Layout();
  using TScrollingWidget::ScrollBy;
  // Adds DY to Offset.Y (a negative amount shows later rows).
  void ScrollBy(int32_t dy);
  void ClampOffset();
  void UpdateScrollBar();
  void ScrollToCurrent();
  void ScrollToDropRect();
  int32_t ItemAt(int32_t x, int32_t y) const;
  // Clockwise degrees in [0, 360) from straight up around the client's centre.
  double PointerAngle(int32_t x, int32_t y) const;
  bool IsPhaseSelected(int32_t index) const;
  void SelectPhase(int32_t index, bool extend);
  void BeginDrag();
  void EndDrag(bool accept);
  void SetDropIndex(int32_t index);
  void UpdateDropRect();
  void BeginTurn();
  void EndTurn();
  void SetLiveZeroAngle(double angle);
  void BuildZeroAngleText();
  void MeasureZeroAngleBox();
  void PlaceZeroAngleBox();
  void PlaceEdit();
  // Key: the typed digit, or '' for none.
  void StartEdit(bool useDialog, const std::string& key);
  void EndEdit(bool apply);
  void ApplyZeroAngleText(const std::string& text);

  // The current image when it is a heading image; nil otherwise.
  TImage* HeadingImage() const;
  // The direction of phase Index of N, in degrees (zero angle included).
  double Direction(int32_t index, int32_t count) const;
  TPoint Center() const;

 protected:
  std::string ClassName() const override { return "TPhaseBox"; }
  // The zero-angle box needs the client size the window gives.
  void CreateWnd() override;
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
  bool EscapeCollapses() const;
  bool ClaimsPageKey(uint16_t key) const;
  TStripMenuPlace MenuPlace() const;
  int32_t PhaseCount() const;
  int32_t PageTarget(bool down) const;
  // The phase whose direction is nearest to Angle; ties to the higher index
  // with PreferHigher, else to the lower.
  int32_t NearestPhase(double angle, bool preferHigher) const;
  void DropPendingState();
  void UpdateGeometry();
  void PaintList(TPixels* pixels);
  void PaintRing(TPixels* pixels);
  TImagesSubscription Subscription;
  TLastPaint LastPaint;
  TStripDrag Drag;
  TStripMessageReplies Replies;
};

class TPhaseBoxFactory : public TScrollingWidgetFactory {
 public:
  TPhaseBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  int32_t HelpContext = 0;
  TComponent* PopupMenu = nullptr;  // the phase context menu, not owned
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TPhaseBoxFactory"; }
};
