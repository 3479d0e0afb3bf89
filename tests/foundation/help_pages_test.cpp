// The help pages as the build lays them out beside the program: every topic
// that a command, context menu or dialog opens with F1 resolves to a page,
// every link between pages leads to a page, and every page can be reached
// from the contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/help.h"
#include "tests/support/test_folders.h"

namespace fs = std::filesystem;

namespace {

// Initialized before main runs, so TestBinaryDir must already work at that time. The link test
// takes the folder of this file as the root of all the pages.
const std::string HelpFile = std::string(TestBinaryDir()) + "/Help/index.htm";

// The topics the program's commands, context menus and dialogs name.
const char* const Topics[] = {
    "Commands\\AntialiAsing.htm",
    "Commands\\Blend.htm",
    "Commands\\Brush.htm",
    "Commands\\Brushes.htm",
    "Commands\\ClearPicture.htm",
    "Commands\\Close.htm",
    "Commands\\ColorModel.htm",
    "Commands\\Copy.htm",
    "Commands\\Cut.htm",
    "Commands\\Delete.htm",
    "Commands\\Exit.htm",
    "Commands\\Frameitems.htm",
    "Commands\\Frames.htm",
    "Commands\\Generate.htm",
    "Commands\\InsertAfter.htm",
    "Commands\\InsertBefore.htm",
    "Commands\\Minimize.htm",
    "Commands\\Motif.htm",
    "Commands\\New.htm",
    "Commands\\Nib.htm",
    "Commands\\OnionSkin.htm",
    "Commands\\Open.htm",
    "Commands\\Organizer.htm",
    "Commands\\Other.htm",
    "Commands\\Palette.htm",
    "Commands\\PaperProperties.htm",
    "Commands\\PaperTexture.htm",
    "Commands\\Paste.htm",
    "Commands\\Preview.htm",
    "Commands\\Print.htm",
    "Commands\\Redo.htm",
    "Commands\\ReverseOrder.htm",
    "Commands\\Save.htm",
    "Commands\\SaveAs.htm",
    "Commands\\SelectAll.htm",
    "Commands\\Selection.htm",
    "Commands\\SetDelay.htm",
    "Commands\\SetHotSpot.htm",
    "Commands\\Shape.htm",
    "Commands\\ShowAndSpecifyHotSpot.htm",
    "Commands\\Stamp.htm",
    "Commands\\StampBrowser.htm",
    "Commands\\Symmetry.htm",
    "Commands\\Transform.htm",
    "Commands\\Undo.htm",
    "Commands\\ZoomSettings.htm",
    "Customizing\\JuniorLevel\\Index.htm",
    "Customizing\\SettingUpYourOwnConfiguration\\BarsAndWindows\\Index.htm",
    "Customizing\\SettingUpYourOwnConfiguration\\Commands\\Index.htm",
    "Customizing\\SettingUpYourOwnConfiguration\\Components\\Index.htm",
    "Customizing\\SettingUpYourOwnConfiguration\\Configurations\\Index.htm",
    "Customizing\\SettingUpYourOwnConfiguration\\CustomizeDialogueBox.htm",
    "Customizing\\SettingUpYourOwnConfiguration\\Other\\Index.htm",
    "Customizing\\SimpleLevel\\index.htm",
    "Customizing\\advancedlevel.htm",
    "ExploringTheWorkspace\\TheMainMenuBar\\AnimationMenu\\index.htm",
    "ExploringTheWorkspace\\TheMainMenuBar\\EditMenu\\index.htm",
    "ExploringTheWorkspace\\TheMainMenuBar\\FileMenu\\index.htm",
    "ExploringTheWorkspace\\TheMainMenuBar\\HelpMenu\\index.htm",
    "ExploringTheWorkspace\\TheMainMenuBar\\PaintMenu\\index.htm",
    "ExploringTheWorkspace\\TheMainMenuBar\\ViewMenu\\index.htm",
    "ExploringTheWorkspace\\ThePage\\PaperPropertiesDialogueBox\\index.htm",
    "ExploringTheWorkspace\\ToolbarsAndToolWindows\\TheColorSettingsToolWindow\\index.htm",
    "ExploringTheWorkspace\\ToolbarsAndToolWindows\\TheStampBrowser\\index.htm",
    "ImagesAnimations\\OrganizerWindow\\OrganizigImages\\ImageOrganizerMenu\\index.htm",
    "ImagesAnimations\\OrganizerWindow\\OrganizigImages\\index.htm",
    "ImagesAnimations\\OrganizerWindow\\OrganizingFrameItems\\FrameItemOrganizerMenu\\index.htm",
    "ImagesAnimations\\OrganizerWindow\\OrganizingFrameItems\\index.htm",
    "ImagesAnimations\\OrganizerWindow\\OrganizingFrames\\FrameOrganizerMenu\\index.htm",
    "ImagesAnimations\\OrganizerWindow\\OrganizingFrames\\index.htm",
    "ImagesAnimations\\PreviewMode\\PreviewAreaMenu\\index.htm",
    "ImagesAnimations\\PreviewMode\\index.htm",
    "ImagesAnimations\\Properties\\AnimationLoop\\Index.htm",
    "ImagesAnimations\\Properties\\Delays\\index.htm",
    "ImagesAnimations\\Properties\\GenerateDialogueBox\\index.htm",
    "ImagesAnimations\\Properties\\HeadingMode\\index.htm",
    "ImagesAnimations\\Properties\\HotSpotDialogueBox\\index.htm",
    "ImagesAnimations\\Properties\\TransformDialogueBox\\index.htm",
    "ImagesAnimations\\Properties\\ZeroAngle\\index.htm",
    "SinglePicture\\AddingShapes\\EllipseOrCircle\\index.htm",
    "SinglePicture\\AddingShapes\\FreehandDrawing\\index.htm",
    "SinglePicture\\AddingShapes\\LineSingleAndRays\\index.htm",
    "SinglePicture\\AddingShapes\\Polygon\\index.htm",
    "SinglePicture\\AddingShapes\\Rectangle\\index.htm",
    "SinglePicture\\AddingShapes\\RegularPolygon\\index.htm",
    "SinglePicture\\AddingShapes\\Spline\\index.htm",
    "SinglePicture\\AddingShapes\\Star\\index.htm",
    "SinglePicture\\AddingStamps\\AStamp\\index.htm",
    "SinglePicture\\AddingStamps\\index.htm",
    "SinglePicture\\AddingTexts\\index.htm",
    "SinglePicture\\ChoosingABrush\\Acrylic\\Index.htm",
    "SinglePicture\\ChoosingABrush\\Chalk\\Index.htm",
    "SinglePicture\\ChoosingABrush\\Charcoal\\Index.htm",
    "SinglePicture\\ChoosingABrush\\ColorTub\\Index.htm",
    "SinglePicture\\ChoosingABrush\\FeltBrush\\Index.htm",
    "SinglePicture\\ChoosingABrush\\FeltPen\\Index.htm",
    "SinglePicture\\ChoosingABrush\\OilPastel\\Index.htm",
    "SinglePicture\\ChoosingABrush\\Pencil\\Index.htm",
    "SinglePicture\\ChoosingABrush\\Quorin\\Index.htm",
    "SinglePicture\\ChoosingABrush\\Spray\\Index.htm",
    "SinglePicture\\ChoosingABrush\\WaterColor\\Index.htm",
    "SinglePicture\\ChoosingABrush\\WaxCrayon\\Index.htm",
    "SinglePicture\\ChoosingABrush\\index.htm",
    "SinglePicture\\ColorsAndTransparencies\\ColorModels\\index.htm",
    "SinglePicture\\ColorsAndTransparencies\\ColorPicker\\index.htm",
    "SinglePicture\\ColorsAndTransparencies\\LevelOfTransparecy\\index.htm",
    "SinglePicture\\FillingAndReplacing\\index.htm",
    "SinglePicture\\PaintingEffects\\BasicDrawing\\index.htm",
    "SinglePicture\\PaintingEffects\\Coloring\\index.htm",
    "SinglePicture\\PaintingEffects\\Darkening\\Index.htm",
    "SinglePicture\\PaintingEffects\\Erasing\\index.htm",
    "SinglePicture\\PaintingEffects\\HighlightingEdges\\Index.htm",
    "SinglePicture\\PaintingEffects\\Lightening\\Index.htm",
    "SinglePicture\\PaintingEffects\\Sharpening\\index.htm",
    "SinglePicture\\PaintingEffects\\Smearing\\index.htm",
    "SinglePicture\\PaintingEffects\\Softening\\Index.htm",
    "SinglePicture\\PiantingEffects\\index.htm",
    "SinglePicture\\SelectingItems\\SelectionMode\\index.htm",
    "SinglePicture\\SelectingItems\\selectionmenu.htm",
    "SinglePicture\\SettingANib\\index.htm",
    "SinglePicture\\WorkingWithMotifs\\index.htm",
    "SinglePicture\\WorkingWithSymmetry\\index.htm",
    "SinglePicture\\WorkingWithTextures\\index.htm",
};

// Puts each name on its own indented line for a failure message. The line break comes first, so
// the list starts below the heading text, and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

// The topics keep their backslashes and mixed case as written above, so this checks the lookup
// that F1 depends on and not merely that files exist. An empty result from ResolveHelpTopic means
// that no page was found.
TEST(HelpPagesTest, EveryTopicTheProgramNamesHasAPage) {
  // Missing topics are collected instead of stopping at the first, so one run names them all.
  std::vector<std::string> missing;
  for (const char* topic : Topics)
    if (ResolveHelpTopic(HelpFile, topic).empty()) missing.push_back(topic);
  EXPECT_TRUE(missing.empty()) << "help topics without a page:" << Join(missing);
}

// Follows the links from the contents page; a link to no page is an error,
// and a page that no link reaches is one a reader never finds.
TEST(HelpPagesTest, LinksLeadToPagesAndReachEveryPage) {
  // The canonical form gives the link walk and the folder walk below the same path prefix, which
  // they need because pages are compared by path. It throws if the help folder does not exist,
  // which fails the test.
  const fs::path root = fs::canonical(fs::path(HelpFile).parent_path());
  // Pages already read. Help pages link back to each other, and without this set the walk would go
  // round in circles forever.
  std::set<fs::path> seen;
  // Pages still to read, used as a stack. The order of reading does not affect the result, only
  // the starting page does.
  std::vector<fs::path> todo = {root / "index.htm"};
  std::vector<std::string> broken;
  while (!todo.empty()) {
    fs::path page = todo.back();
    todo.pop_back();
    // A page is queued once for every link to it, so it may come up again after being read. The
    // insert reports false for such a repeat, and the page is skipped.
    if (!seen.insert(page).second) continue;
    std::ifstream in(page);
    std::stringstream text;
    // An empty or unreadable page leaves the text empty, so it simply contributes no links.
    text << in.rdbuf();
    const std::string html = text.str();
    // Only lower-case attributes with double quotes are recognized, so the pages have to write
    // their links that way to be followed. Looking at src as well brings pictures into the check
    // for missing files.
    for (const std::string attribute : {"href=\"", "src=\""})
      for (size_t at = html.find(attribute); at != std::string::npos; at = html.find(attribute, at + 1)) {
        // The value runs from just after the opening quote to the next quote. For href="a.htm"
        // found at 10, start is 16 and stop is 21, giving the five characters a.htm. If no closing
        // quote follows, substr stops at the end of the text.
        const size_t start = at + attribute.size(), stop = html.find('"', start);
        const std::string href = html.substr(start, stop - start);
        // Skips links that name no file of the help: empty ones, those with a colon such as web or
        // mail addresses, and jumps within the same page. A file name followed by "#" and a
        // section is not split, so it would be looked up whole and counted as broken.
        if (href.empty() || href.find(':') != std::string::npos || href[0] == '#') continue;
        // Links are relative to the folder of the page that holds them. Normalizing gives each
        // page a single spelling: "../index.htm" in Commands becomes index.htm in the root.
        // Without it the same page would look new under ever longer paths, and pages linking
        // across folders would keep the walk going.
        fs::path target = (page.parent_path() / href).lexically_normal();
        // Every target must exist, but only pages are queued for reading; pictures and style
        // sheets end here. The broken entry names the page as well as the link, so the place to
        // correct can be found.
        if (!fs::exists(target))
          broken.push_back(fs::relative(page, root).string() + " -> " + href);
        else if (target.extension() == ".htm")
          todo.push_back(target);
      }
  }
  std::vector<std::string> unreached;
  // Compares the pages on disk with those read. The walk starts from the same root and so yields
  // paths in the form stored in seen. Files with other extensions are not expected to be linked.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().extension() == ".htm" && !seen.count(entry.path()))
      unreached.push_back(fs::relative(entry.path(), root).string());
  // Both checks are EXPECT, not ASSERT, so the second list is still reported when the first one
  // fails. One broken link can be the very reason why a page is unreached, and seeing both lists
  // shows that.
  EXPECT_TRUE(broken.empty()) << "broken links:" << Join(broken);
  EXPECT_TRUE(unreached.empty()) << "pages no link reaches:" << Join(unreached);
}

}  // namespace
