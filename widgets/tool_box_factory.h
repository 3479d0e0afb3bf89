#pragma once
// The factory of tool boxes: it hands its boxes the main form's title-drag
// and after-load handlers (empty until the main form fills them), parents a
// new box to the main form's window and puts it into design mode when the
// registry is in it.
#include "widgets/dock_factory.h"
#include "widgets/tool_box.h"

class TToolBoxFactory : public TDockFactory {
 public:
  TToolBoxFactory(TFactoryCategory* category, const std::string& id, const std::string& caption,
                  TToolBoxTitleDragEvent onTitleDrag, TToolBoxAfterLoadEvent onAfterLoad);

  TToolBoxTitleDragEvent OnTitleDrag;
  TToolBoxAfterLoadEvent OnAfterLoad;

  TControl* CreateControl() override;
  void InitControl(TControl* control) override;
  std::string ClassName() const override { return "TToolBoxFactory"; }
};
