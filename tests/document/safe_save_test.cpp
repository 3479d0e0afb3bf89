/*
 * Exercises saving over existing files, first through SaveFileSafely alone and then through a
 * whole document's SaveToFile. Successful saves must replace the content while keeping permissions
 * and symbolic links. Failing saves are provoked with real system errors, and each must raise an
 * Exception naming the path while the old bytes survive. Directory listings are compared as well,
 * because a leftover temporary file would not show in the contents. The tests work in folders
 * named after the process id, so parallel runs do not collide.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/safe_file_save.h"
#include "document_fixture.h"
#include "foundation/texts/text_tables.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with expected text also
// fails when the file has vanished.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The unnamed stream is destroyed at the end of the statement, so the text is flushed and the file
// closed on return.
void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
// Directory order is unspecified, hence the sort before lists are compared. Subfolders appear by
// name only; their contents are not listed.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Files may grow to Limit bytes only while it lives: the system's own write
// error, as a full disk gives one, without a full disk.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &Old);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the saving code can report.
    OldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit r = Old;
    // Only the soft limit is lowered; the hard one stays, so an ordinary user may raise it again
    // in the destructor.
    r.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old);
    signal(SIGXFSZ, OldSignal);
  }

 private:
  rlimit Old{};
  sighandler_t OldSignal;
};

class SafeSaveTest : public testing::Test {
 public:
  void SetUp() override {
    InitializeTextTables();
    Dir = fs::temp_directory_path() / ("pictavo_safe_save_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    // Removing entries needs write permission on the folder, so it is given back before the
    // clean-up.
    fs::permissions(Dir, fs::perms::owner_all);
    fs::remove_all(Dir);
  }
  fs::path Dir;
};

TEST_F(SafeSaveTest, ReplacesTheFileKeepingModeAndLink) {
  const fs::path target = Dir / "picture.bin";
  WriteAll(target, "old content that is longer");
  // Mode 0640, set explicitly so that the check after the save compares against known bits.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SaveFileSafely(target.string(), "new", 3);
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Through a link the linked file is replaced and the link stays.
  const fs::path link = Dir / "link.bin";
  // The link text is relative and resolves from the link's own folder, Dir, not from the working
  // directory.
  fs::create_symlink("picture.bin", link);
  SaveFileSafely(link.string(), [](TStream& s) { s.WriteBuffer("via link", 8); });
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(ReadAll(target), "via link");

  // A name as long as the system allows still finds room for its temporary companion.
  const fs::path longName = Dir / std::string(255, 'n');
  SaveFileSafely(longName.string(), "long", 4);
  EXPECT_EQ(ReadAll(longName), "long");
  // Removed so that the exact listing at the end holds only the three expected names.
  fs::remove(longName);

  // A new file, and nothing left beside them.
  SaveFileSafely((Dir / "fresh.bin").string(), "", 0);
  EXPECT_TRUE(fs::exists(Dir / "fresh.bin"));
  EXPECT_EQ(fs::file_size(Dir / "fresh.bin"), 0u);
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"fresh.bin", "link.bin", "picture.bin"}));
}

TEST_F(SafeSaveTest, FailedSaveLeavesTheOldFileAndRaises) {
  const std::string big(64 * 1024, 'x');
  // Each row pairs a save that must fail with the path and system text its message must contain.
  // The paths are relative because Dir is known only at run time.
  struct Case {
    const char* Name;
    std::string Target;  // relative to Dir
    std::string Reason;  // part of the message
    std::function<void(const std::string& path)> Save;
    bool NeedsNonRoot = false;
  } cases[] = {
      {"writer fails half way", "a.bin", "Stream write error",
       [](const std::string& path) {
         SaveFileSafely(path, [](TStream& s) {
           s.WriteBuffer("partial", 7);
           throw EWriteError("Stream write error");
         });
       }},
      {"disk refuses the data", "a.bin", "too large",
       [&](const std::string& path) {
         // The limit ends with the lambda, also when the save throws, so the set-up of the next
         // case can write freely.
         TFileSizeLimit limit(4096);
         SaveFileSafely(path, big.data(), big.size());
       }},
      {"folder missing", "missing/a.bin", "No such file",
       [&](const std::string& path) { SaveFileSafely(path, "x", 1); }},
      {"folder is a file", "a.bin/b.bin", "Not a directory",
       [&](const std::string& path) { SaveFileSafely(path, "x", 1); }},
      {"target is a folder", "sub", "Is a directory",
       [&](const std::string& path) { SaveFileSafely(path, "x", 1); }},
      {"folder not writable", "ro/a.bin", "Permission denied",
       [&](const std::string& path) { SaveFileSafely(path, "x", 1); }, true},
      {"file not writable", "ro.bin", "Permission denied",
       [&](const std::string& path) { SaveFileSafely(path, "x", 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsNonRoot && geteuid() == 0) continue;  // permissions do not bind the super-user
    // Every case starts from a fresh tree, so damage done by one failure cannot hide or cause
    // another.
    fs::remove_all(Dir);
    fs::create_directories(Dir / "sub");
    fs::create_directories(Dir / "ro");
    WriteAll(Dir / "a.bin", "old bytes");
    WriteAll(Dir / "ro" / "a.bin", "old bytes");
    WriteAll(Dir / "ro.bin", "old bytes");
    fs::permissions(Dir / "ro.bin", fs::perms::owner_read);
    // Locked only after its file is written. Read and execute still allow listing and opening what
    // is inside, but no entry can be created, renamed or removed.
    fs::permissions(Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const std::vector<std::string> before = Names(Dir);
    const std::string path = (Dir / c.Target).string();
    try {
      c.Save(path);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      // The whole path must appear, not just the reason, so that a user can tell which file
      // failed.
      EXPECT_NE(e.Message.find(path), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(c.Reason), std::string::npos) << e.Message;
    }
    // Unlocked again, since the next remove_all could not empty the folder otherwise.
    fs::permissions(Dir / "ro", fs::perms::owner_all);
    EXPECT_EQ(ReadAll(Dir / "a.bin"), "old bytes");
    EXPECT_EQ(ReadAll(Dir / "ro" / "a.bin"), "old bytes");
    EXPECT_EQ(ReadAll(Dir / "ro.bin"), "old bytes");
    EXPECT_TRUE(fs::is_directory(Dir / "sub"));
    // This listing covers the top level only, so the target folder "sub" gets its own emptiness
    // check below.
    EXPECT_EQ(Names(Dir), before);
    EXPECT_TRUE(fs::is_empty(Dir / "sub"));
  }
}

// A document save that the disk refuses keeps the old file and the document's state.
class DocumentSaveTest : public DocumentTest {
 public:
  void SetUp() override {
    // The base set-up runs first because List is used below; TearDown goes in the reverse order.
    DocumentTest::SetUp();
    Dir = fs::temp_directory_path() / ("pictavo_document_save_" + std::to_string(getpid()));
    fs::create_directories(Dir);
    List->SetImageSelection(TRangeSelection{0, 1, 0});
  }
  void TearDown() override {
    fs::remove_all(Dir);
    DocumentTest::TearDown();
  }
  fs::path Dir;
};

TEST_F(DocumentSaveTest, RefusedSaveKeepsOldFileAndDocument) {
  // Big enough to pass the limit in every format.
  std::unique_ptr<TPixels> big(document_test::MakePicture(200, 200, 3));
  Frame(0, 1)->Setup(big.get(), 0xFFFFFF, TPoint{0, 0}, nullptr);
  std::unique_ptr<TPixels> icon(document_test::MakePicture(64, 64, 4));
  Frame(1, 0)->Setup(icon.get(), 0xFFFFFF, TPoint{0, 0}, nullptr);
  // Set beforehand so that the check in the loop can tell a refused save from one that wrongly
  // marked the document as saved.
  Image->IsModified = true;
  for (const char* name : {"doc.pvx", "doc.qvf", "pic.tga", "pic.bmp", "pic.png", "pic.ico", "pic.ani"}) {
    SCOPED_TRACE(name);
    const fs::path path = Dir / name;
    // The phase selection is not put back afterwards, so the icon names have to stay last in the
    // list; a format placed after them would save the second phase instead.
    if (std::string(name).find("ico") != std::string::npos ||
        std::string(name).find("ani") != std::string::npos) {
      // Icons need pictures they can hold: those of the second phase.
      Image->SetPhaseSelection(TRangeSelection{1, 1, 1});
    }
    WriteAll(path, "previous version");
    try {
      // Starts after the old version is written and is lifted during unwinding, before the
      // handler's body runs. 1024 bytes leave room for a header but not for the pictures.
      TFileSizeLimit limit(1024);
      List->SaveToFile(path.string(), true);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find(path.string()), std::string::npos) << e.Message;
    }
    EXPECT_EQ(ReadAll(path), "previous version");
    // No save in the loop succeeds, so the document must still have no file name after every
    // round.
    EXPECT_TRUE(Image->FileName.empty());
    EXPECT_TRUE(Image->IsModified);
  }
  // Seven names were written, so an eighth entry would be a temporary file left behind.
  EXPECT_EQ(Names(Dir).size(), 7u);
}

}  // namespace
