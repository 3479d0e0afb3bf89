// Reader errors carry which check refused the file beside the message a
// person sees, through the opening routine's own error handling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document_fixture.h"
#include "platform/exceptions.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;

namespace {

class ReaderReasonsTest : public DocumentTest {};

TEST_F(ReaderReasonsTest, OpeningSaysWhichCheckRefusedTheFile) {
  const fs::path dir = fs::temp_directory_path() / ("pictavo_reader_reasons_" + std::to_string(getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, std::vector<uint8_t> bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  };
  // An icon directory of one entry that points past the file.
  std::vector<uint8_t> icon = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x40, 0, 0, 0, 0x16, 0, 0, 0};
  // A BMP header of 20000 x 10 pixels with no pixels behind it.
  std::vector<uint8_t> wide = {'B', 'M', 0, 0,    0,    0, 0, 0,  0, 0, 54, 0, 0, 0,  40,
                               0,   0,   0, 0x20, 0x4E, 0, 0, 10, 0, 0, 0,  1, 0, 24, 0};
  wide.resize(54);
  const struct {
    const char* Name;
    std::string Path;
    const char* Reason;
  } cases[] = {
      {"icon entry outside the file", write("far.ico", icon), "icon entry 0 lies outside the file"},
      {"picture too wide", write("wide.bmp", wide), "picture size"},
      {"GIF without its header", write("short.gif", {'G', 'I', 'F', '8', '9', 'a'}),
       "the file ends before its picture does"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      List->LoadFromFile(c.Path, false);
      ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Reason, c.Reason) << e.Message;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
