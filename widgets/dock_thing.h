#pragma once
// TDockThing: what a drag carries when a docked control or a whole box
// moves. While it runs every dock tree is in preview mode: the dock under
// the drag shows where the control would land and the source shows the gap
// it would leave. A drop inserts it there. A drop where no dock accepts it
// frees it (DeleteIfOutside), floats it (a box), or puts it back where it
// was (anything else); a cancelled drag puts it back too.
#include <utility>
#include <vector>

#include "widgets/dock.h"
#include "widgets/drag.h"

class TFactory;

class TDockThing : public TDragThing {
 public:
  // Starts the drag of Control, grabbed at (X, Y) in its client
  // coordinates; answers the thing, which the drag owns. Raises for a nil
  // control.
  static TDockThing* Create(TControl* control, TFactory* factory, int32_t x, int32_t y, bool deleteIfOutside);

  TControl* Control = nullptr;
  TFactory* Factory = nullptr;
  TDock* SourceDock = nullptr;
  TDock* TargetDock = nullptr;
  bool DeleteIfOutside = false;

  void Notification(TComponent* component) override;
  void DragStart() override;
  void AdjustBounds(TRect& rect) override;
  void DragEnd(bool accepted) override;

  TDockThing(TControl* control, TFactory* factory, bool deleteIfOutside, const TPixels& pixels,
             const TPoint& hotSpot, const TPoint& point);
  TDockThing(TControl* control, TFactory* factory, bool deleteIfOutside, const TBitmap& bitmap,
             const TPoint& hotSpot, const TPoint& point);
  ~TDockThing() override;

 private:
  void Init(TControl* control, TFactory* factory, bool deleteIfOutside);
  TDock* ChooseTarget(const TRect& rect, const TPoint& cursor);
  void Watch(TDock* dock);
  void Unwatch(TDock* dock);
  // Shows the control again where it was: in its source dock at its old
  // place, or as it stood.
  void PutBack();
  // Where a dock stood on the screen when the drag began (its own rectangle
  // for one made since).
  TRect StartBoundsOf(TDock* dock) const;
  TRect FOldRect;
  // The docks' screen rectangles before any preview moved them: a preview
  // that opens a dock's rows must not make that dock take the drop from the
  // dock the pointer is over.
  std::vector<std::pair<TDock*, TRect>> FStartBounds;
};

// The screen rectangle of a control's window (its bounds for a windowless one).
TRect ScreenBoundsOf(const TControl* control);
