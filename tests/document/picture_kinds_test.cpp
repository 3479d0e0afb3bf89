#include "document/picture_kinds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/file_types.h"
#include "document/images.h"
#include "document/phases.h"
#include "document_fixture.h"
#include "raster/pixels.h"

namespace fs = std::filesystem;
using document_test::MakePicture;

namespace {

// Every extension that saves has a row that writes it (the native kinds are
// written by the document list), and what it writes sniffs back to a kind
// whose files start the same way and read the same way.
TEST(PictureKinds, EverySavableTypeHasAWriterAndItsFilesSniffBack) {
  for (int32_t k = 0; k < PictureKindCount; ++k) EXPECT_EQ(PictureKindOf(k).Kind, k);
  const fs::path dir = fs::temp_directory_path() / ("pictavo_picture_kinds_" + std::to_string(getpid()));
  fs::create_directories(dir);
  TImages list(false);
  list.NewImage(0, true, true, nfBlank);
  std::unique_ptr<TPixels> p(MakePicture(5, 4, 3));
  list.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(p.get(), 0xFFFFFF, TPoint{1, 1}, nullptr);
  list.SetImageSelection(TRangeSelection{0, 1, 0});
  for (const TFileTypeInfo& type : FileTypes) {
    SCOPED_TRACE(type.Extension);
    const TPictureKind& row = PictureKindOf(type.Kind);
    EXPECT_EQ(row.IsMultiPicture(), row.ReadFrames != nullptr);
    EXPECT_EQ(row.Reading == TKindReading::Picture, row.ReadPicture != nullptr);
    if (!type.CanSave) continue;
    EXPECT_TRUE(row.IsNative() || row.Write);
    const std::string path = (dir / (std::string("out") + type.Extension)).string();
    list.SaveToFile(path, false);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> head(16);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    const TFileKind sniffed = SniffPictureKind(head.data(), size_t(in.gcount()));
    if (!row.Signature) continue;  // a TGA file may start as a cursor does
    ASSERT_GE(sniffed, 0);
    const TPictureKind& found = PictureKindOf(sniffed);
    EXPECT_EQ(std::string(found.Signature, found.SignatureSize),
              std::string(row.Signature, row.SignatureSize));
    EXPECT_EQ(found.Reading, row.Reading);
  }
  EXPECT_EQ(SniffPictureKind(reinterpret_cast<const uint8_t*>("B"), 1), -1);  // too short to tell
  fs::remove_all(dir);
}

}  // namespace
