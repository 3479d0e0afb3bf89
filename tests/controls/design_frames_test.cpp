// The designer's panels of memories, tins and blots, and what the factories
// make: typed numbers are clamped, the typed colour carries over to new
// controls, and each factory prepares its control.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/pick_color_task.h"
#include "canvas/text_task.h"
#include "controls/color_design_frames.h"
#include "controls/color_memory.h"
#include "controls/color_mixer.h"
#include "controls/color_spin.h"
#include "controls/color_tin.h"
#include "controls/hint_gadgets.h"
#include "controls/macula.h"
#include "controls/text_edit.h"
#include "controls_fixture.h"
#include "widgets/color_skin.h"
#include "widgets/factory.h"

using namespace controls_test;

namespace {

using DesignFramesTest = ControlsTest;

// A panel edits the one control bound to it, and text set in a field reaches that control at once,
// with no separate step to apply it.
TEST_F(DesignFramesTest, TypedColoursAreClampedAndCarryOverToNewControls) {
  TColorTin tin(nullptr);
  TColorTinDesignFrame* tinFrame = ColorTinDesignFrame();
  tinFrame->SetTin(&tin);
  tinFrame->HEdit->SetText("170");
  tinFrame->SEdit->SetText("900");  // clamped to 255
  tinFrame->VEdit->SetText("x");    // no number: 0
  EXPECT_EQ(tin.Color(), HSVAToRGBA(MakeHSVA(170, 255, 0, 255)));
  // At V 0 the tin is black whatever its hue and saturation, so V is raised to make the comparison
  // with the new tin depend on all three numbers.
  tinFrame->VEdit->SetText("255");
  // This tin is never bound to the panel, so its colour can only come from the default that the
  // typing left behind.
  TColorTin next(nullptr);
  EXPECT_EQ(next.Color(), tin.Color());
  tinFrame->SetTin(nullptr);

  TColorMemory memory(nullptr);
  TColorMemoryDesignFrame* memoryFrame = ColorMemoryDesignFrame();
  memoryFrame->SetMemory(&memory);
  // Binding fills the fields from the memory: R reads 255 before anything is typed, and typing G
  // then leaves R and B as they were.
  EXPECT_EQ(memoryFrame->REdit->Text(), "255");
  memoryFrame->GEdit->SetText("128");
  EXPECT_EQ(memory.Color(), MakeRGBA(255, 128, 0, 255));
  EXPECT_EQ(DefaultMemoryColor, MakeRGBA(255, 128, 0, 255));
  memoryFrame->SetMemory(nullptr);

  TMacula blot(nullptr);
  TMaculaDesignFrame* blotFrame = MaculaDesignFrame();
  blotFrame->SetMacula(&blot);
  blotFrame->NoEdit->SetText("99999");
  EXPECT_EQ(blot.ShapeNo(), 65536);
  // Unlike the colour fields, where text without a number counts as 0.
  blotFrame->NoEdit->SetText("none");  // keeps the number
  EXPECT_EQ(blot.ShapeNo(), 65536);
  // The number stands at the upper limit of 65536 before the click, so a strictly smaller one
  // shows that the button replaced it.
  blotFrame->RndButton->Click();
  EXPECT_LT(blot.ShapeNo(), 65536);
  blotFrame->SetMacula(nullptr);
}

TEST_F(DesignFramesTest, APanelForgetsAControlThatGoes) {
  // Made on the heap so that it can be deleted while the panel is still bound to it.
  auto* tin = new TColorTin(nullptr);
  ColorTinDesignFrame()->SetTin(tin);
  delete tin;
  EXPECT_EQ(ColorTinDesignFrame()->Tin, nullptr);
  ColorTinDesignFrame()->HEdit->SetText("12");  // nothing to colour, no crash
}

TEST_F(DesignFramesTest, FactoriesPrepareTheirControls) {
  // The factories and controls below live in an inner block, so they are all gone before
  // FinalizeFactories runs.
  InitializeFactories();
  TPickColorTask pick("Pick colour");
  {
    TColorSpinFactory hue(nullptr, "Color|Spin|H", "Hue", ccHue);
    std::unique_ptr<TControl> spin(hue.CreateControl());
    auto* s = dynamic_cast<TColorSpin*>(spin.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Channel(), ccHue);
    EXPECT_TRUE(s->Wrap());
    EXPECT_TRUE(s->AlwaysEdit());

    TColorMemoryFactory large(nullptr, "Color|Memory|Large", "Memory", true, &pick);
    std::unique_ptr<TControl> memory(large.CreateControl());
    auto* m = dynamic_cast<TColorMemory*>(memory.get());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Large);
    EXPECT_EQ(m->PickColorTask(), &pick);

    TColorMixerFactory mixer(nullptr, "Color|Mixer", "Mixer", &pick);
    std::unique_ptr<TControl> mixed(mixer.CreateControl());
    EXPECT_EQ(dynamic_cast<TColorMixer*>(mixed.get())->PickColorTask(), &pick);

    THintGadgetFactory y(nullptr, "Help|Hint|YPos", "Y", hpYPos);
    std::unique_ptr<TControl> hint(y.CreateControl());
    EXPECT_EQ(dynamic_cast<THintGadget*>(hint.get())->HintPart, hpYPos);

    TTextTask textTool("Text");
    TTextEditFactory textEdit(nullptr, "Shape|TextEdit", "Text", &textTool);
    std::unique_ptr<TControl> edit(textEdit.CreateControl());
    EXPECT_EQ(dynamic_cast<TTextEdit*>(edit.get())->TextTask(), &textTool);
    edit.reset();

    TColorTinFactory felt(nullptr, "Palette|Felt", "Felt", &pick, nullptr, nullptr, "Palette\\Tinterel.dib");
    std::unique_ptr<TControl> tin(felt.CreateControl());
    auto* t = dynamic_cast<TColorTin*>(tin.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->PickColorTask(), &pick);
    // The same pointer, not an equal copy: the tin's skin refers to the base held by its factory,
    // so the tin is freed below while the factory still exists.
    EXPECT_EQ(t->Skin->Base, felt.SkinBase.get());
    tin.reset();

    // This factory takes no task, so only the type of its control is checked.
    TMaculaFactory blot(nullptr, "Palette|Blob", "Blot");
    std::unique_ptr<TControl> b(blot.CreateControl());
    EXPECT_NE(dynamic_cast<TMacula*>(b.get()), nullptr);
  }
  FinalizeFactories();
}

}  // namespace
