// The selection through the real clipboard of an X display, between two
// processes: a float copied here pastes with the same pixels in a second
// process, and a PNG put there by another process pastes here as a float.
// It needs a display: scripts/selection_clipboard_xvfb.sh runs it under Xvfb
// (PICTAVO_X_CLIPBOARD=1); everywhere else it is skipped.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/selection_task.h"
#include "foundation/clipboard.h"
#include "paint_test_fixture.h"
#include "platform/clipboard_bridge.h"
#include "platform/forms.h"
#include "tests/support/png_bytes.h"

extern char** environ;

using namespace paint_test;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool OnDisplay() { return Env("PICTAVO_X_CLIPBOARD") == "1" && !Env("DISPLAY").empty(); }

// The float's size and pixels as bytes.
std::vector<uint8_t> PixelBytes(const TPixels* p) {
  std::vector<uint8_t> b;
  for (int32_t v : {p->Width, p->Height})
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  for (int32_t y = 0; y < p->Height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(p->PixelAt(0, y));
    b.insert(b.end(), row, row + size_t(p->Width) * 4);
  }
  return b;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Starts this test program again running one test with a role; the caller pumps events meanwhile.
pid_t SpawnRole(const std::string& test, const std::string& role, const std::string& file) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=" + test;
  setenv("PICTAVO_CLIPBOARD_ROLE", role.c_str(), 1);
  setenv("PICTAVO_CLIPBOARD_FILE", file.c_str(), 1);
  char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ);
  unsetenv("PICTAVO_CLIPBOARD_ROLE");
  return rc == 0 ? pid : -1;
}

// Pumps the event loop until Done answers True or the time runs out.
template <typename TDone>
bool PumpUntil(TDone done, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    if (done()) return true;
    usleep(10000);
  }
  return false;
}

bool ChildEnded(pid_t pid, int& status) { return waitpid(pid, &status, WNOHANG) == pid; }

class SelectionXClipboard : public ToolTest {
 protected:
  void SetUp() override {
    if (!OnDisplay()) GTEST_SKIP() << "needs an X display (scripts/selection_clipboard_xvfb.sh)";
    ToolTest::SetUp();
    InitializeClipboard();
    Tool = Select<TSelectionTask>("Selection");
  }
  void TearDown() override {
    if (!OnDisplay()) return;
    ToolTest::TearDown();
    FinalizeClipboard();
  }
  TSelectionTask* Tool = nullptr;
};

TEST_F(SelectionXClipboard, CopiedFloatPastesInAnotherProcess) {
  const std::string role = Env("PICTAVO_CLIPBOARD_ROLE"), file = Env("PICTAVO_CLIPBOARD_FILE");
  if (role == "paste") {
    Tool->Paste();
    ASSERT_FALSE(Tool->IsEmpty);
    std::ofstream(file, std::ios::binary)
        << std::string(reinterpret_cast<const char*>(PixelBytes(Tool->GetFloatPixels()).data()),
                       PixelBytes(Tool->GetFloatPixels()).size());
    return;
  }
  Drag({{3, 3}, {12, 9}});
  TQuad turned = Tool->Corners;
  turned[1].Y += 2.5;
  turned[3].X += 1.75;
  Tool->SetCorners(turned);
  const std::vector<uint8_t> expected = PixelBytes(Tool->GetFloatPixels());
  Tool->Copy();
  const std::string out = testing::TempDir() + "pictavo_pasted_float";
  std::filesystem::remove(out);
  const pid_t child = SpawnRole("SelectionXClipboard.CopiedFloatPastesInAnotherProcess", "paste", out);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_TRUE(PumpUntil([&] { return ChildEnded(child, status); })) << "the pasting process did not finish";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(out), expected) << "the other process pasted other pixels";
}

TEST_F(SelectionXClipboard, PngOfAnotherProcessPastesAsAFloat) {
  const std::string role = Env("PICTAVO_CLIPBOARD_ROLE"), file = Env("PICTAVO_CLIPBOARD_FILE");
  // A 5 x 3 PNG with colour and transparency.
  TPixels picture(5, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x)
      *picture.PixelAt(x, y) = TBGRA{uint8_t(40 * x), uint8_t(80 * y), 200, 255};
  if (role == "png") {
    // Another program: only image/png on the clipboard, held until the other side is done.
    ASSERT_TRUE(WriteClipboard({{ClipboardPNGFormat, test_support::PngFileBytes(picture)}}));
    std::ofstream(file + ".ready") << "ready";
    PumpUntil([&] { return std::filesystem::exists(file + ".done"); });
    return;
  }
  const std::string base = testing::TempDir() + "pictavo_png_owner";
  std::filesystem::remove(base + ".ready");
  std::filesystem::remove(base + ".done");
  const pid_t child = SpawnRole("SelectionXClipboard.PngOfAnotherProcessPastesAsAFloat", "png", base);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_TRUE(
      PumpUntil([&] { return std::filesystem::exists(base + ".ready") || ChildEnded(child, status); }));
  Tool->Paste();
  std::ofstream(base + ".done") << "done";
  PumpUntil([&] { return ChildEnded(child, status); });
  ASSERT_FALSE(Tool->IsEmpty) << "nothing pasted from the other process's PNG";
  const TPixels* f = Tool->GetFloatPixels();
  ASSERT_EQ(f->Width, 5);
  ASSERT_EQ(f->Height, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(*f->PixelAt(x, y), *picture.PixelAt(x, y)) << x << ", " << y;
}

}  // namespace
