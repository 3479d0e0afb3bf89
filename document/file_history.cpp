#include "document/file_history.h"

#include <algorithm>

#include "foundation/program_paths.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"

TFileHistory* FileHistory = nullptr;

void InitializeFileHistory() {
  if (!FileHistory) FileHistory = new TFileHistory;
}

void FinalizeFileHistory() {
  delete FileHistory;
  FileHistory = nullptr;
}

namespace {

// The folder part of Path, its last separator included ('' without one).
std::string FolderOf(const std::string& path) {
  const size_t p = path.find_last_of("\\/");
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// True when Path lies on a disk that stays, where a missing file is gone for
// good: an absolute path outside the mount folders of removable media, on a
// file system other than an optical disc's. Drive-letter and relative names
// have no such disk here.
bool IsOnFixedDrive(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (const char* removable : {"/media/", "/mnt/", "/run/media/"})
    if (path.rfind(removable, 0) == 0) return false;
  const size_t next = path.find('/', 1);
  return IsFixedDrive(next == std::string::npos ? std::string("/") : path.substr(0, next + 1));
}

}  // namespace

void TFileHistory::Change() {
  if (OnChange) OnChange(this);
}

void TFileHistory::AddFile(const std::string& fileName) {
  // Compared as the system compares file names: here letter case tells two
  // files apart.
  for (int32_t i = 0; i < Count; ++i)
    if (Items[size_t(i)] == fileName) {
      for (int32_t k = i; k < Count - 1; ++k) Items[size_t(k)] = Items[size_t(k + 1)];
      Items[size_t(Count - 1)].clear();
      --Count;
      break;
    }
  const int32_t n = std::min(MaxCount, Count + 1);
  for (int32_t k = n - 1; k > 0; --k) Items[size_t(k)] = Items[size_t(k - 1)];
  for (int32_t k = n; k < Count; ++k) Items[size_t(k)].clear();
  Items[0] = fileName;
  Count = n;
  LastDir = AddTrailingBackslash(FolderOf(fileName));
  Change();
}

void TFileHistory::LoadHistory(const TData& data, bool withFiles) {
  if (withFiles) {
    std::string dir;
    data.ReadString("LastDir", dir, "");
    if (!dir.empty() && LastDir.empty() && (!IsOnFixedDrive(dir) || IsExistingFolder(dir)))
      LastDir = AddTrailingBackslash(dir);
    int32_t count = 0;
    data.ReadInteger("Count", count, 0);
    count = std::min(count, MaxFileHistoryCount);
    for (auto& item : Items) item.clear();
    Count = 0;
    for (int32_t n = 0; n < count; ++n) {
      std::string name;
      data.ReadString("File[" + std::to_string(n) + "]", name, "");
      if (name.empty()) continue;
      if (IsOnFixedDrive(name) && !IsExistingFile(name)) continue;
      Items[size_t(Count++)] = name;
    }
  }
  int32_t maxCount = MaxFileHistoryCount;
  data.ReadInteger("MaxCount", maxCount, MaxFileHistoryCount);
  MaxCount = std::clamp(maxCount, 1, MaxFileHistoryCount);
  Change();
}

void TFileHistory::SaveHistory(TData& data) const {
  data.WriteString("LastDir", LastDir);
  data.WriteInteger("Count", Count);
  for (int32_t n = 0; n < Count; ++n) data.WriteString("File[" + std::to_string(n) + "]", Items[size_t(n)]);
  data.WriteInteger("MaxCount", MaxCount);
}

void TFileHistory::SetLastDir(const std::string& dir) {
  if (SameKeyText(dir, LastDir)) return;
  LastDir = dir;
  Change();
}
