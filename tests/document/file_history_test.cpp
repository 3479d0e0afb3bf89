#include "document/file_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings_data.h"
#include "tests/support/own_temp_folder.h"

namespace {

std::vector<std::string> Names(const TFileHistory& h) {
  return std::vector<std::string>(h.Items.begin(), h.Items.begin() + h.Count);
}

struct TCounter {
  int Calls = 0;
  void Changed(TObject*) { ++Calls; }
};

TEST(FileHistoryTest, AddFileMovesToTheFrontAndDropsTheOldest) {
  TFileHistory h;
  TCounter counter;
  h.OnChange = MakeMethod(&counter, &TCounter::Changed);
  for (const char* name : {"/a/1.pvx", "/a/2.pvx", "/a/3.pvx"}) h.AddFile(name);
  EXPECT_EQ(Names(h), (std::vector<std::string>{"/a/3.pvx", "/a/2.pvx", "/a/1.pvx"}));
  // Already third: to the front, the count stays.
  h.AddFile("/a/1.pvx");
  EXPECT_EQ(Names(h), (std::vector<std::string>{"/a/1.pvx", "/a/3.pvx", "/a/2.pvx"}));
  EXPECT_EQ(counter.Calls, 4);
  // The same name in other letter case is another file here: both stay.
  h.AddFile("/a/3.PVX");
  EXPECT_EQ(Names(h), (std::vector<std::string>{"/a/3.PVX", "/a/1.pvx", "/a/3.pvx", "/a/2.pvx"}));
  h.MaxCount = 3;
  h.AddFile("/b/4.pvx");
  EXPECT_EQ(Names(h), (std::vector<std::string>{"/b/4.pvx", "/a/3.PVX", "/a/1.pvx"}));
  EXPECT_EQ(h.LastDir, "/b/");
  h.AddFile("C:\\Pics\\cat.bmp");
  EXPECT_EQ(h.LastDir, "C:\\Pics\\");
  // The same folder in other letter case changes nothing and says nothing.
  const int calls = counter.Calls;
  h.SetLastDir("c:\\PICS\\");
  EXPECT_EQ(h.LastDir, "C:\\Pics\\");
  EXPECT_EQ(counter.Calls, calls);
  h.SetLastDir("/other/");
  EXPECT_EQ(h.LastDir, "/other/");
  EXPECT_EQ(counter.Calls, calls + 1);
}

TEST(FileHistoryTest, LoadHistoryReadsAndChecksTheSettings) {
  const test_support::TOwnTempFolder own;
  const std::filesystem::path dir = own.Path();
  const std::string existing = (dir / "here.pvx").string();
  std::ofstream(existing) << "x";
  const std::string missing = (dir / "gone.pvx").string();

  std::ostringstream text;
  text << "LastDir = " << dir.string() << "\nCount = 12\n";
  for (int n = 0; n < 12; ++n) {
    std::string name = n == 0   ? existing
                       : n == 1 ? missing
                       : n == 2 ? ""
                                : "/media/stick/f" + std::to_string(n);
    text << "File[" << n << "] = " << name << "\n";
  }
  text << "MaxCount = 20\n";
  TData data;
  std::istringstream in(text.str());
  data.LoadFromText(in);

  TFileHistory h;
  h.LoadHistory(data, true);
  // Nine keys at most; the missing file on a fixed disk and the empty entry
  // go, the names on removable media stay.
  std::vector<std::string> expected = {existing};
  for (int n = 3; n < 9; ++n) expected.push_back("/media/stick/f" + std::to_string(n));
  EXPECT_EQ(Names(h), expected);
  EXPECT_EQ(h.LastDir, dir.string() + "/");
  EXPECT_EQ(h.MaxCount, 9);

  // A written history reads back.
  TData written;
  h.SaveHistory(written);
  TFileHistory again;
  again.LoadHistory(written, true);
  EXPECT_EQ(Names(again), expected);
  EXPECT_EQ(again.LastDir, h.LastDir);

  // MaxCount 0 gives 1; a folder that does not exist is not taken; without
  // files only MaxCount is read.
  TData other;
  std::istringstream in2("MaxCount = 0\nLastDir = " + (dir / "nowhere").string() +
                         "\nCount = 1\nFile[0] = " + existing + "\n");
  other.LoadFromText(in2);
  TFileHistory h2;
  h2.LoadHistory(other, true);
  EXPECT_EQ(h2.MaxCount, 1);
  EXPECT_EQ(h2.LastDir, "");
  TFileHistory h3;
  h3.LoadHistory(other, false);
  EXPECT_EQ(h3.Count, 0);
  EXPECT_EQ(h3.MaxCount, 1);
}

}  // namespace
