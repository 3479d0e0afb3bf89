// The Paint category's shape, text, stamp and selection factories.
#include "canvas/document_container.h"
#include "canvas/stamp_task.h"
#include "canvas/text_task.h"
#include "controls/stamp_boxes.h"
#include "controls/stamp_browser.h"
#include "controls/text_boxes.h"
#include "controls/text_edit.h"
#include "controls/vertices_spin.h"
#include "foundation/texts/txt_factories.h"
#include "shell/commands.h"
#include "shell/factories.h"
#include "widgets/button_factories.h"
#include "widgets/common_control_factories.h"
#include "widgets/factory.h"
#include "widgets/tool_button.h"
#include "widgets/tool_skin.h"

namespace {

// Registers the shape, text, stamp and selection controls of the Paint category. A table lists the
// shape families; for each row a category is made, then its tool buttons, then a toggle button.
// The row's index ties together the table, ShapeFamilies and ShapeVariants, so the three have to
// keep the same order. When a toggle updates, it looks up its family's current variant and takes
// over the skin of that variant's tool button. CommandSet, TextTask, StampTask and the menus are
// read during registration and have to be set before it.
struct TShapeButtonRow {
  const char* Id;  // "Shape|" + the icon's stem
  const std::string* Caption;
  TCommand* TCommands::*Command;
};

// The nine shape families: their tool buttons (variant 0, 1, 2) and toggle.
struct TShapeFamilyRow {
  // Points to the caption, so the text is read when the categories are made, not when the table is
  // built.
  const std::string* Category;
  // The position in this list is the variant number that ToggleUpdate looks up, so reordering the
  // buttons changes which icon the toggle shows.
  std::vector<TShapeButtonRow> Buttons;
  TShapeButtonRow Toggle;
};

// The table is built once, at the first call, and later calls get a reference to the same rows. It
// holds addresses of captions and pointers to members of TCommands, so building it needs no
// CommandSet.
const std::vector<TShapeFamilyRow>& ShapeFamilyRows() {
  static const std::vector<TShapeFamilyRow> rows = {
      {&fcatFreeHand,
       {{"Shape|Dots", &facShapeDots, &TCommands::ShapeFreeHandDots},
        {"Shape|FreeHand", &facShapeFreeHand, &TCommands::ShapeFreeHandCurve}},
       // Stored layouts name the free-hand toggle by this id, spelling and all.
       {"Shape|sFreeHandToggle", &facShapesFreeHandToggle, &TCommands::ShapeFreeHandToggle}},
      {&fcatLine,
       {{"Shape|Line", &facShapeLine, &TCommands::ShapeLineSingle},
        {"Shape|Rays", &facShapeRays, &TCommands::ShapeLineRays}},
       {"Shape|LineToggle", &facShapeLineToggle, &TCommands::ShapeLineToggle}},
      {&fcatEllipse,
       {{"Shape|Ellipse", &facShapeEllipse, &TCommands::ShapeEllipseOutline},
        {"Shape|EllipseFilled", &facShapeEllipseFilled, &TCommands::ShapeEllipseFilled}},
       {"Shape|EllipseToggle", &facShapeEllipseToggle, &TCommands::ShapeEllipseToggle}},
      {&fcatRectangle,
       {{"Shape|Rectangle", &facShapeRectangle, &TCommands::ShapeRectangleOutline},
        {"Shape|RectangleFilled", &facShapeRectangleFilled, &TCommands::ShapeRectangleFilled}},
       {"Shape|RectangleToggle", &facShapeRectangleToggle, &TCommands::ShapeRectangleToggle}},
      {&fcatRegularPolygon,
       {{"Shape|RegularPolygon", &facShapeRegularPolygon, &TCommands::ShapeRegularPolygonOutline},
        {"Shape|RegularPolygonFilled", &facShapeRegularPolygonFilled, &TCommands::ShapeRegularPolygonFilled}},
       {"Shape|RegularPolygonToggle", &facShapeRegularPolygonToggle, &TCommands::ShapeRegularPolygonToggle}},
      {&fcatStar,
       {{"Shape|Star", &facShapeStar, &TCommands::ShapeStarOutline},
        {"Shape|StarFilled", &facShapeStarFilled, &TCommands::ShapeStarFilled}},
       {"Shape|StarToggle", &facShapeStarToggle, &TCommands::ShapeStarToggle}},
      {&fcatSpline,
       {{"Shape|Spline", &facShapeSpline, &TCommands::ShapeSplineSimple},
        {"Shape|SplineClosed", &facShapeSplineClosed, &TCommands::ShapeSplineClosed},
        {"Shape|SplineFilled", &facShapeSplineFilled, &TCommands::ShapeSplineFilled}},
       {"Shape|SplineToggle", &facShapeSplineToggle, &TCommands::ShapeSplineToggle}},
      {&fcatPolygon,
       {{"Shape|Polygon", &facShapePolygon, &TCommands::ShapePolygonSimple},
        {"Shape|PolygonClosed", &facShapePolygonClosed, &TCommands::ShapePolygonClosed},
        {"Shape|PolygonFilled", &facShapePolygonFilled, &TCommands::ShapePolygonFilled}},
       {"Shape|PolygonToggle", &facShapePolygonToggle, &TCommands::ShapePolygonToggle}},
      {&fcatFill,
       {{"Shape|Fill", &facShapeFill, &TCommands::ShapeFillFillArea},
        {"Shape|Replace", &facShapeReplace, &TCommands::ShapeFillReplace}},
       {"Shape|FillToggle", &facShapeFillToggle, &TCommands::ShapeFillToggle}},
  };
  return rows;
}

// "Shape\" + the id's part after "Shape|" + ".dib".
std::string ShapeIcon(const std::string& id) { return "Shape\\" + id.substr(6) + ".dib"; }

}  // namespace

void TShapeFamily::ToggleUpdate(TObject* sender) {
  auto* button = dynamic_cast<TToolButton*>(sender);
  // A sender that is no tool button, or an index beyond ShapeVariants, leaves everything as it is.
  if (!button || Index < 0 || Index >= static_cast<int32_t>(ShapeVariants.size())) return;
  // For the Spline family, index 6, variant 2 picks the third button, SplineFilled, and the toggle
  // takes its skin. A variant of 2 in the Line family finds just two buttons and changes nothing.
  const size_t variant = ShapeVariants[static_cast<size_t>(Index)];
  // A variant without a button leaves the icon as it is.
  if (variant < Buttons.size() && Buttons[variant] && Buttons[variant]->Skin)
    button->SetSkin(Buttons[variant]->Skin);
}

void TFactories::PaintShapeInitialize(TFactoryCategory* c) {
  const auto& rows = ShapeFamilyRows();
  std::vector<TFactoryCategory*> families;
  // The family categories and the Text category are created before the first one is filled, which
  // keeps their order under Shape apart from the order of filling.
  for (const TShapeFamilyRow& row : rows) families.push_back(new TFactoryCategory(c, *row.Category));
  TFactoryCategory* text = new TFactoryCategory(c, fcatText);
  // The index goes on to address ShapeFamilies, which has nine places and is not range-checked by
  // its operator[]. A tenth row in the table needs a larger array in the header.
  for (size_t i = 0; i < families.size(); ++i)
    PaintShapeFamilyInitialize(families[i], static_cast<int32_t>(i));
  PaintTextInitialize(text);
  // Belongs to Shape itself and not to one family, so it is added after the families and the text
  // controls.
  Add(new TVerticesSpinFactory(c, "Shape|VerticesCount", facShapeVerticesCount, facShapeVerticesCountHint));
}

void TFactories::PaintShapeFamilyInitialize(TFactoryCategory* c, int32_t index) {
  const TShapeFamilyRow& row = ShapeFamilyRows()[static_cast<size_t>(index)];
  // A reference into the member array, not a copy: the address of this entry goes into the
  // toggle's update event below. The array's elements stay in place as long as the TFactories
  // object does; in a vector that grows, the event could be left with a stale address.
  TShapeFamily& family = ShapeFamilies[static_cast<size_t>(index)];
  family.Owner = this;
  family.Index = index;
  // The buttons are added in table order, so Buttons[0] is variant 0. For the id "Shape|Dots",
  // ShapeIcon drops the six characters "Shape|" and gives "Shape\Dots.dib".
  for (const TShapeButtonRow& b : row.Buttons)
    family.Buttons.push_back(Button(c, b.Id, *b.Caption, CommandSet->*b.Command, ShapeIcon(b.Id)));
  // The toggle gets no icon path from ShapeIcon; ToggleUpdate, bound to this family entry, gives
  // it the skin of one of the buttons made above.
  family.Toggle =
      Add(new TToggleToolButtonFactory(c, row.Toggle.Id, *row.Toggle.Caption, CommandSet->*row.Toggle.Command,
                                       {}, {}, MakeMethod(&family, &TShapeFamily::ToggleUpdate)));
}

void TFactories::PaintTextInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  // The tree shows Font first, while Align is filled first.
  TFactoryCategory* font = new TFactoryCategory(c, fcatFont);
  TFactoryCategory* align = new TFactoryCategory(c, fcatAlign);
  // The icon names are written out here because they carry a hyphen: ShapeIcon would turn
  // "Shape|TextLeft" into "Shape\TextLeft.dib", not "Shape\Text-Left.dib".
  Button(align, "Shape|TextLeft", facShapeTextLeft, s->ShapeTextAlignLeft, "Shape\\Text-Left.dib");
  Button(align, "Shape|TextMiddle", facShapeTextMiddle, s->ShapeTextAlignMiddle, "Shape\\Text-Middle.dib");
  Button(align, "Shape|TextRight", facShapeTextRight, s->ShapeTextAlignRight, "Shape\\Text-Right.dib");
  Button(align, "Shape|TextJustify", facShapeTextJustify, s->ShapeTextAlignJustify,
         "Shape\\Text-Justify.dib");
  // The font and size boxes get no command, in contrast to the bold, italic and underline buttons
  // beside them.
  Add(new TTextFontComboBoxFactory(font, "Shape|TextFont", facShapeTextFont));
  Add(new TTextSizeComboBoxFactory(font, "Shape|TextSize", facShapeTextSize));
  Button(font, "Shape|TextBold", facShapeTextBold, s->ShapeTextFontBold, "Shape\\Text-Bold.dib");
  Button(font, "Shape|TextItalic", facShapeTextItalic, s->ShapeTextFontItalic, "Shape\\Text-Italic.dib");
  Button(font, "Shape|TextUnderline", facShapeTextUnderline, s->ShapeTextFontUnderline,
         "Shape\\Text-Underline.dib");
  Button(c, "Shape|Text", facShapeText, s->ShapeText, "Shape\\Text.dib");
  // The edit control is given the text task itself, or nil when TextTask is nil or of another
  // type, while the buttons around it go through commands.
  Add(new TTextEditFactory(c, "Shape|TextEdit", facShapeTextEdit, dynamic_cast<TTextTask*>(TextTask)));
  Button(c, "Shape|TextWrite", facShapeTextWrite, s->ShapeTextWrite, "Shape\\Text-Write.dib");
}

void TFactories::PaintStampInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  // Shared by the browser, the size box and the spacing box, so they refer to one stamp task; it
  // is nil when StampTask is nil or of another type.
  auto* stamp = dynamic_cast<TStampTask*>(StampTask);
  // In this method an empty caption leaves its control out, so the stamp controls can be dropped
  // one by one.
  if (!facStampButton.empty()) Button(c, "Stamp|Button", facStampButton, s->StampBrowser, "Tool\\Stamps.dib");
  if (!facStampCategory.empty()) Add(new TStampCategoryFactory(c, "Stamp|Category", facStampCategory));
  // The handlers are passed in the order selected, drag start, activated. The first and the last
  // have the same signature, so the compiler would not notice if they were swapped.
  if (!facStampBrowser.empty())
    Add(new TStampBrowserFactory(
        c, "Stamp|Browser", facStampBrowser, stamp, MakeMethod(this, &TFactories::StampSelected),
        MakeMethod(this, &TFactories::StampDragStart), MakeMethod(this, &TFactories::StampActivated)));
  if (!facStampSize.empty()) Add(new TStampSizeLookupComboBoxFactory(c, "Stamp|Size", facStampSize, stamp));
  if (!facStampSpacing.empty())
    Add(new TStampSpacingLookupComboBoxFactory(c, "Stamp|Spacing", facStampSpacing, stamp));
  if (!facStampShuffle.empty())
    Add(new TCommandCheckBoxFactory(c, "Stamp|Shuffle", facStampShuffle, s->StampShuffle));
  // The id says RandomSpacing while the command is StampSpacing; the spacing box above is bound to
  // the stamp task and not to this command.
  if (!facStampRandomSpacing.empty())
    Add(new TCommandCheckBoxFactory(c, "Stamp|RandomSpacing", facStampRandomSpacing, s->StampSpacing));
}

void TFactories::PaintSelectionInitialize(TFactoryCategory* c) {
  // Button answers the factory it made, which lets the context menu be set in the same statement.
  // Menus.Selection may be nil, which stands for no menu.
  Button(c, "Tool|Selection", facToolSelection, CommandSet->SelectionSelection, "Tool\\Selection.dib")
      ->PopupMenu = Menus.Selection;
}
