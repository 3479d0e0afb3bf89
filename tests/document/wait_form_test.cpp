#include "document/wait_form.h"

#include <gtest/gtest.h>

#include "foundation/error_messages.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/canvas.h"

namespace {

class WaitFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeTextTables();
    Main = new TForm(nullptr);
    Main->SetBounds(0, 0, 300, 200);
    Main->Show();
    Wait = new TWaitForm(nullptr);
  }
  void TearDown() override {
    delete Wait;
    delete Main;
  }
  TForm* Main = nullptr;
  TWaitForm* Wait = nullptr;
};

TEST_F(WaitFormTest, TinyRangesShowNothing) {
  Wait->ExecuteBegin("Working (%)", 0, 1);
  EXPECT_FALSE(Wait->GetActive());
  EXPECT_FALSE(Wait->Visible());
  EXPECT_TRUE(Main->Enabled());
  EXPECT_TRUE(Wait->Progress(1));
  Wait->ExecuteEnd();
  EXPECT_TRUE(Main->Enabled());
}

TEST_F(WaitFormTest, ProgressShowsThePercentage) {
  Wait->ExecuteBegin(txtProgressGenerate, 0, 10);
  EXPECT_TRUE(Wait->GetActive());
  EXPECT_TRUE(Wait->Visible());
  EXPECT_FALSE(Main->Enabled());
  EXPECT_EQ(Wait->Caption(), FormatText(txtProgressGenerate, "0%"));
  EXPECT_TRUE(Wait->Progress(5));
  EXPECT_EQ(Wait->ProgressBar->GetPosition(), 50);
  EXPECT_EQ(Wait->Caption(), FormatText(txtProgressGenerate, "50%"));
  // The same position again changes nothing and lets no queued message run.
  struct TSeen {
    int32_t Count = 0;
    void Message(TMsg& msg, bool&) { Count += msg.message == WM_USER + 77 ? 1 : 0; }
  } seen;
  Application->OnMessage = MakeMethod(&seen, &TSeen::Message);
  // A repaint that fell due while the checks above ran (a slow run under a
  // memory checker) happens here, so the call below is inside the interval.
  EXPECT_TRUE(Wait->Progress(5));
  PostMessage(Main->Handle(), WM_USER + 77, 0, 0);
  EXPECT_TRUE(Wait->Progress(5));
  EXPECT_EQ(seen.Count, 0);
  EXPECT_EQ(Wait->ProgressBar->GetPosition(), 50);
  EXPECT_EQ(Wait->Caption(), FormatText(txtProgressGenerate, "50%"));
  Application->ProcessMessages();
  EXPECT_EQ(seen.Count, 1);  // it was queued all along
  Application->OnMessage = {};
  EXPECT_FALSE(Wait->TextLabel->Caption().empty());
  EXPECT_FALSE(Wait->CancelButton->Caption().empty());
  Wait->ExecuteEnd();
  EXPECT_FALSE(Wait->Visible());
  EXPECT_TRUE(Main->Enabled());
}

// The label sits left of the bar: its whole text shows in the room before
// the bar, none of it cut off by its own edge or covered by the bar.
TEST_F(WaitFormTest, TheLabelTextFitsBeforeTheBar) {
  TCanvas canvas;
  canvas.Font.Assign(Wait->TextLabel->Font());
  const TSize text = canvas.TextExtent(Wait->TextLabel->Caption());
  ASSERT_GT(text.cx, 0);
  EXPECT_LE(text.cx, Wait->TextLabel->Width()) << "\"" << Wait->TextLabel->Caption() << "\"";
  EXPECT_LE(Wait->TextLabel->Left() + Wait->TextLabel->Width(), Wait->ProgressBar->Left());
}

TEST_F(WaitFormTest, CancelAndTheCloseBoxOnlyCancel) {
  Wait->ExecuteBegin("Working (%)", 0, 100);
  Wait->CancelButton->Click();
  EXPECT_TRUE(Wait->Visible());
  EXPECT_FALSE(Wait->Progress(1));
  Wait->ExecuteEnd();

  Wait->ExecuteBegin("Working (%)", 10, 20);
  EXPECT_TRUE(Wait->Progress(11));
  Wait->Close();
  EXPECT_TRUE(Wait->Visible());
  EXPECT_FALSE(Wait->Progress(12));
  Wait->ExecuteEnd();
  EXPECT_FALSE(Wait->Visible());
}

TEST_F(WaitFormTest, ANestedBeginRaisesAndLeavesTheRunningOperationAlone) {
  Wait->ExecuteBegin("Outer (%)", 0, 10);
  EXPECT_TRUE(Wait->Progress(3));
  for (int32_t max : {1, 100}) {
    try {
      Wait->ExecuteBegin("Inner (%)", 0, max);
      FAIL() << max;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Error: TWaitForm.ExecuteBegin");
    }
  }
  EXPECT_TRUE(Wait->GetActive());
  EXPECT_EQ(Wait->Caption(), FormatText("Outer (%)", "30%"));
  EXPECT_FALSE(Main->Enabled());
  Wait->CancelButton->Click();
  EXPECT_FALSE(Wait->Progress(4));  // the outer operation still has its Cancel
  Wait->ExecuteEnd();
  EXPECT_FALSE(Wait->GetActive());
  EXPECT_FALSE(Wait->Visible());
  EXPECT_TRUE(Main->Enabled());
}

}  // namespace
