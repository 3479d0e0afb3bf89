// The global brush set: settings names, nib setups, captions and start-up.
#include "brushes/brush_set.h"

#include <gtest/gtest.h>

#include <set>

#include "brushes/editor.h"
#include "editor_fixture.h"
#include "foundation/texts/text_tables.h"

using namespace brush_test;

namespace {

TEST(BrushSet, SettingsNamesAreFoundWithoutRegardToCase) {
  const struct {
    const char* Name;
    TBrushKind Kind;
  } cases[] = {
      {"Felt", bkFelt},
      {"feltbrush", bkFeltBrush},
      {"PENCIL", bkPencil},
      {"WaterColor", bkWaterColor},
      {"OilPastel", bkOilPastel},
      {"Spray", bkSpray},
      {"effectdraw", bkEffectDraw},
      {"EffectSmear", bkEffectSmear},
      {"EffectEdges", bkEffectEdges},
  };
  for (const auto& c : cases) {
    // Starts as bkSpray, so a lookup that returned true without writing kind would fail every row
    // but the Spray one.
    TBrushKind kind = bkSpray;
    ASSERT_TRUE(FindBrushKind(c.Name, kind)) << c.Name;
    EXPECT_EQ(kind, c.Kind) << c.Name;
  }
  TBrushKind kind = bkFelt;
  // The text begins with a complete settings name, so a match on the prefix alone would make this
  // succeed.
  EXPECT_FALSE(FindBrushKind("Felt pen", kind));
  EXPECT_FALSE(FindBrushKind("", kind));
  // kind was set to bkFelt before both lookups, and a failed lookup must leave it as it was.
  EXPECT_EQ(kind, bkFelt);

  // Every name finds its own brush back.
  for (int32_t i = 0; i < BrushKindCount; ++i) {
    // The round trip also needs the names to differ by more than case: two kinds sharing a name
    // would both find the same one, and the other would fail the comparison.
    ASSERT_TRUE(FindBrushKind(BrushSettingsName(TBrushKind(i)), kind));
    EXPECT_EQ(kind, i);
  }
}

TEST(BrushSet, NibSetupsAndSizeKeys) {
  const struct {
    TBrushKind Kind;
    int32_t Hardness, Size;
    const char* SizeKey;
  } cases[] = {
      {bkFelt, 100, 8, "FeltNibSize"},
      {bkFeltBrush, 100, 4, "FeltBrushNibSize"},
      {bkPencil, 100, 1, "PencilNibSize"},
      {bkQuorin, 75, 12, "QuorinNibSize"},
      {bkWaterColor, 100, 6, "WaterColorNibSize"},
      {bkWaxCrayon, 50, 8, "WaxCrayonNibSize"},
      {bkChalk, 75, 16, "ChalkNibSize"},
      {bkCharcoal, 10, 8, "CharcoalNibSize"},
      {bkSpray, 90, 35, "SprayNibSize"},
      {bkEffectDraw, 100, 1, nullptr},
      {bkEffectSmear, 1, 1, nullptr},
      {bkEffectColor, 50, 1, nullptr},
      {bkEffectEdges, 90, 1, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BrushNibSetup(c.Kind).Hardness, c.Hardness) << BrushSettingsName(c.Kind);
    EXPECT_EQ(BrushNibSetup(c.Kind).Size, c.Size) << BrushSettingsName(c.Kind);
    if (c.SizeKey) {
      EXPECT_STREQ(BrushNibSizeSettingsName(c.Kind), c.SizeKey);
    } else {
      EXPECT_EQ(BrushNibSizeSettingsName(c.Kind), nullptr);
    }
    // The null key doubles as the expected answer: the four effect rows have no size setting, and
    // the nine others must not count as effects.
    EXPECT_EQ(IsEffectBrush(c.Kind), c.SizeKey == nullptr);
  }
}

TEST(BrushSet, EveryBrushHasItsOwnCaption) {
  InitializeTextTables();
  std::set<std::string> captions;
  for (int32_t i = 0; i < BrushKindCount; ++i) {
    EXPECT_FALSE(BrushCaption(TBrushKind(i)).empty()) << i;
    captions.insert(BrushCaption(TBrushKind(i)));
  }
  // The set drops duplicates, so two brushes with the same caption would leave it smaller than
  // BrushKindCount.
  EXPECT_EQ(captions.size(), size_t(BrushKindCount));
}

using BrushSetStartUp = EditorTest;

TEST_F(BrushSetStartUp, StartUpLeavesTheEditorWithItsDefaultBrush) {
  // The fixture has already made the Editor. Registering the brushes must not select one of them.
  InitializeBrushes();
  EXPECT_EQ(Editor->Nib, Editor->DefaultNib.get());
  EXPECT_EQ(Editor->Painter, Editor->DefaultPainter.get());
  TPainter* painter = nullptr;
  TNib* nib = nullptr;
  EXPECT_FALSE(FindBrush("NoSuchBrush", painter, nib));
  EXPECT_TRUE(FindBrush("felt", painter, nib));
  EXPECT_EQ(painter, GetBrush(bkFelt).Painter);
  EXPECT_EQ(nib, GetBrush(bkFelt).Nib);
  // Brushes that exist are distinct objects, the two felt painters too.
  for (int32_t i = 0; i < BrushKindCount; ++i)
    for (int32_t k = i + 1; k < BrushKindCount; ++k)
      if (GetBrush(TBrushKind(i)).Painter) {
        // Two missing painters would compare equal, which is why kinds with a null painter are
        // passed over. A null on the k side is harmless, as it differs from a real pointer.
        EXPECT_NE(GetBrush(TBrushKind(i)).Painter, GetBrush(TBrushKind(k)).Painter);
      }
  // Runs while the Editor still exists, since TearDown finalizes it only after the test body.
  // GetBrush stays callable afterwards and gives null pointers.
  FinalizeBrushes();
  for (int32_t i = 0; i < BrushKindCount; ++i) {
    EXPECT_EQ(GetBrush(TBrushKind(i)).Painter, nullptr);
    EXPECT_EQ(GetBrush(TBrushKind(i)).Nib, nullptr);
  }
}

}  // namespace
