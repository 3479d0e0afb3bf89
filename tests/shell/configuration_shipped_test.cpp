/*
 * Each shipped layout is checked twice: as plain text, then as the workspace it makes once loaded.
 * The text pass compares the factory ids with a fixed list and looks for a section for each stored
 * command. The load pass walks the boxes in ToolBoxes, going down into nested docks, to judge
 * separators and spins, and then compares options and border docks with the expected row. The
 * layouts are loaded one after another into the same form, so each has to replace the boxes of the
 * one before. Command counts noted on the way are compared after the loop.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "brushes/editor.h"
#include "canvas/document_container.h"
#include "configuration_fixture.h"
#include "shell/commands.h"
#include "tests/support/test_folders.h"
#include "widgets/border_dock.h"
#include "widgets/command.h"
#include "widgets/dock_item.h"
#include "widgets/factory.h"
#include "widgets/separators.h"
#include "widgets/spin.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"

namespace {

using namespace configuration_test;

// The ids of the program's factories and commands, as the shipped layouts may
// name them; a layout naming anything else names a control nobody makes.
const std::set<std::string>& KnownIds() {
  // Kept by hand and not gathered from the running program: a layout that names a new factory
  // fails until its id is added here. Lookups are exact, letter case included, so "Brush|" with
  // nothing after the bar is an entry of its own, and "Shape|EllipseToggle" and
  // "Shape|Ellipse|Toggle" are two different ids.
  static const std::set<std::string> ids = {
      "Animation|Delete",
      "Animation|FrameBox",
      "Animation|HotSpot",
      "Animation|ImageBox",
      "Animation|InsertAfter",
      "Animation|InsertBefore",
      "Animation|Next",
      "Animation|PaperProperties",
      "Animation|PhaseBox",
      "Animation|PlayBackward",
      "Animation|PlayForward",
      "Animation|Prev",
      "Animation|SetMinimize",
      "Animation|Stop",
      "Brush|",
      "Brush|Acrylic",
      "Brush|Chalk",
      "Brush|Charcoal",
      "Brush|ColorTubs",
      "Brush|Effect|Color",
      "Brush|Effect|Darken",
      "Brush|Effect|Drawing",
      "Brush|Effect|Edges",
      "Brush|Effect|Erase",
      "Brush|Effect|Lighten",
      "Brush|Effect|Sharpen",
      "Brush|Effect|Smear",
      "Brush|Effect|Soften",
      "Brush|Felt",
      "Brush|FeltBrush",
      "Brush|OilPastel",
      "Brush|Pencil",
      "Brush|Quorin",
      "Brush|Spray",
      "Brush|Switch",
      "Brush|WaterColor",
      "Brush|WaxCrayon",
      "Bump|Bump",
      "Bump|Hard",
      "Bump|Normal",
      "Bump|Soft",
      "Color|Box",
      "Color|Memory|Large",
      "Color|Memory|Small",
      "Color|Mixer",
      "Color|Pick",
      "Color|PickColor",
      "Color|Preview|Large",
      "Color|Preview|Small",
      "Color|Spin|B",
      "Color|Spin|G",
      "Color|Spin|H",
      "Color|Spin|R",
      "Color|Spin|S",
      "Color|Spin|T",
      "Color|Spin|V",
      "Color|Tolerance",
      "Color|TransparencyBox",
      "Edit|Copy",
      "Edit|Cut",
      "Edit|Delete",
      "Edit|InsertAfter",
      "Edit|InsertBefore",
      "Edit|Paste",
      "Edit|PasteAfter",
      "Edit|Redo",
      "Edit|Undo",
      "File|Open",
      "File|Print",
      "File|Save",
      "File|SaveExit",
      "GoTo|NextFrame",
      "GoTo|PrevFrame",
      "Help|Hint|Color",
      "Help|Hint|Height",
      "Help|Hint|Main",
      "Help|Hint|Width",
      "Help|Hint|XPos",
      "Help|Hint|YPos",
      "Label",
      "Motif|Colorize",
      "Motif|Motif",
      "Motif|Reset",
      "Nib|Brush",
      "Nib|File",
      "Nib|FileChooser",
      "Nib|Random",
      "Nib|RandomDensity",
      "Nib|Round",
      "Nib|Selection",
      "Nib|Size",
      "Nib|SizeChooser",
      "Nib|SizeSpin",
      "Nib|Square",
      "OnionSkin|Toggle",
      "Other|Eye",
      "Other|Logo",
      "Other|Menu",
      "Paint|",
      "Paint|Acrylic",
      "Paint|AntiAliasing",
      "Paint|Bump",
      "Paint|Bump|Chooser",
      "Paint|Bump|Hard",
      "Paint|Bump|List",
      "Paint|Bump|Normal",
      "Paint|Bump|Preview",
      "Paint|Bump|Soft",
      "Paint|Chalk",
      "Paint|Charcoal",
      "Paint|ClearPicture",
      "Paint|Color",
      "Paint|ColorTubs",
      "Paint|Darken",
      "Paint|Edges",
      "Paint|Eraser",
      "Paint|Felt",
      "Paint|FeltBrush",
      "Paint|Lighten",
      "Paint|Motif",
      "Paint|Motif|Chooser",
      "Paint|Motif|Colorize",
      "Paint|Motif|Layout",
      "Paint|Motif|List",
      "Paint|Motif|OffsetHorz",
      "Paint|Motif|OffsetVert",
      "Paint|Motif|Preview",
      "Paint|Motif|Reset",
      "Paint|Motif|SpaceHorz",
      "Paint|Motif|SpaceVert",
      "Paint|OilPastel",
      "Paint|Paint",
      "Paint|Pencil",
      "Paint|Quorin",
      "Paint|Sharpen",
      "Paint|Smear",
      "Paint|Soften",
      "Paint|Spray",
      "Paint|WaterColor",
      "Paint|WaxCrayon",
      "Palette|",
      "Palette|Acrylic",
      "Palette|Blob",
      "Palette|Chalk",
      "Palette|Charcoal",
      "Palette|ColorTubs",
      "Palette|Felt",
      "Palette|FeltBrush",
      "Palette|OilPastel",
      "Palette|Pencil",
      "Palette|Quorin",
      "Palette|Spray",
      "Palette|WaterColor",
      "Palette|WaxCrayon",
      "Picture|Clear",
      "Picture|HotSpot",
      "Picture|Minimize",
      "Picture|Properties",
      "Play|Backward",
      "Play|Forward",
      "Play|Stop",
      "Selection|Selection",
      "SeparatorHorz",
      "SeparatorSpace",
      "SeparatorVert",
      "Shape|",
      "Shape|Dots",
      "Shape|Ellipse",
      "Shape|EllipseFilled",
      "Shape|EllipseToggle",
      "Shape|Ellipse|Filled",
      "Shape|Ellipse|Outline",
      "Shape|Ellipse|Toggle",
      "Shape|Fill",
      "Shape|FillToggle",
      "Shape|Fill|FillArea",
      "Shape|Fill|Replace",
      "Shape|Fill|Toggle",
      "Shape|FreeHand",
      "Shape|FreeHand|Curve",
      "Shape|FreeHand|Dots",
      "Shape|FreeHand|Toggle",
      "Shape|Line",
      "Shape|LineToggle",
      "Shape|Line|Rays",
      "Shape|Line|Single",
      "Shape|Line|Toggle",
      "Shape|Polygon",
      "Shape|PolygonClosed",
      "Shape|PolygonFilled",
      "Shape|PolygonToggle",
      "Shape|Polygon|Closed",
      "Shape|Polygon|Filled",
      "Shape|Polygon|Simple",
      "Shape|Polygon|Toggle",
      "Shape|Rays",
      "Shape|Rectangle",
      "Shape|RectangleFilled",
      "Shape|RectangleToggle",
      "Shape|Rectangle|Filled",
      "Shape|Rectangle|Outline",
      "Shape|Rectangle|Toggle",
      "Shape|RegularPolygon",
      "Shape|RegularPolygonFilled",
      "Shape|RegularPolygonToggle",
      "Shape|RegularPolygon|Filled",
      "Shape|RegularPolygon|Outline",
      "Shape|RegularPolygon|Toggle",
      "Shape|Replace",
      "Shape|Spline",
      "Shape|SplineClosed",
      "Shape|SplineFilled",
      "Shape|SplineToggle",
      "Shape|Spline|Closed",
      "Shape|Spline|Filled",
      "Shape|Spline|Simple",
      "Shape|Spline|Toggle",
      "Shape|Star",
      "Shape|StarFilled",
      "Shape|StarToggle",
      "Shape|Star|Filled",
      "Shape|Star|Outline",
      "Shape|Star|Toggle",
      "Shape|Text",
      "Shape|TextBold",
      "Shape|TextEdit",
      "Shape|TextFont",
      "Shape|TextItalic",
      "Shape|TextJustify",
      "Shape|TextLeft",
      "Shape|TextMiddle",
      "Shape|TextRight",
      "Shape|TextSize",
      "Shape|TextUnderline",
      "Shape|TextWrite",
      "Shape|Text|Align|Justify",
      "Shape|Text|Align|Left",
      "Shape|Text|Align|Middle",
      "Shape|Text|Align|Right",
      "Shape|Text|Font|Bold",
      "Shape|Text|Font|Italic",
      "Shape|Text|Font|Underline",
      "Shape|Text|Write",
      "Shape|VerticesCount",
      "Shape|sFreeHandToggle",
      "Stamp|Browser",
      "Stamp|Button",
      "Stamp|Category",
      "Stamp|RandomSpacing",
      "Stamp|Shuffle",
      "Stamp|Size",
      "Stamp|Spacing",
      "Symmetry|Horz",
      "Symmetry|HorzVert",
      "Symmetry|Setup",
      "Symmetry|Vert",
      "ToolBar",
      "ToolWindow",
      "Tool|AntiAliasing",
      "Tool|OnionSkin",
      "Tool|Selection",
      "Tool|Symmetry",
      "Tool|SymmetryHorz",
      "Tool|SymmetrySetup",
      "Tool|SymmetryVert",
      "View|Brushes",
      "View|Organizer",
      "View|Palette",
      "View|Stamps",
      "View|ZoomSettings",
      "Zoom|Box",
      "Zoom|Button",
      "Zoom|Grid",
      "Zoom|Level",
      "Zoom|Toggle",
      "Zoom|Transparent",
  };
  // The set is built at the first call and lives until the program ends, so the reference stays
  // valid for the callers.
  return ids;
}

// Searches the raw text instead of following its nesting, so ids are found at any depth. Repeats
// fall together in the set, which is why count() on the result tells only whether an id occurs, 0
// or 1, and not how often.
std::set<std::string> FactoryIdsIn(const std::string& text) {
  std::set<std::string> ids;
  const std::string key = "FactoryId = ";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    // Steps over the key, so that the next search starts behind this match and the loop moves on.
    // For "FactoryId = Zoom|Box" at position 0 the value starts at 12 and the line ends at 20,
    // giving 8 characters.
    at += key.size();
    // Stopping at "\r" as well keeps files with Windows line ends from adding it to the id. On a
    // last line without a line end the search gives npos, and substr cuts the oversized length at
    // the end of the text.
    ids.insert(text.substr(at, text.find_first_of("\r\n", at) - at));
  }
  return ids;
}

// Counts the separators of the kind Id names in Dock and the docks nested
// in it: those of that kind and all of them.
void CountSeparators(TDock* dock, const std::string& id, uint8_t kind, int32_t& right, int32_t& all) {
  // Adds to right and all without clearing them, so a caller zeroes both once and can sum over
  // several boxes.
  for (TDockItem* item : dock->Items) {
    // Goes down before the filter below: an item holding a dock is no separator, and the continue
    // would leave its nested dock unvisited.
    if (item->ControlDock()) CountSeparators(item->ControlDock(), id, kind, right, all);
    auto* separator = dynamic_cast<TSeparator*>(item->Control);
    // The factory id tells which separator the layout asked for, and Kind, compared below, which
    // one it became. Items without a factory cannot be matched and are left out of both counts.
    if (!separator || !item->Factory || item->Factory->Id() != id) continue;
    ++all;
    if (separator->Kind == kind) ++right;
  }
}

// The spins in Dock and the docks nested in it whose item stretches them
// over their cell, which leaves their arrows away from their number box.
void StretchedSpins(TDock* dock, std::vector<std::string>& ids) {
  // Appends to ids without clearing it, so the result can be gathered over all boxes.
  for (TDockItem* item : dock->Items) {
    if (item->ControlDock()) StretchedSpins(item->ControlDock(), ids);
    auto* windowItem = dynamic_cast<TToolWindowItem*>(item);
    // The size and alignment tested next are read from TToolWindowItem, so a spin held by another
    // type of item is passed over.
    if (!windowItem || !dynamic_cast<TSpin*>(item->Control)) continue;
    // Either setting alone is enough. A spin without a factory is still reported, as "?", so that
    // it cannot slip through the check for an empty list.
    if (windowItem->HorzSize == 1 || windowItem->HorzAlign == 3)
      ids.push_back(item->Factory ? item->Factory->Id() : "?");
  }
}

// The stored commands (the boxes' own toggles aside) that are on, and all of them.
int32_t StoredCommands(bool onOnly) {
  int32_t count = 0;
  for (int32_t i = 0; i < CommandList->Count(); ++i) {
    TCommand* command = CommandList->Items(i);
    // With onOnly false the on/off state is not asked for, which gives the total that the counts
    // of single layouts are measured against.
    if (command->IsStored() && (!onOnly || command->IsOn())) ++count;
  }
  return count;
}

// The layouts the program ships: each loads whole, names only controls the
// program has, keeps each spin's arrows beside its number, lays out the main
// window with boxes on its borders, and sets the level of the workspace.
TEST_F(ConfigurationTest, TheShippedLayoutsLoadAndSetTheirLevel) {
  // OnePicture and SelectionOn are compared for each layout, whether true or false. AllCommands is
  // tested only when true; for the two smaller layouts the comparisons after the loop take its
  // place.
  struct TLayout {
    const char* Name;
    bool OnePicture;
    bool SelectionOn;
    bool AllCommands;
  };
  const TLayout layouts[] = {
      {"Pictavo.cfg", false, true, true},
      {"Advanced.cfg", false, true, true},
      {"Junior.cfg", true, true, false},
      {"Simple.cfg", true, false, false},
  };
  // Filled in by name when the loop reaches the layout, so the order of the rows above does not
  // matter.
  int32_t simpleCommands = 0, juniorCommands = 0;
  for (const TLayout& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    const std::string path = std::string(TestSourceDir()) + "/resources/config/" + layout.Name;
    const std::string text = ReadFile(path);
    // ReadFile gives "" for a missing file, and without this stop the loop over the ids would pass
    // with nothing to check.
    ASSERT_FALSE(text.empty());
    const std::set<std::string> ids = FactoryIdsIn(text);
    for (const std::string& id : ids) EXPECT_TRUE(KnownIds().count(id)) << id;
    // Where the level offers moving the symmetry axes, a button reaches the
    // tool; the swatch of the Colors window shows the current colour.
    const bool axesOn = text.find("\n  Symmetry|Setup: \n    IsOn = True") != std::string::npos;
    // Compares both ways: a button for a command that is off fails just as a command that is on
    // without its button does.
    EXPECT_EQ(ids.count("Tool|SymmetrySetup") == 1, axesOn);
    EXPECT_EQ(ids.count("Color|Preview|Large"), 1u);
    // The nib takes any size, not only the fixed sizes of preset buttons.
    EXPECT_TRUE(ids.count("Nib|SizeChooser") || ids.count("Nib|SizeSpin"));
    // Where regular polygons or stars are drawn, their corners can be counted.
    if (ids.count("Shape|RegularPolygonToggle") || ids.count("Shape|StarToggle")) {
      EXPECT_EQ(ids.count("Shape|VerticesCount"), 1u);
    }
    // Every command the program has is named, on or off.
    for (int32_t i = 0; i < CommandList->Count(); ++i) {
      // Commands that are not stored are passed over, as the layout is not expected to name them.
      if (!CommandList->Items(i)->IsStored()) continue;
      const std::string& id = CommandList->Items(i)->Id;
      // The line end and two blanks in front and the ": " with a line end behind pin the whole id,
      // so "Edit|Paste" is not found in the section of "Edit|PasteAfter". The blank after the
      // colon is part of the match, so a section header typed without it fails here.
      EXPECT_NE(text.find("\n  " + id + ": \n"), std::string::npos) << id;
    }
    // Set again before each load, so that a layout which changes the count is reported under its
    // own name.
    Editor->SetVerticesCount(5);
    // Ends the test on an exception, since the checks below would otherwise judge a half-loaded
    // workspace.
    ASSERT_NO_THROW(LoadConfiguration(Form, path, true));
    EXPECT_EQ(Editor->VerticesCount, 5) << "loading the layout is no choice of the user's";
    // A separator between buttons of a tool bar is the line its name says,
    // not a dash across it.
    for (const auto& [id, kind] :
         {std::pair{"SeparatorVert", skVertical}, std::pair{"SeparatorHorz", skHorizontal}}) {
      // Fresh counters for each of the two kinds, summed over all boxes.
      int32_t right = 0, all = 0;
      for (int32_t i = 0; i < ToolBoxes->BoxCount(); ++i)
        CountSeparators(ToolBoxes->GetBox(i), id, kind, right, all);
      // A layout without separators of this kind passes with 0 and 0.
      EXPECT_EQ(right, all) << id;
    }
    std::vector<std::string> stretched;
    for (int32_t i = 0; i < ToolBoxes->BoxCount(); ++i) StretchedSpins(ToolBoxes->GetBox(i), stretched);
    // Calling front() is allowed here because gtest evaluates the streamed message only when the
    // expectation fails, and then the list has at least one entry.
    EXPECT_TRUE(stretched.empty()) << "stretched spin: " << stretched.front();
    EXPECT_EQ(IsOnePicture, layout.OnePicture);
    EXPECT_EQ(CommandSet->SelectionCommandsOn, layout.SelectionOn);
    if (layout.AllCommands) {
      EXPECT_EQ(StoredCommands(true), StoredCommands(false));
    }
    if (std::string(layout.Name) == "Simple.cfg") simpleCommands = StoredCommands(true);
    if (std::string(layout.Name) == "Junior.cfg") juniorCommands = StoredCommands(true);
    // The menu and the main commands on top, tools and brushes on the left,
    // colours on the right, the hints below.
    EXPECT_GE(Form->TopDock->Count(), 2);
    EXPECT_GE(Form->LeftDock->Count(), 2);
    EXPECT_GE(Form->RightDock->Count(), 1);
    EXPECT_GE(Form->BottomDock->Count(), 1);
    // Each box must sit directly in one of the four border docks. With 2, 3, 1 and 1 docked the
    // total has to be 7; a floating tool window, or a box left from the layout loaded before,
    // would make it 8.
    EXPECT_EQ(ToolBoxes->BoxCount(), Form->TopDock->Count() + Form->LeftDock->Count() +
                                         Form->RightDock->Count() + Form->BottomDock->Count());
  }
  EXPECT_LT(simpleCommands, juniorCommands);
  // At least one stored command must be off in Junior.cfg. The total on the right does not look at
  // which commands are on, so it can be taken after the last layout.
  EXPECT_LT(juniorCommands, StoredCommands(false));
}

}  // namespace
