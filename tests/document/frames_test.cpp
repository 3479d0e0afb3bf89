#include "document/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/document_undo.h"
#include "document/image_defaults.h"
#include "document/paper_layouts.h"
#include "document_fixture.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/metafile.h"
#include "platform/streams.h"
#include "tests/support/rectangle_metafile.h"

using namespace document_test;

namespace {

using FramesTest = DocumentTest;

TEST(FrameDelay, SetterAndStoredFormsKeepTheRange) {
  struct TCase {
    double In, Out;
  } cases[] = {{-5, 0},
               {2e6, 1000000},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {250.5, 250.5},
               {-std::numeric_limits<double>::infinity(), 0},
               {std::numeric_limits<double>::infinity(), 1000000}};
  for (const TCase& c : cases) {
    TFrame frame;
    frame.SetDelay(c.In);
    EXPECT_EQ(double(frame.Delay), c.Out) << c.In;
    // A reader storing a delay from a file directly gets the same limit.
    TFrame read;
    read.Delay = c.In;
    EXPECT_EQ(double(read.Delay), c.Out) << c.In;
  }
}

TEST_F(FramesTest, SettingTheCurrentValueRecordsNothing) {
  TFrame* f = Frame(0, 1);
  const int32_t count = History()->Count();
  f->SetDelay(f->Delay);
  f->SetHotSpot(f->HotSpot);
  f->SetPaper(f->PaperColor, f->PaperPicture.get());
  std::unique_ptr<TPixels> src(MakePicture(4, 4, 1));
  f->SetPictureRect(src.get(), TRect{10, 10, 20, 20});  // outside the source
  EXPECT_EQ(History()->Count(), count);
  f->SetDelay(-1);
  EXPECT_EQ(double(f->Delay), 0.0);
  EXPECT_EQ(History()->Count(), count + 1);
}

TEST_F(FramesTest, SetupCopiesForeignPaperAndKeepsItsOwn) {
  TFrame* f = Frame(0, 1);
  std::unique_ptr<TPixels> paper(MakePicture(3, 2, 4));
  f->Setup(f->Picture.get(), 0, TPoint{}, paper.get());
  ASSERT_NE(f->PaperPicture, nullptr);
  EXPECT_NE(f->PaperPicture.get(), paper.get());
  EXPECT_EQ(f->PaperPicture->GetPixel(1, 1), paper->GetPixel(1, 1));
  TPixels* own = f->PaperPicture.get();
  f->Setup(f->Picture.get(), 5, TPoint{1, 1}, own);
  EXPECT_EQ(f->PaperPicture.get(), own);
  auto* undo = dynamic_cast<TFrameSetupUndo*>(History()->Items(History()->Current()));
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(undo->SavePaper);
  EXPECT_EQ(undo->PaperPicture, nullptr);
}

TEST(FrameCompose, PaperCentredAndTransparentAround) {
  TFrame frame;
  frame.Picture->SetSize(100, 100);
  frame.Picture->Clear();
  frame.Picture->SetPixel(0, 0, MakePixel(1, 2, 3, 255));
  std::unique_ptr<TPixels> paper(new TPixels(50, 50));
  paper->Fill(TRGBA{10, 20, 30, 255});
  frame.SetPaper(frame.PaperColor, paper.get());
  std::unique_ptr<TPixels> composed(frame.ComposePicture());
  ASSERT_EQ(composed->Width, 100);
  EXPECT_EQ(composed->GetPixel(0, 0), MakePixel(1, 2, 3, 255));
  EXPECT_EQ(composed->GetPixel(24, 24).A, 0);
  EXPECT_EQ(composed->GetPixel(25, 25), MakePixel(10, 20, 30, 255));
  EXPECT_EQ(composed->GetPixel(74, 74), MakePixel(10, 20, 30, 255));
  EXPECT_EQ(composed->GetPixel(75, 75).A, 0);
}

TEST_F(FramesTest, NewFrameModes) {
  TPhase* p = Phase(0);
  TFrame* last = p->GetFrame(2);
  p->InsertNewFrame(0, nfCopyPreceding);  // circularly: a copy of the last frame
  EXPECT_EQ(p->GetFrameCount(), 4);
  EXPECT_EQ(p->FrameSelection, (TRangeSelection{0, 1, 0}));
  TFrame* copy = p->GetFrame(0);
  EXPECT_EQ(copy->HotSpot, last->HotSpot);
  EXPECT_EQ(double(copy->Delay), double(last->Delay));
  ImageDefaults.Width = 8;
  ImageDefaults.Height = 6;
  TPhase empty;
  empty.InsertNewFrame(0, nfCopyPreceding);  // nothing to copy: a default frame
  EXPECT_EQ(empty.GetFrame(0)->Picture->Width, 8);
  EXPECT_EQ(empty.GetFrame(0)->HotSpot, (TPoint{4, 3}));
  ImageDefaults.Width = 640;
  ImageDefaults.Height = 480;
}

TEST_F(FramesTest, DeleteFramesSelection) {
  TPhase* p = Phase(0);
  for (int i = 0; i < 3; ++i) p->InsertNewFrame(3, nfBlank);
  p->SetFrameSelection(TRangeSelection{4, 2, 5});
  p->DeleteFrames(2, 2);
  EXPECT_EQ(p->FrameSelection, (TRangeSelection{2, 2, 3}));
  p->DeleteFrames(0, 4);
  EXPECT_EQ(p->FrameSelection, (TRangeSelection{0, 0, 0}));
  EXPECT_EQ(p->CurrentFrame, nullptr);
}

TEST_F(FramesTest, MoveFramesOrderAndSelection) {
  TPhase* p = Phase(0);
  for (int i = 0; i < 3; ++i) p->InsertNewFrame(3, nfBlank);
  std::vector<TFrame*> f = BorrowedSlots(p->Frames);
  p->SetFrameSelection(TRangeSelection{0, 1, 0});
  p->MoveFrames(0, 5, 2);
  EXPECT_EQ(BorrowedSlots(p->Frames), (std::vector<TFrame*>{f[2], f[3], f[4], f[0], f[1], f[5]}));
  EXPECT_EQ(p->FrameSelection, (TRangeSelection{3, 2, 3}));
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(p->Frames[size_t(i)]->Index, i);
  const int32_t count = History()->Count();
  p->MoveFrames(2, 3, 2);  // target inside the block
  EXPECT_EQ(History()->Count(), count);
}

TEST_F(FramesTest, ThumbnailsDroppedOnlyWhenTheScaleChanges) {
  TPhase* p = Phase(0);
  for (const auto& f : p->Frames) f->GetThumbnail();
  TPixels* kept = p->GetFrame(1)->Thumbnail.get();
  p->GetFrame(1)->SetHotSpot(TPoint{0, 0});
  EXPECT_EQ(p->GetFrame(1)->Thumbnail.get(), kept);
  auto* big = new TFrame;
  big->Picture->SetSize(50, 50);
  p->InsertFrame(3, std::unique_ptr<TFrame>(big));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p->GetFrame(i)->Thumbnail, nullptr);
  EXPECT_EQ(p->MaxFrameSize, (TSize{50, 50}));
}

// A picture with no alpha anywhere (a new one) skips its stretch in the
// frame's first thumbnail: the bytes of the stretch it made before, with
// colours under the alpha 0, with and without a paper picture, and a picture
// with a single faint pixel through the stretch itself.
TEST_F(FramesTest, AFullyTransparentPictureGivesTheThumbnailOfItsStretch) {
  for (const bool paper : {false, true})
    for (const bool faint : {false, true}) {
      TFrame* f = Frame(0, 1);
      f->Picture->SetSize(37, 29);
      for (int32_t y = 0; y < 29; ++y)
        for (int32_t x = 0; x < 37; ++x)
          *f->Picture->PixelAt(x, y) = TBGRA{uint8_t(x * 7), uint8_t(y * 9), uint8_t(x ^ y), 0};
      if (faint) f->Picture->PixelAt(30, 20)->A = 1;
      std::unique_ptr<TPixels> paperPicture(MakePicture(5, 3, 2));
      f->SetPaper(TColor(0x3080C0), paper ? paperPicture.get() : nullptr);
      f->Thumbnail.reset();
      const TPixels* got = f->GetThumbnail();
      ASSERT_NE(got, nullptr);
      TPixels expected(got->Width, got->Height);
      expected.Clear();
      const TRect bounds = expected.Bounds;
      if (f->PaperPicture) {
        expected.StretchDraw(bounds, f->PaperPicture.get(), true);
        TPixels part(got->Width, got->Height);
        part.Clear();
        part.StretchDraw(bounds, f->Picture.get(), true);
        expected.DrawOver(0, 0, &part);
      } else {
        expected.StretchDraw(bounds, f->Picture.get(), true);
      }
      expected.FlattenRect(bounds, f->PaperColor);
      for (int32_t y = 0; y < got->Height; ++y)
        for (int32_t x = 0; x < got->Width; ++x)
          ASSERT_EQ(got->GetPixel(x, y).Value(), expected.GetPixel(x, y).Value())
              << paper << faint << " " << x << "," << y;
    }
}

}  // namespace

namespace {

TEST(FrameNewDefault, PaperLayouts) {
  ImageDefaults.Width = 10;
  ImageDefaults.Height = 6;
  ImageDefaults.PaperColor = 0x00FF00;
  auto graphic = std::make_unique<TPixels>(4, 2);
  graphic->Fill(TRGBA{9, 8, 7, 255});
  ImageDefaults.SetPaperGraphic(std::move(graphic));
  struct TCase {
    TPaperLayout Layout;
    TPoint Inside, Outside;  // a paper pixel of the graphic, and a transparent one (-1: none)
  } cases[] = {{plCenter, {3, 2}, {2, 2}},
               {plFit, {5, 2}, {5, 5}},
               {plResize, {5, 3}, {-1, -1}},
               {plTile, {0, 0}, {-1, -1}}};
  for (const TCase& c : cases) {
    ImageDefaults.PaperLayout = c.Layout;
    TFrame frame;
    frame.NewDefault();
    EXPECT_EQ(frame.Picture->Width, 10);
    EXPECT_EQ(frame.HotSpot, (TPoint{5, 3}));
    EXPECT_EQ(frame.PaperColor, 0x00FF00);
    ASSERT_NE(frame.PaperPicture, nullptr) << int(c.Layout);
    EXPECT_EQ(frame.PaperPicture->GetPixel(c.Inside.X, c.Inside.Y), MakePixel(9, 8, 7, 255)) << int(c.Layout);
    if (c.Outside.X >= 0) {
      EXPECT_EQ(frame.PaperPicture->GetPixel(c.Outside.X, c.Outside.Y).A, 0) << int(c.Layout);
    }
  }
  ImageDefaults.PaperLayout = plNone;
  TFrame plain;
  plain.NewDefault();
  EXPECT_EQ(plain.PaperPicture, nullptr);
  ImageDefaults.SetPaperGraphic(nullptr);
  ImageDefaults.Width = 640;
  ImageDefaults.Height = 480;
  ImageDefaults.PaperColor = 0xFFFFFF;
}

// A metafile paper is drawn at the size it is laid out to, with the edges it
// draws: fitted or stretched over a frame four times its size, its
// rectangle's border has no pixels between the clear ground and the fill.
TEST(FrameNewDefault, MetafilePaperIsDrawnAtItsLaidOutSize) {
  ImageDefaults.Width = 400;
  ImageDefaults.Height = 400;
  std::unique_ptr<TMetafile> metafile = test_support::MetafileOf(test_support::RectangleMetafile());
  ImageDefaults.SetPaperGraphic(std::move(metafile));
  for (TPaperLayout layout : {plFit, plResize}) {
    SCOPED_TRACE(int(layout));
    ImageDefaults.PaperLayout = layout;
    TFrame frame;
    frame.NewDefault();
    ASSERT_NE(frame.PaperPicture, nullptr);
    const TPixels& paper = *frame.PaperPicture;
    ASSERT_EQ(paper.Width, 400);
    int32_t soft = 0;
    for (int32_t y = 0; y < paper.Height; ++y)
      for (int32_t x = 0; x < paper.Width; ++x) soft += paper.PixelAt(x, y)->A % 255 != 0;
    EXPECT_EQ(soft, 0);
    EXPECT_EQ(*paper.PixelAt(120, 120), (TBGRA{0, 0, 255, 255}));
    EXPECT_EQ(paper.PixelAt(300, 300)->A, 0);
  }
  ImageDefaults.PaperLayout = plNone;
  ImageDefaults.SetPaperGraphic(nullptr);
  ImageDefaults.Width = 640;
  ImageDefaults.Height = 480;
}

// A small metafile declaring a huge picture is only drawn at the size a
// layout shows: stretched or fitted over a frame it costs the frame, and
// centred or tiled only the middle the frame shows of it is drawn.
TEST(FrameNewDefault, AHugeMetafilePaperIsDrawnOnlyAtTheFramesSize) {
  const std::unique_ptr<TMetafile> metafile =
      test_support::MetafileOf(test_support::SizedRectangleEmf(16384, 16384));
  const TPaperSource source(metafile.get());
  EXPECT_EQ(source.Width(), 16384);
  for (TPaperLayout layout : {plFit, plResize, plCenter, plTile}) {
    SCOPED_TRACE(int(layout));
    std::unique_ptr<TPixels> paper = LayOutPaper(source, layout, 64, 48);
    ASSERT_NE(paper, nullptr);
    ASSERT_EQ(paper->Width, 64);
    if (layout == plCenter || layout == plTile) {
      // The middle of the white rectangle, far from its black edge.
      for (TPoint p : {TPoint{0, 0}, TPoint{63, 47}, TPoint{32, 24}})
        EXPECT_EQ(*paper->PixelAt(p.X, p.Y), (TBGRA{255, 255, 255, 255}));
    }
  }
  // A smaller one centred shows whole, its edge where the full picture has it.
  const std::unique_ptr<TMetafile> small = test_support::MetafileOf(test_support::SizedRectangleEmf(40, 30));
  const TPaperSource whole(small.get());
  std::unique_ptr<TPixels> centred = LayOutPaper(whole, plCenter, 64, 48);
  const TPixels* own = whole.Pixels();
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(*centred->PixelAt(12 + x, 9 + y), *own->PixelAt(x, y));
  EXPECT_EQ(centred->PixelAt(11, 9)->A, 0);
}

// A paper that cannot be made, even in the part a frame shows, leaves new
// frames their paper colour; the refusal is said once for the paper, not
// for every frame.
TEST(FrameNewDefault, ARefusedPaperLeavesThePaperColourAndIsSaidOnce) {
  InitializeForms();
  struct TSaid {
    std::vector<std::string> Messages;
    void Record(TObject*, const Exception& e) { Messages.push_back(e.Message); }
  } said;
  Application->OnException = TExceptionEvent(&said, &TSaid::Record);
  // Drawn 300 times over the frame: past what its 7 KB may draw.
  ImageDefaults.SetPaperGraphic(test_support::MetafileOf(test_support::RepeatedRectangleEmf(8000, 8000, 300)));
  ImageDefaults.PaperLayout = plCenter;
  ImageDefaults.Width = 640;
  ImageDefaults.Height = 480;
  for (int i = 0; i < 3; ++i) {
    TFrame frame;
    frame.NewDefault();
    EXPECT_EQ(frame.PaperPicture, nullptr);
    EXPECT_EQ(frame.Picture->Width, 640);
  }
  ASSERT_EQ(said.Messages.size(), 1u);
  EXPECT_NE(said.Messages[0].find("more than a file of its size may draw"), std::string::npos) << said.Messages[0];
  // Another paper setting says its own refusal again.
  ImageDefaults.PaperLayout = plTile;
  TFrame tiled;
  tiled.NewDefault();
  EXPECT_EQ(said.Messages.size(), 2u);
  Application->OnException = {};
  ImageDefaults.PaperLayout = plNone;
  ImageDefaults.SetPaperGraphic(nullptr);
}

TEST(Images, GlobalListLifetime) {
  InitializeTextTables();
  InitializeUndo();
  InitializeImages();
  ASSERT_NE(Images, nullptr);
  EXPECT_TRUE(Images->WithUndo);
  Images->NewImage(0, true, true, nfDefault);
  EXPECT_NE(Images->CurrentFrame, nullptr);
  EXPECT_NE(Images->CurrentImage->History, nullptr);
  EXPECT_FALSE(Images->CurrentImage->IsModified);
  EXPECT_TRUE(Images->CurrentImage->IsUntouched);
  ImageDefaults.SetPaperGraphic(std::make_unique<TPixels>(1, 1));
  FinalizeImages();
  EXPECT_EQ(Images, nullptr);
  EXPECT_EQ(ImageDefaults.PaperGraphic, nullptr);
  FinalizeUndo();
}

}  // namespace
