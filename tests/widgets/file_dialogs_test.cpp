// The save dialog's file name follows the chosen file type.
#include "widgets/file_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* Filter = "Document|*.pvx|PNG|*.png|Cursor|*.cur;*.ani|All|*.*|";

TEST(FileSaveDialog, FilterExtensionIsTheChosenPairsFirstPattern) {
  TFileSaveDialog dialog(nullptr);
  dialog.Filter = Filter;
  const std::pair<int32_t, const char*> cases[] = {{1, "*.pvx"}, {3, "*.cur"}, {4, "*.*"}, {5, ""}, {0, ""}};
  for (auto [index, pattern] : cases) {
    dialog.FilterIndex = index;
    EXPECT_EQ(dialog.GetFilterExtension(), pattern) << index;
  }
}

TEST(FileSaveDialog, TypeChangeReplacesTheExtensionInTheBox) {
  TFileSaveDialog dialog(nullptr);
  dialog.Filter = Filter;
  struct Case {
    const char* Name;
    int32_t Index;
    const char* Expected;
  };
  const Case cases[] = {
      {"/pictures/cat.bmp", 2, "/pictures/cat.png"}, {"/pictures/cat", 2, "/pictures/cat.png"},
      {"/pictures/", 2, "/pictures/*.png"},          {"/my.pictures/cat", 3, "/my.pictures/cat.cur"},
      {"/pictures/cat.bmp", 4, "/pictures/cat.*"},  // the pattern *.* gives cat.*
      {"/pictures/cat.png", 5, "/pictures/cat"},    // beyond the filter: no extension
  };
  for (const Case& c : cases) {
    dialog.FileName = c.Name;
    dialog.FilterIndex = c.Index;
    dialog.TypeChanged();
    EXPECT_EQ(dialog.FileName, c.Expected) << c.Name;
  }
}

TEST(FileSaveDialog, ConfirmedNameTakesTheChosenTypesExtension) {
  TFileSaveDialog dialog(nullptr);
  dialog.Filter = Filter;
  struct Case {
    const char* Name;
    int32_t Index;
    const char* Expected;
  };
  const Case cases[] = {
      {"/p/drawn", 2, "/p/drawn.png"},
      {"/p/drawn.pvx", 2, "/p/drawn.pvx"},        // another type of the dialog, typed: that type
      {"/p/walk.ANI", 2, "/p/walk.ANI"},          // (any case)
      {"/p/drawn.bmp", 2, "/p/drawn.png"},        // a picture type not offered gives way
      {"/p/drawn.PNG", 2, "/p/drawn.PNG"},        // already the type's
      {"/p/walk.ani", 3, "/p/walk.ani"},          // one of the type's extensions
      {"/p/my.picture", 2, "/p/my.picture.png"},  // not a picture extension: kept, type added
      {"/p.d/drawn", 1, "/p.d/drawn.pvx"},        // a dot in the folder is not an extension
      {"/p/drawn.txt", 4, "/p/drawn.txt"},        // "*.*" names no type
  };
  for (const Case& c : cases) {
    dialog.FilterIndex = c.Index;
    EXPECT_EQ(dialog.FitToFilter(c.Name), c.Expected) << c.Name;
  }
}

TEST(FileSaveDialog, AnOfferedNameChoosesTheTypeOfItsExtension) {
  TFileSaveDialog dialog(nullptr);
  dialog.Filter = Filter;
  struct Case {
    const char* Name;
    int32_t Before, After;
  };
  const Case cases[] = {
      {"/p/drawn.png", 1, 2}, {"/p/walk.ANI", 1, 3},   // one of a type's extensions, any case
      {"/p/drawn.pvx", 3, 1}, {"/p/drawn", 3, 3},      // no extension: the choice stays
      {"/p.png/drawn", 1, 1}, {"/p/drawn.wmf", 2, 2},  // a folder's dot; a type not saved
      {"/p/drawn.", 2, 2},
  };
  for (const Case& c : cases) {
    dialog.FilterIndex = c.Before;
    dialog.ChooseFilterOf(c.Name);
    EXPECT_EQ(dialog.FilterIndex, c.After) << c.Name;
  }
}

TEST(FileSaveDialog, AnExistingFileUnderTheFittedNameIsConfirmedFirst) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("pictavo_save_dialog_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream((dir / "cat.png").string()) << "old";
  TFileSaveDialog dialog(nullptr);
  dialog.Filter = Filter;
  dialog.Options = {ofOverwritePrompt};
  // The user's answers to the dialog, one a showing: the name, or Cancel.
  std::vector<std::string> typed;
  std::vector<std::string> shownWith;
  SetFileDialogResponder([&](TOpenDialog& d) {
    shownWith.push_back(d.FileName);
    if (typed.empty()) return false;
    d.FilterIndex = 2;
    d.FileName = (dir / typed.front()).string();
    typed.erase(typed.begin());
    return true;
  });
  int asked = 0;
  TModalResult answer = mrNo;
  SetMessageDlgResponder([&](const TMessageDlgRequest&) {
    ++asked;
    return answer;
  });
  // No: the dialog comes back with the name asked about; then cancelled.
  typed = {"cat"};
  EXPECT_FALSE(dialog.Execute());
  ASSERT_EQ(shownWith.size(), 2u);
  EXPECT_EQ(shownWith[1], (dir / "cat.png").string());
  EXPECT_EQ(fs::path(dialog.InitialDir), dir);
  // No, then another name that is free.
  typed = {"cat", "dog"};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, (dir / "dog.png").string());
  // Yes.
  answer = mrYes;
  typed = {"cat"};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(dialog.FileName, (dir / "cat.png").string());
  SetFileDialogResponder({});
  SetMessageDlgResponder({});
  fs::remove_all(dir);
}

}  // namespace
