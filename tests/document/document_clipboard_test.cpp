#include "document/document_clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clipboard_fixture.h"
#include "foundation/clipboard.h"
#include "platform/clipboard_bridge.h"
#include "platform/forms.h"
#include "raster/dib.h"

using namespace document_test;

namespace {

class DocumentClipboardTest : public ClipboardDocumentTest {
 public:
  static TSaveOptions Selection(const TImagesSelection& s) {
    TSaveOptions o;
    InitSaveOptions(o);
    static_cast<TImagesSelection&>(o) = s;
    o.IsZip = false;
    return o;
  }
};

TEST_F(DocumentClipboardTest, FormatsFollowTheSelection) {
  EXPECT_NE(ImagesClipboardFormat, 0u);
  struct Case {
    TImagesSelection Sel;
    TClipboardFormat* Format;
  };
  const Case cases[] = {
      {TImagesSelection{0, 1, true, 0, 0, true, 0, 0}, &ImagesClipboardFormat},
      {TImagesSelection{0, 1, false, 1, 2, true, 0, 0}, &ImageClipboardFormat},
      {TImagesSelection{0, 1, false, 0, 1, false, 1, 2}, &PhaseClipboardFormat},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    EXPECT_EQ(WriteDocumentClipboardData(*List, Selection(c.Sel), s), *c.Format);
    s.SetPosition(0);
    std::unique_ptr<TObject> read(ReadDocumentClipboardData(*c.Format, s));
    int32_t frames = 0;
    if (auto* l = dynamic_cast<TImages*>(read.get()))
      frames = l->CountSelectedFrames(TImagesSelection{0, l->GetImageCount(), true, 0, 0, true, 0, 0});
    if (auto* i = dynamic_cast<TImage*>(read.get()))
      for (const auto& p : i->Phases) frames += p->GetFrameCount();
    if (auto* p = dynamic_cast<TPhase*>(read.get())) frames = p->GetFrameCount();
    EXPECT_EQ(frames, List->CountSelectedFrames(c.Sel));
  }
  // Damaged data raises the reader's error.
  TMemoryStream bad;
  bad.WriteBuffer("QVF06\xff\xff\xff\x7f", 9);
  bad.SetPosition(0);
  EXPECT_THROW(delete ReadDocumentClipboardData(ImagesClipboardFormat, bad), Exception);
}

TEST_F(DocumentClipboardTest, CopyAndPasteThroughTheClipboard) {
  if (!ClipboardAvailable()) GTEST_SKIP() << "no clipboard";
  // One frame: the frames format and a 24-bit DIB flattened over the paper colour.
  Frame(0, 1)->Picture->Clear();
  List->CopyToClipboard(Selection(TImagesSelection{0, 1, false, 0, 1, false, 1, 1}));
  Clipboard->Open();
  EXPECT_TRUE(Clipboard->HasFormat(PhaseClipboardFormat));
  EXPECT_TRUE(Clipboard->HasFormat(CF_DIB));
  TDIB dib;
  {
    TClipboardStream dibData;  // readable while the clipboard is open
    dibData.LoadFromClipboard(CF_DIB);
    dibData.SetPosition(0);
    dib.LoadFromClipboardFormat(CF_DIB, dibData);
  }
  Clipboard->Close();
  EXPECT_EQ(dib.BitCount, 24);
  const uint8_t* px = dib.ScanLine0();
  const TColor paper = Frame(0, 1)->PaperColor;
  EXPECT_EQ(px[0], (paper >> 16) & 0xFF);  // blue
  EXPECT_EQ(px[2], paper & 0xFF);          // red

  // Pasting a copied phase range as frames inserts all their frames in order, as one undo step.
  List->CopyToClipboard(Selection(TImagesSelection{0, 1, false, 1, 2, true, 0, 0}));
  const std::vector<TFrame*> before = BorrowedSlots(Phase(0)->Frames);
  TLoadOptions at;
  at.FrameIndex = 1;
  List->PasteAsFrames(at);
  ASSERT_EQ(Phase(0)->GetFrameCount(), 6);
  EXPECT_EQ(Frame(0, 1)->HotSpot, Frame(1, 0)->HotSpot);
  EXPECT_EQ(Frame(0, 3)->HotSpot, Frame(2, 0)->HotSpot);
  History()->Undo();
  EXPECT_EQ(BorrowedSlots(Phase(0)->Frames), before);

  // Pasting into a frame a whole document takes its first frame; the delay stays.
  List->CopyToClipboard(Selection(TImagesSelection{0, 1, true, 0, 0, true, 0, 0}));
  const double delay = Frame(2, 0)->Delay;
  List->PasteIntoFrame(TLoadOptions{0, 2, 0, false});
  EXPECT_EQ(Frame(2, 0)->HotSpot, Frame(0, 0)->HotSpot);
  EXPECT_EQ(Frame(2, 0)->Picture->Width, Frame(0, 0)->Picture->Width);
  EXPECT_EQ(double(Frame(2, 0)->Delay), delay);

  // As documents: a copy of the document inserted after it.
  List->PasteAsImages(TLoadOptions{1, 0, 0, false});
  ASSERT_EQ(List->GetImageCount(), 2);
  EXPECT_EQ(List->GetImage(1)->GetPhaseCount(), 3);
  EXPECT_NE(List->GetImage(1)->History, nullptr);

  // A plain DIB from another program pastes as one frame, white paper, hot spot at the centre.
  Clipboard->Open();
  Clipboard->Clear();
  TClipboardStream out;
  TClipboardFormat format = CF_DIB;
  dib.SaveToClipboardFormat(format, out);
  out.SaveToClipboard(format);
  Clipboard->Close();
  List->PasteAsImages(TLoadOptions{0, 0, 0, false});
  ASSERT_EQ(List->GetImageCount(), 3);
  TFrame* f = List->GetImage(0)->GetPhase(0)->GetFrame(0);
  EXPECT_EQ(f->PaperColor, 0xFFFFFF);
  EXPECT_EQ(f->HotSpot, (TPoint{dib.Width / 2, dib.Height / 2}));
}

}  // namespace
