// The allocation budget: pictures made inside it are charged, one that would
// pass it fails before it takes memory, and nothing is charged outside one.
#include "raster/allocation_budget.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "raster/dib.h"
#include "raster/pixels.h"

TEST(AllocationBudget, ChargesPicturesAndRefusesOnePastIt) {
  {
    TAllocationBudget budget(1000);
    TPixels small(10, 10);  // 400 bytes
    EXPECT_EQ(budget.Left(), 600);
    TPixels refused;
    EXPECT_THROW(refused.SetSize(20, 20), EOutOfResources);
    EXPECT_EQ(refused.Width, 0);
    EXPECT_EQ(budget.Left(), 600);
    {
      TAllocationBudget inner(100);  // the innermost counts
      EXPECT_THROW(TPixels(10, 10), EOutOfResources);
    }
    TDIB dib;
    EXPECT_THROW(dib.SetSize(100, 100, 24), EOutOfResources);
  }
  TPixels free(100, 100);  // no budget: nothing refused
  EXPECT_EQ(free.Width, 100);
}
