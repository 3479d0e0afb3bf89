// The menus of the painting controls, the tool buttons and the drawing area.
#include "foundation/help.h"
#include "foundation/texts/txt_menus.h"
#include "shell/commands.h"
#include "shell/context_menus.h"
#include "widgets/menu.h"

// Adds the brush commands one by one and keeps what each call returns in a field, so that a single
// entry can be reached later. CommandSet is dereferenced here and in the other constructors below,
// so the command set must exist before one of these menus is created.
TBrushLocalMenu::TBrushLocalMenu() : TCommandLocalMenu(nullptr) {
  // Each doubled backslash stands for one in the topic's path. The onion skin, stamp and zoom
  // menus register no topic and keep the HelpContext their base class gives them.
  HelpContext = RegisterHelpTopic("SinglePicture\\ChoosingABrush\\index.htm");
  TCommands& c = *CommandSet;
  // The picture's name can't be worked out from the command's: BrushQuorin goes with Velvane.dib,
  // BrushFelt with Tinterel.dib and BrushColorTubs with Tempera.dib.
  WaxCrayon = AddCommand(c.BrushWaxCrayon, "Paint\\Crayon.dib");
  Quorin = AddCommand(c.BrushQuorin, "Paint\\Velvane.dib");
  FeltBrush = AddCommand(c.BrushFeltBrush, "Paint\\Marker.dib");
  Felt = AddCommand(c.BrushFelt, "Paint\\Tinterel.dib");
  Pencil = AddCommand(c.BrushPencil, "Paint\\Pencil.dib");
  WaterColor = AddCommand(c.BrushWaterColor, "Paint\\WaterColor.dib");
  ColorTubs = AddCommand(c.BrushColorTubs, "Paint\\Tempera.dib");
  Acrylic = AddCommand(c.BrushAcrylic, "Paint\\Acrylic.dib");
  OilPastel = AddCommand(c.BrushOilPastel, "Paint\\OilPastel.dib");
  Chalk = AddCommand(c.BrushChalk, "Paint\\Chalk.dib");
  Charcoal = AddCommand(c.BrushCharcoal, "Paint\\Charcoal.dib");
  Spray = AddCommand(c.BrushSpray, "Paint\\Spray.dib");
}

TBrushLocalMenu::~TBrushLocalMenu() = default;

TColorLocalMenu::TColorLocalMenu() : TCommandLocalMenu(nullptr) {
  HelpContext = RegisterHelpTopic("SinglePicture\\ColorsAndTransparencies\\ColorModels\\index.htm");
  // AddRadio instead of AddCommand, because the colour models are alternatives to each other and
  // not separate actions.
  HSV = AddRadio(CommandSet->ColorHSV);
  RGB = AddRadio(CommandSet->ColorRGB);
  Palette = AddRadio(CommandSet->ColorPalette);
}

TColorLocalMenu::~TColorLocalMenu() = default;

TPreviewLocalMenu::TPreviewLocalMenu() : TCommandLocalMenu(nullptr) {
  HelpContext = RegisterHelpTopic("ImagesAnimations\\PreviewMode\\PreviewAreaMenu\\index.htm");
  BackgroundColor = AddCommand(CommandSet->PlayBackgroundColor);
  BackgroundPicture = AddCommand(CommandSet->PlayBackgroundPicture);
}

TPreviewLocalMenu::~TPreviewLocalMenu() = default;

TOnionSkinLocalMenu::TOnionSkinLocalMenu() : TCommandLocalMenu(nullptr) {
  Prev = AddCommand(CommandSet->OnionSkinPrev);
  PrevTwo = AddCommand(CommandSet->OnionSkinPrevTwo);
  Next = AddCommand(CommandSet->OnionSkinNext);
}

TOnionSkinLocalMenu::~TOnionSkinLocalMenu() = default;

// Mixes entries of the menu itself with two submenus. The parent argument decides where an entry
// goes: left out, it lands in the menu itself; given a header, it lands under that header.
TSelectionLocalMenu::TSelectionLocalMenu() : TCommandLocalMenu(nullptr) {
  HelpContext = RegisterHelpTopic("SinglePicture\\SelectingItems\\selectionmenu.htm");
  TCommands& c = *CommandSet;
  Define = AddCommand(c.SelectionDefine);
  Load = AddCommand(c.SelectionLoad);
  Save = AddCommand(c.SelectionSave);
  Transparent = AddCommand(c.SelectionTransparent);
  Separator1 = AddLine();
  ModifyRestore = AddCommand(c.SelectionModifyRestore);
  ModifyResize = AddCommand(c.SelectionModifyResize);
  ModifyRotate = AddCommand(c.SelectionModifyRotate);
  ModifySkew = AddCommand(c.SelectionModifySkew);
  // The header has to be created before its entries, since its pointer is handed to each of them
  // as the parent. The nullptr in those calls fills the picture's place, which must be given to
  // reach the parent argument.
  TransformHeader = AddHeader(mnuSelectionTransform);
  FlipHorz = AddCommand(c.SelectionTransformFlipHorz, nullptr, TransformHeader);
  FlipVert = AddCommand(c.SelectionTransformFlipVert, nullptr, TransformHeader);
  // Without the header as argument this line would land in the main menu, not between the flips
  // and the scaling entries.
  TransformSeparator1 = AddLine(TransformHeader);
  Stretch50 = AddCommand(c.SelectionTransformStretch50, nullptr, TransformHeader);
  Expand200 = AddCommand(c.SelectionTransformExpand200, nullptr, TransformHeader);
  TransformSeparator2 = AddLine(TransformHeader);
  Rotate90 = AddCommand(c.SelectionTransformRotate90, nullptr, TransformHeader);
  Rotate180 = AddCommand(c.SelectionTransformRotate180, nullptr, TransformHeader);
  Rotate270 = AddCommand(c.SelectionTransformRotate270, nullptr, TransformHeader);
  Separator2 = AddLine();
  Nib = AddCommand(c.SelectionNib);
  BackgroundHeader = AddHeader(mnuSelectionBackground);
  BackgroundCenter = AddCommand(c.SelectionBackgroundCenter, nullptr, BackgroundHeader);
  BackgroundFit = AddCommand(c.SelectionBackgroundFit, nullptr, BackgroundHeader);
  BackgroundResize = AddCommand(c.SelectionBackgroundResize, nullptr, BackgroundHeader);
  BackgroundTile = AddCommand(c.SelectionBackgroundTile, nullptr, BackgroundHeader);
  // No header is passed, so this entry stands in the menu itself, after the background submenu and
  // not inside it.
  AddAsFrame = AddCommand(c.SelectionAddAsFrame);
}

TSelectionLocalMenu::~TSelectionLocalMenu() = default;

TStampLocalMenu::TStampLocalMenu() : TCommandLocalMenu(nullptr) {
  TCommands& c = *CommandSet;
  Stamp = AddCommand(c.StampStamp);
  Separator = AddLine();
  Selection = AddCommand(c.StampSelection);
  // The same four placements as in the selection menu, but bound to the StampBackground commands,
  // so rebinding one menu leaves the other as it is.
  BackgroundHeader = AddHeader(mnuStampBackground);
  BackgroundCenter = AddCommand(c.StampBackgroundCenter, nullptr, BackgroundHeader);
  BackgroundFit = AddCommand(c.StampBackgroundFit, nullptr, BackgroundHeader);
  BackgroundResize = AddCommand(c.StampBackgroundResize, nullptr, BackgroundHeader);
  BackgroundTile = AddCommand(c.StampBackgroundTile, nullptr, BackgroundHeader);
}

TStampLocalMenu::~TStampLocalMenu() = default;

TTransparencyLocalMenu::TTransparencyLocalMenu() : TCommandLocalMenu(nullptr) {
  HelpContext = RegisterHelpTopic("SinglePicture\\ColorsAndTransparencies\\LevelOfTransparecy\\index.htm");
  // Each step is a command of its own, so a further step needs a command in TCommands as well as a
  // field here.
  Transparency0 = AddCommand(CommandSet->Transparency0);
  Transparency25 = AddCommand(CommandSet->Transparency25);
  Transparency50 = AddCommand(CommandSet->Transparency50);
  Transparency75 = AddCommand(CommandSet->Transparency75);
}

TTransparencyLocalMenu::~TTransparencyLocalMenu() = default;

TZoomLocalMenu::TZoomLocalMenu() : TCommandLocalMenu(nullptr) {
  TCommands& c = *CommandSet;
  // The two lines set ZoomNormal apart: the reduction stands above it, the enlargements below,
  // each double the one before.
  Zoom50 = AddCommand(c.Zoom50);
  Separator1 = AddLine();
  Normal = AddCommand(c.ZoomNormal);
  Separator2 = AddLine();
  Zoom200 = AddCommand(c.Zoom200);
  Zoom400 = AddCommand(c.Zoom400);
  Zoom800 = AddCommand(c.Zoom800);
  Zoom1600 = AddCommand(c.Zoom1600);
}

TZoomLocalMenu::~TZoomLocalMenu() = default;
