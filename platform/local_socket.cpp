/*
 * Carries one message and one 32-bit answer per connection over a Unix stream socket. On the
 * serving side Listen must succeed before Poll does anything; Poll accepts clients, gathers their
 * bytes until end of stream, calls the handler and writes its answer. On the sending side
 * LocalSocketSend connects, writes, shuts down its sending half to mark that end, and reads four
 * bytes back. The sockets are non-blocking, so waiting for them happens in poll or a short sleep,
 * measured against a deadline. Both ends compare the peer's user with their own before exchanging
 * data.
 */
#include "platform/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A folder we may keep sockets in: a real folder of ours that others cannot enter.
bool IsPrivateFolder(const char* path, bool followLink) {
  struct stat st;
  // lstat judges a link itself, so with followLink false a symbolic link fails the folder test
  // whatever it points to.
  if ((followLink ? stat(path, &st) : lstat(path, &st)) != 0) return false;
  // 077 covers the group and other bits: mode 0700 passes, 0750 leaves 050 and is refused.
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating zero, which the copy below includes.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The kernel supplies these credentials, not the peer. A failed query counts as a stranger.
bool PeerIsThisUser(int fd) {
  ucred credentials;
  socklen_t length = sizeof(credentials);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof(credentials) && credentials.uid == geteuid();
}

// Milliseconds on the monotonic clock; no allocation, for the sending side.
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for Events on Fd until Deadline; False on time-out or error.
bool WaitFor(int fd, short events, int64_t deadline) {
  for (;;) {
    // Recomputed each round, so an interrupted poll does not start the full wait again.
    int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    // The cap keeps the 64-bit remainder within poll's int; a longer wait simply goes round the
    // loop again.
    int r = poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000000)));
    // POLLERR and POLLHUP count too: the caller learns of the failure from its next read or send.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// Is someone accepting connections at Address?
bool SomeoneAnswers(const sockaddr_un& address) {
  // Non-blocking, so a full backlog cannot hold up Listen while it has the lock.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  int r = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  // A full backlog (EAGAIN) still means a live listener.
  bool answers = r == 0 || errno == EAGAIN || errno == EINPROGRESS;
  close(fd);
  return answers;
}

// Closes the descriptor on every way out of a scope. Copying is deleted because two owners would
// close the same number twice.
class TFdCloser {
 public:
  explicit TFdCloser(int fd) : Fd(fd) {}
  ~TFdCloser() {
    if (Fd >= 0) close(Fd);
  }
  TFdCloser(const TFdCloser&) = delete;
  TFdCloser& operator=(const TFdCloser&) = delete;

 private:
  int Fd;
};

}  // namespace

std::string LocalSocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A link is acceptable here because the folder it leads to is what gets checked.
  if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, true)) return runtime;
  std::string folder = "/tmp/pictavo-" + std::to_string(geteuid());
  // EEXIST is no failure yet: the checks below judge whatever already stands there.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  // Never follow a link here: someone else could have planted it in /tmp.
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return "";
  // Ownership is established above, so an own folder left at 0755 is narrowed to 0700 rather than
  // refused.
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return "";
  if (!IsPrivateFolder(folder.c_str(), false)) return "";
  return folder;
}

std::string LocalSocketPath(const std::string& name) {
  std::string folder = LocalSocketFolder();
  // A slash in the name could lead out of the private folder.
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return "";
  std::string path = folder + "/" + name;
  // The same bound as in FillAddress, so a path returned here fits there.
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return "";
  return path;
}

TLocalServer::TLocalServer(std::string path, THandler handler, TLocalSocketLimits limits)
    : Path(std::move(path)), Handler(std::move(handler)), Limits(limits) {}

TLocalServer::~TLocalServer() { Close(); }

bool TLocalServer::Listen() {
  if (ListenFd >= 0) return true;
  sockaddr_un address;
  if (!FillAddress(Path, address)) return false;

  // Two instances starting together must not both take the stale socket away.
  std::string lockPath = Path + ".lock";
  // The lock file stays in place after use. Unlinking it would let one process lock the old file
  // while another locks a new one of the same name.
  int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) return false;
  // Closing the descriptor releases the lock, so it is held over the probe, unlink, bind and
  // listen, and let go on each return.
  TFdCloser lockCloser(lockFd);
  while (flock(lockFd, LOCK_EX) != 0)
    if (errno != EINTR) return false;

  struct stat st;
  if (lstat(Path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return false;
    if (SomeoneAnswers(address)) return false;
    if (unlink(Path.c_str()) != 0) return false;
  }

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return false;
  }
  // Clients are refused until listen is called, so the mode is set before the first one can
  // connect.
  chmod(Path.c_str(), 0600);
  if (listen(fd, Limits.MaxClients) != 0) {
    close(fd);
    unlink(Path.c_str());
    return false;
  }
  // Set only after full success: Close unlinks the path only when this is set, so a failed Listen
  // never costs another server its socket file.
  ListenFd = fd;
  return true;
}

void TLocalServer::Close() {
  while (!Clients.empty()) DropClient(Clients.size() - 1);
  if (ListenFd >= 0) {
    close(ListenFd);
    ListenFd = -1;
    unlink(Path.c_str());
  }
}

// Later clients move down one place, which is why Poll walks the list from the back.
void TLocalServer::DropClient(size_t index) {
  close(Clients[index].Fd);
  Clients.erase(Clients.begin() + static_cast<std::ptrdiff_t>(index));
}

void TLocalServer::AcceptClients() {
  for (;;) {
    int fd = accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // An aborted connection concerns that one client; the next may be fine.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // EAGAIN: nobody else waiting
    }
    if (!PeerIsThisUser(fd) || static_cast<int>(Clients.size()) >= Limits.MaxClients) {
      close(fd);
      continue;
    }
    TClient client;
    client.Fd = fd;
    // Fixed at acceptance and not extended by arriving data, so a client that trickles bytes still
    // runs out of time.
    client.Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Limits.ClientTimeoutMs);
    Clients.push_back(std::move(client));
  }
}

// True means end of stream. False with drop set means too much data or a read error; false alone
// means more may come.
bool TLocalServer::ReadClient(TClient& client, bool& drop) {
  uint8_t buffer[16384];
  for (;;) {
    ssize_t n = read(client.Fd, buffer, sizeof(buffer));
    if (n > 0) {
      // Tested before appending, so Data never exceeds the limit; a message of exactly
      // MaxMessageSize bytes passes.
      if (client.Data.size() + static_cast<size_t>(n) > Limits.MaxMessageSize) {
        drop = true;
        return false;
      }
      client.Data.insert(client.Data.end(), buffer, buffer + n);
      continue;
    }
    if (n == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) drop = true;
    return false;
  }
}

int TLocalServer::Poll(int waitMs) {
  if (ListenFd < 0) return 0;
  std::vector<pollfd> fds;
  fds.reserve(Clients.size() + 1);
  // Index 0 is the listener, tested below. The client entries only wake the poll, since each
  // client is read anyway.
  fds.push_back({ListenFd, POLLIN, 0});
  for (const TClient& client : Clients) fds.push_back({client.Fd, POLLIN, 0});

  // Never sleep past the first client's deadline.
  int timeout = std::max(waitMs, 0);
  auto now = std::chrono::steady_clock::now();
  for (const TClient& client : Clients) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(client.Deadline - now).count();
    // With 500 ms asked and 120 ms left for a client the wait becomes 120; an overdue client makes
    // it 0.
    timeout = static_cast<int>(std::clamp<int64_t>(left, 0, timeout));
  }
  int r = poll(fds.data(), fds.size(), timeout);
  if (r < 0 && errno != EINTR) return 0;

  // New clients first: what they already sent is read in the same call.
  if (r > 0 && (fds[0].revents & POLLIN)) AcceptClients();
  int delivered = 0;
  now = std::chrono::steady_clock::now();
  // Backwards, so erasing entry i moves only clients already visited.
  for (size_t i = Clients.size(); i-- > 0;) {
    bool drop = false;
    bool complete = ReadClient(Clients[i], drop);
    // A message that is complete is still taken when its deadline has just passed.
    if (!complete && !drop && now >= Clients[i].Deadline) drop = true;
    if (drop) {
      DropClient(i);
      continue;
    }
    if (!complete) continue;
    // A client that gave up waiting has closed its end: it starts on its own,
    // so its message must not be acted on here as well.
    pollfd hangUp{Clients[i].Fd, 0, 0};
    // poll reports POLLHUP and POLLERR even with no events requested. A client that only shut its
    // sending side does not raise POLLHUP.
    if (poll(&hangUp, 1, 0) > 0 && (hangUp.revents & (POLLHUP | POLLERR))) {
      DropClient(i);
      continue;
    }
    // Taken off the list before the handler runs, with closer owning the descriptor, so an
    // exception leaves no finished client behind.
    TClient client = std::move(Clients[i]);
    Clients.erase(Clients.begin() + static_cast<std::ptrdiff_t>(i));
    TFdCloser closer(client.Fd);
    int32_t answer = Handler ? Handler(client.Data) : 0;
    ++delivered;
    uint8_t bytes[4];
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01. The unsigned cast keeps negative
    // answers well defined, -2 being FE FF FF FF.
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(static_cast<uint32_t>(answer) >> (8 * k));
    // The client waits with an empty socket, so four bytes always fit.
    send(client.Fd, bytes, sizeof(bytes), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  return delivered;
}

TLocalSendResult LocalSocketSend(const std::string& path, const void* data, size_t size, int timeoutMs,
                                 int32_t* answer) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return TLocalSendResult::NoServer;
  // One deadline covers connecting, sending and waiting for the answer; a negative timeout counts
  // as 0.
  int64_t deadline = NowMs() + std::max(timeoutMs, 0);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return TLocalSendResult::Failed;
  TFdCloser closer(fd);

  // A full backlog answers EAGAIN: try again until the time is up.
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) break;
    if (errno == EINTR) continue;
    // No file, no listener or no such folder: nobody is there to ask. Other errors are reported as
    // Failed.
    if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR) return TLocalSendResult::NoServer;
    if (errno != EAGAIN || NowMs() >= deadline) return TLocalSendResult::Failed;
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  // Checked before the first byte is sent, so another user's server never sees the message.
  if (!PeerIsThisUser(fd)) return TLocalSendResult::Failed;

  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL turns a server that has gone away into an error return instead of a SIGPIPE
    // that could end the process.
    ssize_t n = send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return TLocalSendResult::Failed;
    } else {
      return TLocalSendResult::Failed;
    }
  }
  // End of stream is the only mark of a complete message; without it the server would wait until
  // its deadline and drop the client.
  shutdown(fd, SHUT_WR);

  uint8_t reply[4];
  size_t got = 0;
  while (got < sizeof(reply)) {
    ssize_t n = read(fd, reply + got, sizeof(reply) - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0) {
      return TLocalSendResult::Failed;  // closed without an answer: refused
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(fd, POLLIN, deadline)) return TLocalSendResult::Failed;
    } else {
      return TLocalSendResult::Failed;
    }
  }
  uint32_t value = 0;
  for (int k = 0; k < 4; ++k) value |= static_cast<uint32_t>(reply[k]) << (8 * k);
  // Written only on the Answered path; null is allowed when the value is not wanted.
  if (answer) *answer = static_cast<int32_t>(value);
  return TLocalSendResult::Answered;
}
