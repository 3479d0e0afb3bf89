/*
 * Checks how a second start of the program passes its file names to a running one through a local
 * socket. The block that carries them, a count and then a length and the bytes of each name, is
 * first built and read in memory, with malformed blocks as well. In the HandOverTest cases this
 * process plays the running instance in a runtime folder of its own, and the sender is a forked
 * child or this program spawned again. A sender waits for an answer, so the parent has to keep
 * polling the receiver until the child ends.
 */
#include "foundation/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/command_line.h"
#include "foundation/texts/text_tables.h"

// POSIX leaves this declaration to the program; SpawnSecondInstance copies the environment from
// it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first, whatever the machine's own order: 1 becomes 1, 0, 0, 0. The shift
// works on the unsigned value, so -1 simply gives four bytes of 0xFF.
void Put(Bytes& block, int32_t value) {
  for (int k = 0; k < 4; ++k) block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k)));
}

// A block written by hand: a count, then (length, text) pairs as given.
Bytes Block(int32_t count, const std::vector<std::pair<int32_t, std::string>>& entries) {
  // The count and the lengths are written as given and not checked against the texts, which lets a
  // test describe a block that contradicts itself.
  Bytes block;
  Put(block, count);
  for (const auto& [length, text] : entries) {
    Put(block, length);
    block.insert(block.end(), text.begin(), text.end());
  }
  return block;
}

const Names kGoodNames = {"/home/u/my picture.png", "/tmp/Bild \xC3\xA4\xC3\xB6\xC3\xBC \xE6\x97\xA5.ico"};

TEST(FileListCopyDataTest, RoundTripKeepsNamesIntact) {
  Bytes block = BuildFileListCopyData(kGoodNames);
  // The builder is compared with a block written by hand, so that an error shared by builder and
  // reader cannot cancel out. Lengths count bytes, not characters: the first name has 22, and the
  // second has more bytes than letters.
  EXPECT_EQ(block,
            Block(2, {{22, kGoodNames[0]}, {static_cast<int32_t>(kGoodNames[1].size()), kGoodNames[1]}}));
  Names names;
  ASSERT_TRUE(ReadFileListCopyData(block.data(), block.size(), names));
  EXPECT_EQ(names, kGoodNames);
  Bytes empty = BuildFileListCopyData({});
  // names still holds the two files from above, so reading an empty list has to clear it.
  EXPECT_TRUE(ReadFileListCopyData(empty.data(), empty.size(), names));
  EXPECT_TRUE(names.empty());
}

// A malformed block with the title that a failed check prints.
struct THostile {
  const char* Title;
  Bytes Data;
};

std::vector<THostile> HostileBlocks() {
  // The text alone fills the size limit; the count and the length before it push the block 8 bytes
  // over.
  Bytes oversized = Block(1, {{static_cast<int32_t>(MaxFileListSize), std::string(MaxFileListSize, 'a')}});
  Bytes tooMany;
  Put(tooMany, MaxFileListCount + 1);
  // The loop includes its upper bound, so it adds MaxFileListCount + 1 names. That agrees with the
  // count written before it: the block contradicts nothing and breaks only limits.
  for (int32_t i = 0; i <= MaxFileListCount; ++i) tooMany.insert(tooMany.end(), {1, 0, 0, 0, 'x'});
  return {
      {"empty", {}},
      {"shorter than the count", {1, 0, 0}},
      {"count larger than the data", Block(3, {{1, "a"}, {1, "b"}})},
      {"huge count", Block(0x7FFFFFFF, {{1, "a"}})},
      {"negative count", Block(-1, {{1, "a"}})},
      {"length past the end", Block(1, {{100, "abc"}})},
      {"length cut off", Bytes{1, 0, 0, 0, 5, 0}},
      {"negative length", Block(2, {{1, "a"}, {-3, "bcd"}})},
      {"empty name", Block(1, {{0, ""}})},
      {"zero byte in a name", Block(1, {{3, std::string("a\0b", 3)}})},
      {"bytes after the last name", Block(1, {{1, "a"}, {1, "b"}})},
      {"oversized block", oversized},
      {"more names than taken", tooMany},
  };
}

TEST(FileListCopyDataTest, HostileBlocksAreRefusedWhole) {
  for (const THostile& hostile : HostileBlocks()) {
    // Starts with an entry to show that a refusal also empties the list, rather than leaving old
    // names or the first few of the block.
    Names names = {"left over"};
    EXPECT_FALSE(ReadFileListCopyData(hostile.Data.data(), hostile.Data.size(), names)) << hostile.Title;
    EXPECT_TRUE(names.empty()) << hostile.Title;
  }
}

// Sends raw bytes to Path the way a foreign process might: no checks, then
// waits for the answer. Exit code 0: answered, 1: dropped. System calls only,
// so that it is safe in a forked child.
int RawSend(const char* path, const uint8_t* data, size_t size) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address;
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // The address was zeroed and the last byte is never copied to, so the path stays terminated even
  // when it is cut.
  std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
  // A failed connection has its own code, so a test that expects a dropped block cannot pass
  // because nothing was listening.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return 2;
  size_t sent = 0;
  while (sent < size) {
    // The receiver may close early on a block it refuses. MSG_NOSIGNAL turns that into an error
    // return; otherwise SIGPIPE would kill the child before it could report.
    ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  // Closes only the sending half: the receiver sees the end of the block while the answer can
  // still come back.
  shutdown(fd, SHUT_WR);
  uint8_t reply[4];
  ssize_t n = read(fd, reply, sizeof(reply));
  close(fd);
  // Only the arrival of four bytes counts, not what they say, so a refused block that got an
  // answer also gives 0.
  return n == 4 ? 0 : 1;
}

// The receiving instance: this test process, listening in a runtime folder
// of its own, with a handler that records what reaches it.
class HandOverTest : public testing::Test {
 protected:
  // The runtime folder has to be in the environment before the receiver starts, because the
  // socket's path is made from it; the last check confirms that the socket is in the private
  // folder.
  void SetUp() override {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, since the setenv below may invalidate the pointer. HadRuntime keeps an unset
    // variable apart from an empty one.
    SavedRuntime = runtime ? runtime : "";
    HadRuntime = runtime != nullptr;
    char pattern[] = "/tmp/pictavo-handover-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Runtime = pattern;
    setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
    InitializeTextTables();
    Received.clear();
    Accept = true;
    SetFileListHandler(TFileListHandler(this, &HandOverTest::OnFiles));
    ASSERT_TRUE(StartFileListReceiver());
    Path = FileListSocketPath();
    ASSERT_EQ(Path.rfind(Runtime + "/", 0), 0u) << Path;
  }
  // Stops the receiver before its handler and its folder go away. Parsing an empty command line
  // clears the arguments, which would otherwise carry over to the next test.
  void TearDown() override {
    StopFileListReceiver();
    SetFileListHandler(TFileListHandler());
    if (HadRuntime)
      setenv("XDG_RUNTIME_DIR", SavedRuntime.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(Runtime);
    ParseCommandLine(std::vector<std::string>{});
  }

  bool OnFiles(const Names& names) {
    // Records the names before answering, so refused files are counted too.
    Received.push_back(names);
    return Accept;
  }

  // Serves until Child ends; returns its exit code.
  int ServeUntilExit(pid_t child) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    for (;;) {
      // The wait below returns at once while the child runs. A blocking wait would stop the
      // polling, and the child would wait for its answer without end.
      PollFileListReceiver();
      if (waitpid(child, &status, WNOHANG) == child) break;
      if (std::chrono::steady_clock::now() > end) {
        // A child that hangs is ended and reaped, and -1 matches none of the exit codes the tests
        // expect.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
      }
      usleep(5000);
    }
    // Takes in whatever the child sent between the last poll and its end.
    PollFileListReceiver();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts this test program again as a second instance with Arguments; it
  // exits with 0 when HandOverToRunningInstance answered Expected.
  pid_t SpawnSecondInstance(const Names& arguments, bool expected) {
    // The arguments travel in one variable, a line for each, so they must not contain line ends
    // themselves.
    std::string joined;
    for (const std::string& a : arguments) joined += a + "\n";
    std::vector<std::string> env;
    // The copy includes the private XDG_RUNTIME_DIR, which is how the child finds this receiver.
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("PICTAVO_HANDOVER_ARGS=" + joined);
    env.push_back(std::string("PICTAVO_HANDOVER_EXPECT=") + (expected ? "1" : "0"));
    std::vector<char*> envp;
    // These pointers reach into the strings of env, so env must be complete by now and must
    // outlive the spawn.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=HandOverSecondInstance.DISABLED_HandsOver";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the child's own test report out of this one's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  std::string SavedRuntime, Runtime, Path;
  bool HadRuntime = false;
  std::vector<Names> Received;
  bool Accept = true;
};

TEST_F(HandOverTest, SecondInstanceHandsOverAbsoluteNamesInOrder) {
  Names files = {"my picture.png", "sub/../Bild \xC3\xA4\xC3\xB6 \xE6\x97\xA5.ico", "/abs/x.bmp"};
  pid_t child =
      SpawnSecondInstance({"/SINGLEINSTANCE", files[0], "/NOSPLASHSCREEN", files[1], files[2]}, true);
  EXPECT_EQ(ServeUntilExit(child), 0);
  std::string cwd = fs::current_path().string();
  // Relative names are completed with the current folder, which the child shares, and "sub/.." is
  // folded away although no such folder is made here. The switches between the files are not
  // handed over.
  Names expected = {cwd + "/my picture.png", cwd + "/Bild \xC3\xA4\xC3\xB6 \xE6\x97\xA5.ico", "/abs/x.bmp"};
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0], expected);
}

TEST_F(HandOverTest, RefusedFilesLetTheSecondInstanceStart) {
  Accept = false;
  pid_t child = SpawnSecondInstance({"/singleinstance", "a.png"}, false);
  // The 0 means that the child got the false it expected: the handler's refusal reached it, so it
  // would go on to start by itself.
  EXPECT_EQ(ServeUntilExit(child), 0);
  EXPECT_EQ(Received.size(), 1u);
  // Without files the running instance is only asked to come to the front.
  child = SpawnSecondInstance({"/SINGLEINSTANCE"}, true);
  EXPECT_EQ(ServeUntilExit(child), 0);
  ASSERT_EQ(Received.size(), 2u);
  EXPECT_TRUE(Received[1].empty());
}

TEST_F(HandOverTest, HostileBlocksNeverReachTheHandler) {
  for (const THostile& hostile : HostileBlocks()) {
    const uint8_t* data = hostile.Data.data();
    size_t size = hostile.Data.size();
    const char* path = Path.c_str();
    pid_t child = fork();
    // _exit skips the exit handlers and the flushing of buffers that the child inherited from the
    // test process.
    if (child == 0) _exit(RawSend(path, data, size));
    // A block over the size limit is dropped without an answer; the others are read to their end
    // and answered.
    EXPECT_EQ(ServeUntilExit(child), hostile.Data.size() > MaxFileListSize ? 1 : 0) << hostile.Title;
  }
  EXPECT_TRUE(Received.empty());
  // The receiver still serves a good block afterwards.
  Bytes good = BuildFileListCopyData(kGoodNames);
  const char* path = Path.c_str();
  pid_t child = fork();
  if (child == 0) _exit(RawSend(path, good.data(), good.size()));
  EXPECT_EQ(ServeUntilExit(child), 0);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0], kGoodNames);
}

TEST_F(HandOverTest, PeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Opens the folder and the socket to other users, so that file permissions do not stop the child
  // and the refusal has to come from the receiver.
  chmod(Runtime.c_str(), 0711);
  chmod(Path.c_str(), 0666);
  Bytes good = BuildFileListCopyData(kGoodNames);
  const char* path = Path.c_str();
  pid_t child = fork();
  if (child == 0) {
    // The group has to change first, because after setuid the process may no longer change it. The
    // 9 cannot be taken for the expected 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
    _exit(RawSend(path, good.data(), good.size()));
  }
  EXPECT_EQ(ServeUntilExit(child), 1);
  EXPECT_TRUE(Received.empty());
}

TEST_F(HandOverTest, WhenNoHandOverIsTried) {
  // Each of these starts normally without asking the running instance.
  for (const Names& args : std::vector<Names>{{"a.png"},
                                              {"/SINGLEINSTANCE", "/C:my.cfg", "a.png"},
                                              {"/SINGLEINSTANCE", "in.png", "out.png", "/E:ev"}}) {
    ParseCommandLine(args);
    EXPECT_FALSE(HandOverToRunningInstance()) << args.back();
  }
  // A block sent by mistake would reach the handler here, so the empty list shows that none was
  // sent.
  PollFileListReceiver();
  EXPECT_TRUE(Received.empty());
  // No instance running at all.
  StopFileListReceiver();
  ParseCommandLine(Names{"/SINGLEINSTANCE", "a.png"});
  EXPECT_FALSE(HandOverToRunningInstance());
}

TEST_F(HandOverTest, AStartThatFindsNoInstanceReceivesAtOnce) {
  // Before its windows exist, a second start a moment later already finds it
  // and hands its files over; the files wait until the first one serves.
  StopFileListReceiver();
  ParseCommandLine(Names{"/SINGLEINSTANCE", "/first.png"});
  // False means that this start goes on, but from here on the process also receives, as the
  // spawned instance then finds.
  EXPECT_FALSE(HandOverOrTakeReceiver());
  pid_t child = SpawnSecondInstance({"/SINGLEINSTANCE", "/second.png"}, true);
  EXPECT_EQ(ServeUntilExit(child), 0);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0], Names{"/second.png"});
  // A start that hands nothing over takes no receiver.
  StopFileListReceiver();
  ParseCommandLine(Names{"/first.png"});
  EXPECT_FALSE(HandOverOrTakeReceiver());
  ParseCommandLine(Names{"/SINGLEINSTANCE", "/second.png"});
  // Fails to find an instance only if the start before it left no receiver behind.
  EXPECT_FALSE(HandOverToRunningInstance());
}

// The second instance, run by the tests above in a process of its own.
TEST(HandOverSecondInstance, DISABLED_HandsOver) {
  const char* args = std::getenv("PICTAVO_HANDOVER_ARGS");
  const char* expect = std::getenv("PICTAVO_HANDOVER_EXPECT");
  ASSERT_TRUE(args && expect);
  Names arguments;
  std::istringstream lines(args);
  for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  InitializeTextTables();
  ParseCommandLine(arguments);
  // The parent sees the result as the exit code, which is nonzero when this check fails.
  EXPECT_EQ(HandOverToRunningInstance(), expect[0] == '1');
}

}  // namespace
