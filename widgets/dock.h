#pragma once
// TDock: the container of the arrangeable workspace. Tool bars, tool windows,
// tool boxes and border docks are docks, and a dock may hold docks as items.
// The controls never place themselves: a relayout runs over the whole tree
// from its root in three passes, gather (bottom-up, each dock computes the
// outer rectangle it wants from its items), commit (top-down, the final
// rectangles go to nested docks) and arrange (windows and controls are moved,
// shown and hidden). While a drag runs, the same passes write a separate set
// of preview records, so that the drop can be shown without touching the
// committed layout.
//
// Coordinates: AroundRect is the dock's window rectangle in its parent dock's
// item coordinates, in its parent window's client coordinates when that is no
// dock, and in screen coordinates when it has no parent. Item rectangles are
// item coordinates; a control stands at its item rectangle moved by
// ItemOrigin in the dock's client area.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/method.h"
#include "widgets/dock_item.h"
#include "widgets/widget.h"

class TFactory;
class TPixels;
class TData;
class TSizeMoveGuess;

enum TDockPreviewKind : uint8_t { dpNone = 0, dpInsert = 1, dpRemove = 2 };

// Parts of the real window state that StoreBounds copies into the committed
// layout; any value of dsItems or more also refreshes every item.
using TDockStoreFlags = uint32_t;
enum : TDockStoreFlags {
  dsAroundRect = 0xF,
  dsClientRect = 0xF0,
  dsOrigin = 0xF00,
  dsLayoutVisible = 0xF000,
  dsItems = 0x1000000,
  dsAll = 0xFFFFFFFF,
};

using TDockItemArray = std::vector<TDockItem*>;

// The designer's hook: offered every message of a docked control in design
// mode, with the control, its factory, the sender and its window (0 for
// windowless controls); true when it took the message.
using TDockDesignHookEvent =
    TMethodPointer<bool(TControl* control, TFactory* factory, TControl* sender, HWND wnd, TMessage& message)>;
extern TDockDesignHookEvent DockDesignHook;

class TDock : public TWidget {
 public:
  explicit TDock(TComponent* owner);
  static const TControlClass Class;
  // Frees the items last first, each followed by its control.
  ~TDock() override;

  TDock* Root;
  TDockItemArray Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TPoint ItemOrigin;

  // The committed layout.
  TRect AroundRect;
  TRect ClientRect;
  TPoint Origin;
  TRect Bounds;
  bool LayoutVisible = false;
  bool PreviewMode = false;

  // The preview layout.
  TRect PreviewAroundRect;
  TRect PreviewClientRect;
  TPoint PreviewOrigin;
  TRect PreviewBounds;
  bool PreviewVisible = false;

  // The drop preview shown in this dock.
  TDockPreviewKind PreviewKind = dpNone;
  TControl* PreviewControl = nullptr;
  TFactory* PreviewFactory = nullptr;
  int32_t PreviewIndex = -1;
  TRect PreviewRect;
  TRect PreviewPlacedRect;

  // The record of the running pass.
  TRect WorkAroundRect;
  TRect WorkClientRect;
  TPoint WorkOrigin;
  TRect WorkBounds;
  bool WorkVisible = false;
  TRect WorkPreviewRect;

  // 0 none, 1 the dock's own window is being moved or sized by the user,
  // 2 the main form is.
  uint8_t SizeMoveState = 0;
  bool RelayoutRequested = false;
  bool DesignMode = false;
  // The arrange pass's re-entrancy guard; on the root it blocks every
  // relayout, insertion and bounds update.
  bool InLayout = false;
  bool Destroying = false;

  // ---- Operations subclasses plug their arrangement into ----
  virtual void PaintDropPreview(TPixels* pixels);
  virtual TDockItem* CreateItem(TControl* control, TFactory* factory);
  virtual void LoadProperties(TData* data);
  virtual void SaveProperties(TData* data);
  virtual void LoadItems(TData* data);
  virtual void SaveItems(TData* data);
  // Before an item is added or removed: ends a shown insert or remove preview.
  virtual void ItemsChanging();
  // Before an insertion: takes the control out of another parent dock.
  virtual void PrepareInsert(TControl* control, TFactory* factory);
  // Where an inserted item goes (item coordinates).
  virtual void PlaceItem(TDockItem* item, const TRect& rect, const TPoint& point);
  virtual void ItemInserted(TDockItem* item) { (void)item; }
  virtual void ItemRemoving(TDockItem* item) { (void)item; }
  virtual void ItemDeleting(TDockItem* item) { (void)item; }
  virtual void ItemRemoved(TControl* control, TFactory* factory) { (void)control, (void)factory; }
  virtual void PreviewInsert(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect) {
    (void)control, (void)factory, (void)point, (void)rect;
  }
  virtual void PreviewRemove(TControl* control) { (void)control; }
  // ItemOrigin moved (SetOrigin).
  virtual void OriginChanged();
  // Copies the real window state into the committed layout.
  virtual void StoreBounds(TDockStoreFlags flags);
  // The gather step of this dock: WorkBounds and WorkAroundRect from the items.
  virtual void ComputeLayout();
  virtual void ComputePreviewLayout();
  // The first step of the commit: WorkClientRect.
  virtual void ComputeClientRect();
  virtual void ComputePreviewClientRect();
  // Moves (and shows or hides) the dock window.
  virtual void ApplyBounds();
  virtual void ApplyPreviewBounds();
  virtual void BeginPreview();
  virtual void EndPreview();
  // Asked by RelayoutRequestedDocks.
  virtual bool NeedsRelayout() { return false; }
  // Relayouts when the parent is no dock (after a whole layout was loaded).
  virtual void RelayoutIfRoot();
  // Whether a dragged control may be dropped here.
  virtual bool CanAccept(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect);
  // The size this dock is dragged at, at most its window's (Width, Height
  // come in as that): a dock stretched by its parent dock is carried at the
  // size it needs, so that it fits where it goes.
  virtual void GetDragSize(int32_t& width, int32_t& height) { (void)width, (void)height; }
  // Design mode: every item's control hands its messages to the designer.
  virtual void BeginDesign();
  void EndDesign() override;
  // A docked dock entering design through its factory keeps the hook for
  // its own window, then designs its items.
  void BeginDesign(TDesignHookEvent hook) override;

  // ---- Layout ----
  // Relayouts the whole tree of Root: the preview pass while Root is in
  // preview mode, else the normal pass.
  void Relayout();
  void BeginRootPreview();
  void EndRootPreview();
  // StoreBounds, then the parent dock's item for this dock takes AroundRect
  // and LayoutVisible. Nothing for 0 or while the root is in layout.
  void UpdateBounds(TDockStoreFlags flags);
  void SetOrigin(const TPoint& point);
  void SetSizeMoveState(uint8_t state);
  // The non-client outset: Left and Top negative (window = client + outset).
  TRect NCOutset();
  // The outer rectangle that shows Bounds, fitted to the size constraints
  // and to the edges the alignment fixes.
  TRect ConstrainRect(const TRect& bounds);
  // The parent as a dock, or nil.
  TDock* ParentDock() const;

  // ---- Items ----
  // Searched from the last item; -1 when none holds Control.
  int32_t IndexOfControl(const TControl* control) const;
  TDockItem* GetItem(int32_t index) const { return Items[static_cast<size_t>(index)]; }
  void AddItem(TDockItem* item) { Items.push_back(item); }
  // Keeps the order of the rest; nothing when absent.
  void RemoveItem(TDockItem* item);

  // ---- Insertion, removal and the drop preview (dock_insert.cpp) ----
  // Point and Rect in screen coordinates: the drop point and the dropped
  // image. False when refused.
  bool InsertControl(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect);
  using TWinControl::InsertControl;
  // Hides the window tree's RemoveControl: a dock's controls leave through
  // their items. False when Control is no item or the root is in layout.
  bool RemoveControl(TControl* control);
  void ShowInsertPreview(TControl* control, TFactory* factory, const TPoint& point, const TRect& rect);
  void ShowRemovePreview(TControl* control);
  void ClearPreview();

  // ---- Settings (dock_persistence.cpp) ----
  void Load(TData* data) override;
  void Save(TData* data) override;
  // The item for the block: nil when its factory is unknown or makes nothing.
  TDockItem* LoadItem(TData* data);
  void SaveItem(TData* data, TDockItem* item);

  void WndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;
  void PaintClient(TPixels* pixels) override;
  void PaintBackground(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TDock"; }

 private:
  friend class TDockItem;
  void SetRoot(TDock* root);
  void Gather(bool preview);
  void Commit(bool preview);
  void Arrange(bool preview);
  void NormalRelayout();
  void PreviewRelayout();
  // Item coordinates of a screen point and of a screen rectangle (size kept).
  TPoint ScreenToItem(const TPoint& point) const;
  TRect ScreenRectToItem(const TRect& rect) const;
  // Removes the item of a control that is being freed, in or out of layout.
  void DropItem(TDockItem* item);
  // The window manager moved or sized this floating dock's window: the
  // user's size-move (SizeMoveState 1) starts or goes on.
  void WindowSystemMoved();
  // Made with the first such move.
  std::unique_ptr<TSizeMoveGuess> FSizeMoveGuess;
};

class TDockList : public TObject {
 public:
  TDockList() = default;
  // Frees the docks still registered, last first.
  ~TDockList() override;

  std::vector<TDock*> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TDock* GetItem(int32_t index) const { return Items[static_cast<size_t>(index)]; }
  bool Destroying = false;
  void Add(TDock* dock) { Items.push_back(dock); }
  // Ordered delete; nothing when absent.
  void Remove(TDock* dock);
  // Searched from the last; -1 when absent.
  int32_t IndexOf(const TDock* dock) const;
};

// The control that the running dock drag carries (a box while it is being
// moved); nil when no dock drag runs.
extern TControl* DockDragControl;

// Every dock in creation order; nil before InitializeDocks and after
// FinalizeDocks.
extern TDockList* DockList;
void InitializeDocks();
void FinalizeDocks();

// Reads the rectangle keys Name + ".Left", ".Top", ".Width" and ".Height"
// with each value kept to what a screen can show, so that no damaged file
// gives an inverted or overflowing rectangle.
void ReadDockRect(TData* data, const std::string& name, TRect& value, const TRect& def);

// Asks every dock NeedsRelayout, marks the roots of those that answer true,
// then relayouts every marked root.
void RelayoutRequestedDocks();

// Fits one axis of a dock's outer rectangle (Lo, Hi) to its size limits (0:
// none), keeping the edges the alignment fixes at their old places (OldLo,
// OldHi); a span that must change size is centred on the old span while
// still covering (grown) or staying inside (shrunk) the computed one.
void ConstrainSpan(int32_t& lo, int32_t& hi, int32_t min, bool hiFixed, bool loFixed, int32_t oldHi,
                   int32_t oldLo, int32_t max);
