#include "shell/guide_pages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/error_messages.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_stampanim.h"
#include "platform/paths.h"
#include "widgets/help_page.h"
#include "widgets/message_dialog.h"

namespace fs = std::filesystem;

namespace {

bool IsPageKind(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".htm" || ext == ".html" || ext == ".pdf";
}

// Path lies strictly below Root (both canonical).
bool IsInside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the trailing separator of a folder
    if (p == path.end() || *p != *r) return false;
  }
  return p != path.end();
}

// A desktop handler may sniff the contents and start a program whatever
// the name says: no execute bit, and no executable or script header.
bool IsProgram(const fs::path& path) {
  std::error_code error;
  const fs::perms perms = fs::status(path, error).permissions();
  if (error) return true;
  if ((perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none)
    return true;
  std::ifstream file(path, std::ios::binary);
  std::array<char, 4> head{};
  file.read(head.data(), head.size());
  const std::streamsize n = file.gcount();
  if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
  if (n >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return true;
  return false;
}

}  // namespace

std::string ResolveGuidePage(const std::string& name) {
  if (name.empty() || IsAbsolutePath(name) || !IsSafeRelativePath(name) || ExeFolder.empty()) return "";
  const std::string found = ResolvePath(ExeFolder + name);
  if (found.empty()) return "";
  std::error_code error;
  const fs::path page = fs::canonical(found, error);
  if (error) return "";
  // The program's folder, and its help folder, which may be linked in from
  // elsewhere; a link below them that leads out is not followed.
  bool inside = false;
  for (const std::string& folder : {ExeFolder, HelpFolder}) {
    if (folder.empty()) continue;
    const fs::path root = fs::canonical(NativePath(folder), error);
    if (!error && IsInside(page, root)) inside = true;
  }
  if (!inside || !IsPageKind(page) || !fs::is_regular_file(page, error) || IsProgram(page)) return "";
  return page.string();
}

bool OpenGuidePage(const std::string& name) {
  const std::string page = ResolveGuidePage(name);
  if (page.empty()) {
    // One of our own pages that is not there is missing, not refused: the
    // message says where it belongs.
    const bool ownName =
        !name.empty() && !IsAbsolutePath(name) && IsSafeRelativePath(name) && !ExeFolder.empty();
    if (ownName && IsPageKind(fs::path(NativePath(name))) && ResolvePath(ExeFolder + name).empty())
      ShowInfoDialog(FormatText(txtHelpPageMissing, NativePath(ExeFolder + name)));
    else
      ShowInfoDialog(FormatText(txtGuideRefused, NativePath(name)));
    return false;
  }
  return OpenHelpPage(page);
}
