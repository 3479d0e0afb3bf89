// The tools' cursors come from the program's rendered cursor files, with the
// hot spots the designs give; a missing or hostile file gives no cursor.
#include "document/resource_cursors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/standard_folders.h"
#include "tests/support/test_folders.h"
#include "tests/support/own_temp_folder.h"

namespace {

// The loader finds its files through the global ImagesFolder, so the fixture swaps in the test
// binary's folder and puts the old value back afterwards. Without that, the folder set inside a
// test would leak into later tests.
class ResourceCursorsTest : public testing::Test {
 protected:
  void SetUp() override {
    Saved = ImagesFolder;
    ImagesFolder = std::string(TestBinaryDir()) + "/Images/";
  }
  void TearDown() override { ImagesFolder = Saved; }
  std::string Saved;
};

// Alpha is the last byte of each four-byte pixel, so the scan starts at 3 and steps by 4; each
// comparison adds 0 or 1.
int OpaquePixels(const TCursorImage& image) {
  int n = 0;
  for (size_t i = 3; i < image.Bits.size(); i += 4) n += image.Bits[i] == 255;
  return n;
}

TEST_F(ResourceCursorsTest, RenderedCursorsLoadWithTheirHotSpots) {
  struct Case {
    const char* Name;
    TPoint Hot;
  } cases[] = {{"PAINT", {16, 16}},      {"PAINTSHADOW", {16, 16}}, {"SELECTION", {3, 3}},
               {"PICKCOLOR", {3, 29}},   {"HOTSPOT", {16, 16}},     {"SYMMETRYSHADOW", {16, 16}},
               {"SCROLLALPHA", {16, 16}}};
  for (const Case& c : cases) {
    TCursorImage image;
    ASSERT_TRUE(LoadResourceCursor(c.Name, image)) << c.Name;
    EXPECT_EQ(image.Width, 32) << c.Name;
    EXPECT_EQ(image.Height, 32) << c.Name;
    EXPECT_EQ(image.HotSpot, c.Hot) << c.Name;
    EXPECT_EQ(image.Bits.size(), size_t(32 * 32 * 4)) << c.Name;
    // A fully transparent picture would pass the size checks above, so some solid pixels are
    // required too.
    EXPECT_GT(OpaquePixels(image), 20) << c.Name;
  }
}

TEST_F(ResourceCursorsTest, ShadowedCursorHasSoftPixelsThePlainOneLacks) {
  TCursorImage plain, shadowed;
  ASSERT_TRUE(LoadResourceCursor("PAINT", plain));
  ASSERT_TRUE(LoadResourceCursor("PAINTSHADOW", shadowed));
  // Counts alpha strictly between 0 and 255, leaving out both clear and solid pixels.
  auto soft = [](const TCursorImage& image) {
    int n = 0;
    for (size_t i = 3; i < image.Bits.size(); i += 4) n += image.Bits[i] > 0 && image.Bits[i] < 255;
    return n;
  };
  EXPECT_GT(soft(shadowed), soft(plain));
}

TEST_F(ResourceCursorsTest, MissingOutsideOrDamagedFilesGiveNoCursor) {
  const test_support::TOwnTempFolder own;
  const std::filesystem::path folder = own.Path();
  std::filesystem::create_directories(folder / "Resources");
  {
    // A directory that claims one 255 x 255 entry whose data lies past the end.
    std::ofstream out(folder / "Resources" / "BROKEN.cur", std::ios::binary);
    // The last four bytes, low byte first, give the data offset 22, which is exactly the length of
    // this array. The four before them claim 0x7FFFFFFF bytes of data.
    const unsigned char bytes[] = {0, 0, 2, 0,    1,    0,    255,  255, 0, 0, 1,
                                   0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 22,  0, 0, 0};
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  // The block above has closed the stream, so the bytes are on disk before the first load.
  ImagesFolder = folder.string() + "/";
  TCursorImage image;
  // A marker value: one image serves all five failing loads, and a single check after the loop
  // shows that none of them wrote its width.
  image.Width = 7;
  for (const char* name : {"BROKEN", "NONE", "../Resources/BROKEN", "a/b", ""})
    EXPECT_FALSE(LoadResourceCursor(name, image)) << name;
  EXPECT_EQ(image.Width, 7);  // left as it was
}

}  // namespace
