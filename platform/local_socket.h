#pragma once
// A per-user local socket for small messages between processes of the program
// (the single-instance hand-over). It lives in the user's runtime folder,
// closed to other users; the server hears only clients of its own user and
// the client talks only to a server of its own user. Sizes and waiting times
// are bounded on both ends.
//
// Protocol: the client connects, writes its whole message, shuts its sending
// side down, and reads a 4-byte little-endian answer that the server's
// handler chose. A client that sends too much, too slowly or from another
// user, or that closed its end before the server came to it (it gave up
// waiting), is dropped without an answer; the handler never sees it.
//
// The server is polled: Poll never blocks unless asked to wait, so the GUI
// thread calls it from a timer and the handler runs on that thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The folder of our sockets: $XDG_RUNTIME_DIR when it is a folder owned by
// this user and closed to others, otherwise "/tmp/pictavo-<uid>", created with
// (or closed to) mode 0700. '' when neither can be had safely (for instance a
// folder of that name that belongs to someone else, or a link).
std::string LocalSocketFolder();

// The full path of the socket Name in LocalSocketFolder; '' when there is no
// folder or the path does not fit a socket address.
std::string LocalSocketPath(const std::string& name);

struct TLocalSocketLimits {
  // The largest message the server takes; a longer one drops the client.
  size_t MaxMessageSize = 1u << 20;
  // How long a client has, from its connection, to send its whole message.
  int ClientTimeoutMs = 2000;
  // Clients served at the same time; more are closed at once.
  int MaxClients = 8;
};

class TLocalServer {
 public:
  // Called with the complete message of a client of this user; its result
  // goes back to the client as the answer.
  using THandler = std::function<int32_t(const std::vector<uint8_t>& message)>;

  TLocalServer(std::string path, THandler handler, TLocalSocketLimits limits = {});
  ~TLocalServer();
  TLocalServer(const TLocalServer&) = delete;
  TLocalServer& operator=(const TLocalServer&) = delete;

  // Starts listening at the path. A socket left there by a crashed process
  // (nobody answers on it) is removed first. False when a live server already
  // answers there, when something other than a socket is in the way, or when
  // the socket cannot be made.
  bool Listen();
  bool IsListening() const { return ListenFd >= 0; }
  // Stops listening, drops every client and removes the socket file.
  void Close();

  // Accepts waiting clients, reads what they sent, drops those past their
  // time or size, and hands every complete message to the handler, then
  // answers. Waits up to WaitMs for something to happen (0: returns at once).
  // Returns the number of messages handed to the handler. An exception from
  // the handler propagates after that client is closed.
  int Poll(int waitMs = 0);

  const std::string& GetPath() const { return Path; }
  int ClientCount() const { return static_cast<int>(Clients.size()); }

 private:
  struct TClient {
    int Fd = -1;
    std::vector<uint8_t> Data;
    std::chrono::steady_clock::time_point Deadline;
  };
  void AcceptClients();
  // Reads what is there; True when the client finished sending.
  bool ReadClient(TClient& client, bool& drop);
  void DropClient(size_t index);

  std::string Path;
  THandler Handler;
  TLocalSocketLimits Limits;
  int ListenFd = -1;
  std::vector<TClient> Clients;
};

enum class TLocalSendResult {
  Answered,  // the server took the message and answered
  NoServer,  // nobody listens at the path
  Failed,    // a server is there but refused, did not answer in time, or is another user's
};

// Sends Size bytes at Data to the server at Path and waits for its answer,
// all within TimeoutMs. Allocates nothing, so a forked child may call it.
TLocalSendResult LocalSocketSend(const std::string& path, const void* data, size_t size, int timeoutMs,
                                 int32_t* answer);
