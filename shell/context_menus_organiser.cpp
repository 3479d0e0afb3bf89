// The menus of the three organiser strips.
#include <string>

#include "foundation/help.h"
#include "foundation/texts/txt_menus.h"
#include "shell/commands.h"
#include "shell/context_menus.h"
#include "shell/menu_pictures.h"
#include "widgets/menu.h"

namespace {

// The edit sub-menu; the image menu has no cut, insert or delete.
TEditSubMenu MakeEditSubMenu(TMenuItem* header, bool withStructure,
                             TCommandMenuItem* (*add)(TMenuItem*, TCommand*, const char*)) {
  // Items appear in the order of the add calls. With withStructure there are nine; without it
  // five, and Cut, InsertBefore, InsertAfter and Delete stay nil, so code using those fields must
  // test them.
  TEditSubMenu m;
  // The cast is unchecked, so the header passed in must really be a TCommandMenuItem, as those
  // from AddHeader are.
  m.Header = static_cast<TCommandMenuItem*>(header);
  // CommandSet is followed without a test and must be made before any of these menus.
  TCommands& c = *CommandSet;
  if (withStructure) m.Cut = add(header, c.EditCut, "Edit\\Cut.dib");
  m.Copy = add(header, c.EditCopy, "Edit\\Copy.dib");
  m.PasteBefore = add(header, c.EditPasteBefore, nullptr);
  m.PasteAfter = add(header, c.EditPasteAfter, "Edit\\Paste.dib");
  // A nil command together with "-" is how AddTo is asked for a separator.
  m.Separator = add(header, nullptr, "-");
  if (withStructure) {
    m.InsertBefore = add(header, c.EditInsertBefore, "Animation\\InsertBefore.dib");
    m.InsertAfter = add(header, c.EditInsertAfter, "Animation\\InsertAfter.dib");
    m.Delete = add(header, c.EditDelete, "Animation\\Delete.dib");
  }
  m.SelectAll = add(header, c.EditSelectAll, nullptr);
  return m;
}

TAnimationSubMenu MakeAnimationSubMenu(TMenuItem* header,
                                       TCommandMenuItem* (*add)(TMenuItem*, TCommand*, const char*)) {
  // Nothing is optional here: unlike the edit sub-menu, all three strips get the same eight
  // entries, seven commands and one separator.
  TAnimationSubMenu m;
  m.Header = static_cast<TCommandMenuItem*>(header);
  TCommands& c = *CommandSet;
  m.SetDelay = add(header, c.AnimationSetDelay, nullptr);
  m.SetHotSpot = add(header, c.AnimationSetHotSpot, nullptr);
  m.SetMinimize = add(header, c.AnimationSetMinimize, nullptr);
  m.Separator = add(header, nullptr, "-");
  m.Blend = add(header, c.AnimationBlend, nullptr);
  m.Generate = add(header, c.AnimationGenerate, nullptr);
  m.Reverse = add(header, c.AnimationReverse, nullptr);
  m.Transform = add(header, c.AnimationTransform, nullptr);
  return m;
}

// Adds a command item (a separator for a nil command with the picture "-").
TCommandMenuItem* AddTo(TMenuItem* parent, TCommand* command, const char* picture) {
  TCommandMenuItem* item;
  // The picture is tested for nil before it becomes a string, which may not be built from nil. A
  // nil command without "-" takes the other branch and gives an ordinary item with no command, so
  // an unregistered command does not turn into a line.
  if (!command && picture && std::string(picture) == "-")
    item = TCommandMenuItem::CreateWithCaption("-", nullptr, "");
  else
    item = TCommandMenuItem::CreateForCommand(command, picture ? MenuPicture(picture) : nullptr);
  parent->Add(item);
  return item;
}

}  // namespace

// The menu has no owner, so it lives until FinalizeContextMenus deletes it.
TFrameLocalMenu::TFrameLocalMenu() : TCommandLocalMenu(nullptr) {
  HelpContext = RegisterHelpTopic(
      "ImagesAnimations\\OrganizerWindow\\OrganizingFrameItems\\FrameItemOrganizerMenu\\index.htm");
  ConvertToPhases = AddCommand(CommandSet->FramesConvertToPhases);
  Separator = AddLine();
  // AddHeader puts the header into the menu before its sub-menu is filled, so the call order here
  // fixes Edit above Animation.
  Edit = MakeEditSubMenu(AddHeader(mnuLocalEdit), true, AddTo);
  Animation = MakeAnimationSubMenu(AddHeader(mnuLocalAnimation), AddTo);
}

TFrameLocalMenu::~TFrameLocalMenu() = default;

TPhaseLocalMenu::TPhaseLocalMenu() : TCommandLocalMenu(nullptr) {
  HelpContext =
      RegisterHelpTopic("ImagesAnimations\\OrganizerWindow\\OrganizingFrames\\FrameOrganizerMenu\\index.htm");
  Loop = AddCommand(CommandSet->PhasesLoop);
  IsHeading = AddCommand(CommandSet->PhasesIsHeading);
  ZeroAngle = AddCommand(CommandSet->PhasesZeroAngle);
  Separator1 = AddLine();
  // The conversion stands between two lines of its own, so both separators are kept as fields.
  ConvertToFrames = AddCommand(CommandSet->PhasesConvertToFrames);
  Separator2 = AddLine();
  Edit = MakeEditSubMenu(AddHeader(mnuLocalEdit), true, AddTo);
  Animation = MakeAnimationSubMenu(AddHeader(mnuLocalAnimation), AddTo);
}

TPhaseLocalMenu::~TPhaseLocalMenu() = default;

TImageLocalMenu::TImageLocalMenu() : TCommandLocalMenu(nullptr) {
  HelpContext =
      RegisterHelpTopic("ImagesAnimations\\OrganizerWindow\\OrganizigImages\\ImageOrganizerMenu\\index.htm");
  New = AddCommand(CommandSet->FileNew);
  Open = AddCommand(CommandSet->FileOpen, "File\\Open.dib");
  Save = AddCommand(CommandSet->FileSave, "File\\Save.dib");
  SaveAs = AddCommand(CommandSet->FileSaveAs);
  Close = AddCommand(CommandSet->FileClose);
  Separator = AddLine();
  // Passing false leaves the structural edit fields nil in this menu; the frame and phase menus
  // fill them.
  Edit = MakeEditSubMenu(AddHeader(mnuLocalEdit), false, AddTo);
  Animation = MakeAnimationSubMenu(AddHeader(mnuLocalAnimation), AddTo);
}

TImageLocalMenu::~TImageLocalMenu() = default;
