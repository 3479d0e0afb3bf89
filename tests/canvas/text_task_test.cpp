// The text tool: text committed in both rendering modes and every alignment
// (stored pictures), the box kept at its alignment edge, the height handles,
// the Ctrl-copy, the placeholder step that closes the box, and Esc, which
// closes it without writing.
#include "canvas/text_task.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/document_container.h"
#include "canvas/free_hand_tasks.h"
#include "paint_test_fixture.h"
#include "platform/dialogs.h"
#include "tests/support/stored_pictures.h"
#include "tests/support/test_folders.h"

using namespace paint_test;
using test_support::PictureBytes;

namespace {

// Lays a filled area over the canvas, or erases under it with negative pressure.
class TAreaPainter : public TTestPainter {
 public:
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool, bool,
                 TRect& outRect) override {
    outRect = IntersectRects(rect, Canvas->Bounds);
    if (IsEmptyRect(outRect)) return;
    if (pressure > 0)
      Canvas->DrawOver(rect.Left, rect.Top, area);
    else
      Canvas->EraseFrom(rect.Left, rect.Top, area);
  }
};

class TextTaskTest : public ToolTest {
 protected:
  static constexpr int32_t W = 64, H = 40;
  void SetUp() override {
    ToolTest::SetUp();
    AreaPainter = new TAreaPainter();
    Editor->SetPainter(AreaPainter);
    Frame->Picture->SetSize(W, H);
    Frame->Picture->Fill(MakeRGBA(255, 255, 255, 255));
    Area->SetZoom(100, false, false);
    TTextAttr attr = Editor->TextAttr;
    attr.Height = -12;
    Editor->SetTextAttr(attr);
    Other = Select<TFreeHandCurveTask>("Curve");
    Area->LastDrawingTask = Other;
    Tool = Select<TTextTask>("Text");
  }
  void SetAlignment(TTextAlign a) {
    TTextAttr attr = Editor->TextAttr;
    attr.Alignment = a;
    Editor->SetTextAttr(attr);
  }
  // The white picture the tests start from.
  static std::unique_ptr<TPixels> Original() {
    auto p = std::make_unique<TPixels>(W, H);
    p->Fill(MakeRGBA(255, 255, 255, 255));
    return p;
  }
  // The character height in pixels, as the height handles start from it.
  int32_t CellHeight() const {
    const int32_t h = Tool->TextInfo.Ascent + Tool->TextInfo.Descent;
    return IsEightTimes(Editor->IsAntiAliasing ? trAntiAliased : trMonochrome, Tool->TextInfo) ? h / 8 : h;
  }

  void TearDown() override {
    if (Area) Area->SetTask(nullptr);
    Editor->SetPainter(Painter);
    delete AreaPainter;
    ToolTest::TearDown();
  }

  TAreaPainter* AreaPainter = nullptr;
  TTextTask* Tool = nullptr;
  TFreeHandCurveTask* Other = nullptr;
};

TEST_F(TextTaskTest, CommittedTextMatchesTheStoredPictures) {
  struct TCase {
    const char* Name;
    bool AntiAliased;
    TTextAlign Align;
  };
  const TCase cases[] = {{"aa_left", true, taLeft},      {"aa_middle", true, taMiddle},
                         {"aa_right", true, taRight},    {"aa_justify", true, taJustify},
                         {"mono_left", false, taLeft},   {"mono_middle", false, taMiddle},
                         {"mono_right", false, taRight}, {"mono_justify", false, taJustify}};
  Area->SetTask(Other);
  for (const TCase& c : cases) {
    Frame->Picture->Fill(MakeRGBA(255, 255, 255, 255));
    Area->Pixels->CopyFrom(0, 0, Frame->Picture.get());
    Editor->SetIsAntiAliasing(c.AntiAliased);
    SetAlignment(c.Align);
    Tool->AnchorImageWidth = 0;  // placed afresh in the middle of the view
    Area->SetTask(Tool);
    Tool->SetText("Wide line\r\nab c");
    Tool->KeyCommand(0, 0, true, false);  // Enter writes the text and keeps the box
    Tool->Close(false);
    ASSERT_EQ(Area->Task, Other);
    EXPECT_NE(PictureBytes(*Frame->Picture), PictureBytes(*Original())) << c.Name << " wrote nothing";
    test_support::ExpectStoredPicture(
        *Frame->Picture, std::string(TestSourceDir()) + "/tests/canvas/data/text/" + c.Name + ".raw", c.Name);
  }
}

TEST_F(TextTaskTest, BoxKeepsItsAlignmentEdge) {
  for (TTextAlign a : {taLeft, taMiddle, taRight}) {
    SetAlignment(a);
    Tool->SetText("ab");
    const TRect before = Tool->Anchor;
    Tool->SetText("abcd");
    const TRect after = Tool->Anchor;
    EXPECT_GT(after.Right - after.Left, before.Right - before.Left);
    if (a == taLeft) {
      EXPECT_EQ(after.Left, before.Left);
    } else if (a == taRight) {
      EXPECT_EQ(after.Right, before.Right);
    } else {
      EXPECT_EQ((after.Left + after.Right - 1) / 2, (before.Left + before.Right - 1) / 2);
    }
  }
}

TEST_F(TextTaskTest, BottomHandleGrowsTheCellHeightPerLine) {
  Tool->SetText("one\r\ntwo\r\nthree");
  ASSERT_EQ(Tool->TextInfo.LineCount, 3);
  const int32_t start = CellHeight();
  const TRect r = Area->ImageToClientRect(Tool->Box);
  const TPoint handle{(r.Left + r.Right - 1) / 2, r.Bottom + 1};
  SendSyntheticMouse(Area, smDown, handle, mbLeft);
  SendSyntheticMouse(Area, smMove, TPoint{handle.X, handle.Y + 30}, mbLeft);
  SendSyntheticMouse(Area, smUp, TPoint{handle.X, handle.Y + 30}, mbLeft);
  EXPECT_EQ(Editor->TextAttr.Height, start + 10);
}

TEST_F(TextTaskTest, CtrlDragWritesACopyAndMovesOn) {
  Tool->SetText("Hi");
  const TRect box = Tool->Box;
  const TRect clientBox = Area->ImageToClientRect(box);
  const TPoint inside{clientBox.Left, clientBox.Top};
  const TPoint p{inside.X + 3, inside.Y + 3};
  SendSyntheticMouse(Area, smDown, p, mbLeft);
  Tool->MouseMove({ssLeft, ssCtrl}, p.X, p.Y);  // the first move with Ctrl held writes a copy here
  SendSyntheticMouse(Area, smMove, TPoint{p.X + 20, p.Y + 5}, mbLeft);
  SendSyntheticMouse(Area, smUp, TPoint{p.X + 20, p.Y + 5}, mbLeft);
  EXPECT_EQ(Tool->Box, OffsetRectXY(box, 20, 5));
  bool written = false;
  for (int32_t y = box.Top; y < box.Bottom; ++y)
    for (int32_t x = box.Left; x < box.Right; ++x)
      written |= !SamePixel(Frame->Picture.get(), Original().get(), x, y);
  EXPECT_TRUE(written) << "the copy stays where the box was";
  EXPECT_TRUE(Tool->IsShown);
}

TEST_F(TextTaskTest, UndoClosesTheBoxAndLeavingWritesTheText) {
  Tool->SetText("Hi");
  ASSERT_NE(dynamic_cast<TTextTaskUndo*>(History->Items(History->Current())), nullptr);
  History->Undo();
  EXPECT_EQ(Area->Task, Other);
  EXPECT_EQ(PictureBytes(*Frame->Picture), PictureBytes(*Original())) << "closing by undo writes nothing";

  Area->SetTask(Tool);
  const int32_t count = History->Count();
  Area->SetTask(Other);
  EXPECT_NE(PictureBytes(*Frame->Picture), PictureBytes(*Original())) << "leaving the tool writes the text";
  EXPECT_EQ(History->Count(), count) << "the placeholder gave way to the painting step";
}

TEST_F(TextTaskTest, EscClosesTheBoxWithoutWritingAndKeepsTheText) {
  Tool->SetText("Hi");
  Area->SetFocus();  // the first Esc from the text edit gives the area the keyboard
  Application->ProcessMessages();
  ASSERT_TRUE(Area->Focused());
  EXPECT_TRUE(Tool->KeyCommand(0, 0, false, true));
  EXPECT_EQ(Area->Task, Other);
  EXPECT_EQ(PictureBytes(*Frame->Picture), PictureBytes(*Original())) << "Esc wrote the text";
  Area->SetTask(Tool);
  EXPECT_EQ(Tool->Text, "Hi") << "the text comes back with the tool";
  EXPECT_TRUE(Tool->IsShown);
}

// Typed text not yet written is a change to ask about before closing; a
// cancelled close leaves the box open over the picture as it was. An empty
// box is no change.
TEST_F(TextTaskTest, ClosingAsksAboutTypedTextAndCancelKeepsTheBox) {
  InitializeDocumentContainer();
  Images->CurrentImage->SetFileName("typed.pvx", 0, false);
  Images->CurrentImage->IsModified = false;
  Area->SetTask(Tool);  // the new name, a change of the documents, closed the box
  int32_t asked = 0;
  SetMessageDlgResponder([&](const TMessageDlgRequest&) {
    ++asked;
    return mrCancel;
  });
  for (const char* text : {"", "  ", "Hi"}) {
    SCOPED_TRACE(std::string("text \"") + text + "\"");
    Tool->SetText(text);
    ASSERT_TRUE(Tool->IsShown);
    asked = 0;
    const bool closed = CloseImages(false);
    const bool typed = *text == 'H';
    EXPECT_EQ(asked, typed ? 1 : 0);
    EXPECT_EQ(closed, !typed);
    if (closed) {
      Images->NewImage(0, true, true, nfBlank);
      Frame = Images->CurrentFrame;
      Frame->Setup(Original().get(), Frame->PaperColor, TPoint{0, 0}, nullptr);
      Images->CurrentImage->SetFileName("typed.pvx", 0, false);
      Images->CurrentImage->IsModified = false;
      Area->SetTask(Tool);
      continue;
    }
    EXPECT_EQ(Area->Task, Tool);
    EXPECT_TRUE(Tool->IsShown);
    EXPECT_EQ(Tool->Text, "Hi");
    EXPECT_FALSE(Images->CurrentImage->IsModified);
    EXPECT_EQ(PictureBytes(*Frame->Picture), PictureBytes(*Original()))
        << "the cancelled close wrote the text";
  }
  SetMessageDlgResponder({});
  FinalizeDocumentContainer();
}

}  // namespace
