#pragma once
// What the colour-control tests start with: the units the controls need
// (text tables, forms, look, undo, documents, editor, colour formats, colour
// boxes) and a shown form holding the drawing area, for the controls that
// follow the current tool.
#include <gtest/gtest.h>

#include <memory>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "canvas/color_box.h"
#include "canvas/task.h"
#include "controls/color_controls_unit.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/color_formats.h"
#include "foundation/texts/text_tables.h"
#include "foundation/undo.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "platform/tablet_events.h"
#include "tests/canvas/area_host.h"
#include "tests/widgets/mouse_reset.h"
#include "widgets/appearance.h"
#include "widgets/widget.h"

namespace controls_test {

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    area_host::InitializeAreaUnits();
    InitializeColorFormats();
    InitializeColorBoxes();
    ColorFormat = cfDecimal;
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(20, 20, 640, 480);
    area_host::PlaceArea(Form.get(), 200, 150);
    Host = new TWidget(Form.get());
    Host->SetColor(clBtnFace);
    Host->SetBounds(220, 0, 400, 440);
    Host->SetParent(Form.get());
    Host->SetVisible(true);
    InitializeColorControls();
    Images->NewImage(0, true, true, nfBlank);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (Area) Area->SetTask(nullptr);
    ResetMouseState();
    Form.reset();
    FinalizeColorControls();
    FinalizeColorBoxes();
    FinalizeColorFormats();
    FinalizeEditor();
    FinalizeImages();
    FinalizeUndo();
  }
  // Puts a gadget on the host widget at (X, Y) with its size.
  template <typename T>
  T* PutOnHost(T* control, int32_t x, int32_t y, int32_t w, int32_t h) {
    control->SetBounds(x, y, w, h);
    control->SetParent(Host);
    control->SetVisible(true);
    return control;
  }
  void Click(TPoint p, TMouseButton button = mbLeft) {
    SendSyntheticMouse(Host, smMove, p, button);
    SendSyntheticMouse(Host, smDown, p, button);
    SendSyntheticMouse(Host, smUp, p, button);
  }
  // Puts a control on the form at (X, Y) with its size.
  template <typename T>
  T* Put(T* control, int32_t x, int32_t y, int32_t w, int32_t h) {
    control->SetBounds(x, y, w, h);
    control->SetParent(Form.get());
    control->SetVisible(true);
    return control;
  }
  std::unique_ptr<TForm> Form;
  TWidget* Host = nullptr;
};

// A tool that only records that it was made current.
class TIdleTask : public TTask {
 public:
  using TTask::TTask;
};

}  // namespace controls_test
