/*
 * Ties one control to one dock while the item lives: construction lists the item, has the dock
 * watch the control and parents the control, and destruction undoes this. Loading and saving the
 * control go through its factory. A nested dock keeps its rectangle and visibility in its own
 * block, from which the item copies them on load.
 */
#include "widgets/dock_item.h"

#include "foundation/settings_data.h"
#include "widgets/dock.h"
#include "widgets/factory.h"

TDockItem::TDockItem(TDock* dock, TControl* control, TFactory* factory)
    : Dock(dock), Control(control), Factory(factory), FControlDock(dynamic_cast<TDock*>(control)) {
  // Runs while the list is unchanged, because a shown preview refers to its item by index.
  Dock->ItemsChanging();
  Dock->AddItem(this);
  Control->FreeNotification(Dock);
  if (FControlDock) FControlDock->SetRoot(Dock->Root);
  Control->SetParent(Dock);
}

TDockItem::~TDockItem() {
  // A control that is going is only a component by now: touch nothing of it
  // beyond its component state.
  bool controlGoing = Control->IsDestroying();
  if (FControlDock && !controlGoing) FControlDock->SetRoot(FControlDock);
  // A dock in destruction frees its items itself, so its list and the parent link are left as they
  // are.
  if (!Dock->Destroying) {
    Dock->ItemsChanging();
    Dock->RemoveItem(this);
    if (!controlGoing) {
      Control->RemoveFreeNotification(Dock);
      Control->SetParent(nullptr);
    }
  }
  // The hook handed to BeginDesign is bound to this item, so design must end before the item is
  // gone.
  if (Dock->DesignMode && !controlGoing && Factory) Factory->EndDesign(Control);
}

void TDockItem::Load(TData* data) {
  if (FControlDock) {
    data->ReadInteger("TabOrder", TabOrder, 0);
    {
      TDataKeyScope dock(*data, "Dock");
      Factory->LoadControl(Control, data);
    }
    AroundRect = FControlDock->AroundRect;
    Visible = FControlDock->LayoutVisible;
    return;
  }
  {
    TDataKeyScope control(*data, "Control");
    Factory->LoadControl(Control, data);
  }
  ReadDockRect(data, "AroundRect", AroundRect, TRect{});
  data->ReadBool("Visible", Visible, true);
  if (dynamic_cast<TWinControl*>(Control)) data->ReadInteger("TabOrder", TabOrder, 0);
}

void TDockItem::Save(TData* data) {
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (FControlDock) {
    data->WriteInteger("TabOrder", FControlDock->TabOrder());
    TDataKeyScope dock(*data, "Dock");
    Factory->SaveControl(Control, data);
    return;
  }
  data->WriteRect("AroundRect", AroundRect);
  data->WriteBool("Visible", Visible);
  if (win) data->WriteInteger("TabOrder", win->TabOrder());
  TDataKeyScope control(*data, "Control");
  Factory->SaveControl(Control, data);
}

bool TDockItem::DesignHook(TControl* sender, HWND wnd, TMessage& message) {
  if (!DockDesignHook) return false;
  return DockDesignHook(Control, Factory, sender, wnd, message);
}
