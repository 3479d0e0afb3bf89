/*
 * Checks that a picture chooses its graphic class by file extension, keeps its graphic when a load
 * fails, and copies or replaces it on request. Stub graphics take the place of real formats and
 * report the loaded file's byte count as their size, so a width shows which load took effect.
 * Formats are registered for the whole process, not for one picture, so the fixture unregisters
 * them after a test.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

// A graphic that records that it was loaded.
class TTestGraphic : public TGraphic {
 public:
  void Draw(TCanvas*, const TRect&) override {}
  bool GetEmpty() const override { return Size == 0; }
  int32_t GetWidth() const override { return Size; }
  int32_t GetHeight() const override { return Size; }
  void SetWidth(int32_t v) override { Size = v; }
  void SetHeight(int32_t v) override { Size = v; }
  // The content is not read: a file of 7 bytes gives a graphic 7 wide and 7 high.
  void LoadFromStream(TStream& stream) override { Size = int32_t(stream.GetSize()); }
  void SaveToStream(TStream&) override {}
  void Assign(TPersistent* source) override {
    // The cast also accepts TOtherGraphic, which derives from this class; other sources go to the
    // base class.
    if (auto* g = dynamic_cast<TTestGraphic*>(source)) {
      Size = g->Size;
      return;
    }
    TGraphic::Assign(source);
  }
  int32_t Size = 0;
};
class TOtherGraphic : public TTestGraphic {};

class PictureTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs also for extensions the test never registered or has already removed, so unregistering
    // an unknown one must do no harm.
    TPicture::UnregisterFileFormat("tst");
    TPicture::UnregisterFileFormat("oth");
    std::filesystem::remove(File);
  }
  // File holds one name, so a test that wrote two differently named files would leave the first
  // behind. The stream closes on return, before the picture opens the file.
  std::string WriteFile(const std::string& name, int32_t bytes) {
    File = (std::filesystem::temp_directory_path() / name).string();
    TFileStream stream(File, fmCreate);
    std::string data(size_t(bytes), 'x');
    stream.WriteBuffer(data.data(), bytes);
    return File;
  }
  std::string File;
};

TEST_F(PictureTest, LoadPicksTheRegisteredClassByExtensionCaseBlind) {
  TPicture::RegisterFileFormat<TTestGraphic>("tst", "Test picture");
  TPicture::RegisterFileFormat<TOtherGraphic>("OTH", "Other picture");
  TPicture picture;
  int changes = 0;
  struct TCounter {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } counter{&changes};
  picture.OnChange = TNotifyEvent(&counter, &TCounter::Changed);
  picture.LoadFromFile(WriteFile("pictavo_picture_test.TsT", 7));
  ASSERT_NE(dynamic_cast<TTestGraphic*>(picture.GetGraphic()), nullptr);
  // The cast above would succeed for TOtherGraphic too; this one rules it out.
  EXPECT_EQ(dynamic_cast<TOtherGraphic*>(picture.GetGraphic()), nullptr);
  EXPECT_EQ(picture.GetWidth(), 7);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(TPicture::FindFileFormat(".oth"), nullptr);
  EXPECT_EQ(TPicture::FindFileFormat("Oth")->Description, "Other picture");
}

TEST_F(PictureTest, UnknownExtensionRaisesAndKeepsTheGraphic) {
  TPicture::RegisterFileFormat<TTestGraphic>("tst", "Test picture");
  TPicture picture;
  picture.LoadFromFile(WriteFile("pictavo_picture_test.tst", 3));
  try {
    picture.LoadFromFile("/nowhere/picture.xyz");
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message, "Unknown picture file extension (.xyz)");
  }
  EXPECT_THROW(picture.LoadFromFile("/nowhere/no_extension"), EInvalidGraphic);
  // A registered class whose file is missing: the open error, graphic kept.
  EXPECT_THROW(picture.LoadFromFile("/nowhere/missing.tst"), EFOpenError);
  // Still the 3-byte file from the first load, after three failed ones.
  EXPECT_EQ(picture.GetWidth(), 3);
}

TEST_F(PictureTest, RegistryReplacesAndUnregistersByClass) {
  TPicture::RegisterFileFormat<TTestGraphic>("tst", "Test picture");
  TPicture::RegisterFileFormat<TOtherGraphic>("tst", "Replaced");
  EXPECT_EQ(TPicture::FindFileFormat("TST")->Description, "Replaced");
  // Now "tst" belongs to the subclass and "oth" to the base class, so removing the base class
  // below has to clear both.
  TPicture::RegisterFileFormat<TTestGraphic>("oth", "Test again");
  std::string filter = TPicture::GraphicFilter();
  EXPECT_NE(filter.find("Replaced (*.tst)|*.tst"), std::string::npos) << filter;
  // Searching backwards from position 0 can match only at the start, so the filter must begin with
  // this text.
  EXPECT_EQ(filter.rfind("All (", 0), 0u) << filter;
  // Unregistering the base class removes its subclasses' formats too.
  TPicture::UnregisterGraphicClass<TTestGraphic>();
  EXPECT_EQ(TPicture::FindFileFormat("tst"), nullptr);
  EXPECT_EQ(TPicture::FindFileFormat("oth"), nullptr);
}

TEST_F(PictureTest, AssignCopiesTheGraphicAndBitmapReplacesOthers) {
  TPicture::RegisterFileFormat<TTestGraphic>("tst", "Test picture");
  TPicture a;
  auto graphic = std::make_unique<TTestGraphic>();
  graphic->Size = 5;
  a.SetGraphic(std::move(graphic));
  TPicture b;
  b.Assign(&a);
  ASSERT_NE(b.GetGraphic(), nullptr);
  EXPECT_NE(b.GetGraphic(), a.GetGraphic());
  EXPECT_EQ(b.GetWidth(), 5);
  b.Assign(nullptr);
  EXPECT_EQ(b.GetGraphic(), nullptr);
  // The picture holds a TTestGraphic here, so asking for a bitmap puts a new, empty one in its
  // place.
  TBitmap* bitmap = a.GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(a.GetGraphic(), bitmap);
  EXPECT_TRUE(bitmap->Empty());
}

}  // namespace
