#pragma once
// The motif layout: the 2 x 2 repeat of the motif, each cell showing the
// motif as that cell's tile lies; a click on a cell opens the popup of the
// eight orientations for it.
#include <cstdint>
#include <memory>

#include "widgets/gadgets.h"
#include "widgets/widget.h"
#include "widgets/widget_factories.h"

class TMotifLayoutPopupWidget;

class TMotifLayoutGadget : public TFlatGadget {
 public:
  explicit TMotifLayoutGadget(TComponent* owner);
  int32_t Col = 0;
  int32_t Row = 0;
  void SetCell(int32_t col, int32_t row);
  void Paint(TPixels* pixels) override;

 protected:
  std::string ClassName() const override { return "TMotifLayoutGadget"; }
  // While its popup is up (checked) a press gives no click.
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
};

class TMotifLayout : public TWidget {
 public:
  explicit TMotifLayout(TComponent* owner);
  static const TControlClass Class;
  ~TMotifLayout() override;
  TMotifLayoutGadget* Gadgets[2][2] = {};  // [row][col]
  std::unique_ptr<TMotifLayoutPopupWidget> Popup;
  void GetNCMargins(TRect& margins) override;
  // Visual styles are off here: a one-pixel frame in the scheme's shadow.
  void PaintNCFrame(TPixels* pixels) override;
  bool GetPreferredSize(int32_t& width, int32_t& height) override;

 protected:
  std::string ClassName() const override { return "TMotifLayout"; }

 private:
  void GadgetClick(TObject* sender);
  void EditorChanged(TObject* sender, int32_t flags);
};

class TMotifLayoutFactory : public TWidgetFactory {
 public:
  TMotifLayoutFactory(TFactoryCategory* category, const std::string& id, const std::string& caption);
  std::string ClassName() const override { return "TMotifLayoutFactory"; }
};
