#pragma once
// TBrowser: a scrolling widget that shows items as thumbnails in a grid of
// equal cells, selects with mouse and keys and shows each item's hint. The
// thumbnails are rendered lazily on the 10 ms ticker, one per tick: the
// visible cells first in random order, then the others nearest the view
// first. Items are TBrowserItem objects whose rendering subclasses supply.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/scrolling.h"

class TBrowser;
class TPixels;

class TBrowserItem : public TObject {
 public:
  // Appends itself to Browser.
  explicit TBrowserItem(TBrowser* browser);
  // Leaves its browser (when still in one) and frees the thumbnail.
  ~TBrowserItem() override;

  TBrowser* Browser = nullptr;
  bool Enabled = true;
  // In content coordinates, spacing included.
  TRect Cell;
  std::unique_ptr<TPixels> Thumbnail;
  bool Rendered = false;

  // "Short|Long" as hints are; base empty.
  virtual std::string GetHint() { return ""; }
  // Fills Thumbnail; base: an empty thumbnail.
  virtual void RenderThumbnail();
  // Lays the thumbnail over Pixels at (X, Y).
  virtual void PaintAt(int32_t x, int32_t y, TPixels* pixels);

  // Renders once: the thumbnail is made when missing, then RenderThumbnail.
  void Render();
  // Renders first when not yet rendered.
  TPixels* GetThumbnail();
};

class TBrowser : public TScrollingWidget {
 public:
  explicit TBrowser(TComponent* owner);
  static const TControlClass Class;
  // Stops rendering and frees the items.
  ~TBrowser() override;

  std::vector<TBrowserItem*> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  int32_t ItemIndex = -1;  // -1: none
  int32_t CellWidth = 64;
  int32_t CellHeight = 48;
  int32_t Spacing = 2;
  // Moving the mouse over an item selects it.
  bool HoverSelect = false;
  int32_t UpdateCount = 0;
  std::vector<TBrowserItem*> RenderQueue;
  int32_t RenderPos = 0;
  bool Rendering = false;
  // X is always 0; Y the content's offset, between ClientHeight - ContentHeight and 0.
  TPoint Origin;
  int32_t ContentWidth = 0;
  int32_t ContentHeight = 0;
  TNotifyEvent OnChange;
  TNotifyEvent OnItemActivate;
  TNotifyEvent OnUserSelect;

  virtual void Changed();
  virtual void ItemActivated();
  virtual void UserSelected();

  // Both inside an update bracket. Removing an item before the selected one
  // keeps the selection on its item; removing the selected last item selects
  // the new last one (none when the browser is empty).
  void AddItem(TBrowserItem* item);
  void RemoveItem(TBrowserItem* item);
  // Frees every item.
  void Clear();
  // The first level stops rendering; the last lays out, repaints and
  // restarts rendering while the window is visible.
  void BeginUpdate();
  void EndUpdate();
  // Nothing when unchanged; otherwise every thumbnail is rendered again.
  void SetCellSize(int32_t width, int32_t height, int32_t spacing);
  void ResetThumbnails();
  // Scrolls the selected cell into view and repaints both cells; then OnChange.
  void SetItemIndex(int32_t index);
  // The item under a client point; -1 when none.
  int32_t ItemAt(int32_t x, int32_t y) const;
  using TScrollingWidget::ScrollBy;
  void ScrollBy(int32_t dy);

  void LayoutCells();
  void UpdateScrollBar();
  void StartRendering();
  void StopRendering();
  // One step of the ticker: renders the next queued item that needs it.
  void RenderStep(int32_t index, int32_t count);

  // The client area's size: the bounds less the non-client band.
  int32_t ViewWidth();
  int32_t ViewHeight();

  void ScrollContents(int32_t dx, int32_t dy) override;
  void PaintClient(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;
  void FocusChanged() override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TBrowser"; }
  void CreateWnd() override;
  void ShowingChanged() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override;
  bool DoMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint mousePos) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;

 private:
  void ClampOrigin();
  void InvalidateCell(int32_t index);
  // The nearest item to Target among those that Pass accepts, scanning from
  // the selected one backwards or forwards; -1 when none.
  int32_t NearestItem(bool forward, TPoint target, bool (*pass)(const TRect& cell, const TRect& current));
};
