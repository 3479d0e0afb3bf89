/*
 * Checks the size, the colours and the partial redraw of frame and phase thumbnails. Each test
 * builds a small phase with TSizedPhase, asks its frames for thumbnails and compares sizes or
 * pixels. The frames of a phase share one scale, so a frame's thumbnail size depends on its
 * neighbours too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/image_defaults.h"
#include "document_fixture.h"

using namespace document_test;

namespace {

// A phase of frames of the given picture sizes, in a temporary image.
struct TSizedPhase {
  TImage Image;
  TPhase* Phase = new TPhase;
  explicit TSizedPhase(std::initializer_list<TSize> sizes) {
    // The image takes ownership here; Phase stays as a plain pointer for the tests and is valid as
    // long as Image lives.
    Image.InsertPhase(0, std::unique_ptr<TPhase>(Phase));
    int32_t i = 0;
    for (TSize s : sizes) {
      auto* f = new TFrame;
      f->Picture->SetSize(s.cx, s.cy);
      f->Picture->Clear();
      Phase->InsertFrame(i++, std::unique_ptr<TFrame>(f));
    }
  }
};

// A height of 480 shrinks to 64, so 640 becomes 640 * 64 / 480 = 85. The 320x240 frame beside it
// uses the same scale and comes to 43x32 instead of filling the space. The phase's own thumbnail
// is 16 high, which gives 21x16. Pictures that already fit, such as 10x10, are not enlarged.
TEST(Thumbnails, SizesShareThePhaseScale) {
  TSizedPhase big({{640, 480}});
  EXPECT_EQ(big.Phase->GetFrame(0)->GetThumbnailSize(), (TSize{85, 64}));
  EXPECT_EQ(big.Phase->GetFrame(0)->GetThumbnail()->Width, 85);
  TSizedPhase both({{640, 480}, {320, 240}});
  EXPECT_EQ(both.Phase->GetFrame(1)->GetThumbnailSize(), (TSize{43, 32}));
  TSizedPhase small({{10, 10}});
  EXPECT_EQ(small.Phase->GetFrame(0)->GetThumbnailSize(), (TSize{10, 10}));
  EXPECT_EQ(big.Phase->GetThumbnailSize(), (TSize{21, 16}));
  EXPECT_EQ(small.Phase->GetThumbnailSize(), (TSize{10, 10}));
  // A phase without frames has a zero size and a null thumbnail, so callers must check before
  // drawing.
  TPhase empty;
  EXPECT_EQ(empty.GetThumbnailSize(), (TSize{}));
  EXPECT_EQ(empty.GetThumbnail(), nullptr);
}

TEST(Thumbnails, TransparentPixelsShowThePaperColour) {
  TSizedPhase phase({{20, 10}});
  TFrame* f = phase.Phase->GetFrame(0);
  f->SetPaper(0x0000FF, nullptr);  // red
  TPixels* t = f->GetThumbnail();
  for (int32_t y = 0; y < t->Height; ++y)
    for (int32_t x = 0; x < t->Width; ++x) ASSERT_EQ(*t->PixelAt(x, y), MakePixel(255, 0, 0, 255));
}

TEST(Thumbnails, PaintingRedrawsOnlyAroundThePixel) {
  TSizedPhase phase({{300, 200}});
  TFrame* f = phase.Phase->GetFrame(0);
  std::unique_ptr<TPixels> fill(MakePicture(300, 200, 8));
  f->SetPictureRect(fill.get(), f->Picture->Bounds);
  // A copy is needed because the frame goes on updating its thumbnail after the painting below.
  std::unique_ptr<TPixels> before(CopyPixels(f->GetThumbnail()));
  std::unique_ptr<TPixels> phaseBefore(CopyPixels(phase.Phase->GetThumbnail()));
  std::unique_ptr<TPixels> dot(new TPixels(300, 200));
  dot->Fill(TRGBA{0, 0, 0, 255});
  // The source covers the whole picture, but the rectangle limits the change to the single pixel
  // (150, 100).
  f->SetPictureRect(dot.get(), TRect{150, 100, 151, 101});
  TPixels* after = f->GetThumbnail();
  int32_t changed = 0;
  for (int32_t y = 0; y < after->Height; ++y)
    for (int32_t x = 0; x < after->Width; ++x)
      if (!(*after->PixelAt(x, y) == *before->PixelAt(x, y))) {
        ++changed;
        // The scale is 64 / 200 = 0.32, so (150, 100) lands on (48, 32). Scaling may spread it
        // over the nearest pixels, hence the margin of 2.
        EXPECT_LE(std::abs(x - 48), 2);
        EXPECT_LE(std::abs(y - 32), 2);
      }
  // Without this a thumbnail that was not redrawn would pass the loop above.
  EXPECT_GT(changed, 0);
  // The partial redraw gives the same pixels as drawing the whole thumbnail again.
  std::unique_ptr<TPixels> partial(CopyPixels(after));
  std::unique_ptr<TPixels> partialPhase(CopyPixels(phase.Phase->GetThumbnail()));
  f->DropThumbnail();
  TPixels* whole = f->GetThumbnail();
  for (int32_t y = 0; y < whole->Height; ++y)
    for (int32_t x = 0; x < whole->Width; ++x) ASSERT_EQ(*whole->PixelAt(x, y), *partial->PixelAt(x, y));
  TPixels* wholePhase = phase.Phase->GetThumbnail();
  ASSERT_EQ(wholePhase->Width, partialPhase->Width);
  for (int32_t y = 0; y < wholePhase->Height; ++y)
    for (int32_t x = 0; x < wholePhase->Width; ++x)
      ASSERT_EQ(*wholePhase->PixelAt(x, y), *partialPhase->PixelAt(x, y));
}

}  // namespace
