#pragma once
// TGlobalMenu: the program's main menu, a tree of command items built once
// from the command set with the menu pictures. Two parts change while the
// program runs: the nine recent-file entries of the File menu follow
// FileHistory, and the tool-box sub-menu of View is rebuilt whenever tool
// boxes or commands change. Commands that were not registered are left out.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/file_history.h"
#include "widgets/menu.h"

// A recent-file entry: the history index it shows.
class TFileHistoryCommandMenuItem : public TCommandMenuItem {
 public:
  TFileHistoryCommandMenuItem(int32_t index, TNotifyEvent onClick);
  int32_t Index;

 protected:
  std::string ClassName() const override { return "TFileHistoryCommandMenuItem"; }
};

// The help context the recent-file entries carry.
constexpr int32_t FileHistoryHelpContext = 147;

class TGlobalMenu : public TMainMenu {
 public:
  explicit TGlobalMenu(TComponent* owner);
  ~TGlobalMenu() override;

  TCommandMenuItem *FileMenu = nullptr, *EditMenu = nullptr, *ViewMenu = nullptr, *PaintMenu = nullptr,
                   *AnimationMenu = nullptr, *HelpMenu = nullptr;
  // The tool-box entries of View.
  TCommandMenuItem* ToolBoxesMenu = nullptr;
  std::array<TFileHistoryCommandMenuItem*, MaxFileHistoryCount> FileHistoryItems{};
  // The two "Shape|ReUse" entries, of the spline and of the polygon menu.
  TCommandMenuItem* SplineReUseItem = nullptr;
  TCommandMenuItem* PolygonReUseItem = nullptr;

  // The toggle commands of the registered tool boxes, in registration
  // order; set by whoever holds the tool boxes (nothing without it).
  std::function<std::vector<TCommand*>()> ToolBoxCommands;

  // Removes and frees every entry of the tool-box sub-menu.
  void ClearToolBoxItems();
  // One entry per tool box sorted by its command's caption (ignoring case),
  // then a separator and "View|Designer".
  void RebuildToolBoxItems();
  // Captions of the recent-file entries from FileHistory: "&1. name" and so
  // on, the name relative to the history's last folder, shortened in the
  // middle past 75 characters, "&" doubled; unused entries hide.
  void FileHistoryChanged(TObject* sender);
  // Selects the image of the chosen file when it is open, else opens it.
  void FileHistoryClick(TObject* sender);

 protected:
  std::string ClassName() const override { return "TGlobalMenu"; }

 private:
  void FileInitialize();
  void EditInitialize();
  void ViewInitialize();
  void PaintInitialize();
  void AnimationInitialize();
  void HelpInitialize();
};

// The shown path of a recent file: Name relative to LastDir, shortened to
// the drive part, " ... " and its end when longer than 75 characters.
std::string FileHistoryPath(const std::string& name, const std::string& lastDir);

extern TGlobalMenu* GlobalMenu;

// After the command set and the menu pictures exist.
void InitializeGlobalMenu();
void FinalizeGlobalMenu();
