/*
 * Checks the set of control factories a running program registers: their order, ids, control
 * classes, settings, menus and place in the category tree. FactoryRows is the expected list; one
 * test walks it in step with Factories->Items, and another uses its length to count what empty
 * captions leave out. Factories is the program's own set, while FactoryList finds a factory by id,
 * as loading a layout does. The later tests work the controls themselves: shape toggles that
 * follow the current tool, and brush buttons that hand their settings to Editor. Most tests run
 * with the main form; OptionalFactoriesTest starts without it and builds a set of its own.
 */
#include "shell/factories.h"

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/pen_nibs.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "controls/brush_button.h"
#include "controls/brush_switch.h"
#include "foundation/settings_data.h"
#include "foundation/texts/txt_factories.h"
#include "platform/control_class.h"
#include "shell/commands.h"
#include "shell/context_menus.h"
#include "tests/shell/factories_fixture.h"
#include "tests/support/test_folders.h"
#include "widgets/button_factories.h"
#include "widgets/color_skin.h"
#include "widgets/factory.h"
#include "widgets/label_gadget.h"
#include "widgets/toggle_tool_button.h"
#include "widgets/tool_button.h"
#include "widgets/tool_skin.h"

namespace {

using FactoriesTest = ProgramFixture;

// Saves Control as a layout item would be saved and answers the text.
std::string SavedText(TFactory* factory, TControl* control) {
  TData data;
  // The factory's id and the control's settings go under one item key, so that the reader can
  // enter the same key, find the factory by its id and let it load the rest.
  data.EnterKey("Items[0]");
  data.WriteString("Factory", factory->Id());
  factory->SaveControl(control, &data);
  data.LeaveKey();
  std::stringstream text;
  data.SaveToText(text);
  return text.str();
}

// Every id a layout may name, with the class of the control it makes.
struct TFactoryRow {
  const char* Id;
  const char* ControlClass;
};

// The order matters: row i must be the factory at Factories->Items[i]. A factory added to the set
// needs its row at the same place, or the count and each id after it fail. The ids are compared
// exactly, so odd spellings such as "Shape|sFreeHandToggle" have to stay as the set registers
// them.
const TFactoryRow FactoryRows[] = {
    {"File|Open", "TToolButton"},
    {"File|Save", "TToolButton"},
    {"File|Print", "TToolButton"},
    {"File|SaveExit", "TToolButton"},
    {"Edit|Undo", "TToolButton"},
    {"Edit|Redo", "TToolButton"},
    {"Edit|Cut", "TToolButton"},
    {"Edit|Copy", "TToolButton"},
    {"Edit|Paste", "TToolButton"},
    {"Animation|InsertBefore", "TToolButton"},
    {"Animation|InsertAfter", "TToolButton"},
    {"Animation|Delete", "TToolButton"},
    {"Animation|Prev", "TToolButton"},
    {"Animation|Next", "TToolButton"},
    {"Animation|PlayBackward", "TToolButton"},
    {"Animation|Stop", "TToolButton"},
    {"Animation|PlayForward", "TToolButton"},
    {"Tool|OnionSkin", "TToolButton"},
    {"Zoom|Button", "TToolButton"},
    {"Zoom|Box", "TZoomBox"},
    {"Zoom|Level", "TZoomComboBox"},
    {"Zoom|Grid", "TCommandCheckBox"},
    {"Zoom|Transparent", "TCommandCheckBox"},
    {"View|Brushes", "TToolButton"},
    {"View|Organizer", "TToolButton"},
    {"View|Palette", "TToolButton"},
    {"View|Stamps", "TToolButton"},
    {"View|ZoomSettings", "TToolButton"},
    {"Picture|Properties", "TToolButton"},
    {"Palette|Blob", "TMacula"},
    {"Palette|WaxCrayon", "TColorTin"},
    {"Palette|Quorin", "TColorTin"},
    {"Palette|FeltBrush", "TColorTin"},
    {"Palette|Felt", "TColorTin"},
    {"Palette|Pencil", "TColorTin"},
    {"Palette|WaterColor", "TColorTin"},
    {"Palette|ColorTubs", "TColorTin"},
    {"Palette|Acrylic", "TColorTin"},
    {"Palette|OilPastel", "TColorTin"},
    {"Palette|Chalk", "TColorTin"},
    {"Palette|Charcoal", "TColorTin"},
    {"Palette|Spray", "TColorTin"},
    {"Color|Spin|R", "TColorSpin"},
    {"Color|Spin|G", "TColorSpin"},
    {"Color|Spin|B", "TColorSpin"},
    {"Color|Spin|H", "TColorSpin"},
    {"Color|Spin|S", "TColorSpin"},
    {"Color|Spin|V", "TColorSpin"},
    {"Color|Spin|T", "TColorSpin"},
    {"Color|Pick", "TToolButton"},
    {"Color|Memory|Small", "TColorMemory"},
    {"Color|Memory|Large", "TColorMemory"},
    {"Color|Preview|Small", "TColorPreview"},
    {"Color|Preview|Large", "TColorPreview"},
    {"Color|Box", "TEditorColorBox"},
    {"Color|TransparencyBox", "TEditorTransparencyBox"},
    {"Color|Mixer", "TColorMixer"},
    {"Color|Tolerance", "TColorToleranceComboBox"},
    {"Paint|Motif", "TToolButton"},
    {"Paint|Motif|Chooser", "TMotifChooser"},
    {"Paint|Motif|List", "TMotifList"},
    {"Paint|Motif|Layout", "TMotifLayout"},
    {"Paint|Motif|Preview", "TMotifPreview"},
    {"Paint|Motif|OffsetHorz", "TMotifSettingsComboBox"},
    {"Paint|Motif|OffsetVert", "TMotifSettingsComboBox"},
    {"Paint|Motif|SpaceHorz", "TMotifSettingsComboBox"},
    {"Paint|Motif|SpaceVert", "TMotifSettingsComboBox"},
    {"Paint|Motif|Colorize", "TCommandCheckBox"},
    {"Paint|Motif|Reset", "TToolButton"},
    {"Paint|Bump", "TToolButton"},
    {"Paint|Bump|Chooser", "TBumpChooser"},
    {"Paint|Bump|List", "TBumpList"},
    {"Paint|Bump|Preview", "TBumpPreview"},
    {"Paint|Bump|Soft", "TCommandRadioButton"},
    {"Paint|Bump|Normal", "TCommandRadioButton"},
    {"Paint|Bump|Hard", "TCommandRadioButton"},
    {"Tool|SymmetryHorz", "TToolButton"},
    {"Tool|SymmetryVert", "TToolButton"},
    {"Tool|Symmetry", "TToolButton"},
    {"Tool|SymmetrySetup", "TToolButton"},
    {"Nib|Size", "TNibSizeButton"},
    {"Nib|SizeChooser", "TNibSizeChooser"},
    {"Nib|SizeSpin", "TNibSizeSpin"},
    {"Nib|RandomDensity", "TRandomDensityComboBox"},
    {"Nib|Round", "TToolButton"},
    {"Nib|Square", "TToolButton"},
    {"Nib|Brush", "TToolButton"},
    {"Nib|Random", "TToolButton"},
    {"Nib|Selection", "TToolButton"},
    {"Nib|FileChooser", "TNibFileChooser"},
    {"Brush|Switch", "TBrushSwitch"},
    {"Brush|WaxCrayon", "TBrushButton"},
    {"Brush|Quorin", "TBrushButton"},
    {"Brush|FeltBrush", "TBrushButton"},
    {"Brush|Felt", "TBrushButton"},
    {"Brush|Pencil", "TBrushButton"},
    {"Brush|WaterColor", "TBrushButton"},
    {"Brush|ColorTubs", "TBrushButton"},
    {"Brush|Acrylic", "TBrushButton"},
    {"Brush|OilPastel", "TBrushButton"},
    {"Brush|Chalk", "TBrushButton"},
    {"Brush|Charcoal", "TBrushButton"},
    {"Brush|Spray", "TBrushButton"},
    {"Paint|Paint", "TToolButton"},
    {"Paint|Eraser", "TToolButton"},
    {"Paint|Color", "TToolButton"},
    {"Paint|Smear", "TToolButton"},
    {"Paint|Lighten", "TToolButton"},
    {"Paint|Darken", "TToolButton"},
    {"Paint|Soften", "TToolButton"},
    {"Paint|Sharpen", "TToolButton"},
    {"Paint|Edges", "TToolButton"},
    {"Paint|WaxCrayon", "TToolButton"},
    {"Paint|Quorin", "TToolButton"},
    {"Paint|FeltBrush", "TToolButton"},
    {"Paint|Felt", "TToolButton"},
    {"Paint|Pencil", "TToolButton"},
    {"Paint|WaterColor", "TToolButton"},
    {"Paint|ColorTubs", "TToolButton"},
    {"Paint|Acrylic", "TToolButton"},
    {"Paint|OilPastel", "TToolButton"},
    {"Paint|Chalk", "TToolButton"},
    {"Paint|Charcoal", "TToolButton"},
    {"Paint|Spray", "TToolButton"},
    {"Shape|Dots", "TToolButton"},
    {"Shape|FreeHand", "TToolButton"},
    {"Shape|sFreeHandToggle", "TToggleToolButton"},
    {"Shape|Line", "TToolButton"},
    {"Shape|Rays", "TToolButton"},
    {"Shape|LineToggle", "TToggleToolButton"},
    {"Shape|Ellipse", "TToolButton"},
    {"Shape|EllipseFilled", "TToolButton"},
    {"Shape|EllipseToggle", "TToggleToolButton"},
    {"Shape|Rectangle", "TToolButton"},
    {"Shape|RectangleFilled", "TToolButton"},
    {"Shape|RectangleToggle", "TToggleToolButton"},
    {"Shape|RegularPolygon", "TToolButton"},
    {"Shape|RegularPolygonFilled", "TToolButton"},
    {"Shape|RegularPolygonToggle", "TToggleToolButton"},
    {"Shape|Star", "TToolButton"},
    {"Shape|StarFilled", "TToolButton"},
    {"Shape|StarToggle", "TToggleToolButton"},
    {"Shape|Spline", "TToolButton"},
    {"Shape|SplineClosed", "TToolButton"},
    {"Shape|SplineFilled", "TToolButton"},
    {"Shape|SplineToggle", "TToggleToolButton"},
    {"Shape|Polygon", "TToolButton"},
    {"Shape|PolygonClosed", "TToolButton"},
    {"Shape|PolygonFilled", "TToolButton"},
    {"Shape|PolygonToggle", "TToggleToolButton"},
    {"Shape|Fill", "TToolButton"},
    {"Shape|Replace", "TToolButton"},
    {"Shape|FillToggle", "TToggleToolButton"},
    {"Shape|TextLeft", "TToolButton"},
    {"Shape|TextMiddle", "TToolButton"},
    {"Shape|TextRight", "TToolButton"},
    {"Shape|TextJustify", "TToolButton"},
    {"Shape|TextFont", "TTextFontComboBox"},
    {"Shape|TextSize", "TTextSizeComboBox"},
    {"Shape|TextBold", "TToolButton"},
    {"Shape|TextItalic", "TToolButton"},
    {"Shape|TextUnderline", "TToolButton"},
    {"Shape|Text", "TToolButton"},
    {"Shape|TextEdit", "TTextEdit"},
    {"Shape|TextWrite", "TToolButton"},
    {"Shape|VerticesCount", "TVerticesSpin"},
    {"Stamp|Button", "TToolButton"},
    {"Stamp|Category", "TStampCategory"},
    {"Stamp|Browser", "TStampBrowser"},
    {"Stamp|Size", "TStampSizeLookupComboBox"},
    {"Stamp|Spacing", "TStampSpacingLookupComboBox"},
    {"Stamp|Shuffle", "TCommandCheckBox"},
    {"Stamp|RandomSpacing", "TCommandCheckBox"},
    {"Tool|Selection", "TToolButton"},
    {"Tool|AntiAliasing", "TToolButton"},
    {"Picture|Clear", "TToolButton"},
    {"Picture|HotSpot", "TToolButton"},
    {"Picture|Minimize", "TToolButton"},
    {"Animation|ImageBox", "TImageBox"},
    {"Animation|PhaseBox", "TPhaseBox"},
    {"Animation|FrameBox", "TFrameBox"},
    {"Help|Hint|Main", "THintGadget"},
    {"Help|Hint|XPos", "THintGadget"},
    {"Help|Hint|YPos", "THintGadget"},
    {"Help|Hint|Width", "THintGadget"},
    {"Help|Hint|Height", "THintGadget"},
    {"Help|Hint|Color", "TColorHint"},
    {"Other|Menu", "TMenuBar"},
    {"Other|Eye", "TEye"},
    {"Other|Logo", "TLogo"},
    {"Label", "TLabelGadget"},
    {"SeparatorHorz", "TSeparator"},
    {"SeparatorVert", "TSeparator"},
    {"SeparatorSpace", "TSeparator"},
};

// Makes each control, changes it, saves it, loads the text into a second control and saves that
// one. Equal texts show that what the factory writes it also reads back; a setting that
// SaveControl leaves out would go unnoticed.
TEST_F(FactoriesTest, EveryFactoryMakesItsControlAndItsSettingsComeBack) {
  ASSERT_NE(Factories, nullptr);
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(Factories->Items.size(), std::size(FactoryRows));
  for (size_t i = 0; i < std::size(FactoryRows); ++i) {
    const TFactoryRow& row = FactoryRows[i];
    SCOPED_TRACE(row.Id);
    // Registered in this order, and found in any letter case.
    EXPECT_EQ(Factories->Items[i]->Id(), row.Id);
    // Looks in the global list with the id a layout would name, since being in Items alone does
    // not show that a saved layout can find the factory.
    TFactory* factory = FactoryList->FindById(row.Id);
    ASSERT_NE(factory, nullptr);
    EXPECT_FALSE(factory->Caption.empty());
    std::unique_ptr<TControl> made(factory->CreateControl());
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(factory->ControlClass()->ClassName(), row.ControlClass);
    made->SetParent(Form);
    // A placed control remembers where it lies and its own settings.
    made->SetBounds(7, 9, made->Width(), made->Height());
    // These values differ from the defaults of size 16 and opaque red put back further down, so a
    // size or colour that is not loaded shows up as a difference in the saved text.
    if (auto* brush = dynamic_cast<TBrushButton*>(made.get())) {
      brush->SetSize(23);
      brush->SetColor(MakeRGBA(10, 20, 30, 255));
    }
    if (auto* label = dynamic_cast<TLabelGadget*>(made.get())) label->SetCaption("Brushes");
    const std::string saved = SavedText(factory, made.get());

    // A fresh TData, filled from the text alone, so nothing can pass from the first control to the
    // second except through the saved form.
    TData loaded;
    std::stringstream text(saved);
    loaded.LoadFromText(text);
    loaded.EnterKey("Items[0]");
    std::string id;
    loaded.ReadString("Factory", id, "");
    // Takes the way of a layout being loaded: the id read from the data picks the factory. It must
    // be the one that saved the control, as only that one is known to understand these settings.
    TFactory* found = FactoryList->FindById(id);
    ASSERT_EQ(found, factory);
    // New buttons start from the defaults, not from the button just set.
    LastBrushButtonSize = 16;
    // Making or setting the first button may have moved these shared defaults. Without the reset
    // the second button could start with size 23 and the test colour, and pass without loading
    // anything.
    LastBrushButtonColor = MakeRGBA(255, 0, 0, 255);
    std::unique_ptr<TControl> again(found->CreateControl());
    again->SetParent(Form);
    // LoadControl reads from the current key, so it has to run before LeaveKey. AfterLoad gets no
    // data, only the control, and comes last, once the settings are in.
    found->LoadControl(again.get(), &loaded);
    loaded.LeaveKey();
    found->AfterLoad(again.get());
    EXPECT_EQ(SavedText(factory, again.get()), saved);
  }
}

// A tool button whose picture the build does not render shows as nothing
// (the text box's style and alignment buttons did): every one is drawn.
TEST_F(FactoriesTest, EveryToolButtonHasItsPictureBesideTheProgram) {
  const std::string images = std::string(TestBinaryDir()) + "/Images/";
  // Collects the names instead of stopping at the first, so that one run lists every picture the
  // build still lacks.
  std::vector<std::string> missing;
  for (TFactory* factory : Factories->Items)
    if (auto* button = dynamic_cast<TToolButtonFactory*>(factory); button && button->Skin)
      if (FindSkinFile(images, button->Skin->FileName).empty())
        missing.push_back(factory->Id() + ": " + button->Skin->FileName);
  std::string list;
  for (const std::string& name : missing) list += "\n  " + name;
  EXPECT_TRUE(missing.empty()) << "tool buttons without a picture:" << list;
}

// Compares captions by position in the tree. The indexes further down follow from the lists
// checked first: in the root, item 3 is Paint, and in Paint, item 6 is Shape.
TEST_F(FactoriesTest, TheTreeHoldsTheCategoriesInOrderWithSubCategoriesFirst) {
  const auto captions = [](const TFactoryCategory* category) {
    std::vector<std::string> result;
    for (const TFactoryObject* item : category->Items) result.push_back(item->Caption);
    return result;
  };
  // resize also works the other way: with fewer than 11 entries it would add empty captions, and
  // the comparison below would then fail instead of reading past the end.
  std::vector<std::string> root = captions(RootFactoryCategory);
  // Other tests' factories may follow; the set's own come first.
  root.resize(11);
  EXPECT_EQ(root, (std::vector<std::string>{fcatFile, fcatEdit, fcatView, fcatPaint, fcatAnimation, fcatHelp,
                                            fcatOther, facLabel, facSeparatorHorz, facSeparatorVert,
                                            facSeparatorSpace}));
  auto* paint = dynamic_cast<TFactoryCategory*>(RootFactoryCategory->GetItem(3));
  ASSERT_NE(paint, nullptr);
  EXPECT_EQ(captions(paint), (std::vector<std::string>{fcatColor, fcatMotif, fcatBump, fcatSymmetry, fcatNib,
                                                       fcatBrush, fcatShape, fcatStamp, fcatSelection,
                                                       facToolAntiAliasing, facPictureClear}));
  auto* shape = dynamic_cast<TFactoryCategory*>(paint->GetItem(6));
  ASSERT_NE(shape, nullptr);
  // Item 9 of the shape category must itself be a category. Its first two entries are again
  // categories, font and alignment, ahead of any single control.
  auto* text = dynamic_cast<TFactoryCategory*>(shape->GetItem(9));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(captions(text)[0], fcatFont);
  EXPECT_EQ(captions(text)[1], fcatAlign);
  // The brush buttons carry the brush kinds 1 to 12 in registration order,
  // and the switch one item per medium.
  ASSERT_EQ(Factories->BrushButtonFactories.size(), 12u);
  // Index and number differ by one: the factory at index 0 has BrushNumber 1, and the one at index
  // 11, the spray, has 12.
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(Factories->BrushButtonFactories[i]->BrushNumber, int32_t(i + 1));
  EXPECT_EQ(Factories->BrushButtonFactories[11]->Id(), "Brush|Spray");
  EXPECT_EQ(Factories->BrushSwitchFactory->Items.size(), 12u);
  // The switch items count from 0 in the same order of media: wax crayon 0, Quorin 1, felt brush
  // 2, felt 3, pencil 4.
  EXPECT_EQ(Factories->BrushSwitchFactory->Items[4].Command, CommandSet->BrushPencil);
}

TEST_F(FactoriesTest, ControlsMadeByFactoriesOpenTheirContextMenus) {
  const std::pair<const char*, TComponent*> rows[] = {
      {"Animation|ImageBox", ImageLocalMenu},           {"Animation|PhaseBox", PhaseLocalMenu},
      {"Animation|FrameBox", FrameLocalMenu},           {"Color|Box", ColorLocalMenu},
      {"Color|TransparencyBox", TransparencyLocalMenu}, {"Tool|OnionSkin", OnionSkinLocalMenu},
      {"Tool|Selection", SelectionLocalMenu},           {"Zoom|Button", ZoomLocalMenu},
  };
  for (const auto& [id, menu] : rows) {
    SCOPED_TRACE(id);
    // A menu that was never made would be nil, and a control without a menu would then compare
    // equal to it; this check rules that out.
    ASSERT_NE(menu, nullptr);
    std::unique_ptr<TControl> made(FactoryList->FindById(id)->CreateControl());
    EXPECT_EQ(made->PopupMenu(), menu);
  }
  // The switch is tested apart from the rows because it keeps its menu in a field of its own,
  // Menu, and not in PopupMenu.
  std::unique_ptr<TControl> made(FactoryList->FindById("Brush|Switch")->CreateControl());
  auto* brushSwitch = dynamic_cast<TBrushSwitch*>(made.get());
  ASSERT_NE(brushSwitch, nullptr);
  EXPECT_EQ(brushSwitch->Menu, BrushLocalMenu);
  // The stamp menu hangs on the set itself, not on a control.
  EXPECT_EQ(Factories->Menus.Stamp, StampLocalMenu);
}

// Without a main form: the set made again over texts left empty.
class OptionalFactoriesTest : public ProgramFixture {
 protected:
  // StartsForm has to be cleared before the base SetUp, which does the starting.
  void SetUp() override {
    StartsForm = false;
    ProgramFixture::SetUp();
  }
};

// Three texts are emptied and seven factories go: the animation category takes five with it, the
// browser and the menu bar are one each. Membership follows the category and not the id, so
// "Picture|HotSpot" disappears with the animation category while "Animation|InsertBefore" stays.
TEST_F(OptionalFactoriesTest, AnEmptyCaptionLeavesItsFactoryOrWholeCategoryOut) {
  const std::string animation = fcatAnimation, browser = facStampBrowser, menu = facOtherMenu;
  fcatAnimation.clear();
  facStampBrowser.clear();
  facOtherMenu.clear();
  // The captions are read while the set is being built, so they are empty just for this line. They
  // are global and are put back before the first check, which keeps later tests from seeing them
  // empty.
  auto* set = new TFactories();
  fcatAnimation = animation;
  facStampBrowser = browser;
  facOtherMenu = menu;
  // These lookups go through the global list, so they can only answer nil as long as no other set
  // has registered the same ids.
  for (const char* id : {"Picture|HotSpot", "Picture|Minimize", "Animation|ImageBox", "Animation|PhaseBox",
                         "Animation|FrameBox", "Stamp|Browser", "Other|Menu"})
    EXPECT_EQ(FactoryList->FindById(id), nullptr) << id;
  EXPECT_NE(FactoryList->FindById("Stamp|Size"), nullptr);
  EXPECT_NE(FactoryList->FindById("Animation|InsertBefore"), nullptr);
  EXPECT_EQ(set->Items.size(), std::size(FactoryRows) - 7);
  // The set is made by hand here and has to be deleted by hand. The checks above are all EXPECT,
  // which do not leave the test early, so this line is reached even when one fails.
  delete set;
}

// A toggle button stands for a whole family of shapes and wears the skin of the variant used last.
// Family 6 is the spline, with the buttons open, closed and filled at 0, 1 and 2.
TEST_F(FactoriesTest, ShapeTogglesShowTheVariantLastUsed) {
  TFactory* factory = FactoryList->FindById("Shape|SplineToggle");
  std::unique_ptr<TControl> made(factory->CreateControl());
  auto* toggle = dynamic_cast<TToggleToolButton*>(made.get());
  ASSERT_NE(toggle, nullptr);
  const TShapeFamily& spline = Factories->ShapeFamilies[6];
  ASSERT_EQ(spline.Buttons.size(), 3u);
  // Choosing the task is enough: the toggle must follow without being clicked and without an
  // explicit update.
  Area->SetTask(SplineClosedTask);
  EXPECT_EQ(toggle->Skin, spline.Buttons[1]->Skin);
  Area->SetTask(SplineFilledTask);
  EXPECT_EQ(toggle->Skin, spline.Buttons[2]->Skin);
  // A variant without a button of its family keeps the icon shown.
  ShapeVariants[6] = 7;
  // ShapeVariants was written directly, with no change of task, so the refresh has to be asked
  // for. Variant 7 lies outside the three buttons 0 to 2, and the toggle keeps the filled spline's
  // skin.
  UpdateToggleToolButtons();
  EXPECT_EQ(toggle->Skin, spline.Buttons[2]->Skin);
}

// The brush preset buttons the program registers: one per medium in the
// brush table's order, each button numbered from 1 and carrying its medium's
// nib, painter and icon scale.
TEST_F(FactoriesTest, TheTwelveBrushButtonsCarryTheirMediaInTableOrder) {
  struct Row {
    const char* Id;
    TBrushKind Kind;
    int32_t Factor;
  };
  // The position in this table is part of the check: row i must match the factory at index i and a
  // button whose Id is i + 1, so the pencil in row 4 has Id 5.
  const Row rows[] = {
      {"Brush|WaxCrayon", bkWaxCrayon, 125}, {"Brush|Quorin", bkQuorin, 100},
      {"Brush|FeltBrush", bkFeltBrush, 150}, {"Brush|Felt", bkFelt, 150},
      {"Brush|Pencil", bkPencil, 300},       {"Brush|WaterColor", bkWaterColor, 100},
      {"Brush|ColorTubs", bkColorTubs, 100}, {"Brush|Acrylic", bkAcrylic, 100},
      {"Brush|OilPastel", bkOilPastel, 125}, {"Brush|Chalk", bkChalk, 125},
      {"Brush|Charcoal", bkCharcoal, 125},   {"Brush|Spray", bkSpray, 80},
  };
  // Guards the index in the loop, which runs over the rows and not over the factories.
  ASSERT_EQ(Factories->BrushButtonFactories.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].Id);
    TBrushButtonFactory* factory = Factories->BrushButtonFactories[i];
    // The typed list and the lookup by id must lead to the same factory object, not to two alike.
    EXPECT_EQ(factory, FactoryList->FindById(rows[i].Id));
    EXPECT_EQ(factory->SkinBase->Factor, rows[i].Factor);
    std::unique_ptr<TControl> made(factory->CreateControl());
    auto* button = dynamic_cast<TBrushButton*>(made.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Id, int32_t(i) + 1);
    EXPECT_EQ(button->Nib, GetBrush(rows[i].Kind).Nib);
    EXPECT_EQ(button->Painter, GetBrush(rows[i].Kind).Painter);
  }
}

// A left click hands nib, size, painter and colour to Editor and goes back to a drawing tool; a
// right click leaves the nib and the current tool alone.
TEST_F(FactoriesTest, BrushButtonsChooseTheirBrushAndKeepTheTextTool) {
  TFactory* factory = FactoryList->FindById("Brush|Chalk");
  std::unique_ptr<TControl> made(factory->CreateControl());
  auto* button = dynamic_cast<TBrushButton*>(made.get());
  ASSERT_NE(button, nullptr);
  button->SetSize(31);
  button->SetColor(MakeRGBA(1, 2, 3, 200));
  Area->SetTask(EllipseOutlineTask);
  // The hot spot tool does not paint. With the ellipse chosen just before it, the click has a
  // drawing tool to return to, and the check below expects exactly that one.
  Area->SetTask(HotSpotTask);
  Factories->BrushButtonClick(button);
  EXPECT_EQ(Editor->Nib, GetBrush(bkChalk).Nib);
  // The button's size must reach the nib as well: 31 was set on the button, never on the nib
  // directly.
  EXPECT_EQ(dynamic_cast<TPenNib*>(Editor->Nib)->Size, 31);
  EXPECT_EQ(Editor->Painter, GetBrush(bkChalk).Painter);
  EXPECT_EQ(Editor->Color, MakeRGBA(1, 2, 3, 200));
  EXPECT_EQ(Area->Task, EllipseOutlineTask);

  // The right button takes painter and colour only; the text tool stays.
  Editor->SetNib(GetBrush(bkPencil).Nib);
  // The pencil nib set above differs from the chalk nib left by the first click, so a right click
  // that took the nib after all would be noticed.
  Area->SetTask(TextTask);
  // A new colour, as the old one is already in Editor and would match even if the right click did
  // nothing.
  button->SetColor(MakeRGBA(9, 9, 9, 255));
  Factories->BrushButtonRightClick(button);
  EXPECT_EQ(Editor->Nib, GetBrush(bkPencil).Nib);
  EXPECT_EQ(Editor->Color, MakeRGBA(9, 9, 9, 255));
  EXPECT_EQ(Area->Task, TextTask);
}

}  // namespace
