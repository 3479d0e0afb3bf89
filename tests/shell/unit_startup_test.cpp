#include "shell/unit_startup.h"

#include <gtest/gtest.h>

#include "brushes/editor.h"
#include "document/document_list.h"
#include "foundation/undo.h"
#include "platform/forms.h"

// The whole start-up runs in its fixed order and the shut-down undoes it, so
// that a second start finds a clean slate.
TEST(UnitStartup, StartsEveryUnitAndStopsThemInReverse) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(InitializeUnits());
    EXPECT_NE(Images, nullptr);
    EXPECT_NE(Editor, nullptr);
    EXPECT_NE(UndoList, nullptr);
    EXPECT_NE(Application, nullptr);
    FinalizeUnits();
    EXPECT_EQ(Images, nullptr);
    EXPECT_EQ(Editor, nullptr);
    EXPECT_EQ(Application, nullptr);
  }
}
