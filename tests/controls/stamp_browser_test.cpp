// The stamp browser over generated stamp folders with the ticker stepped by
// hand: visible thumbnails come first, one per tick; folders keep their
// positions; a press past the drag distance starts one drag; the scroll
// range reaches the last row; category "Dir" values outside the stamps
// folder give all stamps; the hint follows a scroll under a still pointer;
// the size box leaves typed text alone.
#include "controls/stamp_browser.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "brush_fixture.h"
#include "canvas/stamp_task.h"
#include "controls/stamp_boxes.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/formats/jpeg_encoder.h"
#include "document/frames.h"
#include "document/image_defaults.h"
#include "foundation/settings_data.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/timers.h"
#include "platform/drag_metrics.h"
#include "platform/hint_tracker.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "tests/support/rectangle_metafile.h"
#include "tests/support/test_folders.h"

using namespace brush_test;

namespace {

using test_support::RectangleMetafile;

struct TDrags {
  int32_t Count = 0;
  TMouseButton Button = mbLeft;
  TPoint Point;
  int32_t Activations = 0;
  void Drag(TObject*, TMouseButton button, int32_t x, int32_t y) {
    ++Count;
    Button = button;
    Point = {x, y};
  }
  void Activate(TObject*) { ++Activations; }
};

class StampBrowserTest : public BrushControlsTest {
 protected:
  void SetUp() override {
    BrushControlsTest::SetUp();
    InitializeTimers();
    StampsFolder = Folder("stamps");
    UserStampsFolder = Folder("mystamps");
    InitializeStampBoxes();
  }
  void TearDown() override {
    Form.reset();
    FinalizeStampBoxes();
    BrushControlsTest::TearDown();
  }
  TStampBrowser* Make(int32_t width, int32_t height) {
    auto* b = Put(new TStampBrowser(Form.get()), 220, 0, width, height);
    b->HandleNeeded();
    return b;
  }
  int32_t Loaded(TStampBrowser* b) const {
    int32_t n = 0;
    for (int32_t i = 0; i < b->Count(); ++i) n += b->GetItem(i)->IsLoaded ? 1 : 0;
    return n;
  }
  // Ticks until every thumbnail is in, each tick after the worker is done.
  static void RenderAll(TStampBrowser* b) {
    for (int32_t tick = 0; tick < 10000 && b->IsRendering; ++tick) {
      b->WaitForRendering();
      Every->Tick(nullptr);
    }
  }
};

// The stamps the program ships, all in category folders, show under all
// stamps after the user's own, and each category shows its own; the stamps
// folder is named as the program names it (its folder text ends in a
// backslash), and every thumbnail reads.
TEST_F(StampBrowserTest, TheShippedStampsShowBesideTheUsersOwn) {
  StampsFolder = std::string(TestBinaryDir()) + "/" + txtStampsFolder;
  WritePicture(UserStampsFolder + "mine.bmp", 50, 40, {0, 0, 200, 255});
  TStampBrowser* b = Make(16 + 4 + 3 * 132, 4 + 400);
  auto* category = Put(new TStampCategory(Form.get()), 220, 420, 120, 24);
  category->HandleNeeded();
  EXPECT_EQ(category->Items(), (std::vector<std::string>{"", "Animals", "Nature", "Shapes"}));
  ASSERT_EQ(b->Count(), 1 + 12);
  EXPECT_EQ(b->GetItem(0)->FileName, UserStampsFolder + "mine.bmp");
  EXPECT_EQ(b->GetItem(1)->FileName, std::string(TestBinaryDir()) + "/Stamps/Animals/Bird.png");
  RenderAll(b);
  for (int32_t i = 0; i < b->Count(); ++i) {
    SCOPED_TRACE(b->GetItem(i)->FileName);
    ASSERT_TRUE(b->GetItem(i)->IsLoaded);
    EXPECT_FALSE(b->GetItem(i)->Thumbnail->GetEmpty());
  }
  category->SetItemIndex(2);
  category->Changed();
  EXPECT_EQ(b->Folder, StampsFolder + "Nature/");
  EXPECT_EQ(b->GetItem(0)->FileName, std::string(TestBinaryDir()) + "/Stamps/Nature/Cloud.png");
  EXPECT_EQ(b->Count(), 4);
}

// The thumbnails of large pictures are made away from the interface: no
// tick takes long, whatever the files hold, and each thumbnail comes out
// right (a JPEG decoded at reduced size keeps its scale to the full picture).
TEST_F(StampBrowserTest, LargeStampsNeverStallATick) {
  TPixels photo(4000, 3000);
  for (int32_t y = 0; y < photo.Height; ++y)
    for (int32_t x = 0; x < photo.Width; ++x)
      *photo.PixelAt(x, y) = TBGRA{uint8_t(x * 7 ^ y * 3), uint8_t(y / 12), 120, 255};
  for (int32_t i = 0; i < 2; ++i) {
    TFileStream stream(StampsFolder + "photo" + std::to_string(i) + ".jpg", fmCreate);
    WriteJPEG(photo, 90, stream);
  }
  WritePicture(StampsFolder + "wide.bmp", 2400, 1200, {10, 200, 30, 255});
  TStampBrowser* b = Make(16 + 4 + 3 * 132, 4 + 200);
  ASSERT_EQ(b->Count(), 3);
  double longest = 0;
  for (int32_t tick = 0; tick < 100000 && b->IsRendering; ++tick) {
    const auto start = std::chrono::steady_clock::now();
    Every->Tick(nullptr);
    longest = std::max(
        longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(b->IsRendering);
  EXPECT_LT(longest, 50.0);
  for (int32_t i = 0; i < 2; ++i) {
    TStampBrowserItem* item = b->GetItem(i);
    EXPECT_EQ(item->Thumbnail->Width, 128);
    EXPECT_EQ(item->Thumbnail->Height, 96);
    EXPECT_DOUBLE_EQ(item->Scale, 128.0 / 4000);
  }
  TStampBrowserItem* wide = b->GetItem(2);
  EXPECT_EQ(wide->Thumbnail->Width, 128);
  EXPECT_EQ(wide->Thumbnail->Height, 64);
  EXPECT_EQ(PixelToRGBA(wide->Thumbnail->GetPixel(64, 32)), (TRGBA{10, 200, 30, 255}));
}

TEST_F(StampBrowserTest, FiveHundredStampsLoadVisibleFirstOnePerTick) {
  for (int32_t i = 0; i < 500; ++i)
    WritePicture(StampsFolder + "s" + std::to_string(i) + ".bmp", 40 + i % 7, 30, {uint8_t(i), 80, 160, 255});
  WriteText(StampsFolder + "vector.wmf", RectangleMetafile());
  WriteText(StampsFolder + "broken.bmp", "not a picture");
  WriteText(StampsFolder + "notes.txt", "not listed");
  fs::create_directories(Root / "stamps" / "sub");
  WritePicture(UserStampsFolder + "mine.bmp", 300, 150, {0, 0, 0, 255});
  WritePicture(UserStampsFolder + ".hidden.bmp", 8, 8, {0, 0, 0, 255});

  TStampBrowser* b = Make(16 + 4 + 3 * 132, 4 + 250);
  ASSERT_EQ(b->Count(), 503);
  EXPECT_EQ(b->GetItem(0)->FileName, UserStampsFolder + "mine.bmp");  // the user's first
  EXPECT_EQ(b->GetItem(2)->FileName, StampsFolder + "s0.bmp");        // number-aware order
  EXPECT_EQ(b->GetItem(3)->FileName, StampsFolder + "s1.bmp");
  EXPECT_EQ(b->GetItem(4)->FileName, StampsFolder + "s2.bmp");
  EXPECT_EQ(b->GetItem(12)->FileName, StampsFolder + "s10.bmp");
  EXPECT_EQ(b->GetItem(1)->CellRect, (TRect{132, 0, 264, 100}));
  EXPECT_EQ(b->GetItem(3)->CellRect, (TRect{0, 100, 132, 200}));
  // The whole content can be scrolled into view.
  EXPECT_EQ(b->VertBar->Range, b->ContentSize.cy);
  EXPECT_EQ(b->ContentSize.cy, 168 * 100);
  ASSERT_TRUE(b->IsRendering);

  // Nine cells show (three rows, the third in part): they come first. The
  // worker makes them one at a time; each tick takes in the one made and
  // hands over the next.
  Every->Tick(nullptr);
  EXPECT_EQ(Loaded(b), 0);
  for (int32_t tick = 1; tick <= 9; ++tick) {
    b->WaitForRendering();
    Every->Tick(nullptr);
    EXPECT_EQ(Loaded(b), tick);
  }
  for (int32_t i = 0; i < 9; ++i) EXPECT_TRUE(b->GetItem(i)->IsLoaded) << i;
  EXPECT_EQ(b->GetItem(0)->Thumbnail->Width, 128);  // 300 x 150 shrunk to the cell
  EXPECT_EQ(b->GetItem(0)->Thumbnail->Height, 64);
  EXPECT_DOUBLE_EQ(b->GetItem(0)->Scale, 128.0 / 300);
  EXPECT_EQ(b->GetItem(2)->Thumbnail->Width, 40);  // small ones keep their size
  EXPECT_EQ(PixelToRGBA(b->GetItem(2)->Thumbnail->GetPixel(20, 15)), (TRGBA{0, 80, 160, 255}));
  // Then by distance below the view.
  b->WaitForRendering();
  Every->Tick(nullptr);
  EXPECT_TRUE(b->GetItem(9)->IsLoaded);
  for (int32_t tick = 0; tick < 1200 && b->IsRendering; ++tick) {
    b->WaitForRendering();
    Every->Tick(nullptr);
  }
  EXPECT_FALSE(b->IsRendering);
  EXPECT_EQ(Loaded(b), 503);

  for (int32_t i = 0; i < b->Count(); ++i) {
    TStampBrowserItem* item = b->GetItem(i);
    if (item->FileName == StampsFolder + "vector.wmf") {
      EXPECT_FALSE(item->Thumbnail->GetEmpty());
    }
    if (item->FileName == StampsFolder + "broken.bmp") {
      EXPECT_TRUE(item->Thumbnail->GetEmpty());  // stays in the grid, empty
      EXPECT_DOUBLE_EQ(item->Scale, 1.0);
    }
  }
  // Scrolling to the end and back restarts with the cells then in view.
  b->ScrollBy(-1000000);
  EXPECT_EQ(b->Origin.Y, b->ClientHeight() - b->ContentSize.cy);
}

TEST_F(StampBrowserTest, FoldersKeepTheirPositionsAndHostileDirsGiveAllStamps) {
  const std::string a = Folder("stamps/Animals"), c = Folder("stamps/cars");
  for (int32_t i = 0; i < 40; ++i) WritePicture(a + std::to_string(i) + ".bmp", 10, 10, {1, 2, 3, 255});
  for (int32_t i = 0; i < 3; ++i) WritePicture(c + std::to_string(i) + ".bmp", 10, 10, {1, 2, 3, 255});
  WritePicture(StampsFolder + "top.bmp", 10, 10, {1, 2, 3, 255});
  Folder("outside");
  WritePicture((Root / "outside" / "secret.bmp").string(), 10, 10, {1, 2, 3, 255});

  TStampBrowser* b = Make(16 + 4 + 132, 4 + 300);
  auto* category = Put(new TStampCategory(Form.get()), 220, 320, 120, 24);
  category->HandleNeeded();
  EXPECT_EQ(category->Items(), (std::vector<std::string>{"", "Animals", "cars"}));
  // All stamps: the one directly in the stamps folder, then every category's.
  ASSERT_EQ(b->Count(), 1 + 40 + 3);
  EXPECT_EQ(b->GetItem(0)->FileName, StampsFolder + "top.bmp");
  EXPECT_EQ(b->GetItem(1)->FileName, a + "0.bmp");
  EXPECT_EQ(b->GetItem(41)->FileName, c + "0.bmp");

  b->SetFolder(a);
  b->Select(30);
  const int32_t y = b->Origin.Y;
  EXPECT_LT(y, 0);
  b->SetFolder(c);
  EXPECT_EQ(b->ItemIndex, 0);
  b->Select(2);
  b->SetFolder(a);
  EXPECT_EQ(b->ItemIndex, 30);
  EXPECT_EQ(b->Origin.Y, y);
  b->SetFolder(c);
  EXPECT_EQ(b->ItemIndex, 2);

  for (const char* dir :
       {"..\\outside", "../outside", "..", "/", "Animals/../../outside", "missing", ".", "cars/"}) {
    b->SetFolder(a);
    TData data;
    data.WriteString("Dir", dir);
    category->Load(&data);
    category->AfterLoad();
    EXPECT_EQ(b->Folder, "") << dir;
    EXPECT_EQ(category->Dir, "") << dir;
    for (int32_t i = 0; i < b->Count(); ++i)
      EXPECT_EQ(b->GetItem(i)->FileName.find("secret"), std::string::npos);
  }
  TData data;
  data.WriteString("Dir", "cars");
  category->Load(&data);
  category->AfterLoad();
  EXPECT_EQ(b->Count(), 3);

  // A moved stamps folder, in other letter case only, changes nothing.
  std::string upper = StampsFolder;
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  SetStampFolder(upper);
  EXPECT_EQ(b->Count(), 3);
  SetStampFolder(c);
  EXPECT_EQ(b->Folder, "");
  EXPECT_EQ(category->Items(), (std::vector<std::string>{""}));
}

TEST_F(StampBrowserTest, APressPastTheDragDistanceStartsOneDrag) {
  for (int32_t i = 0; i < 4; ++i)
    WritePicture(StampsFolder + std::to_string(i) + ".bmp", 10, 10, {1, 2, 3, 255});
  TStampBrowser* b = Make(16 + 4 + 2 * 132, 4 + 200);
  TDrags drags;
  b->OnDrag = TStampDragEvent(&drags, &TDrags::Drag);
  b->OnActivate = TNotifyEvent(&drags, &TDrags::Activate);
  const int32_t d = SystemDragDistance();
  SendSyntheticMouse(b, smDown, {150, 50}, mbRight);
  EXPECT_EQ(b->ItemIndex, 1);
  EXPECT_EQ(drags.Activations, 1);
  SendSyntheticMouse(b, smMove, {150 + d - 1, 50}, mbRight);
  EXPECT_EQ(drags.Count, 0);
  SendSyntheticMouse(b, smMove, {150 + d, 50}, mbRight);
  SendSyntheticMouse(b, smMove, {150 + 3 * d, 60}, mbRight);
  EXPECT_EQ(drags.Count, 1);
  EXPECT_EQ(drags.Button, mbRight);
  EXPECT_EQ(drags.Point, (TPoint{150, 50}));
  SendSyntheticMouse(b, smUp, {150 + 3 * d, 60}, mbRight);
  // Keys move the selection through the grid.
  b->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(b->ItemIndex, 3);
  b->Perform(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(b->ItemIndex, 0);
}

// The hint names the stamp under the pointer, the tip by its name and the
// status line by its file name, also after a scroll (the wheel, the
// keyboard) brings another one under it.
TEST_F(StampBrowserTest, TheHintFollowsTheStampThatScrollsUnderAStillPointer) {
  for (int32_t i = 0; i < 6; ++i)
    WritePicture(StampsFolder + "Stamp " + std::to_string(i) + ".bmp", 10, 10, {1, 2, 3, 255});
  TStampBrowser* b = Make(16 + 4 + 2 * 132, 4 + 200);
  ASSERT_EQ(b->Count(), 6);
  auto hintOf = [&](int32_t i) { return "Stamp " + std::to_string(i) + "|" + b->GetItem(i)->FileName; };
  SendSyntheticMouse(b, smMove, {50, 50}, mbLeft);
  ASSERT_EQ(b->Hint(), hintOf(0));
  b->ScrollBy(-TStampBrowser::CellHeight);
  EXPECT_EQ(b->Hint(), hintOf(2));
  b->Perform(WM_KEYDOWN, VK_HOME, 0);  // selecting the first stamp scrolls back
  EXPECT_EQ(b->Hint(), hintOf(0));
}

// A bar is legal in a file name: the hint still has one tip and one status line.
TEST_F(StampBrowserTest, ABarInTheFileNameStaysInItsPartOfTheHint) {
  WritePicture(StampsFolder + "left|right.bmp", 10, 10, {1, 2, 3, 255});
  TStampBrowser* b = Make(16 + 4 + 2 * 132, 4 + 200);
  ASSERT_EQ(b->Count(), 1);
  SendSyntheticMouse(b, smMove, {50, 50}, mbLeft);
  const std::string hint = b->Hint();
  ASSERT_EQ(std::count(hint.begin(), hint.end(), '|'), 1) << hint;
  const std::string bar = "\u2223";
  EXPECT_EQ(ShortHint(hint), "left" + bar + "right");
  std::string shown = b->GetItem(0)->FileName;
  shown.replace(shown.rfind('|'), 1, bar);
  EXPECT_EQ(hint.substr(hint.find('|') + 1), shown);
}

TEST_F(StampBrowserTest, TheSizeBoxLeavesTypedTextAloneWhileFocused) {
  TStampTask task("Stamp");
  auto* size = Put(new TStampSizeLookupComboBox(Form.get()), 220, 320, 80, 24);
  auto* spacing = Put(new TStampSpacingLookupComboBox(Form.get()), 320, 320, 80, 24);
  size->HandleNeeded();
  spacing->HandleNeeded();
  size->SetStampTask(&task);
  spacing->SetStampTask(&task);
  EXPECT_EQ(size->Text(), "100%");
  EXPECT_EQ(size->ItemCount(), 8);
  size->SetFocus();
  Application->ProcessMessages();
  size->EditPart()->SetText("08");
  EXPECT_EQ(task.Size, 8);
  EXPECT_FALSE(task.IsSizePercent);  // a plain number is pixels
  EXPECT_EQ(size->Text(), "08");     // not rewritten to "8" under the caret
  size->EditPart()->SetText("abc");
  EXPECT_EQ(task.Size, 8);
  spacing->EditPart()->SetText("50%");
  EXPECT_EQ(task.Spacing, 50);
  task.SetSpacing(25, true);
  EXPECT_EQ(spacing->Text(), "25%");
  delete size;
  delete spacing;
}

// The browser's worker against the interface thread doing its own picture
// work meanwhile (run under ThreadSanitizer by make tsan): bitmaps of every
// kind read as textures and nibs read them, documents made, the document
// defaults changed. The worker must share none of it, and every thumbnail
// must come out right.
class StampBrowserThreadedTest : public StampBrowserTest {
 protected:
  // A one-frame document of W x H in Colour saved as Path (its extension
  // chooses the format).
  static void WriteDocument(const std::string& path, int32_t w, int32_t h, TRGBA colour) {
    TImages list(false);
    list.NewImage(0, true, true, nfBlank);
    TFrame* frame = list.CurrentFrame;
    frame->Picture->SetSize(w, h);
    frame->Picture->Fill(colour);
    list.SaveToFile(path, false);
  }
  // What the interface thread does between ticks: read a bitmap as a
  // graphic, make empty DIBs, make a document, change its defaults.
  static void MakePictures(const std::string& bitmap, int32_t round) {
    std::unique_ptr<TGraphic> read(LoadFileAsGraphic(bitmap));
    TDIB empty, sized;
    sized.SetSize(3, 2, 24);
    empty.Assign(&sized);
    TImages list(false);
    list.NewImage(0, true, true, nfBlank);
    ImageDefaults.PaperColor = TColor(0xFFFFFF - round % 2);
  }
};

TEST_F(StampBrowserThreadedTest, BitmapStampsRenderWhileTheInterfaceMakesPictures) {
  constexpr int32_t Bitmaps = 400;
  for (int32_t i = 0; i < Bitmaps; ++i)
    WritePicture(StampsFolder + "s" + std::to_string(i) + ".bmp", 20 + i % 9, 16, {uint8_t(i), 90, 30, 255});
  const TRGBA other{200, 10, 60, 255};
  for (const char* name : {"doc.pvx", "anim.gif", "photo.png", "icon.ico", "flat.tga"})
    WriteDocument(StampsFolder + name, 24, 20, other);
  WritePicture(StampsFolder + "stored.dib", 24, 20, other);
  {
    TPixels photo(24, 20);
    photo.Fill(other);
    TFileStream stream(StampsFolder + "photo.jpg", fmCreate);
    WriteJPEG(photo, 90, stream);
  }
  WriteText(StampsFolder + "vector.wmf", RectangleMetafile());
  const TColor paper = ImageDefaults.PaperColor;

  TStampBrowser* b = Make(16 + 4 + 3 * 132, 4 + 250);
  ASSERT_EQ(b->Count(), Bitmaps + 8);
  const std::string bitmap = StampsFolder + "s0.bmp";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  for (int32_t round = 0; b->IsRendering && std::chrono::steady_clock::now() < deadline; ++round) {
    Every->Tick(nullptr);
    MakePictures(bitmap, round);
  }
  ImageDefaults.PaperColor = paper;
  ASSERT_FALSE(b->IsRendering);
  for (int32_t i = 0; i < b->Count(); ++i) {
    const TStampBrowserItem* item = b->GetItem(i);
    SCOPED_TRACE(item->FileName);
    ASSERT_TRUE(item->IsLoaded);
    ASSERT_FALSE(item->Thumbnail->GetEmpty());
    const std::string name = item->FileName.substr(StampsFolder.size());
    if (name == "vector.wmf" || name == "photo.jpg") continue;
    const TRGBA centre = PixelToRGBA(item->Thumbnail->GetPixel(item->Thumbnail->Width / 2, 8));
    if (name[0] == 's' && name != "stored.dib")
      EXPECT_EQ(centre, (TRGBA{uint8_t(std::stoi(name.substr(1))), 90, 30, 255}));
    else
      EXPECT_EQ(centre, other);
  }
}

}  // namespace
