// The program's own files as the build lays them out beside the program,
// walked from what the shell asks for: every menu picture of the menus and
// every help topic of the command set (commands and the context menus and
// levels it registers) resolves to a file. Each test names all that is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/clipboard.h"
#include "foundation/help.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/text_tables.h"
#include "platform/forms.h"
#include "shell/commands.h"
#include "shell/menu_pictures.h"
#include "widgets/appearance.h"
#include "widgets/command.h"
#include "widgets/menu_picture_cache.h"
#include "tests/support/test_folders.h"

namespace {

const std::string Program = std::string(TestBinaryDir()) + "/";

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

TEST(ProgramFilesTest, EveryMenuPictureIsThere) {
  InitializeForms();
  InitializeAppearance();
  InitializeMenus();
  const std::string saved = ImagesFolder;
  ImagesFolder = Program + "Images/";
  InitializeMenuPictures();
  std::vector<std::string> missing;
  for (size_t i = 0; i < MenuPictureCount; ++i)
    if (!MenuPictures[i]) missing.push_back(MenuPictureNames[i]);
  EXPECT_TRUE(missing.empty()) << "menu pictures:" << Join(missing);
  FinalizeMenuPictures();
  ImagesFolder = saved;
  FinalizeMenus();
}

TEST(ProgramFilesTest, EveryHelpTopicOfTheCommandSetHasAPage) {
  InitializeTextTables();
  InitializeForms();
  InitializeHelp();
  InitializeClipboard();
  InitializeCommands();
  InitializeCommandSet();
  const std::string helpFile = Program + "Help/index.htm";
  std::vector<std::string> missing;
  int32_t withTopic = 0;
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    if (command->HelpContext == 0) continue;
    ++withTopic;
    const std::string topic = GetHelpTopicName(command->HelpContext);
    if (ResolveHelpTopic(helpFile, topic).empty()) missing.push_back(command->Id + ": " + topic);
  }
  // The topics registered besides the commands' own (context menus, levels).
  for (int32_t context = 1; !GetHelpTopicName(context).empty(); ++context)
    if (ResolveHelpTopic(helpFile, GetHelpTopicName(context)).empty())
      missing.push_back(GetHelpTopicName(context));
  EXPECT_GT(withTopic, 50);
  EXPECT_TRUE(missing.empty()) << "help topics without a page:" << Join(missing);
  FinalizeCommandSet();
  FinalizeCommands();
  FinalizeClipboard();
  FinalizeHelp();
  FinalizeForms();
  FinalizeTextTables();
}

}  // namespace
