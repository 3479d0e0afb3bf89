/*
 * Packs file names into one length-prefixed block, sends it over a local socket to an instance
 * that is already listening and, on the receiving side, checks and unpacks such a block before a
 * handler sees the names. A start-up runs through InitializeSettings: it tries to hand over, else
 * becomes the receiver, else hands over to whoever took that place first. The handler and the
 * server are file-level state shared by the set, start, poll and stop functions.
 */
#include "foundation/single_instance.h"

#include <cstring>
#include <memory>

#include "foundation/command_line.h"
#include "foundation/expand_file_name.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_consts.h"
#include "platform/local_socket.h"

namespace {

TFileListHandler FileListHandler;
std::unique_ptr<TLocalServer> FileListServer;

void PutInt32(std::vector<uint8_t>& block, int32_t value) {
  // Low byte first on any host: 258 becomes 02 01 00 00. The cast to unsigned keeps the shift well
  // defined for negative values.
  for (int k = 0; k < 4; ++k) block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k)));
}

bool GetInt32(const uint8_t* data, size_t size, size_t& position, int32_t& value) {
  // Callers keep position at or below size, so this subtraction cannot wrap.
  if (size - position < 4) return false;
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(data[position + k]) << (8 * k);
  position += 4;
  value = static_cast<int32_t>(v);
  return true;
}

// The receiver's answer to one block: 1 taken, 0 refused.
int32_t ReceiveBlock(const std::vector<uint8_t>& message) {
  std::vector<std::string> names;
  if (!ReadFileListCopyData(message.data(), message.size(), names)) return 0;
  // Without a handler the block is refused, so the sender goes on to open its files itself.
  if (!FileListHandler) return 0;
  return FileListHandler(names) ? 1 : 0;
}

}  // namespace

std::vector<uint8_t> BuildFileListCopyData(const std::vector<std::string>& names) {
  std::vector<uint8_t> block;
  PutInt32(block, static_cast<int32_t>(names.size()));
  for (const std::string& name : names) {
    PutInt32(block, static_cast<int32_t>(name.size()));
    block.insert(block.end(), name.begin(), name.end());
  }
  return block;
}

bool ReadFileListCopyData(const uint8_t* data, size_t size, std::vector<std::string>& names) {
  names.clear();
  if (!data || size > MaxFileListSize) return false;
  size_t position = 0;
  int32_t count = 0;
  if (!GetInt32(data, size, position, count)) return false;
  // Every entry takes at least its length and one byte.
  if (count < 0 || count > MaxFileListCount || static_cast<size_t>(count) > (size - position) / 5)
    return false;
  // Names are gathered aside, so a bad entry halfway leaves the caller's list empty instead of
  // half filled.
  std::vector<std::string> result;
  result.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    if (!GetInt32(data, size, position, length)) return false;
    // The sign is tested first because a negative length would turn into a huge size_t.
    if (length <= 0 || static_cast<size_t>(length) > size - position) return false;
    const char* text = reinterpret_cast<const char*>(data + position);
    if (std::memchr(text, 0, static_cast<size_t>(length))) return false;
    result.emplace_back(text, static_cast<size_t>(length));
    position += static_cast<size_t>(length);
  }
  if (position != size) return false;
  names = std::move(result);
  return true;
}

std::string FileListSocketPath() { return LocalSocketPath(txtMainWindowClass); }

namespace {
bool MayHandOver() { return SingleInstance && !ExternalEditMode && ConfigFile.empty(); }
}  // namespace

bool HandOverToRunningInstance() {
  if (!MayHandOver()) return false;
  std::string path = FileListSocketPath();
  if (path.empty()) return false;
  std::vector<std::string> names;
  // Names are made absolute in this process, since the running instance may have another current
  // folder.
  for (const std::string& file : CommandLineFiles) names.push_back(ExpandFileName(file));
  std::vector<uint8_t> block = BuildFileListCopyData(names);
  // The receiver refuses larger blocks, so nothing is sent and this instance starts normally.
  if (block.size() > MaxFileListSize) return false;
  int32_t answer = 0;
  if (LocalSocketSend(path, block.data(), block.size(), HandOverTimeoutMs, &answer) !=
      TLocalSendResult::Answered)
    return false;
  // Without files the running instance only comes to the front, whatever it answers.
  return names.empty() || answer == 1;
}

bool HandOverOrTakeReceiver() {
  if (HandOverToRunningInstance()) return true;
  // A receiver started here makes this process the running instance, hence false.
  if (!MayHandOver() || StartFileListReceiver()) return false;
  // Another start took the receiver since: it is the running instance.
  return HandOverToRunningInstance();
}

bool InitializeSettings() {
  // The order matters: the hand-over reads the switches and files that ParseCommandLine sets, and
  // InitUserFolders builds on DocumentsFolder.
  InitStandardFolders();
  ParseCommandLine();
  InitUserFolders();
  return HandOverOrTakeReceiver();
}

void FinalizeSettings() {
  StopFileListReceiver();
  FinalizeCommandLine();
  FinalizeStandardFolders();
}

void SetFileListHandler(const TFileListHandler& handler) { FileListHandler = handler; }

bool StartFileListReceiver() {
  if (FileListServer) return FileListServer->IsListening();
  std::string path = FileListSocketPath();
  if (path.empty()) return false;
  TLocalSocketLimits limits;
  limits.MaxMessageSize = MaxFileListSize;
  auto server = std::make_unique<TLocalServer>(path, &ReceiveBlock, limits);
  if (!server->Listen()) return false;
  // Stored only once it listens; a server that failed is destroyed on return, and a later call can
  // try again.
  FileListServer = std::move(server);
  return true;
}

void PollFileListReceiver() {
  if (FileListServer) FileListServer->Poll(0);
}

void StopFileListReceiver() { FileListServer.reset(); }
