#pragma once
// TToolWindow: the tool box whose controls sit in a nested grid (TTable)
// instead of a single row, so that a control dropped beside, above or below
// another one makes the window grow to fit. It adds a minimise button in the
// title strip that collapses the window to its title, width, height and
// expand locks, and client sizes remembered for floating use (one for a
// normal and one for a maximised main form) that stretch with the main form
// when the window spans it.
#include <cstdint>
#include <memory>
#include <vector>

#include "raster/pixels.h"
#include "widgets/nc_gadgets.h"
#include "widgets/table.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_factory.h"

class TToolWindow;
class TToolWindowItem;

// The item's leaf content in the window's grid.
class TToolWindowItemTableHook : public TTableHook {
 public:
  explicit TToolWindowItemTableHook(TToolWindowItem* item) : Item(item) {}
  TToolWindowItem* Item;
  void GetSize(int32_t& width, int32_t& height, int32_t& horzPriority, int32_t& vertPriority,
               uint8_t& kind) override;
  void Place(int32_t width, int32_t height, const TRect& rect, bool visible) override;
};

class TToolWindowItem : public TDockItem {
 public:
  TToolWindowItem(TDock* dock, TControl* control, TFactory* factory);
  ~TToolWindowItem() override;
  std::unique_ptr<TToolWindowItemTableHook> Hook;
  // 0 near edge, 1 centred, 2 far edge, 3 filling the cell.
  uint8_t HorzAlign = 1;
  uint8_t VertAlign = 1;
  // 0 normal, 1 stretching, 2 compact.
  uint8_t HorzSize = 0;
  uint8_t VertSize = 0;
  void Load(TData* data) override;
  void Save(TData* data) override;
};

// The minimise and restore button of the title strip.
// Its methods are also in tool_window_frame.cpp.
class TMinMaxNC : public TNCGadget {
 public:
  explicit TMinMaxNC(TToolWindow* window);
  void Click() override;
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TMinMaxNC"; }

 private:
  TToolWindow* FWindow;
};

// The client size a floating window wants for one state of the main form.
struct TToolWindowClientSize {
  int32_t Width = 64;
  int32_t Height = 64;
  bool IsSet = false;
};

// Its methods are also in tool_window_floating.cpp, tool_window_frame.cpp and
// tool_window_preview.cpp.
class TToolWindow : public TToolBox {
 public:
  explicit TToolWindow(TComponent* owner);
  static const TControlClass Class;
  ~TToolWindow() override;

  // 1: hiding through the toggle command minimises a floating window instead.
  uint8_t CloseState = 0;
  bool IsMinimized = false;
  bool IsWidthLocked = false;
  bool IsHeightLocked = false;
  // Keeps its own size docked; not stretched by its border dock.
  bool IsExpandLocked = false;
  TToolWindowClientSize NormalClientSize;
  TToolWindowClientSize MaximizedClientSize;
  // IsMinimized and CloseState of the other layout.
  bool AltIsMinimized = false;
  uint8_t AltCloseState = 0;
  std::unique_ptr<TTable> Table;
  TMinMaxNC* MinMax = nullptr;
  // The drop target of the insert preview.
  TTable* DropTable = nullptr;
  int32_t DropCol = 0;
  int32_t DropRow = 0;
  bool DropNewCol = false;
  bool DropNewRow = false;
  // A picture of the client area that stands in for the controls while a
  // drop preview runs.
  std::unique_ptr<TPixels> PreviewSnapshot;
  bool Snapshotting = false;

  void SetMinimized(bool value);
  // Minimised, its controls are out of reach: none joins the tab order.
  void GetTabOrderList(std::vector<TWinControl*>& list) override;
  // Makes the recorded client size of the main form's current state follow
  // the form's size on the axes where the window spans the form.
  void AdjustFloatingSize();
  // The client size record of the main form's current state; nil without a
  // main form or while it is minimised.
  TToolWindowClientSize* CurrentClientSize();
  // The side the title strip faces: turned toward the border when docked,
  // toward the edge the placement holds when floating.
  bool TitleSideNow(TTitleAlign& side);
  void LoadTable(TTable* cell, TData* data, int32_t depth = 0);
  void SaveTable(TTable* cell, TData* data);

  TDockItem* CreateItem(TControl* control, TFactory* factory) override;
  void LoadProperties(TData* data) override;
  void SaveProperties(TData* data) override;
  void LoadItems(TData* data) override;
  void SaveItems(TData* data) override;
  void PlaceItem(TDockItem* item, const TRect& rect, const TPoint& point) override;
  void PreviewInsert(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) override;
  void PreviewRemove(TControl* control) override;
  void StoreBounds(TDockStoreFlags flags) override;
  void ComputeLayout() override;
  void ComputePreviewLayout() override;
  void ComputeClientRect() override;
  void ComputePreviewClientRect() override;
  bool CanAccept(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) override;
  // Docked and stretched along its row: the size of its grid.
  void GetDragSize(int32_t& width, int32_t& height) override;
  void ApplyBounds() override;
  // The size limits changed: unless the box is locked, the window takes a
  // size within them at once and a floating one's window manager learns them.
  void ConstraintsChanged();
  void ApplyPreviewBounds() override;
  void EndPreview() override;
  // In design mode: the snapshot, the grid's frames and the insertion mark.
  void PaintDropPreview(TPixels* pixels) override;
  void PaintBackground(TPixels* pixels) override;
  // The mark of the stored drop target in client coordinates; empty when none.
  TRect DropMark();
  // Swaps the minimised state and the close state with the other layout's.
  bool NeedsRelayout() override;
  void TitleDblClick() override;
  void GetAnchoring(uint8_t& horz, uint8_t& vert) override;
  void AdjustTitleRect(TRect& rect) override;
  void FloatingRelayout() override;
  // Lays out a loaded window with the client sizes it was saved with.
  void RelayoutIfRoot() override;
  void ShowBoxNow() override;
  void HideBoxNow() override;
  bool GetIsShown() override;
  void LayoutTitle(int32_t windowWidth, int32_t windowHeight) override;
  void WndProc(TMessage& message) override;

 protected:
  std::string ClassName() const override { return "TToolWindow"; }

 private:
  // The size kept to the limits, and the limits handed to the window system.
  void AdjustSize();
  // The resize edges of a floating window, by its locks; 0 for the box's answer.
  int32_t HitTestEdges(const TPoint& screenPoint);
  void LoadClientSize(TData* data, const char* key, TToolWindowClientSize& size);
  void SaveClientSize(TData* data, const char* key, const TToolWindowClientSize& size);
  // Set while a loaded window takes its frame: the client size the window
  // then has is no size the user chose, so it must not replace the loaded one.
  bool KeepingLoadedClientSizes = false;
};

class TToolWindowFactory : public TToolBoxFactory {
 public:
  TToolWindowFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                     TToolBoxTitleDragEvent onTitleDrag, TToolBoxAfterLoadEvent onAfterLoad);
  std::string ClassName() const override { return "TToolWindowFactory"; }
};
