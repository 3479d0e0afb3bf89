// The organiser's strips during a long load: the old images go and the file
// comes in inside one change of the documents, while the progress dialog
// lets the screen repaint. A strip painted meanwhile shows the picture it
// showed last (never a blank face, never the frames that are gone) and
// paints afresh once the load is over.
#include <gtest/gtest.h>

#include <cstring>

#include "controls/frame_box.h"
#include "controls/image_box.h"
#include "controls/phase_box.h"
#include "strip_fixture.h"

using namespace strip_test;

namespace {

class StripLoadPaintTest : public StripTest {
 protected:
  static bool SamePixels(const TPixels& a, const TPixels& b) {
    return a.Width == b.Width && a.Height == b.Height &&
           std::memcmp(a.Bits.Memory, b.Bits.Memory, size_t(a.Bits.Size)) == 0;
  }

  template <typename T>
  void ExpectLastPictureDuringALoad(int32_t height) {
    AddImage("Before", {2, 1});
    T* strip = Place<T>(10, 10, 300, height);
    const auto before = Paint(strip);
    Images->Changes->BeginUpdate();
    Images->DeleteImages(0, Images->GetImageCount());
    const auto during = Paint(strip);
    EXPECT_TRUE(strip->NeedsRepaint);
    EXPECT_TRUE(SamePixels(*during, *before)) << "the strip did not keep its last picture";
    // A repaint of a part (the dialog moved away) shows that part of it.
    TDisplayPixels part(40, 10);
    part.Origin = TPoint{-20, -5};
    strip->PaintClient(&part);
    for (int32_t y = 0; y < part.Height; ++y)
      ASSERT_EQ(std::memcmp(part.PixelAt(0, y), before->PixelAt(20, 5 + y), 40 * 4), 0) << y;
    AddImage("Loaded file", {3});
    Images->Changes->EndUpdate();
    EXPECT_FALSE(strip->NeedsRepaint);
    EXPECT_FALSE(SamePixels(*Paint(strip), *before)) << "the loaded file does not show";
  }
};

TEST_F(StripLoadPaintTest, EachStripKeepsItsLastPictureWhileAFileLoads) {
  {
    SCOPED_TRACE("image strip");
    ExpectLastPictureDuringALoad<TImageBox>(20);
  }
  {
    SCOPED_TRACE("phase strip");
    ExpectLastPictureDuringALoad<TPhaseBox>(99);
  }
  {
    SCOPED_TRACE("frame strip");
    ExpectLastPictureDuringALoad<TFrameBox>(99);
  }
}

}  // namespace
