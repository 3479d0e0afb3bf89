/*
 * Fills the global folder strings and finds the user's folders through environment variables and
 * the user-dirs file. InitStandardFolders sets the program folders and a first DocumentsFolder;
 * InitUserFolders derives the user folders from that value, so it must run later and picks up a
 * change made in between. The lookups return an empty string when they find nothing, and callers
 * test for that before they append a separator or a subfolder.
 */
#include "foundation/standard_folders.h"

#include <cstdlib>
#include <fstream>

#include "foundation/program_paths.h"
#include "foundation/texts/txt_consts.h"

std::string BumpsFolder;
std::string NibFilesFolder;
std::string MotifsFolder;
std::string StampsFolder;
std::string ConfigFolder;
std::string HelpFolder;
std::string ImagesFolder;
std::string SkinsFolder;
std::string DocumentsFolder;
std::string UserPicturesFolder;
std::string UserBumpsFolder;
std::string UserNibFilesFolder;
std::string UserMotifsFolder;
std::string UserStampsFolder;

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, which a std::string cannot be built from; unset and
  // empty look the same to callers.
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  // A relative HOME counts as none, since paths built on it would depend on the current folder.
  return IsAbsolutePath(home) ? home : "";
}

// The value of Key in the user-dirs file: "$HOME/..." or an absolute path,
// in double quotes, as xdg-user-dirs writes it.
std::string UserDirsEntry(const std::string& key) {
  std::string config = UserApplicationDataFolder();
  if (config.empty()) return "";
  std::ifstream file(AddTrailingBackslash(config) + "user-dirs.dirs");
  std::string line;
  // A file that could not be opened yields no lines, so the result is the empty string at the end.
  while (std::getline(file, line)) {
    size_t start = line.find_first_not_of(" \t");
    // The "=" is part of the comparison, so a longer name that merely starts with key does not
    // match.
    if (start == std::string::npos || line.compare(start, key.size() + 1, key + "=") != 0) continue;
    std::string value = line.substr(start + key.size() + 1);
    // The first line with the key decides: a malformed value ends the search with an empty result.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "";
    value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) {
      std::string home = HomeFolder();
      if (home.empty()) return "";
      // With HOME as /h, "$HOME/Docs" becomes "/h/Docs"; 5 is the length of "$HOME".
      value = home + value.substr(5);
    }
    // A bare "/" is refused, as is a relative path.
    return value.size() > 1 && value[0] == '/' ? value : "";
  }
  return "";
}

}  // namespace

std::string UserApplicationDataFolder() {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (IsAbsolutePath(config)) return config;
  std::string home = HomeFolder();
  return home.empty() ? "" : AddTrailingBackslash(home) + ".config";
}

std::string UserDocumentsFolder() {
  std::string documents = UserDirsEntry("XDG_DOCUMENTS_DIR");
  if (!documents.empty()) return documents;
  std::string home = HomeFolder();
  return home.empty() ? "" : AddTrailingBackslash(home) + "Documents";
}

std::string PictureDialogsFolder() {
  if (IsExistingFolder(UserPicturesFolder)) return UserPicturesFolder;
  std::string pictures = UserDirsEntry("XDG_PICTURES_DIR");
  const std::string home = HomeFolder();
  // "Pictures" is tried only when the user-dirs file names no folder. A named folder that does not
  // exist leads straight to the home folder.
  if (pictures.empty() && !home.empty()) pictures = AddTrailingBackslash(home) + "Pictures";
  if (IsExistingFolder(pictures)) return AddTrailingBackslash(pictures);
  return home.empty() ? std::string() : AddTrailingBackslash(home);
}

void InitStandardFolders() {
  BumpsFolder = ExeFolder + txtTexturesFolder;
  NibFilesFolder = ExeFolder + txtNibPicturesFolder;
  MotifsFolder = ExeFolder + txtMotifsFolder;
  StampsFolder = ExeFolder + txtStampsFolder;
  ConfigFolder = ExeFolder + txtConfigFolder;
  HelpFolder = ExeFolder + txtHelpFolder;
  ImagesFolder = ExeFolder + txtImagesFolder;
  SkinsFolder = ExeFolder + txtSkinsFolder;
  // The program's own folder is the default; the documents folder replaces it only when it already
  // holds the pictures folder.
  DocumentsFolder = ExeFolder;

  std::string documents = UserDocumentsFolder();
  if (!documents.empty()) {
    documents = AddTrailingBackslash(documents);
    if (IsExistingFolder(documents + txtUserPicturesFolder)) DocumentsFolder = documents;
  }
  std::string data = UserApplicationDataFolder();
  if (!data.empty()) {
    std::string config =
        AddTrailingBackslash(AddTrailingBackslash(data) + txtMainWindowClass) + txtConfigFolder;
    if (IsExistingFolder(config)) ConfigFolder = config;
  }
}

void InitUserFolders() {
  UserPicturesFolder = DocumentsFolder + txtUserPicturesFolder;
  UserBumpsFolder = UserPicturesFolder + txtTexturesFolder;
  UserNibFilesFolder = UserPicturesFolder + txtNibPicturesFolder;
  UserMotifsFolder = UserPicturesFolder + txtMotifsFolder;
  UserStampsFolder = UserPicturesFolder + txtStampsFolder;
}

void FinalizeStandardFolders() {
  // The list holds pointers because a list of strings would hold copies, and clearing those would
  // leave the globals filled.
  for (std::string* folder : {&BumpsFolder, &NibFilesFolder, &MotifsFolder, &StampsFolder, &ConfigFolder,
                              &HelpFolder, &ImagesFolder, &SkinsFolder, &DocumentsFolder, &UserPicturesFolder,
                              &UserBumpsFolder, &UserNibFilesFolder, &UserMotifsFolder, &UserStampsFolder})
    folder->clear();
}
