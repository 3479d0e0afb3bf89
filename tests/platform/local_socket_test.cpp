#include "platform/local_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs Body in a forked child, which ends with its result as exit code. The
// child only makes system calls, so the parent's threads cannot trip it up.
template <typename F>
pid_t Spawn(F body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// Polls Server until the child ends (and a little after); returns its exit code.
int ServeUntilExit(TLocalServer& server, pid_t child, int limitMs = 10000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  int status = 0;
  for (;;) {
    server.Poll(20);
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
  }
  server.Poll(0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Connects without any checks of our own and sends Size bytes; keeps the
// connection open for HoldMs without shutting down when asked.
int RawSend(const char* path, const void* data, size_t size, int holdMs) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address;
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return 2;
  if (size) send(fd, data, size, MSG_NOSIGNAL);
  if (holdMs) usleep(holdMs * 1000);
  shutdown(fd, SHUT_WR);
  char reply[4];
  ssize_t n = read(fd, reply, sizeof(reply));
  close(fd);
  return n == 4 ? 0 : 1;  // 1: dropped without an answer
}

class LocalSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pictavo-socket-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Folder = pattern;
    Path = Folder + "/s";
  }
  void TearDown() override { fs::remove_all(Folder); }

  TLocalServer::THandler Recorder(int32_t answer) {
    return [this, answer](const std::vector<uint8_t>& message) {
      Received.emplace_back(message.begin(), message.end());
      return answer;
    };
  }

  std::string Folder, Path;
  std::vector<std::string> Received;
};

TEST_F(LocalSocketTest, MessageAndAnswerCrossProcesses) {
  TLocalServer server(Path, Recorder(0x12345678));
  ASSERT_TRUE(server.Listen());
  EXPECT_EQ(fs::status(Path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  static const char kText[] = "a message \xC3\xA9";
  pid_t child = Spawn([&] {
    int32_t answer = 0;
    if (LocalSocketSend(Path, kText, sizeof(kText) - 1, 5000, &answer) != TLocalSendResult::Answered)
      return 1;
    return answer == 0x12345678 ? 0 : 2;
  });
  EXPECT_EQ(ServeUntilExit(server, child), 0);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0], std::string(kText));
}

TEST_F(LocalSocketTest, NoServerAndSilentServer) {
  int32_t answer = 0;
  EXPECT_EQ(LocalSocketSend(Path, "x", 1, 500, &answer), TLocalSendResult::NoServer);

  // Listening but never polled: the sender gives up in its time.
  TLocalServer server(Path, Recorder(1));
  ASSERT_TRUE(server.Listen());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LocalSocketSend(Path, "x", 1, 200, &answer), TLocalSendResult::Failed);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(190));
  EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(LocalSocketTest, OneServerPerPathAndStaleSocketReplaced) {
  {
    TLocalServer first(Path, Recorder(1));
    ASSERT_TRUE(first.Listen());
    TLocalServer second(Path, Recorder(2));
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(fs::exists(Path));
  }
  EXPECT_FALSE(fs::exists(Path));

  // A socket file that nobody listens on, as a crash leaves it.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, Path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd);
  ASSERT_TRUE(fs::is_socket(Path));
  TLocalServer server(Path, Recorder(3));
  ASSERT_TRUE(server.Listen());
  pid_t child = Spawn([&] {
    int32_t answer = 0;
    return LocalSocketSend(Path, "y", 1, 5000, &answer) == TLocalSendResult::Answered && answer == 3 ? 0 : 1;
  });
  EXPECT_EQ(ServeUntilExit(server, child), 0);
  EXPECT_EQ(Received, std::vector<std::string>{"y"});
}

TEST_F(LocalSocketTest, OtherFileInTheWayIsLeftAlone) {
  {
    std::FILE* f = std::fopen(Path.c_str(), "w");
    std::fputs("keep", f);
    std::fclose(f);
  }
  TLocalServer server(Path, Recorder(1));
  EXPECT_FALSE(server.Listen());
  EXPECT_TRUE(fs::is_regular_file(Path));
}

TEST_F(LocalSocketTest, OversizedAndSlowClientsAreDropped) {
  TLocalSocketLimits limits;
  limits.MaxMessageSize = 1000;
  limits.ClientTimeoutMs = 150;
  TLocalServer server(Path, Recorder(1), limits);
  ASSERT_TRUE(server.Listen());
  static char big[5000];
  pid_t child = Spawn([&] { return RawSend(Path.c_str(), big, sizeof(big), 0); });
  EXPECT_EQ(ServeUntilExit(server, child), 1);
  // Exactly the limit still passes.
  child = Spawn([&] { return RawSend(Path.c_str(), big, 1000, 0); });
  EXPECT_EQ(ServeUntilExit(server, child), 0);
  // Sends a little, then stalls past its time before finishing.
  child = Spawn([&] { return RawSend(Path.c_str(), "abc", 3, 600); });
  EXPECT_EQ(ServeUntilExit(server, child), 1);
  EXPECT_EQ(server.ClientCount(), 0);
  ASSERT_EQ(Received.size(), 1u);
  EXPECT_EQ(Received[0].size(), 1000u);
}

TEST_F(LocalSocketTest, ClientThatGaveUpIsNotServed) {
  TLocalServer server(Path, Recorder(1));
  ASSERT_TRUE(server.Listen());
  pid_t child = Spawn([&] {
    int32_t answer = 0;
    // Far too short a wait for a server that is not polled yet.
    return LocalSocketSend(Path, "late", 4, 50, &answer) == TLocalSendResult::Failed ? 0 : 1;
  });
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  server.Poll(0);
  server.Poll(0);
  EXPECT_TRUE(Received.empty());
  EXPECT_EQ(server.ClientCount(), 0);
}

TEST_F(LocalSocketTest, PeersOfAnotherUserAreRefusedBothWays) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Open the folder and the socket to everyone, so that only the user check stands.
  chmod(Folder.c_str(), 0755);
  TLocalServer server(Path, Recorder(1));
  ASSERT_TRUE(server.Listen());
  chmod(Path.c_str(), 0666);
  pid_t child = Spawn([&] {
    if (setgid(65534) != 0 || setuid(65534) != 0) return 9;
    int raw = RawSend(Path.c_str(), "intruder", 8, 0);
    int32_t answer = 0;
    // Our own sender will not talk to another user's server either.
    bool refused = LocalSocketSend(Path, "intruder", 8, 2000, &answer) == TLocalSendResult::Failed;
    return raw == 1 && refused ? 0 : 1;
  });
  EXPECT_EQ(ServeUntilExit(server, child), 0);
  EXPECT_TRUE(Received.empty());
}

TEST(LocalSocketFolderTest, RuntimeFolderOnlyWhenPrivate) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string savedValue = saved ? saved : "";
  char pattern[] = "/tmp/pictavo-runtime-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string runtime = pattern;

  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(LocalSocketFolder(), runtime);
  EXPECT_EQ(LocalSocketPath("x"), runtime + "/x");
  EXPECT_EQ(LocalSocketPath(""), "");
  EXPECT_EQ(LocalSocketPath("a/b"), "");
  EXPECT_EQ(LocalSocketPath(std::string(200, 'n')), "");

  // Open to others: our own folder under /tmp instead, closed to others.
  chmod(runtime.c_str(), 0755);
  std::string fallback = "/tmp/pictavo-" + std::to_string(geteuid());
  EXPECT_EQ(LocalSocketFolder(), fallback);
  struct stat st;
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  if (saved)
    setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(runtime);
}

}  // namespace
