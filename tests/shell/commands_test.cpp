/*
 * Checks the command set against fixed tables and against the help pages: which commands exist, in
 * what order, with which keys and flags, where they sit in the category tree, and what an empty
 * text removes. The fixture starts the units a command set needs but leaves building the set to
 * the tests, so a text can be changed first. Once built, commands are reached in two ways, by
 * position in the global list and through the named fields of the command set, and the tests hold
 * the two against each other. The last two tests group the commands by help topic and compare the
 * page of a single command with its caption and short-cuts. Every test shares global state, so
 * whatever one changes has to be put back or torn down.
 */
#include "shell/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/frame_box.h"
#include "foundation/clipboard.h"
#include "foundation/help.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_commands.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "tests/support/test_folders.h"
#include "widgets/short_cuts.h"

namespace {

// The command set over fresh units; Texts are changed before it is made.
class CommandSetTest : public testing::Test {
 protected:
  // Stops short of InitializeCommandSet on purpose. The set reads its texts while it is being
  // built, so a test that blanks a caption must do so between this set-up and its own call. A new
  // test that forgets the call has no command set to work with.
  void SetUp() override {
    InitializeTextTables();
    InitializeForms();
    InitializeHelp();
    InitializeClipboard();
    InitializeCommands();
  }
  // Undoes the set-up in reverse, with the command set first because it was built last and hooks
  // into the units below it, such as the clipboard's change event. The clipboard test has already
  // finalized the set by the time this runs, so FinalizeCommandSet has to bear a second call.
  void TearDown() override {
    FinalizeCommandSet();
    FinalizeCommands();
    FinalizeClipboard();
    FinalizeHelp();
    FinalizeForms();
    FinalizeTextTables();
  }
  // Keeps the list order, so that comparing the result with AllIds checks the order as well as the
  // presence of each command.
  static std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < CommandList->Count(); ++i) ids.push_back(CommandList->Items(i)->Id);
    return ids;
  }
  // Searches the live list by id instead of using the command set's fields, which gives the tests
  // a second route to a command. A null result is meaningful: it is how the tests see that a
  // command was left out.
  static TCommand* Find(const std::string& id) {
    for (int32_t i = 0; i < CommandList->Count(); ++i)
      if (CommandList->Items(i)->Id == id) return CommandList->Items(i);
    return nullptr;
  }
};

// The position of an entry counts, since the whole vector is compared. The order is not grouped by
// id prefix: "Animation|PaperProperties" stands among the View commands and "Paint|ClearPicture"
// follows the Selection ones. A new command goes in at the place where it is registered, and the
// totals of 195 in the tests below change with it.
const std::vector<std::string> AllIds = {"File|New",
                                         "File|Open",
                                         "File|Save",
                                         "File|SaveAs",
                                         "File|Close",
                                         "File|Print",
                                         "File|SaveExit",
                                         "File|Exit",
                                         "Edit|Undo",
                                         "Edit|Redo",
                                         "Edit|Cut",
                                         "Edit|Copy",
                                         "Edit|PasteBefore",
                                         "Edit|PasteAfter",
                                         "Edit|InsertBefore",
                                         "Edit|InsertAfter",
                                         "Edit|Delete",
                                         "Edit|SelectAll",
                                         "View|Brushes",
                                         "View|Organizer",
                                         "View|Palette",
                                         "View|Stamps",
                                         "View|ZoomSettings",
                                         "Animation|PaperProperties",
                                         "View|Designer",
                                         "Color|HSV",
                                         "Color|RGB",
                                         "Color|Palette",
                                         "OnionSkin|Prev",
                                         "OnionSkin|PrevTwo",
                                         "OnionSkin|Next",
                                         "OnionSkin|Toggle",
                                         "Zoom|Normal",
                                         "Zoom|50",
                                         "Zoom|200",
                                         "Zoom|400",
                                         "Zoom|800",
                                         "Zoom|1600",
                                         "Zoom|In",
                                         "Zoom|Out",
                                         "Zoom|Toggle",
                                         "Zoom|Grid",
                                         "Zoom|Transparent",
                                         "GoTo|PrevFrame",
                                         "GoTo|NextFrame",
                                         "GoTo|PrevPhase",
                                         "GoTo|NextPhase",
                                         "GoTo|PrevImage",
                                         "GoTo|NextImage",
                                         "Play|Backward",
                                         "Play|Stop",
                                         "Play|Forward",
                                         "Play|Preview",
                                         "Play|Background|Color",
                                         "Play|Background|Picture",
                                         "Paint|AntiAliasing",
                                         "Color|PickColor",
                                         "Transparency|0",
                                         "Transparency|25",
                                         "Transparency|50",
                                         "Transparency|75",
                                         "Motif|Motif",
                                         "Motif|Colorize",
                                         "Motif|Reset",
                                         "Bump|Bump",
                                         "Bump|Soft",
                                         "Bump|Normal",
                                         "Bump|Hard",
                                         "Symmetry|None",
                                         "Symmetry|Horz",
                                         "Symmetry|Vert",
                                         "Symmetry|HorzVert",
                                         "Symmetry|Setup",
                                         "Nib|Round",
                                         "Nib|Square",
                                         "Nib|Brush",
                                         "Nib|Random",
                                         "Nib|Selection",
                                         "Nib|File",
                                         "Brush|WaxCrayon",
                                         "Brush|Quorin",
                                         "Brush|FeltBrush",
                                         "Brush|Felt",
                                         "Brush|Pencil",
                                         "Brush|WaterColor",
                                         "Brush|ColorTubs",
                                         "Brush|Acrylic",
                                         "Brush|OilPastel",
                                         "Brush|Chalk",
                                         "Brush|Charcoal",
                                         "Brush|Spray",
                                         "Brush|Effect|Drawing",
                                         "Brush|Effect|Erase",
                                         "Brush|Effect|Color",
                                         "Brush|Effect|Smear",
                                         "Brush|Effect|Lighten",
                                         "Brush|Effect|Darken",
                                         "Brush|Effect|Soften",
                                         "Brush|Effect|Sharpen",
                                         "Brush|Effect|Edges",
                                         "Shape|FreeHand|Dots",
                                         "Shape|FreeHand|Curve",
                                         "Shape|FreeHand|Toggle",
                                         "Shape|Line|Single",
                                         "Shape|Line|Rays",
                                         "Shape|Line|Toggle",
                                         "Shape|Ellipse|Outline",
                                         "Shape|Ellipse|Filled",
                                         "Shape|Ellipse|Toggle",
                                         "Shape|Rectangle|Outline",
                                         "Shape|Rectangle|Filled",
                                         "Shape|Rectangle|Toggle",
                                         "Shape|RegularPolygon|Outline",
                                         "Shape|RegularPolygon|Filled",
                                         "Shape|RegularPolygon|Toggle",
                                         "Shape|Star|Outline",
                                         "Shape|Star|Filled",
                                         "Shape|Star|Toggle",
                                         "Shape|Spline|Simple",
                                         "Shape|Spline|Closed",
                                         "Shape|Spline|Filled",
                                         "Shape|Spline|Toggle",
                                         "Shape|Polygon|Simple",
                                         "Shape|Polygon|Closed",
                                         "Shape|Polygon|Filled",
                                         "Shape|Polygon|Toggle",
                                         "Shape|Fill|FillArea",
                                         "Shape|Fill|Replace",
                                         "Shape|Fill|Toggle",
                                         "Shape|Text",
                                         "Shape|Text|Font|Bold",
                                         "Shape|Text|Font|Italic",
                                         "Shape|Text|Font|Underline",
                                         "Shape|Text|Align|Left",
                                         "Shape|Text|Align|Middle",
                                         "Shape|Text|Align|Right",
                                         "Shape|Text|Align|Justify",
                                         "Shape|Text|Write",
                                         "Shape|ReUse",
                                         "Stamp|Browser",
                                         "Stamp|Spacing",
                                         "Stamp|Shuffle",
                                         "Stamp|Stamp",
                                         "Stamp|Selection",
                                         "Stamp|Background|Center",
                                         "Stamp|Background|Fit",
                                         "Stamp|Background|Resize",
                                         "Stamp|Background|Tile",
                                         "Selection|Selection",
                                         "Selection|Define",
                                         "Selection|Load",
                                         "Selection|Save",
                                         "Selection|Transparent",
                                         "Selection|Modify|Restore",
                                         "Selection|Modify|Resize",
                                         "Selection|Modify|Rotate",
                                         "Selection|Modify|Skew",
                                         "Selection|Transform|FlipHorz",
                                         "Selection|Transform|FlipVert",
                                         "Selection|Transform|Stretch50",
                                         "Selection|Transform|Expand200",
                                         "Selection|Transform|Rotate90",
                                         "Selection|Transform|Rotate180",
                                         "Selection|Transform|Rotate270",
                                         "Selection|Background|Center",
                                         "Selection|Background|Fit",
                                         "Selection|Background|Resize",
                                         "Selection|Background|Tile",
                                         "Selection|Nib",
                                         "Selection|AddAsFrame",
                                         "Paint|ClearPicture",
                                         "Phases|Loop",
                                         "Phases|IsHeading",
                                         "Phases|ZeroAngle",
                                         "Phases|ConvertToFrames",
                                         "Frames|ConvertToPhases",
                                         "Animation|HotSpot",
                                         "Animation|SetMinimize",
                                         "Animation|SetDelay",
                                         "Animation|SetHotSpot",
                                         "Animation|Blend",
                                         "Animation|Generate",
                                         "Animation|Reverse",
                                         "Animation|Transform",
                                         "Help|HelpTopics",
                                         "Help|F1",
                                         "Help|QuickStartGuide",
                                         "Help|ProgramTour",
                                         "Help|ActivityGuide",
                                         "Help|ReferenceGuide",
                                         "Help|LatestInfo",
                                         "Help|About",
                                         "Other|ReloadSkin",
                                         "Other|AltLayout",
                                         "Other|SnapshotWindow"};

// Every command with default short-cuts, and the codes in order.
const std::map<std::string, std::vector<TShortCut>> DefaultKeys = {
    {"File|New", {0x404E}},
    {"File|Open", {0x404F, 0x0072}},
    {"File|Save", {0x4053, 0x0071}},
    {"File|SaveAs", {0x8071}},
    {"File|Close", {0x4073, 0x8072}},
    {"File|Print", {0x4050}},
    {"File|SaveExit", {0x007B}},
    {"File|Exit", {0x8058}},
    {"Edit|Undo", {0x405A, 0x8008}},
    {"Edit|Redo", {0x605A, 0x2008, 0xA008}},
    {"Edit|Cut", {0x4058, 0x202E}},
    {"Edit|Copy", {0x4043, 0x402D}},
    {"Edit|PasteAfter", {0x4056, 0x202D}},
    {"Edit|InsertAfter", {0x002D}},
    {"Edit|Delete", {0x002E}},
    {"Edit|SelectAll", {0x4041}},
    {"View|Brushes", {0x0074}},
    {"View|Organizer", {0x0073}},
    {"View|Palette", {0x0076}},
    {"View|Stamps", {0x007A}},
    {"View|ZoomSettings", {0x0077}},
    {"Animation|PaperProperties", {0x8050}},
    {"View|Designer", {0xC020}},
    {"Zoom|In", {0x4057, 0x406B}},
    {"Zoom|Out", {0x4051, 0x406D}},
    {"Zoom|Toggle", {0x406A}},
    {"Zoom|Grid", {0x406F}},
    {"Zoom|Transparent", {0x406F}},
    {"GoTo|PrevFrame", {0x005A}},
    {"GoTo|NextFrame", {0x0058}},
    {"GoTo|PrevPhase", {0x0051}},
    {"GoTo|NextPhase", {0x0041}},
    {"GoTo|PrevImage", {0x6009}},
    {"GoTo|NextImage", {0x4009}},
    {"Play|Preview", {0x0078}},
    {"Color|PickColor", {0x8043}},
    {"Shape|Line|Toggle", {0x004C}},
    {"Shape|Ellipse|Toggle", {0x0045}},
    {"Shape|Rectangle|Toggle", {0x0052}},
    {"Shape|RegularPolygon|Toggle", {0x0050}},
    {"Shape|Spline|Toggle", {0x004E}},
    {"Shape|Fill|Toggle", {0x0046}},
    {"Shape|ReUse", {0x8052}},
    {"Selection|Selection", {0x00C0}},
    {"Selection|Save", {0x8071}},
    {"Selection|Transparent", {0x40C0}},
    {"Selection|Transform|FlipHorz", {0x0048}},
    {"Selection|Transform|FlipVert", {0x0056}},
    {"Selection|Transform|Stretch50", {0x006D}},
    {"Selection|Transform|Expand200", {0x006B}},
    {"Selection|Transform|Rotate90", {0x00DD}},
    {"Selection|Transform|Rotate270", {0x00DB}},
    {"Animation|SetMinimize", {0x404D}},
    {"Animation|SetDelay", {0x4044}},
    {"Animation|SetHotSpot", {0x4048}},
    {"Animation|Blend", {0x4042}},
    {"Animation|Generate", {0x8047}},
    {"Animation|Reverse", {0x4052}},
    {"Animation|Transform", {0x8054}},
    {"Help|F1", {0x0070}},
    {"Other|AltLayout", {0x0020}},
    {"Other|SnapshotWindow", {0x202C}},
};

// Walks the full list once and derives the expected keys and flags of each command from its id, so
// an exception to the rule shows up as a named id in a condition here. A command that gains a flag
// or loses a handler has to be entered in the matching condition.
TEST_F(CommandSetTest, RegistersEveryCommandInListOrderWithItsKeysAndFlags) {
  InitializeCommandSet();
  // The total is also the base from which the empty-text cases further down subtract.
  ASSERT_EQ(CommandList->Count(), 195);
  EXPECT_EQ(Ids(), AllIds);
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    SCOPED_TRACE(command->Id);
    auto keys = DefaultKeys.find(command->Id);
    // A command missing from DefaultKeys is expected to have no short-cut at all, so a key added
    // to the program without a table entry fails here. The order of the codes matters too:
    // "File|Open" must give 0x404F first and 0x0072 second.
    std::vector<TShortCut> expected = keys == DefaultKeys.end() ? std::vector<TShortCut>{} : keys->second;
    std::vector<TShortCut> actual;
    for (int32_t k = 0; k < command->ShortCuts->Count(); ++k) actual.push_back(command->ShortCuts->Items(k));
    EXPECT_EQ(actual, expected);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. It covers the six "GoTo|" commands, so with Undo and Redo eight commands are
    // expected to repeat.
    const bool repeats =
        command->Id == "Edit|Undo" || command->Id == "Edit|Redo" || command->Id.rfind("GoTo|", 0) == 0;
    EXPECT_EQ(command->Repeat, repeats);
    EXPECT_EQ(command->Fixed(), command->Id == "View|Designer");
    // "Selection|Save" has the same default code as "File|SaveAs", 0x8071, and is one of the two
    // commands that must carry the priority flag. "Selection|Load" carries it as well, though it
    // has no default key.
    EXPECT_EQ(command->ShortCuts->Priority,
              command->Id == "Selection|Load" || command->Id == "Selection|Save");
    // These three are registered without an update handler. Code that calls OnUpdate directly
    // therefore cannot assume it is set, whereas OnExecute is required of every command.
    const bool noUpdate = command->Id == "Other|ReloadSkin" || command->Id == "Other|AltLayout" ||
                          command->Id == "Other|SnapshotWindow";
    EXPECT_EQ(bool(command->OnUpdate), !noUpdate);
    EXPECT_TRUE(bool(command->OnExecute));
    // An empty caption text means that the command is left out of the set, so a command that did
    // reach the list must have a caption.
    EXPECT_FALSE(command->Caption().empty());
  }
  // The fields hold the commands of their ids.
  EXPECT_EQ(CommandSet->FileNew, Find("File|New"));
  // These compare pointers, so the field must hold the very object in the list and not a second
  // command with the same id. Together with the line above, the first and last entries of the list
  // and one in between are sampled.
  EXPECT_EQ(CommandSet->ShapeReUse, Find("Shape|ReUse"));
  EXPECT_EQ(CommandSet->OtherSnapshotWindow, Find("Other|SnapshotWindow"));
}

// Checks the tree by position and by parent links. The order of the children is the order of
// creation, so moving a registration can change this result even when no id changes.
TEST_F(CommandSetTest, BuildsTheCategoryTreeInCreationOrder) {
  InitializeCommandSet();
  std::vector<std::string> top;
  for (int32_t i = 0; i < RootCommandCategory->Count(); ++i)
    top.push_back(RootCommandCategory->Items(i)->Name);
  EXPECT_EQ(top, (std::vector<std::string>{"File", "Edit", "View", "Paint", "Animation", "Help", "Other"}));
  // Index 3 is "Paint" in the list of names just checked. The cast is needed because a category's
  // items can be commands as well as further categories, as the comparisons with two commands
  // below show.
  auto* paint = dynamic_cast<TCommandCategory*>(RootCommandCategory->Items(3));
  ASSERT_NE(paint, nullptr);
  // Counts direct children only; commands in nested categories are not included. It is an
  // assertion because Items(11) below needs twelve entries to exist.
  ASSERT_EQ(paint->Count(), 12);
  EXPECT_EQ(paint->Items(0), CommandSet->PaintAntiAliasing);
  EXPECT_EQ(paint->Items(11), CommandSet->PaintClearPicture);
  // Without this check the next comparison would also pass if both the global and the command's
  // category were null.
  ASSERT_NE(DesignerCategory, nullptr);
  EXPECT_EQ(CommandSet->ViewDesigner->Category, DesignerCategory);
  // Play and its background sit under Go to.
  EXPECT_EQ(CommandSet->PlayBackgroundColor->Category->Parent, CommandSet->PlayPreview->Category);
  // With the line above, this pins a chain of three levels: the background category's parent is
  // the Play category, and that one's parent is the category holding the Go to commands.
  EXPECT_EQ(CommandSet->PlayPreview->Category->Parent, CommandSet->GoToNextImage->Category);
}

// Each case blanks one text, builds the set, checks what is gone, and then rebuilds the command
// list for the next case. Blanking a command's text removes that command, while blanking a
// category's text removes everything in it.
TEST_F(CommandSetTest, EmptyCaptionTextsLeaveOutCommandsAndWholeCategories) {
  // Text points at the global string itself, so writing through it changes what the next
  // InitializeCommandSet reads. Missing is a sample of the ids that must be gone, and Count is the
  // exact number that must remain, which catches removals the sample does not name.
  struct Case {
    std::string* Text;
    std::vector<std::string> Missing;
    size_t Count;
  };
  // The subtracted numbers are category sizes, which need not match an id prefix. Animation loses
  // 13: four "Phases|", one "Frames|" and eight "Animation|" commands, leaving 182.
  // "Animation|PaperProperties" is not among them, because it is registered with the View
  // commands. Zoom loses its 11 commands and Help its 8.
  const std::vector<Case> cases = {
      {&cmdEditDelete, {"Edit|Delete"}, 194},
      {&catAnimation,
       {"Phases|Loop", "Frames|ConvertToPhases", "Animation|HotSpot", "Animation|Transform"},
       195 - 13},
      {&catZoom, {"Zoom|Normal", "Zoom|Transparent"}, 195 - 11},
      {&catHelp, {"Help|F1", "Help|About"}, 195 - 8},
      {&catDesigner, {"View|Designer"}, 194},
      {&cmdOtherSnapshotWindow, {"Other|SnapshotWindow"}, 194},
  };
  for (const Case& c : cases) {
    // The original is kept for putting back at the end of the round. The checks in between are
    // expectations, not assertions, because an assertion would leave the function before the text
    // is restored and the list is rebuilt.
    const std::string saved = *c.Text;
    *c.Text = "";
    InitializeCommandSet();
    SCOPED_TRACE(c.Missing.front());
    EXPECT_EQ(static_cast<size_t>(CommandList->Count()), c.Count);
    for (const std::string& id : c.Missing) EXPECT_EQ(Find(id), nullptr) << id;
    *c.Text = saved;
    // The command list is torn down and made anew along with the set, so that the next case counts
    // from an empty list. The last pass leaves the fixture as SetUp left it, ready for the build
    // after the loop.
    FinalizeCommandSet();
    FinalizeCommands();
    InitializeCommands();
  }
  cmdEditDelete = "";
  InitializeCommandSet();
  // The field of a command that was left out is null, so code using the command set's fields must
  // allow for that. Select All, the next command in the list, shows that registration carries on
  // after the gap.
  EXPECT_EQ(CommandSet->EditDelete, nullptr);
  EXPECT_NE(CommandSet->EditSelectAll, nullptr);
  cmdEditDelete = "&Delete";
}

// The flag stays on while at least one of Selection, Define and Load is switched on. Two are
// switched off first to show that the remaining one is enough, and then Load alone brings the flag
// back.
TEST_F(CommandSetTest, SelectionCommandsOnFollowsTheThreeSelectionCommands) {
  InitializeCommandSet();
  EXPECT_TRUE(CommandSet->SelectionCommandsOn);
  CommandSet->SelectionSelection->SwitchOff();
  CommandSet->SelectionLoad->SwitchOff();
  EXPECT_TRUE(CommandSet->SelectionCommandsOn);
  CommandSet->SelectionDefine->SwitchOff();
  EXPECT_FALSE(CommandSet->SelectionCommandsOn);
  // A switch made inside a bracket counts when the bracket closes.
  CommandList->Changes->BeginUpdate();
  // Inside the bracket the flag still has its old value, false, although Load is already on. Code
  // that needs the new value has to read it after EndUpdate.
  CommandSet->SelectionLoad->SwitchOn();
  EXPECT_FALSE(CommandSet->SelectionCommandsOn);
  CommandList->Changes->EndUpdate();
  EXPECT_TRUE(CommandSet->SelectionCommandsOn);
}

// Replaces the update handlers with a recorder, sends the clipboard message and looks at which
// commands were refreshed and in what order.
TEST_F(CommandSetTest, AClipboardChangeRefreshesBothPasteCommandsInOneNotification) {
  InitializeCommandSet();
  struct Recorder {
    std::vector<std::string> Updated;
    int Notifications = 0;
    void Update(TCommand* command) { Updated.push_back(command->Id); }
    void Changed(TObject*, int32_t) { ++Notifications; }
  } recorder;
  CommandSet->EditPasteBefore->OnUpdate = MakeMethod(&recorder, &Recorder::Update);
  CommandSet->EditPasteAfter->OnUpdate = MakeMethod(&recorder, &Recorder::Update);
  // Copy is recorded as the counter-example: if a clipboard change refreshed more than the paste
  // commands, its id could appear as an extra entry in the list.
  CommandSet->EditCopy->OnUpdate = MakeMethod(&recorder, &Recorder::Update);
  CommandList->Changes->AddChangeHandler(MakeMethod(&recorder, &Recorder::Changed));
  // What the layer sends when another program changes the clipboard.
  SendMessage(Clipboard->GetWindow(), WM_CLIPBOARDUPDATE, 0, 0);
  // SendMessage returns only after the window has handled the message, so the result can be read
  // at once without running a message loop.
  EXPECT_EQ(recorder.Updated, (std::vector<std::string>{"Edit|PasteBefore", "Edit|PasteAfter"}));
  // Zero is accepted as well, because the recording handlers change nothing about the commands.
  // What must not happen is one notification for each paste command.
  EXPECT_LE(recorder.Notifications, 1);
  // The recorder is a local object, while the command list lives on until TearDown. The handler
  // has to come off before the recorder goes out of scope.
  CommandList->Changes->RemoveChangeHandler(MakeMethod(&recorder, &Recorder::Changed));
  // The clipboard outlives the command set, so finalizing the set must clear its change event, or
  // a later clipboard change would call into a set that is gone.
  FinalizeCommandSet();
  EXPECT_FALSE(bool(Clipboard->OnChange));
}

TEST_F(CommandSetTest, HelpTopicsAndCaptionTemplates) {
  InitializeCommandSet();
  // Ruling out 0 first gives the next line its meaning: the Transparency commands share a real
  // topic, and are not merely both without one.
  EXPECT_NE(CommandSet->Transparency0->HelpContext, 0);
  EXPECT_EQ(CommandSet->Transparency0->HelpContext, CommandSet->Transparency75->HelpContext);
  // A context of 0 stands for no help topic. The page tests below skip such commands when they
  // group by topic.
  EXPECT_EQ(CommandSet->FileSaveExit->HelpContext, 0);
  EXPECT_EQ(GetHelpTopicName(CommandSet->SelectionModeHelpContext),
            "SinglePicture\\SelectingItems\\SelectionMode\\index.htm");
  EXPECT_NE(DelaysHelpContext(), 0);
  EXPECT_EQ(GetHelpTopicName(DelaysHelpContext()), "ImagesAnimations\\Properties\\Delays\\index.htm");
  // The undo caption is its template without the step name.
  EXPECT_EQ(CommandSet->EditUndo->Caption().find('%'), std::string::npos);
  // Both insert commands show the same hint, so a change to one hint has to be made to the other
  // too.
  EXPECT_EQ(CommandSet->EditInsertAfter->Hint(), CommandSet->EditInsertBefore->Hint());
}

std::string Lowered(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// A page that belongs to one command names it as the menus do, so that a
// reader finds in the help the name they read in the program: its heading
// holds the command's caption (without the hot key and a trailing "...").
TEST_F(CommandSetTest, APageOfOneCommandIsHeadedWithItsCaption) {
  // Groups the commands by topic, checks the pages that belong to exactly one command, and gathers
  // the mismatches so that a single failure lists them all.
  InitializeCommandSet();
  const std::string helpFile = std::string(TestBinaryDir()) + "/Help/index.htm";
  std::vector<std::string> checked, wrong;
  auto check = [&](const std::string& topic, const TCommand* command) {
    const std::string page = ResolveHelpTopic(helpFile, topic);
    if (page.empty()) return;  // a missing page is the pages test's to report
    std::stringstream html;
    html << std::ifstream(page).rdbuf();
    const std::string text = html.str();
    const size_t start = text.find("<h1>"), stop = text.find("</h1>");
    // Adding 4 skips the opening tag. With that tag at 10 and the closing one at 18, the heading
    // is the 4 characters from 14. If either tag is missing the heading stays empty: a missing
    // opening tag gives npos, which is never less than stop, and a missing closing tag is caught
    // by the second condition.
    const std::string heading =
        start < stop && stop != std::string::npos ? text.substr(start + 4, stop - start - 4) : "";
    std::string caption = StripHotkey(command->Caption());
    while (!caption.empty() && (caption.back() == '.' || caption.back() == ' ')) caption.pop_back();
    // Noted before the comparison, so it means that the page was found and read, not that its
    // heading was right.
    checked.push_back(topic);
    // An empty caption is tested separately because searching for an empty string succeeds in any
    // heading. Both sides are lowered, so differences in capitals do not count.
    if (caption.empty() || Lowered(heading).find(Lowered(caption)) == std::string::npos)
      wrong.push_back(topic + ": \"" + heading + "\" for \"" + caption + "\"");
  };
  std::map<std::string, std::vector<TCommand*>> byTopic;
  for (int32_t i = 0; i < CommandList->Count(); ++i)
    if (TCommand* command = CommandList->Items(i); command->HelpContext)
      byTopic[GetHelpTopicName(command->HelpContext)].push_back(command);
  for (const auto& [topic, commands] : byTopic)
    if (commands.size() == 1 && topic.rfind("Commands\\", 0) == 0) check(topic, commands[0]);
  // The zoom commands share the page of the command that shows their window.
  check(GetHelpTopicName(CommandSet->ViewZoomSettings->HelpContext), CommandSet->ViewZoomSettings);
  // A page that cannot be found is skipped silently, so the test could pass without comparing
  // anything. Requiring these three topics proves that the help folder was really read.
  for (const char* topic : {"Commands\\Organizer.htm", "Commands\\Palette.htm", "Commands\\ZoomSettings.htm"})
    EXPECT_NE(std::find(checked.begin(), checked.end(), topic), checked.end()) << topic << " was not checked";
  std::string list;
  for (const std::string& line : wrong) list += "\n  " + line;
  EXPECT_TRUE(wrong.empty()) << "pages not headed with their command's caption:" << list;
}

// "Ctrl+Shift+Z" and "Shift + Ctrl + Z" alike: the parts without spaces,
// the modifiers sorted ahead of the key.
std::string KeyWords(const std::string& text) {
  // Starts with one empty part, so back() is valid from the first character on and the list is
  // never empty when it is sorted.
  std::vector<std::string> parts(1);
  for (char c : text)
    if (c == '+')
      parts.emplace_back();
    else if (c != ' ')
      parts.back() += c;
  // The last part is the key and keeps its place; only the modifiers before it are sorted. "Shift
  // + Ctrl + Z" splits into Shift, Ctrl, Z and becomes "Ctrl+Shift+Z+". A lone "F1" has nothing to
  // sort and becomes "F1+". The trailing plus is harmless, since both sides of the comparison pass
  // through here.
  std::sort(parts.begin(), parts.end() - 1);
  std::string words;
  for (const std::string& part : parts) words += part + "+";
  return words;
}

// A command's own page that names its short-cuts names every default one and
// no other, as the program takes them.
TEST_F(CommandSetTest, APageOfOneCommandNamesItsShortCuts) {
  InitializeCommandSet();
  const std::string helpFile = std::string(TestBinaryDir()) + "/Help/index.htm";
  std::map<std::string, std::vector<TCommand*>> byTopic;
  for (int32_t i = 0; i < CommandList->Count(); ++i)
    if (TCommand* command = CommandList->Items(i); command->HelpContext)
      byTopic[GetHelpTopicName(command->HelpContext)].push_back(command);
  int32_t checked = 0;
  for (const auto& [topic, commands] : byTopic) {
    if (commands.size() != 1 || topic.rfind("Commands\\", 0) != 0) continue;
    const std::string page = ResolveHelpTopic(helpFile, topic);
    if (page.empty()) continue;
    std::stringstream html;
    html << std::ifstream(page).rdbuf();
    const std::string text = html.str();
    const std::string opening = "class=\"keys\">";
    const size_t line = text.find(opening);
    // A page without a line of keys is passed over, so a page is not obliged to name its
    // short-cuts. Once it does, the list must be complete.
    if (line == std::string::npos) continue;
    const size_t start = text.find("<kbd>", line) + 5, stop = text.find("</kbd>", start);
    std::set<std::string> written, taken;
    std::stringstream keys(text.substr(start, stop - start));
    // The keys are separated by commas inside one element. For "Ctrl+Z, Alt+Backspace" the space
    // after the comma disappears in KeyWords, and the set makes the order on the page irrelevant.
    for (std::string key; std::getline(keys, key, ',');) written.insert(KeyWords(key));
    for (int32_t k = 0; k < commands[0]->ShortCuts->Count(); ++k)
      taken.insert(KeyWords(ShortCutToDisplayText(commands[0]->ShortCuts->Items(k))));
    // Comparing whole sets fails in both directions, for a default key the page omits and for a
    // key it names that the command does not have.
    EXPECT_EQ(written, taken) << topic;
    ++checked;
  }
  // Every skip above is silent, so this lower limit keeps the test from passing when the pages are
  // absent or their key lines are no longer recognised.
  EXPECT_GE(checked, 20);
}

}  // namespace
