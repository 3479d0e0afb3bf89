#pragma once
// TDockItem: one control held by a dock, with the factory that made it and
// the rectangle and visibility the layout gave it. The committed values are
// what the screen shows; the preview values what a drag preview shows; the
// work values are the scratch of the running pass.
#include <cstdint>

#include "platform/controls.h"
#include "platform/object.h"

class TDock;
class TFactory;
class TData;

class TDockItem : public TObject {
 public:
  // Appends the item to Dock, watches Control, gives a nested dock the
  // dock's root and makes Dock the control's parent.
  TDockItem(TDock* dock, TControl* control, TFactory* factory);
  // Unlinks the control again (unless the dock or the control is going) and
  // takes it out of design mode.
  ~TDockItem() override;

  TDock* Dock;
  TControl* Control;
  TFactory* Factory;
  // Item coordinates of the dock.
  TRect AroundRect;
  bool Visible = false;
  TRect PreviewAroundRect;
  bool PreviewVisible = false;
  TRect WorkAroundRect;
  bool WorkVisible = false;
  // Meaningful for windowed controls and nested docks only.
  int32_t TabOrder = 0;

  virtual void Load(TData* data);
  virtual void Save(TData* data);

  // The control as a nested dock; nil for any other control.
  TDock* ControlDock() const { return FControlDock; }
  // The design hook of the item's control: offers the message to
  // DockDesignHook with the control and its factory.
  bool DesignHook(TControl* sender, HWND wnd, TMessage& message);

 private:
  TDock* FControlDock;
};
