// The allocation budget: pictures made inside it are charged, one that would
// pass it fails before it takes memory, and nothing is charged outside one.
#include "raster/allocation_budget.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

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
      TAllocationBudget inner(100);  // a smaller inner budget counts
      EXPECT_THROW(TPixels(10, 10), EOutOfResources);
    }
    {
      TAllocationBudget wider(1 << 20);  // and so does the smaller outer one
      EXPECT_THROW(TPixels(20, 20), EOutOfResources);
      TPixels fits(10, 10);
      EXPECT_EQ(wider.Left(), (1 << 20) - 400);
    }
    EXPECT_EQ(budget.Left(), 200);
    TDIB dib;
    EXPECT_THROW(dib.SetSize(100, 100, 24), EOutOfResources);
  }
  TPixels free(100, 100);  // no budget: nothing refused
  EXPECT_EQ(free.Width, 100);
}

// A PNG picture is charged when its stored form is made, before the data is
// inflated into it, and only then: the picture taken from it is that memory.
TEST(AllocationBudget, ChargesAPngPictureOnceBeforeItIsDecoded) {
  TPNGImage written;
  written.InitTrueColor(256, 256, true);
  TMemoryStream file;
  written.SaveToStream(file);
  const int64_t pictureBytes = 256 * 256 * 4;
  {
    TAllocationBudget budget(pictureBytes - 1);
    TPNGImage png;
    png.RowsAsPixels = true;
    file.SetPosition(0);
    EXPECT_THROW(png.LoadFromStream(file), EOutOfResources);
  }
  TAllocationBudget budget(pictureBytes + 1000);
  TPNGImage png;
  png.RowsAsPixels = true;
  file.SetPosition(0);
  png.LoadFromStream(file);
  EXPECT_EQ(budget.Left(), 1000);
  std::unique_ptr<TPixels> pixels = TakePNGPixels(png);
  EXPECT_EQ(pixels->Width, 256);
  EXPECT_EQ(budget.Left(), 1000);
}
