// Applying the paper properties to frames: the dialog preset from the
// frames, sizes in pixels and percent (centred, hot spots along), the five
// layouts with a picture file or the frames' own paper, the defaults flag,
// Cancel, one update of the document list and one undo step per frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/document_changes.h"
#include "document/image_defaults.h"
#include "document/images.h"
#include "document/phases.h"
#include "document/wait_form.h"
#include "foundation/program_paths.h"
#include "foundation/undo.h"
#include "paper_fixture.h"
#include "platform/check_boxes.h"
#include "platform/exceptions.h"
#include "shell/commands.h"
#include "widgets/pixels_button.h"

namespace {

using namespace paper_test;

struct TNotes {
  int Changes = 0;
  void Changed(TObject*, int32_t) { ++Changes; }
};

// An end-update handler that fails.
struct TFailingEnd {
  void Ended(TObject*) { throw Exception("end failed"); }
};

class PaperApplyTest : public PaperTest {
 protected:
  void SetUp() override {
    PaperTest::SetUp();
    Images->NewImage(0, true, false, nfBlank);
    Phase = Images->CurrentImage->GetPhase(0);
  }
  void TearDown() override {
    Images->Changes->RemoveChangeHandler(TChangeEvent(&Notes, &TNotes::Changed));
    PaperTest::TearDown();
  }
  // A frame of a patterned picture, with a hot spot and maybe a paper picture.
  TFrame* AddFrame(int32_t width, int32_t height, TPoint hotSpot, TPixels* paper = nullptr) {
    auto* frame = new TFrame;
    frame->Setup(Pattern(width, height).get(), 0x808080, hotSpot, paper);
    Phase->InsertFrame(Phase->GetFrameCount(), std::unique_ptr<TFrame>(frame));
    Frames.push_back(frame);
    return frame;
  }
  // Runs the command with Steps done in the dialog.
  void Apply(const std::function<void()>& steps) {
    Later.Post(steps);
    Images->Changes->AddChangeHandler(TChangeEvent(&Notes, &TNotes::Changed));
    CommandSet->ApplyPaperProperties(Frames);
    Images->Changes->RemoveChangeHandler(TChangeEvent(&Notes, &TNotes::Changed));
  }
  void ChooseLayout(int32_t row) {
    Focus(Form->LayoutLookupComboBox);
    while (Form->LayoutLookupComboBox->ItemIndex() < row)
      SendSyntheticKey(Form->LayoutLookupComboBox, VK_DOWN, "");
    while (Form->LayoutLookupComboBox->ItemIndex() > row)
      SendSyntheticKey(Form->LayoutLookupComboBox, VK_UP, "");
  }
  TPhase* Phase = nullptr;
  std::vector<TFrame*> Frames;
  TNotes Notes;
};

TEST_F(PaperApplyTest, SizesInPercentCentreEveryPictureAndEachFrameIsOneUndoStep) {
  WaitForm = new TWaitForm(nullptr);
  AddFrame(100, 20, {10, 5});
  AddFrame(31, 20, {0, 0});
  AddFrame(2, 6, {1, 1});
  const auto before31 = Pattern(31, 20);
  TUndoHistory* history = Images->CurrentImage->History.get();
  const int32_t steps = history->Count();
  Apply([&] {
    // Preset: the largest size in pixels, the first frame's paper.
    EXPECT_EQ(Form->WidthEdit->Text(), "100");
    EXPECT_EQ(Form->HeightEdit->Text(), "20");
    EXPECT_EQ(Form->PaperColor, TColor(0x808080));
    EXPECT_EQ(Form->Layout, plNone);
    TypeOver(Form->WidthEdit, "50%");
    TypeOver(Form->HeightEdit, "");
    Form->OKButton->Click();
  });
  struct TCase {
    int32_t Width, Height;
    TPoint HotSpot;
  };
  // Halves of 100, 31 (15.5 away from zero) and 2; heights not given stay.
  const TCase expected[] = {{50, 20, {-15, 5}}, {16, 20, {-7, 0}}, {1, 6, {1, 1}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Frames[i]->Picture->Width, expected[i].Width) << i;
    EXPECT_EQ(Frames[i]->Picture->Height, expected[i].Height) << i;
    EXPECT_EQ(Frames[i]->HotSpot, expected[i].HotSpot) << i;
  }
  // Cropped around the middle: column 7 of the old picture is column 0 now.
  EXPECT_TRUE(*Frames[1]->Picture->PixelAt(0, 3) == *before31->PixelAt(7, 3));
  EXPECT_EQ(history->Count(), steps + 3);
  EXPECT_EQ(Notes.Changes, 1);
  EXPECT_FALSE(WaitForm->GetActive());
  history->Undo();
  EXPECT_EQ(Frames[2]->Picture->Width, 2);
  EXPECT_EQ(Frames[1]->Picture->Width, 16);
  delete WaitForm;
  // A target below one pixel is one pixel.
  Apply([&] {
    TypeOver(Form->WidthEdit, "1%");
    Form->OKButton->Click();
  });
  EXPECT_EQ(Frames[0]->Picture->Width, 1);
  EXPECT_EQ(Frames[1]->Picture->Width, 1);
}

TEST_F(PaperApplyTest, CancelChangesNothingAndNoLayoutRemovesEveryPaperPicture) {
  const auto paper = Pattern(8, 8);
  AddFrame(8, 8, {0, 0}, paper.get());
  AddFrame(8, 8, {0, 0}, paper.get());
  AddFrame(8, 8, {0, 0});
  TPixels* const picture = Frames[0]->Picture.get();
  const int32_t steps = Images->CurrentImage->History->Count();
  Apply([&] {
    // The first frame's paper picture is offered, centred.
    EXPECT_EQ(Form->Layout, plCenter);
    EXPECT_EQ(Form->LayoutGraphic, Frames[0]->PaperPicture.get());
    Form->CancelButton->Click();
  });
  EXPECT_EQ(Frames[0]->Picture.get(), picture);
  EXPECT_EQ(Images->CurrentImage->History->Count(), steps);
  EXPECT_EQ(Form->LayoutGraphic, nullptr);
  Apply([&] {
    ChooseLayout(plNone);
    Form->OKButton->Click();
  });
  for (TFrame* frame : Frames) EXPECT_EQ(frame->PaperPicture, nullptr);
  // Same size: the picture itself stays.
  EXPECT_EQ(Frames[0]->Picture.get(), picture);
}

TEST_F(PaperApplyTest, EveryLayoutLaysTheFileOverTheNewSize) {
  const auto source = Pattern(6, 4);
  const std::string file = (Dir / "paper.pvx").string();
  WritePicture(file, *source);
  AddFrame(12, 12, {0, 0});
  for (int32_t layout = plCenter; layout <= plTile; ++layout) {
    // No paper of its own, so that the dialog asks for the file.
    Frames[0]->SetPaper(0x808080, nullptr);
    FileAnswer = file;
    Apply([&] {
      ChooseLayout(layout);
      EXPECT_EQ(Form->Layout, layout);
      Form->OKButton->Click();
    });
    const TPixels* paper = Frames[0]->PaperPicture.get();
    ASSERT_NE(paper, nullptr) << layout;
    ASSERT_EQ(paper->Width, 12);
    ASSERT_EQ(paper->Height, 12);
    switch (layout) {
      case plCenter:
        // At its own size in the middle, transparent around it.
        EXPECT_TRUE(*paper->PixelAt(3, 4) == *source->PixelAt(0, 0));
        EXPECT_TRUE(*paper->PixelAt(8, 7) == *source->PixelAt(5, 3));
        EXPECT_EQ(paper->PixelAt(2, 4)->A, 0);
        EXPECT_EQ(paper->PixelAt(3, 8)->A, 0);
        break;
      case plFit:
        // 12 x 8 keeps 6 x 4, in the middle rows.
        EXPECT_EQ(paper->PixelAt(5, 1)->A, 0);
        EXPECT_GT(paper->PixelAt(0, 2)->A, 0);
        EXPECT_GT(paper->PixelAt(11, 9)->A, 0);
        EXPECT_EQ(paper->PixelAt(5, 10)->A, 0);
        break;
      case plResize:
        for (TPoint p : {TPoint{0, 0}, TPoint{11, 11}, TPoint{6, 6}})
          EXPECT_GT(paper->PixelAt(p.X, p.Y)->A, 0);
        break;
      case plTile:
        // Tiles run from the centred one at (3, 4) in every direction.
        EXPECT_TRUE(*paper->PixelAt(0, 0) == *source->PixelAt(3, 0));
        EXPECT_TRUE(*paper->PixelAt(11, 11) == *source->PixelAt(2, 3));
        break;
      default:
        break;
    }
  }
  // Without a file the frames' own paper is laid out again on a new size.
  FileAnswer.clear();
  Apply([&] {
    EXPECT_EQ(Form->Layout, plCenter);
    TypeOver(Form->WidthEdit, "24");
    Form->OKButton->Click();
  });
  ASSERT_NE(Frames[0]->PaperPicture, nullptr);
  EXPECT_EQ(Frames[0]->PaperPicture->Width, 24);
  EXPECT_EQ(Frames[0]->PaperPicture->PixelAt(0, 0)->A, 0);
}

// A style's picture name typed by hand into a configuration may spell the
// file with "\" or in other letters, as the default paper's may: the dialog
// shows the picture and lays it out all the same.
TEST_F(PaperApplyTest, AStyleNamingItsPictureInAnotherSpellingShowsAndLaysItOut) {
  const auto source = Pattern(6, 4);
  const std::string file = (Dir / "paper.pvx").string();
  WritePicture(file, *source);
  std::string backslashed = MakeRelativePath(file);
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  AddFrame(12, 12, {0, 0});
  for (const std::string& spelt : {backslashed, (Dir / "PAPER.PVX").string()}) {
    SCOPED_TRACE(spelt);
    ResetPaperStyles();
    const int32_t row = StorePaperStyle({"Spelt", 12, 12, 0xFFFFFF, uint8_t(plTile), spelt});
    Form->FillStyleList();
    Frames[0]->SetPaper(0x808080, nullptr);
    Apply([&] {
      Focus(Form->StyleLookupComboBox);
      while (Form->StyleLookupComboBox->ItemIndex() < row)
        SendSyntheticKey(Form->StyleLookupComboBox, VK_DOWN, "");
      EXPECT_EQ(Form->LayoutFileName, spelt);
      EXPECT_NE(Form->LayoutButton->Picture, nullptr);
      Form->OKButton->Click();
    });
    const TPixels* paper = Frames[0]->PaperPicture.get();
    ASSERT_NE(paper, nullptr);
    EXPECT_TRUE(*paper->PixelAt(0, 0) == *source->PixelAt(3, 0));
  }
  ResetPaperStyles();
}

TEST_F(PaperApplyTest, TheDefaultsFlagMakesTheFirstFrameTheNewFrameDefault) {
  AddFrame(40, 30, {0, 0});
  AddFrame(10, 10, {0, 0});
  Apply([&] {
    TypeOver(Form->WidthEdit, "50%");
    ClickAt(Form->DefaultCheckBox, {5, 5});
    Form->OKButton->Click();
  });
  EXPECT_EQ(ImageDefaults.Width, 20);
  EXPECT_EQ(ImageDefaults.Height, 30);
  EXPECT_EQ(ImageDefaults.PaperColor, TColor(0x808080));
  EXPECT_EQ(ImageDefaults.PaperLayout, plNone);
  EXPECT_EQ(Frames[1]->Picture->Width, 5);
}

// A failing end of the document list's update reaches the caller after the
// work is done, in place of ending the program.
TEST_F(PaperApplyTest, AFailingEndOfTheUpdateReachesTheCaller) {
  AddFrame(8, 8, {0, 0});
  TFailingEnd failing;
  Images->Changes->AddEndUpdateHandler(TNotifyEvent(&failing, &TFailingEnd::Ended));
  EXPECT_THROW(Apply([&] {
                 TypeOver(Form->WidthEdit, "50%");
                 Form->OKButton->Click();
               }),
               Exception);
  Images->Changes->RemoveEndUpdateHandler(TNotifyEvent(&failing, &TFailingEnd::Ended));
  EXPECT_EQ(Images->Changes->GetUpdateCount(), 0);
  EXPECT_EQ(Frames[0]->Picture->Width, 4);
}

}  // namespace
