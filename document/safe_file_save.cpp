#include "document/safe_file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string Message(const std::string& path, const std::string& reason) {
  const std::string& templ = txtCannotSave.empty() ? std::string("Cannot save the file %.") : txtCannotSave;
  return FormatText(templ, "\"" + path + "\": " + reason);
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
  throw EWriteError(Message(path, reason));
}

// The temporary file: an open descriptor that writes straight through, so
// every failure of the system comes back here with its reason.
class TTemporaryFile : public TStream {
 public:
  TTemporaryFile(const std::string& target, const std::string& dir, const std::string& name)
      : Target(target) {
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto stamp = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
      // The name is cut so that long targets keep the temporary name within the system's limit.
      Path = (fs::path(dir) /
              ("." + name.substr(0, 120) + "." + std::to_string(getpid()) + "-" +
               std::to_string(counter.fetch_add(1)) + "-" + std::to_string(stamp % 100000) + ".tmp"))
                 .string();
      Handle = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (Handle >= 0) return;
      if (errno != EEXIST) Fail(Target, Reason(errno));
    }
    Fail(Target, "no free temporary name beside it");
  }
  ~TTemporaryFile() override {
    if (Handle >= 0) ::close(Handle);
    if (!Kept) ::unlink(Path.c_str());
  }

  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    const char* p = static_cast<const char*>(buffer);
    int32_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(Handle, p + done, size_t(count - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(Target, Reason(errno));
      }
      if (n == 0) Fail(Target, "the disk accepts no more data");
      done += int32_t(n);
    }
    return done;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t at = ::lseek(Handle, off_t(offset), whence);
    if (at < 0) Fail(Target, Reason(errno));
    return int64_t(at);
  }

  // Gives the new file the old one's permissions, flushes it to the disk,
  // closes it and renames it over the target.
  void Commit(const struct stat* old) {
    if (old && ::fchmod(Handle, old->st_mode & 07777) != 0) Fail(Target, Reason(errno));
    if (::fsync(Handle) != 0) Fail(Target, Reason(errno));
    const int handle = Handle;
    Handle = -1;
    if (::close(handle) != 0) Fail(Target, Reason(errno));
    if (::rename(Path.c_str(), Target.c_str()) != 0) Fail(Target, Reason(errno));
    Kept = true;
  }

  std::string Target;
  std::string Path;

 private:
  int Handle = -1;
  bool Kept = false;
};

// The file a save replaces: the target itself, or what its link points at.
std::string ResolveTarget(const std::string& fileName) {
  fs::path path = fs::absolute(fs::path(fileName)).lexically_normal();
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) break;
    path = (to.is_absolute() ? to : path.parent_path() / to).lexically_normal();
  }
  return path.string();
}

// Writes the content Fill puts in the temporary file, then puts that file in
// the target's place.
void SaveThroughTemporary(const std::string& fileName, const std::function<void(TTemporaryFile&)>& fill) {
  const std::string target = ResolveTarget(fileName);
  const fs::path path(target);
  if (path.filename().empty()) Fail(fileName, "not a file name");
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) Fail(target, Reason(EISDIR));
  // Renaming would replace a file the user may not write: refused as writing it would be.
  if (exists && ::access(target.c_str(), W_OK) != 0) Fail(target, Reason(errno));
  TTemporaryFile file(target, path.parent_path().string(), path.filename().string());
  try {
    fill(file);
  } catch (Exception& e) {
    // A writer's own error still names the file it was meant for.
    if (e.Message.find(target) == std::string::npos) e.Message = Message(target, e.Message);
    throw;
  }
  file.Commit(exists ? &old : nullptr);
  // The rename is on the disk once its folder is; a folder that cannot be
  // flushed leaves the file saved, so this step reports nothing.
  const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

void SaveFileSafely(const std::string& fileName, const std::function<void(TStream&)>& write) {
  SaveThroughTemporary(fileName, [&](TTemporaryFile& file) {
    // Writers write in small pieces and the temporary file has no buffer of
    // its own: the content is made in memory and goes to the disk in large blocks.
    TMemoryStream data;
    write(data);
    file.CopyFrom(data, 0);
  });
}

void SaveFileSafely(const std::string& fileName, const void* data, size_t size) {
  SaveThroughTemporary(fileName, [&](TTemporaryFile& file) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const int32_t n = int32_t(size > (1u << 30) ? (1u << 30) : size);
      file.WriteBuffer(p, n);
      p += n;
      size -= size_t(n);
    }
  });
}
