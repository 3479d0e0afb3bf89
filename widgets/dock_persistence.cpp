// A dock's settings block: its own keys, then "List" with one block per item,
// a nested dock's whole block under its item's "Dock". A damaged block loads
// what it can: unknown factories and missing item blocks are skipped, and
// rectangles are kept to sizes a screen can show.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "platform/forms.h"
#include "widgets/dock.h"
#include "widgets/factory.h"

namespace {

// Far beyond every desktop, small enough that no sum of two overflows.
constexpr int32_t MaxCoordinate = 1 << 20;
constexpr int32_t MaxExtent = 1 << 15;
// How deep a file may nest docks; deeper ones are skipped, so that no file
// can exhaust the stack of the recursive passes.
constexpr int32_t MaxDockDepth = 16;

int32_t DockDepth(const TDock* dock) {
  int32_t depth = 0;
  for (const TDock* d = dock->ParentDock(); d; d = d->ParentDock()) ++depth;
  return depth;
}

TPoint SanePoint(const TPoint& p) {
  return {std::clamp(p.X, -MaxCoordinate, MaxCoordinate), std::clamp(p.Y, -MaxCoordinate, MaxCoordinate)};
}

// Keeps the dock's root blocked for relayouts while its settings come in,
// restoring the old state afterwards.
class TLoadScope {
 public:
  explicit TLoadScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  ~TLoadScope() { FFlag = FOld; }
  TLoadScope(const TLoadScope&) = delete;
  TLoadScope& operator=(const TLoadScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

std::string ItemKey(int32_t n) { return "Item[" + std::to_string(n) + "]"; }

}  // namespace

void ReadDockRect(TData* data, const std::string& name, TRect& value, const TRect& def) {
  int32_t left, top, width, height;
  data->ReadInteger(name + ".Left", left, def.Left);
  data->ReadInteger(name + ".Top", top, def.Top);
  data->ReadInteger(name + ".Width", width, def.Width());
  data->ReadInteger(name + ".Height", height, def.Height());
  left = std::clamp(left, -MaxCoordinate, MaxCoordinate);
  top = std::clamp(top, -MaxCoordinate, MaxCoordinate);
  width = std::clamp(width, 0, MaxExtent);
  height = std::clamp(height, 0, MaxExtent);
  value = MakeBounds(left, top, width, height);
}

void TDock::Load(TData* data) {
  {
    TLoadScope guard(Root->InLayout);
    LoadProperties(data);
    LoadItems(data);
  }
  // The stored tab order of the windowed items, then the rest in their order.
  std::vector<TDockItem*> windowed;
  for (TDockItem* item : Items)
    if (dynamic_cast<TWinControl*>(item->Control)) windowed.push_back(item);
  std::stable_sort(windowed.begin(), windowed.end(),
                   [](const TDockItem* a, const TDockItem* b) { return a->TabOrder < b->TabOrder; });
  for (size_t i = 0; i < windowed.size(); ++i)
    static_cast<TWinControl*>(windowed[i]->Control)->SetTabOrder(static_cast<int32_t>(i));
}

void TDock::Save(TData* data) {
  SaveProperties(data);
  SaveItems(data);
}

void TDock::LoadProperties(TData* data) {
  std::string caption;
  data->ReadString("Caption", caption, "");
  SetCaption(caption);
  if (!Parent() || Align() == alNone) {
    TRect around;
    ReadDockRect(data, "AroundRect", around, AroundRect);
    if (!Parent() && Screen) {
      // A floating dock stays on the desktop, its size kept.
      TRect desktop = Screen->DesktopRect();
      if (!IsEmptyRect(desktop)) around = MoveRectInside(around, desktop);
    }
    AroundRect = around;
    ReadDockRect(data, "ClientRect", ClientRect, ClientRect);
  }
  data->ReadBool("Visible", LayoutVisible, LayoutVisible);
  TPoint origin;
  data->ReadPoint("Origin", origin, Origin);
  Origin = SanePoint(origin);
}

void TDock::SaveProperties(TData* data) {
  data->WriteString("Caption", Caption());
  data->WriteRect("AroundRect", AroundRect);
  data->WriteBool("Visible", LayoutVisible);
  data->WriteRect("ClientRect", ClientRect);
  data->WritePoint("Origin", Origin);
}

void TDock::LoadItems(TData* data) {
  TDataKeyScope list(*data, "List");
  int32_t count = 0;
  data->ReadInteger("Count", count, 0);
  // No more items than the block holds keys: a damaged count costs nothing.
  count = std::clamp(count, 0, data->GetCurrent()->Count);
  for (int32_t n = 0; n < count; ++n) {
    const std::string key = ItemKey(n);
    if (!data->KeyExists(key)) continue;
    TDataKeyScope itemKey(*data, key);
    LoadItem(data);
  }
}

void TDock::SaveItems(TData* data) {
  TDataKeyScope list(*data, "List");
  data->WriteInteger("Count", Count());
  for (int32_t n = 0; n < Count(); ++n) {
    TDataKeyScope itemKey(*data, ItemKey(n));
    SaveItem(data, GetItem(n));
  }
}

TDockItem* TDock::LoadItem(TData* data) {
  std::string id;
  data->ReadString("FactoryId", id, "");
  TFactory* factory = FactoryList ? FactoryList->FindById(id) : nullptr;
  if (!factory) return nullptr;
  if (factory->ControlClass() && factory->ControlClass()->InheritsFrom(&TDock::Class) &&
      DockDepth(this) + 1 >= MaxDockDepth)
    return nullptr;
  TControl* control = factory->CreateControl();
  if (!control) return nullptr;
  TDockItem* item = nullptr;
  try {
    if (auto* controlDock = dynamic_cast<TDock*>(control)) controlDock->SetRoot(Root);
    item = CreateItem(control, factory);
    control->Hide();
    item->Load(data);
    if (DesignMode) factory->BeginDesign(control, MakeMethod(item, &TDockItem::DesignHook));
  } catch (...) {
    delete item;
    delete control;
    throw;
  }
  return item;
}

void TDock::SaveItem(TData* data, TDockItem* item) {
  data->WriteString("FactoryId", item->Factory ? item->Factory->Id() : std::string());
  item->Save(data);
}
