/*
 * Reacts to changes of the two skin objects. WatchSkinChanges hooks one static watcher to both
 * OnChange events, and Changed tells the sources apart by sender: Skins leads to a new layout of
 * the docks, GlobalSkin to a new tint and a repaint. The designer form, when there is one, is told
 * last in both cases.
 */
#include "shell/skin_changes.h"

#include "platform/method.h"
#include "platform/object.h"
#include "raster/pixels.h"
#include "shell/designer_form.h"
#include "shell/main_form.h"
#include "widgets/appearance.h"
#include "widgets/dock.h"
#include "widgets/skin.h"
#include "widgets/widget.h"
#include "widgets/widget_list.h"

namespace {

class TSkinWatcher : public TObject {
 public:
  void Changed(TObject* sender) {
    if (sender == Skins) {
      if (DockList) {
        // The layout starts from the docks without a parent dock; the repaint after it includes
        // the nested ones.
        for (TDock* dock : DockList->Items)
          if (!dock->ParentDock()) dock->Relayout();
        for (TDock* dock : DockList->Items) dock->Invalidate();
      }
    } else if (GlobalSkin && sender == GlobalSkin) {
      TPixels* picture = GlobalSkin->GetPicture();
      SetSchemeTint(picture ? picture->AverageColor() : TRGBA{0, 0, 0, 0});
      if (Skins) Skins->InvalidateAll(GlobalSkin);
      // The background shows behind every band and dock: each window is
      // repainted with all the windows inside it.
      TWidgetList* widgets = WidgetList();
      for (int32_t i = 0; i < widgets->Count(); ++i)
        if (!widgets->Items(i)->Parent()) widgets->Items(i)->InvalidateWithChildren();
      if (MainForm) MainForm->InvalidateWithChildren();
    }
    if (DesignerForm) DesignerForm->SkinChanged(sender);
  }
};

TSkinWatcher Watcher;

}  // namespace

// Call this once Skins and GlobalSkin exist: a null one is skipped and stays unwatched.
void WatchSkinChanges() {
  if (Skins) Skins->OnChange = TNotifyEvent(&Watcher, &TSkinWatcher::Changed);
  if (GlobalSkin) GlobalSkin->OnChange = TNotifyEvent(&Watcher, &TSkinWatcher::Changed);
}
