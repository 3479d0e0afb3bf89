// Factories: every control kind made, saved and read back through a stored
// layout block; the duplicate-Id and wrong-class refusals with their texts;
// the registry keeping Ids findable across removals and category frees.
#include "widgets/factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/text_tables.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "widgets/appearance.h"
#include "widgets/scrolling.h"
#include "widgets/widget_factories.h"

namespace {

// Controls of each kind that keep one setting under the key "Value".
template <class TBase>
class TValueControl : public TBase {
 public:
  explicit TValueControl(TComponent* owner) : TBase(owner) {}
  // Declared here and defined below by one specialization for each base, because the name and the
  // parent class differ.
  static const TControlClass Class;
  int32_t Value = 0;
  // The default of -1 is a value no test stores, so a missing key shows up as a mismatch.
  void Load(TData* data) override { data->ReadInteger("Value", Value, -1); }
  void Save(TData* data) override { data->WriteInteger("Value", Value); }
  // The height is twice the width, so swapped results are noticed: a value of 11 gives 11 by 22.
  bool GetPreferredSize(int32_t& width, int32_t& height) override {
    width = Value;
    height = 2 * Value;
    return true;
  }
};
using TValueGadget = TValueControl<TGadget>;
using TValueFlatGadget = TValueControl<TFlatGadget>;
using TValueWidget = TValueControl<TWidget>;
using TValueScrollingWidget = TValueControl<TScrollingWidget>;
// The second argument links the class to its parent. That chain is what lets a factory accept this
// class in place of the one it inherited. The specialization has to come before the first use of
// the member, and constinit makes sure the object is ready before any dynamic initialization runs.
template <>
constinit const TControlClass TValueGadget::Class{"TValueGadget", &TGadget::Class, NewControl<TValueGadget>};
template <>
constinit const TControlClass TValueFlatGadget::Class{"TValueFlatGadget", &TFlatGadget::Class,
                                                      NewControl<TValueFlatGadget>};
template <>
constinit const TControlClass TValueWidget::Class{"TValueWidget", &TWidget::Class, NewControl<TValueWidget>};
template <>
constinit const TControlClass TValueScrollingWidget::Class{"TValueScrollingWidget", &TScrollingWidget::Class,
                                                           NewControl<TValueScrollingWidget>};

// Two counters, so that a click which also executed, or the reverse, would be seen.
struct TClicks {
  int Clicks = 0, Executes = 0;
  void Click(TObject*) { ++Clicks; }
  void Execute(TObject*) { ++Executes; }
};

class FactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    InitializeTextTables();
    InitializeFactories();
  }
  void TearDown() override { FinalizeFactories(); }

  // The message of the exception that Make raises; "" when none.
  static std::string Refusal(const std::function<void()>& make) {
    // Exceptions of other types are not caught here and fail the test. An Exception with an empty
    // message would look the same as none.
    try {
      make();
    } catch (const Exception& e) {
      return e.Message;
    }
    return "";
  }
};

// A gadget factory of the value gadget (narrowing TGadget is allowed).
template <class TFactoryBase, class TControlType>
class TValueFactory : public TFactoryBase {
 public:
  // The argument list is open because the bases differ: gadget factories take two events that
  // widget factories do not.
  template <class... Args>
  explicit TValueFactory(Args... args) : TFactoryBase(args...) {
    // The base is a template parameter, so the call needs this-> to be looked up in it. It runs
    // after the base constructor, when the factory is already registered.
    this->SetControlClass(&TControlType::Class);
  }
};

TEST_F(FactoryTest, EveryKindIsMadeSavedAndReadBackByItsStoredId) {
  TClicks clicks;
  // The events point at the local clicks object, so they may fire only while this test runs.
  TNotifyEvent onClick = MakeMethod(&clicks, &TClicks::Click);
  TNotifyEvent onExecute = MakeMethod(&clicks, &TClicks::Execute);
  auto* category = new TFactoryCategory(RootFactoryCategory, "Test");
  // The pointers are not kept: the test finds each factory again by its Id, as a stored layout
  // would.
  new TValueFactory<TGadgetFactory, TValueGadget>(category, "Test|Gadget", "Gadget", onClick, onExecute);
  new TValueFactory<TFlatGadgetFactory, TValueFlatGadget>(category, "Test|Flat", "Flat", onClick, onExecute);
  new TValueFactory<TWidgetFactory, TValueWidget>(category, "Test|Widget", "Widget");
  new TValueFactory<TScrollingWidgetFactory, TValueScrollingWidget>(category, "Test|Scrolling", "Scrolling");

  struct TKind {
    const char* Id;
    const TControlClass* Class;
  };
  const TKind kinds[] = {{"Test|Gadget", &TValueGadget::Class},
                         {"Test|Flat", &TValueFlatGadget::Class},
                         {"Test|Widget", &TValueWidget::Class},
                         {"Test|Scrolling", &TValueScrollingWidget::Class}};
  // The value each kind's control holds, through whichever class it is.
  auto value = [](TControl* c) -> int32_t& {
    // The result is a reference, so the same lambda writes the value before saving and checks it
    // after loading. The value classes do not derive from one another, so the order of the casts
    // does not matter. The last one casts to a reference and throws on an unknown kind.
    if (auto* g = dynamic_cast<TValueGadget*>(c)) return g->Value;
    if (auto* g = dynamic_cast<TValueFlatGadget*>(c)) return g->Value;
    if (auto* w = dynamic_cast<TValueWidget*>(c)) return w->Value;
    return dynamic_cast<TValueScrollingWidget&>(*c).Value;
  };

  // Save a layout: each control's factory Id and its block.
  TData saved;
  int32_t n = 0;
  for (const TKind& kind : kinds) {
    TFactory* factory = FactoryList->FindById(kind.Id);
    ASSERT_NE(factory, nullptr) << kind.Id;
    EXPECT_EQ(factory->ControlClass(), kind.Class);
    std::unique_ptr<TControl> control(factory->CreateControl());
    ASSERT_NE(dynamic_cast<TControl*>(control.get()), nullptr);
    // Without an owner the control belongs to the unique_ptr alone, and nothing else deletes it.
    EXPECT_EQ(control->Owner(), nullptr);
    // The kinds get 10, 11, 12 and 13, so a block read into the wrong control is noticed.
    value(control.get()) = 10 + n;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(factory->GetPreferredSize(control.get(), w, h)) << kind.Id;
    EXPECT_EQ(w, 10 + n);
    EXPECT_EQ(h, 2 * (10 + n));
    std::string block = "Items[" + std::to_string(n) + "]";
    // Each EnterKey needs its LeaveKey, or the next block would be nested inside this one. The
    // factory Id and the control's own values share the block.
    saved.EnterKey(block);
    saved.WriteString("Factory", factory->Id());
    factory->SaveControl(control.get(), &saved);
    saved.LeaveKey();
    ++n;
  }
  std::stringstream text;
  saved.SaveToText(text);

  // Read it back, Ids in other letter case.
  TData loaded;
  loaded.LoadFromText(text);
  for (int32_t i = 0; i < n; ++i) {
    loaded.EnterKey("Items[" + std::to_string(i) + "]");
    std::string id;
    loaded.ReadString("Factory", id, "");
    // "Test|Gadget" is looked up as "TEST|GADGET", so the search has to ignore case.
    TFactory* factory = FactoryList->FindById(LocaleUpperCase(id));
    ASSERT_NE(factory, nullptr) << id;
    std::unique_ptr<TControl> control(factory->CreateControl());
    // Must run inside the entered key. A new control holds 0, so 10 + i can come from the stored
    // block alone.
    factory->LoadControl(control.get(), &loaded);
    EXPECT_EQ(value(control.get()), 10 + i) << id;
    loaded.LeaveKey();
  }

  // Gadgets carry the factory's events; a press executes at once.
  std::unique_ptr<TControl> gadget(FactoryList->FindById("test|gadget")->CreateControl());
  gadget->Click();
  static_cast<TGadget*>(gadget.get())->Execute();
  EXPECT_EQ(clicks.Clicks, 1);
  EXPECT_EQ(clicks.Executes, 1);
}

TEST_F(FactoryTest, DesignModeGoesToTheControl) {
  // The factories stand on the stack with no category. The controls are declared after them and
  // are therefore destroyed first.
  TWidgetFactory widgets(nullptr, "Widget", "Widget");
  TGadgetFactory gadgets(nullptr, "Gadget", "Gadget", {}, {});
  std::unique_ptr<TControl> widget(widgets.CreateControl());
  std::unique_ptr<TControl> gadget(gadgets.CreateControl());
  widgets.BeginDesign(widget.get(), {});
  gadgets.BeginDesign(gadget.get(), {});
  EXPECT_TRUE(static_cast<TGadget*>(gadget.get())->IsDesigning());
  gadgets.EndDesign(gadget.get());
  EXPECT_FALSE(static_cast<TGadget*>(gadget.get())->IsDesigning());
  widgets.EndDesign(widget.get());
  // The base factory and a control of another kind: no preferred size.
  int32_t w = 0, h = 0;
  EXPECT_FALSE(gadgets.GetPreferredSize(widget.get(), w, h));
}

TEST_F(FactoryTest, ADuplicateIdInAnyCaseIsRefusedBeforeRegistering) {
  new TWidgetFactory(RootFactoryCategory, "Tools|Zoom", "Zoom");
  // The message quotes the Id as the second caller wrote it, not the registered spelling.
  EXPECT_EQ(Refusal([] { new TWidgetFactory(RootFactoryCategory, "TOOLS|zoom", "Other"); }),
            "Factory with Id=\"TOOLS|zoom\" already exists.");
  EXPECT_EQ(FactoryList->Count(), 1);
  EXPECT_EQ(RootFactoryCategory->Count(), 1);
  // The caption shows that the first factory kept its entry and was not replaced by the refused
  // one.
  EXPECT_EQ(FactoryList->FindById("tools|ZOOM")->Caption, "Zoom");
}

class TWrongFactory : public TGadgetFactory {
 public:
  TWrongFactory(TFactoryCategory* category, const std::string& id)
      : TGadgetFactory(category, id, "Wrong", {}, {}) {
    // TWidget is not a descendant of TGadget, so this call throws. The base constructor has
    // finished by then, so C++ runs the base destructor, which is where the registration can be
    // undone. The destructor of TWrongFactory itself does not run.
    SetControlClass(&TWidget::Class);
  }
  // The refusal text uses this name. The call comes from the constructor body of this class, so
  // virtual dispatch already reaches this override.
  std::string ClassName() const override { return "TWrongFactory"; }
};

TEST_F(FactoryTest, AClassOutsideTheInheritedOneIsRefusedAndLeavesNothingBehind) {
  auto* category = new TFactoryCategory(RootFactoryCategory, "Test");
  EXPECT_EQ(Refusal([&] { new TWrongFactory(category, "Wrong"); }),
            "Invalid Control class \"TWidget\" for \"TWrongFactory\"");
  // The half-made factory left the list and its category.
  EXPECT_EQ(FactoryList->FindById("Wrong"), nullptr);
  EXPECT_EQ(FactoryList->Count(), 0);
  EXPECT_EQ(category->Count(), 0);
  // Its Id is free again.
  EXPECT_EQ(Refusal([&] { new TGadgetFactory(category, "Wrong", "Right", {}, {}); }), "");
  // The relation runs from the descendant to the ancestor, and more than one step up counts too.
  EXPECT_TRUE(TFlatGadget::Class.InheritsFrom(&TGadget::Class));
  EXPECT_FALSE(TGadget::Class.InheritsFrom(&TFlatGadget::Class));
  EXPECT_TRUE(TScrollingWidget::Class.InheritsFrom(&TWinControl::Class));
}

TEST_F(FactoryTest, RemovingAFactoryKeepsTheOthersFindable) {
  auto* a = new TWidgetFactory(nullptr, "A", "A");
  auto* b = new TWidgetFactory(nullptr, "B", "B");
  auto* c = new TWidgetFactory(nullptr, "C", "C");
  // The middle one goes, so c moves from index 1 + 1 to 1. Any index remembered for an Id has to
  // follow, or the search for "c" would miss or return another factory.
  delete b;
  EXPECT_EQ(FactoryList->FindById("c"), c);
  EXPECT_EQ(FactoryList->FindById("A"), a);
  EXPECT_EQ(FactoryList->FindById("B"), nullptr);
  EXPECT_EQ(FactoryList->FindById("Nothing"), nullptr);
  ASSERT_EQ(FactoryList->Count(), 2);
  EXPECT_EQ(FactoryList->GetItem(1), c);
  // A new one takes the next place.
  auto* d = new TWidgetFactory(nullptr, "D", "D");
  EXPECT_EQ(FactoryList->FindById("D"), d);
  EXPECT_EQ(FactoryList->FindById("C"), c);
}

TEST_F(FactoryTest, FreeingACategoryLeavesItsFactoriesRegistered) {
  auto* tools = new TFactoryCategory(RootFactoryCategory, "Tools");
  auto* shapes = new TFactoryCategory(tools, "Shapes");
  auto* line = new TWidgetFactory(shapes, "Shape|Line", "Line");
  auto* zoom = new TWidgetFactory(tools, "Zoom", "Zoom");
  // Subcategories and factories share one list in order of creation. The line factory sits in
  // shapes and is not counted here.
  ASSERT_EQ(tools->Count(), 2);
  EXPECT_EQ(tools->GetItem(0), shapes);
  EXPECT_EQ(tools->GetItem(1), zoom);
  delete tools;
  EXPECT_EQ(RootFactoryCategory->Count(), 0);
  EXPECT_EQ(FactoryList->FindById("shape|line"), line);
  // The deletion reaches down through shapes. A Category left pointing at a freed object would be
  // used when the factory itself is destroyed later.
  EXPECT_EQ(line->Category, nullptr);
  EXPECT_EQ(zoom->Category, nullptr);
  // A factory that goes leaves its category.
  auto* other = new TFactoryCategory(RootFactoryCategory, "Other");
  delete new TWidgetFactory(other, "Gone", "Gone");
  EXPECT_EQ(other->Count(), 0);
}

}  // namespace
