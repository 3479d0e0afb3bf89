// Thumbnail browsers: the cell grid, rendering one thumbnail per tick of the
// ticker (stepped by hand here), the selection as items go and by keys.
#include "widgets/browser.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/timers.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"

namespace {

class TCountingItem : public TBrowserItem {
 public:
  TCountingItem(TBrowser* browser, std::vector<TCountingItem*>* log) : TBrowserItem(browser), Log(log) {}
  std::vector<TCountingItem*>* Log;
  void RenderThumbnail() override {
    Log->push_back(this);
    Thumbnail->SetSize(10, 10);
    Thumbnail->Fill(MakeRGBA(200, 0, 0, 255));
  }
  std::string GetHint() override { return "Item|The long hint"; }
};

class BrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    // A ticker whose thread never ticks: the test steps it.
    SavedEvery = Every;
    Every = new TEvery(3600 * 1000);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 400, 300);
    Form->Show();
  }
  void TearDown() override {
    Form.reset();
    delete Every;
    Every = SavedEvery;
  }
  TBrowser* MakeBrowser(int32_t width, int32_t height, int32_t items) {
    auto* browser = new TBrowser(Form.get());
    browser->SetBounds(0, 0, width, height);
    browser->SetParent(Form.get());
    browser->SetVisible(true);
    browser->BeginUpdate();
    for (int32_t i = 0; i < items; ++i) Made.push_back(new TCountingItem(browser, &Rendered));
    browser->EndUpdate();
    Application->ProcessMessages();
    return browser;
  }
  static TPoint At(const TBrowser* b, int32_t i) {
    return {b->Items[static_cast<size_t>(i)]->Cell.Left, b->Items[static_cast<size_t>(i)]->Cell.Top};
  }

  TEvery* SavedEvery = nullptr;
  std::unique_ptr<TForm> Form;
  std::vector<TCountingItem*> Made;
  std::vector<TCountingItem*> Rendered;
};

TEST_F(BrowserTest, CellsFillRowsAndMakeRoomForTheBar) {
  struct TCase {
    int32_t Width, Height, Items;
    TPoint Third;  // where the third cell goes
    int32_t ContentHeight;
  };
  const TCase cases[] = {
      {200, 300, 3, {0, 52}, 104},    // A = 132: the cell after x = 68 would start at 136
      {204, 300, 3, {136, 0}, 52},    // A = 136: three fit
      {220, 100, 12, {136, 0}, 208},  // the rows need the bar: A = 152 - 16 still takes three
      {210, 100, 12, {0, 52}, 312},   // A = 142 - 16 = 126: two per row
  };
  for (const TCase& c : cases) {
    TBrowser* b = MakeBrowser(c.Width, c.Height, c.Items);
    EXPECT_EQ(At(b, 2).X, c.Third.X) << c.Width;
    EXPECT_EQ(At(b, 2).Y, c.Third.Y) << c.Width;
    EXPECT_EQ(b->Items[0]->Cell, (TRect{0, 0, 68, 52}));
    EXPECT_EQ(b->ContentHeight, c.ContentHeight) << c.Width;
    delete b;
  }
}

TEST_F(BrowserTest, RendersOneThumbnailPerTickVisibleCellsFirstThenNearest) {
  // Three per row, rows 52 high, a 100-pixel view: rows 0 and 1 show.
  TBrowser* b = MakeBrowser(220, 100, 15);
  b->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(Rendered.empty());  // nothing without a tick
  ASSERT_TRUE(b->Rendering);
  for (int32_t step = 0; step < 6; ++step) Every->Tick(nullptr);
  ASSERT_EQ(Rendered.size(), 6u);
  for (TCountingItem* item : Rendered) EXPECT_LT(item->Cell.Top, 100);
  // Then the rows below, nearest first.
  for (int32_t step = 0; step < 9; ++step) Every->Tick(nullptr);
  ASSERT_EQ(Rendered.size(), 15u);
  for (size_t i = 7; i < Rendered.size(); ++i) EXPECT_GE(Rendered[i]->Cell.Top, Rendered[i - 1]->Cell.Top);
  EXPECT_FALSE(b->Rendering);
  EXPECT_EQ(Every->HandlerCount(), 0);
  // Painting the rendered thumbnails renders nothing more.
  TPixels pixels(220, 100);
  b->PaintClient(&pixels);
  EXPECT_EQ(Rendered.size(), 15u);
  EXPECT_EQ(pixels.GetPixel(34 - 5, 26 - 5), (TBGRA{0, 0, 200, 255}));
  // New cell sizes render every thumbnail again, on the ticker.
  b->SetCellSize(32, 32, 2);
  EXPECT_EQ(Rendered.size(), 15u);
  EXPECT_TRUE(b->Rendering);
}

TEST_F(BrowserTest, RemovingItemsKeepsTheSelectionInRange) {
  TBrowser* b = MakeBrowser(220, 300, 4);
  b->SetItemIndex(2);
  EXPECT_EQ(Application->Hint(), "The long hint");
  delete Made[0];  // before the selected one: it stays selected
  EXPECT_EQ(b->ItemIndex, 1);
  EXPECT_EQ(b->Items[1], Made[2]);
  b->SetItemIndex(2);  // the last one
  delete Made[3];
  EXPECT_EQ(b->ItemIndex, 1);  // the new last one
  TPixels pixels(220, 300);
  b->PaintClient(&pixels);  // paints with the index in range
  delete Made[2];
  delete Made[1];
  EXPECT_EQ(b->Count(), 0);
  EXPECT_EQ(b->ItemIndex, -1);
  b->PaintClient(&pixels);
  uint16_t key = VK_DOWN;
  b->Perform(WM_KEYDOWN, key, 0);
  EXPECT_EQ(b->ItemIndex, -1);
}

// A browser in a popup that is not open (a chooser selecting the current
// file at start-up) leaves the status line alone.
TEST_F(BrowserTest, OnlyABrowserOnTheScreenPutsItsSelectionInTheStatusLine) {
  TBrowser* b = MakeBrowser(220, 300, 2);
  Application->SetHint("");
  b->SetVisible(false);
  b->SetItemIndex(1);
  EXPECT_EQ(Application->Hint(), "");
  b->SetVisible(true);
  b->SetItemIndex(0);
  EXPECT_EQ(Application->Hint(), "The long hint");
}

TEST_F(BrowserTest, KeysMoveBetweenCells) {
  // Three per row: 0 1 2 / 3 4 5 / 6 7.
  TBrowser* b = MakeBrowser(220, 300, 8);
  struct TCase {
    int32_t From;
    uint16_t Key;
    int32_t To;
  };
  const TCase cases[] = {
      {-1, VK_DOWN, 0}, {0, VK_DOWN, 3}, {4, VK_UP, 1},   {1, VK_UP, 1},   {5, VK_DOWN, 7},  {7, VK_RIGHT, 7},
      {3, VK_LEFT, 2},  {4, VK_END, 7},  {4, VK_HOME, 0}, {0, VK_NEXT, 6}, {7, VK_PRIOR, 1},
  };
  for (const TCase& c : cases) {
    b->SetItemIndex(c.From);
    b->Perform(WM_KEYDOWN, c.Key, 0);
    EXPECT_EQ(b->ItemIndex, c.To) << c.From << " key " << c.Key;
  }
  EXPECT_EQ(b->Perform(CM_WANTSPECIALKEY, VK_UP, 0), LRESULT(1));
  EXPECT_EQ(b->Perform(CM_WANTSPECIALKEY, VK_HOME, 0), LRESULT(0));
}

struct TBrowserEvents {
  int Activated = 0, UserSelected = 0;
  void Activate(TObject*) { ++Activated; }
  void Select(TObject*) { ++UserSelected; }
};

TEST_F(BrowserTest, APressSelectsAndActivatesAndTheWheelScrollsWithinTheContent) {
  TBrowser* b = MakeBrowser(220, 100, 15);  // five rows of 52: content 260 high
  TBrowserEvents events;
  b->OnItemActivate = TNotifyEvent(&events, &TBrowserEvents::Activate);
  b->OnUserSelect = TNotifyEvent(&events, &TBrowserEvents::Select);
  SendSyntheticMouse(b, smDown, {80, 60}, mbLeft);  // row 1, column 1
  SendSyntheticMouse(b, smUp, {80, 60}, mbLeft);
  EXPECT_EQ(b->ItemIndex, 4);
  EXPECT_EQ(events.Activated, 1);
  EXPECT_EQ(events.UserSelected, 1);
  for (int i = 0; i < 10; ++i) b->Perform(WM_MOUSEWHEEL, WPARAM(uint32_t(-120) << 16), 0);
  EXPECT_EQ(b->Origin.Y, 100 - 260);  // down to the end and no further
  EXPECT_EQ(b->ItemAt(80, 60), 4 + 3 * 3);
  b->SetItemIndex(0);  // scrolled back into view
  EXPECT_EQ(b->Origin.Y, 0);
}

}  // namespace
