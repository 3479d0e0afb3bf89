#pragma once
// TControlDock: the preview of the Components page. It holds one sample
// control at a time, centred at its factory's preferred size; inserting
// another frees the old sample, the sample's factory shows its settings
// panel (its design frame) in DesignPanel while the sample is there, and
// tool bars and tool windows are never taken in.
#include "widgets/dock.h"

class TControlDock;
// (Sender, Item): a control was inserted.
using TControlDockItemEvent = TMethodPointer<void(TControlDock*, TDockItem*)>;

class TControlDock : public TDock {
 public:
  explicit TControlDock(TComponent* owner);
  static const TControlClass Class;

  // Where the sample's factory shows its design frame.
  TWinControl* DesignPanel = nullptr;
  TControlDockItemEvent OnItemInserted;

  void PrepareInsert(TControl* control, TFactory* factory) override;
  void ItemInserted(TDockItem* item) override;
  void ItemRemoved(TControl* control, TFactory* factory) override;
  void ComputeLayout() override;
  void ComputePreviewLayout() override;
  bool CanAccept(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) override;
  // Every item at its factory's preferred size (or its own), centred.
  void CenterItems();

 protected:
  std::string ClassName() const override { return "TControlDock"; }
};
