#pragma once
// TBorderDock: the dock along one border of the main form. It holds tool
// boxes of the orientation that suits its side, packs them in rows parallel
// to its border (columns for the side docks), keeps each box near where the
// user last put it (its anchor), squeezes boxes that do not fit, stretches
// expandable ones to fill their row, and grows and shrinks with its content.
#include "widgets/dock.h"
#include "widgets/dock_factory.h"
#include "widgets/dock_item.h"

class TBorderDockItem : public TDockItem {
 public:
  using TDockItem::TDockItem;
  // Where the box should be (item coordinates).
  TRect Anchor;
  // The anchor was just set by a drop and not yet confirmed by a layout.
  bool AnchorPending = false;
  // The box was shown by the last layout. A box shown again after that
  // comes back at its anchor: the rectangle it kept while hidden is stale.
  bool WasLaidOut = true;
  // How far the last layout moved the box toward the row start for the
  // boxes hidden before it.
  int32_t HiddenShift = 0;
  // The box's own length along the row in the last layout, before it was
  // stretched to the row end (0 before the first layout).
  int32_t OwnLength = 0;

  void Load(TData* data) override;
  void Save(TData* data) override;
};

class TBorderDock : public TDock {
 public:
  explicit TBorderDock(TComponent* owner);
  static const TControlClass Class;

  TDockItem* CreateItem(TControl* control, TFactory* factory) override;
  void PlaceItem(TDockItem* item, const TRect& rect, const TPoint& point) override;
  void ItemInserted(TDockItem* item) override;
  void ItemRemoved(TControl* control, TFactory* factory) override;
  bool CanAccept(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) override;
  void ComputeLayout() override;
  void ComputePreviewLayout() override;
  void ComputeClientRect() override;
  void ComputePreviewClientRect() override;

  void GetNCMargins(TRect& margins) override;
  void PaintNCFrame(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TBorderDock"; }

 private:
  std::vector<TRect> HiddenAnchors(bool preview) const;
  TRect AnchorOfPlace(const TBorderDockItem* item) const;
  void Solve(bool preview);
  void Pack(bool preview);
  void ClientStep();
  TRect BorderConstrainRect(const TRect& bounds);
  bool HasContent() const;
};

class TBorderDockFactory : public TDockFactory {
 public:
  TBorderDockFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TBorderDockFactory"; }
};

// The factory of the border docks, id "BorderDock"; made by
// InitializeBorderDocks (after InitializeFactories), released by FinalizeBorderDocks.
extern TBorderDockFactory* BorderDockFactory;
void InitializeBorderDocks();
void FinalizeBorderDocks();

// How a box sits in a border dock's row: whether it stretches to the row
// end and whether it may be squeezed to 100 pixels. A tool window is never
// squeezed and stretches unless expand-locked; any other box does both.
using TBoxRowTraits = void (*)(const TControl* box, TAlign side, bool& expandable, bool& shrinkable);
extern TBoxRowTraits BoxRowTraits;
