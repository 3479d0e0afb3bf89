#pragma once
// TToolBar: the tool box that lines its items up in one row (a horizontal
// box) or one column (a vertical box) in a stored order, without gaps.
// Floating it takes the length its items need; docked it takes the length
// its border dock gives it and, when that is too short, shows a scroll
// arrow at each end and scrolls its items. Items are reordered by dragging
// them; where one lands follows from the item centres.
#include <cstdint>
#include <vector>

#include "widgets/nc_gadgets.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_factory.h"

class TToolBar;

class TToolBarItem : public TDockItem {
 public:
  TToolBarItem(TDock* dock, TControl* control, TFactory* factory);
  // The place in the bar's order (settings key "Order").
  int32_t Order = 0;
  void Load(TData* data) override;
  void Save(TData* data) override;
};

// A scroll arrow at one end of a bar.
class TToolBarScrollNCGadget : public TNCGadget {
 public:
  TToolBarScrollNCGadget(TToolBar* bar, uint8_t direction);
  // 0 at the start (left or top), 1 at the end.
  uint8_t Direction;
  // The last press was with the right button: a big step.
  bool BigStep = false;
  int32_t Size = 8;
  // There is hidden content on its side.
  bool Enabled = false;

  void SetEnabled(bool value);
  void MouseDown(TMouseButton button, int32_t x, int32_t y) override;
  void DblClick(TMouseButton button, int32_t x, int32_t y) override;
  void AutoRepeat() override;
  void CaptureEnd() override;
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TToolBarScrollNCGadget"; }

 private:
  void Step();
  TToolBar* FBar;
};

class TToolBar : public TToolBox {
 public:
  explicit TToolBar(TComponent* owner);
  static const TControlClass Class;
  // Frees the arrows first.
  ~TToolBar() override;

  TToolBarScrollNCGadget* ScrollStart = nullptr;
  TToolBarScrollNCGadget* ScrollEnd = nullptr;
  int32_t ArrowSize = 8;
  bool StartArrowShown = false;
  bool EndArrowShown = false;
  // When one arrow is needed both are shown.
  bool BothArrows = true;
  // An arrow holds the mouse capture.
  bool Scrolling = false;
  // The items sorted by Order; valid while OrderValid.
  std::vector<TToolBarItem*> OrderedItems;
  bool OrderValid = false;
  // Where the insert preview goes in OrderedItems.
  int32_t InsertPosition = 0;

  bool IsVertical() const { return Kind == tkVertical; }
  // Sorts the items by Order and numbers them 0, 1, 2, ...
  void SortOrder();
  // Where a control dropped with image Rect at Point goes in OrderedItems
  // (item coordinates), not counting Except.
  int32_t InsertIndex(TControl* control, const TRect& rect, const TDockItem* except, const TPoint& point);
  // Scrolls the items by Delta pixels along the bar.
  void ScrollBy(int32_t delta);
  // The item origin that keeps the content inside the client length when it
  // fits and leaves no empty space at either end when it does not.
  TPoint ClampOrigin(const TRect& bounds, const TPoint& origin, const TRect& client) const;
  void NeedArrows(const TRect& bounds, const TRect& client, const TPoint& origin, bool& start,
                  bool& end) const;
  // Recomputes whether each arrow has hidden content on its side.
  void UpdateArrowsEnabled();

  TDockItem* CreateItem(TControl* control, TFactory* factory) override;
  void ItemsChanging() override;
  void SaveItems(TData* data) override;
  void PlaceItem(TDockItem* item, const TRect& rect, const TPoint& point) override;
  void PreviewInsert(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) override;
  void OriginChanged() override;
  void ComputeLayout() override;
  void ComputePreviewLayout() override;
  void ComputeClientRect() override;
  void ComputePreviewClientRect() override;
  void ApplyBounds() override;
  void RelayoutIfRoot() override;
  void KindChanged() override;
  void LayoutNC(int32_t windowWidth, int32_t windowHeight) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TToolBar"; }
  void CreateParams(TCreateParams& params) override;

 private:
  struct TEntry {
    TControl* Control;
    TFactory* Factory;
    TRect Rect;
    bool Visible;
  };
  // Lines the entries up from 0 and answers their bounds.
  TRect Arrange(std::vector<TEntry>& entries) const;
  void OuterRect(bool preview);
  void ClientStep(bool preview);
  int32_t ArrowStep(bool big) const;
  friend class TToolBarScrollNCGadget;
};

class TToolBarFactory : public TToolBoxFactory {
 public:
  TToolBarFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                  TToolBoxTitleDragEvent onTitleDrag, TToolBoxAfterLoadEvent onAfterLoad);
  std::string ClassName() const override { return "TToolBarFactory"; }
};
