#pragma once
// The recent-files list: the document files used last, newest first, and the
// folder last used for files, read from (and written to) the settings tree.
#include <array>
#include <cstdint>
#include <string>

#include "platform/method.h"
#include "platform/object.h"

class TData;

constexpr int32_t MaxFileHistoryCount = 9;
using TFileHistoryItems = std::array<std::string, MaxFileHistoryCount>;

class TFileHistory : public TObject {
 public:
  TFileHistory() = default;

  // Puts FileName first (an entry naming the same file moves there) and
  // takes its folder as LastDir.
  void AddFile(const std::string& fileName);
  // Reads "LastDir", "Count", "File[n]" (with WithFiles) and "MaxCount" from
  // Data's current block; names on fixed disks that no longer exist are dropped.
  void LoadHistory(const TData& data, bool withFiles);
  // Writes the keys LoadHistory reads into Data's current block.
  void SaveHistory(TData& data) const;
  // Nothing when Dir equals LastDir ignoring the case of A to Z.
  void SetLastDir(const std::string& dir);

  const TFileHistoryItems& GetItems() const { return Items; }
  int32_t GetCount() const { return Count; }
  int32_t GetMaxCount() const { return MaxCount; }
  const std::string& GetLastDir() const { return LastDir; }

  TFileHistoryItems Items;
  int32_t Count = 0;
  int32_t MaxCount = MaxFileHistoryCount;
  std::string LastDir;
  TNotifyEvent OnChange;

 private:
  void Change();
};

// The program's list, between InitializeFileHistory and FinalizeFileHistory.
extern TFileHistory* FileHistory;
void InitializeFileHistory();
void FinalizeFileHistory();
