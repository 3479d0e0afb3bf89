#pragma once
// What the dock and tool-box tests share: a gadget that keeps one setting, a
// dock with a frame, their factories, and the units they need.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/geometry.h"
#include "foundation/settings_data.h"
#include "foundation/texts/text_tables.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/dock.h"
#include "widgets/dock_factory.h"
#include "widgets/factory.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

// Readable rectangles in failure messages.
inline void PrintTo(const TRect& r, std::ostream* out) {
  *out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace dock_test {

class TValueGadget : public TGadget {
 public:
  explicit TValueGadget(TComponent* owner) : TGadget(owner) {}
  static const TControlClass Class;
  int32_t Value = 0;
  void Load(TData* data) override { data->ReadInteger("Value", Value, -1); }
  void Save(TData* data) override { data->WriteInteger("Value", Value); }
};
inline constinit const TControlClass TValueGadget::Class{"TValueGadget", &TGadget::Class,
                                                         NewControl<TValueGadget>};

// A square of one colour, for the screens held open for a look.
class TSwatch : public TGadget {
 public:
  explicit TSwatch(TComponent* owner) : TGadget(owner) {}
  TRGBA Fill{200, 60, 60, 255};
  void Paint(TPixels* pixels) override { pixels->FillRect({1, 1, Width() - 1, Height() - 1}, Fill); }
};

// A dock with a two-pixel frame on every side.
class TFramedDock : public TDock {
 public:
  explicit TFramedDock(TComponent* owner) : TDock(owner) {}
  static const TControlClass Class;
  void GetNCMargins(TRect& margins) override { margins = {-2, -2, 2, 2}; }
  int32_t Layouts = 0;
  void ComputeLayout() override {
    ++Layouts;
    TDock::ComputeLayout();
  }
};
inline constinit const TControlClass TFramedDock::Class{"TFramedDock", &TDock::Class,
                                                        NewControl<TFramedDock>};

class TValueGadgetFactory : public TGadgetFactory {
 public:
  explicit TValueGadgetFactory(const std::string& id) : TGadgetFactory(nullptr, id, id, {}, {}) {
    SetControlClass(&TValueGadget::Class);
  }
};

class TFramedDockFactory : public TDockFactory {
 public:
  explicit TFramedDockFactory(const std::string& id) : TDockFactory(nullptr, id, id) {
    SetControlClass(&TFramedDock::Class);
  }
};

inline std::string DataText(const TData& data) {
  std::ostringstream out;
  data.SaveToText(out);
  return out.str();
}

inline void DataFromText(TData& data, const std::string& text) {
  std::istringstream in(text);
  data.LoadFromText(in);
}

class DockFixture : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    InitializeTextTables();
    InitializeFactories();
    InitializeDocks();
    Gadgets = new TValueGadgetFactory("Test|Gadget");
    Docks = new TFramedDockFactory("Test|Dock");
  }
  void TearDown() override {
    DockDesignHook = {};
    FinalizeDocks();
    FinalizeFactories();
  }

  // A gadget of the test factory with the value and size given.
  TValueGadget* MakeGadget(int32_t value, int32_t width = 20, int32_t height = 10) {
    auto* g = static_cast<TValueGadget*>(Gadgets->CreateControl());
    g->Value = value;
    g->SetBounds(0, 0, width, height);
    return g;
  }
  TFramedDock* MakeDock() { return static_cast<TFramedDock*>(Docks->CreateControl()); }
  // Inserts at the item rectangle given (converted to the screen for the dock).
  static bool InsertAt(TDock* dock, TControl* control, TFactory* factory, const TRect& itemRect) {
    TPoint at = dock->ClientToScreen({itemRect.Left + dock->ItemOrigin.X, itemRect.Top + dock->ItemOrigin.Y});
    TRect screen = MakeBoundsAt(at, itemRect.Width(), itemRect.Height());
    return dock->InsertControl(control, factory, at, screen);
  }

  TValueGadgetFactory* Gadgets = nullptr;
  TFramedDockFactory* Docks = nullptr;
};

}  // namespace dock_test
