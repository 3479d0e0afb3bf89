/*
 * Maps help topic names to numbers and back through one process-wide hash, and finds the page on
 * disk that belongs to a topic. A topic's number is its index in the hash's insertion-ordered
 * items, so the reverse lookup is a plain array access. The path functions do not touch the
 * registry and work without InitializeHelp.
 */
#include "foundation/help.h"

#include "foundation/hash.h"
#include "foundation/program_paths.h"
#include "platform/desktop_services.h"
#include "platform/paths.h"

namespace {
THash* Topics = nullptr;
}  // namespace

void InitializeHelp() {
  if (Topics) return;
  Topics = new THash(0);
  // The empty name occupies index 0, so the first real topic gets 1 and 0 stays free to mean no
  // topic.
  Topics->Put("", 0);
}

void FinalizeHelp() {
  delete Topics;
  Topics = nullptr;
}

int32_t RegisterHelpTopic(const std::string& topic) {
  if (topic.empty() || !Topics) return 0;
  if (Topics->Exists(topic)) return Topics->Get(topic);
  // The count before Put is the index the new item will take: with the empty name and one topic
  // stored, the next topic gets 2.
  int32_t number = Topics->GetCount();
  Topics->Put(topic, number);
  return number;
}

std::string GetHelpTopicName(int32_t context) {
  if (context <= 0 || !Topics || context >= Topics->GetCount()) return "";
  return Topics->GetItems()[context].Name;
}

namespace {

// The folder of the help file, with its slash.
std::string HelpFolderOf(const std::string& helpFile) {
  const std::string file = ResolvePath(helpFile);
  // An empty result from ResolvePath falls back to the native form of the name, so there is still
  // a folder to work with.
  const std::string folder = file.empty() ? NativePath(helpFile) : file;
  const size_t slash = folder.find_last_of('/');
  // Cutting at slash + 1 keeps the slash: "Help/a.htm" gives "Help/", a bare "a.htm" gives "./".
  return slash == std::string::npos ? std::string("./") : folder.substr(0, slash + 1);
}

}  // namespace

std::string ResolveHelpTopic(const std::string& helpFile, const std::string& topic) {
  std::string file = ResolvePath(helpFile);
  if (topic.empty()) return IsExistingFile(file) ? file : std::string();
  if (!IsSafeRelativePath(topic)) return "";
  std::string root = ResolvePath(HelpFolderOf(helpFile));
  if (root.empty()) return "";
  std::string page = FindDataPath(root, topic);
  return IsExistingFile(page) ? page : std::string();
}

std::string HelpTopicPath(const std::string& helpFile, const std::string& topic) {
  if (topic.empty()) return NativePath(helpFile);
  return HelpFolderOf(helpFile) + NativePath(topic);
}

bool ShowHelp(const std::string& helpFile, const std::string& topic, HWND) {
  std::string page = ResolveHelpTopic(helpFile, topic);
  return !page.empty() && OpenFileWithDesktop(page);
}
