#pragma once
// The started program with floating tool windows made on demand from the
// main form's tool-window factory, each holding the controls of the given
// factory ids side by side, shown, and freed after the test.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/geometry.h"
#include "tests/shell/factories_fixture.h"
#include "widgets/factory.h"
#include "widgets/tool_window.h"

class ToolWindowFixture : public ProgramFixture {
 protected:
  TToolWindow* Window(const std::vector<const char*>& ids) {
    auto* box = static_cast<TToolWindow*>(Form->ToolWindowFactory->CreateControl());
    int32_t x = 0;
    for (const char* id : ids) {
      TFactory* factory = FactoryList->FindById(id);
      EXPECT_NE(factory, nullptr) << id;
      if (!factory) continue;
      TControl* control = factory->CreateControl();
      const TPoint at = box->ClientToScreen({x, 0});
      EXPECT_TRUE(box->InsertControl(control, factory, at,
                                     MakeBounds(at.X, at.Y, control->Width(), control->Height())))
          << id;
      x += control->Width();
    }
    box->ShowBox();
    Boxes.push_back(box);
    return box;
  }
  void TearDown() override {
    for (auto it = Boxes.rbegin(); it != Boxes.rend(); ++it) delete *it;
    Boxes.clear();
    ProgramFixture::TearDown();
  }
  std::vector<TToolBox*> Boxes;
};
