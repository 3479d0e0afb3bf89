// The Paint category's colour, motif, paper texture, symmetry, nib and brush
// factories.
#include "brushes/brush_set.h"
#include "canvas/document_container.h"
#include "canvas/editor_color_box_factory.h"
#include "canvas/pick_color_task.h"
#include "controls/brush_button.h"
#include "controls/brush_switch.h"
#include "controls/bump_controls.h"
#include "controls/color_memory.h"
#include "controls/color_mixer.h"
#include "controls/color_preview.h"
#include "controls/color_spin.h"
#include "controls/color_tin.h"
#include "controls/color_tolerance_box.h"
#include "controls/macula.h"
#include "controls/motif_chooser.h"
#include "controls/motif_layout.h"
#include "controls/motif_list.h"
#include "controls/motif_preview.h"
#include "controls/motif_settings_box.h"
#include "controls/nib_file_chooser.h"
#include "controls/nib_size_button.h"
#include "controls/nib_size_chooser.h"
#include "controls/nib_size_spin.h"
#include "controls/random_density_box.h"
#include "controls/transparency_box.h"
#include "foundation/texts/txt_factories.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/factories.h"
#include "widgets/button_factories.h"
#include "widgets/common_control_factories.h"
#include "widgets/factory.h"

namespace {

// One medium of the brush table, in registration order.
struct TBrushRow {
  const char* Name;  // of the ids "Brush|", "Paint|" and "Palette|" + Name
  const char* Stem;  // of the icons "Brush\", "Paint\" and "Palette\" + Stem + ".dib"
  // Goes unchanged to the medium's preset button factory; the tins, the tool buttons and the
  // switch do not get it.
  int32_t SizeFactor;
  // The key for GetBrush, which supplies the nib and the painter when the factories are made, so
  // the table itself holds neither.
  TBrushKind Kind;
  const std::string* ButtonCaption;  // "Brush|" + Name
  const std::string* ButtonHint;     // what a preset of the medium says on hover
  const std::string* ToolCaption;    // "Paint|" + Name
  const std::string* TinCaption;     // "Palette|" + Name
  // A pointer to member, not a command: it is resolved with CommandSet->*Command during
  // registration, so the table can be built before CommandSet exists, but the factories cannot.
  TCommand* TCommands::*Command;
};

// The order here sets the order of the tins, the preset buttons, the switch items and the medium
// tool buttons, and the number a preset gets. Name and Stem are separate on purpose of use: the
// FeltBrush row gives the id "Paint|FeltBrush" but the icon "Paint\Marker.dib", so changing one
// does not change the other.
const TBrushRow BrushRows[] = {
    {"WaxCrayon", "Crayon", 125, bkWaxCrayon, &facBrushWaxCrayon, &facBrushWaxCrayonHint, &facPaintWaxCrayon,
     &facPaletteWaxCrayon, &TCommands::BrushWaxCrayon},
    {"Quorin", "Velvane", 100, bkQuorin, &facBrushQuorin, &facBrushQuorinHint, &facPaintQuorin,
     &facPaletteQuorin, &TCommands::BrushQuorin},
    {"FeltBrush", "Marker", 150, bkFeltBrush, &facBrushFeltBrush, &facBrushFeltBrushHint, &facPaintFeltBrush,
     &facPaletteFeltBrush, &TCommands::BrushFeltBrush},
    {"Felt", "Tinterel", 150, bkFelt, &facBrushFelt, &facBrushFeltHint, &facPaintFelt, &facPaletteFelt,
     &TCommands::BrushFelt},
    {"Pencil", "Pencil", 300, bkPencil, &facBrushPencil, &facBrushPencilHint, &facPaintPencil,
     &facPalettePencil, &TCommands::BrushPencil},
    {"WaterColor", "WaterColor", 100, bkWaterColor, &facBrushWaterColor, &facBrushWaterColorHint,
     &facPaintWaterColor, &facPaletteWaterColor, &TCommands::BrushWaterColor},
    {"ColorTubs", "Tempera", 100, bkColorTubs, &facBrushColorTubs, &facBrushColorTubsHint, &facPaintColorTubs,
     &facPaletteColorTubs, &TCommands::BrushColorTubs},
    {"Acrylic", "Acrylic", 100, bkAcrylic, &facBrushAcrylic, &facBrushAcrylicHint, &facPaintAcrylic,
     &facPaletteAcrylic, &TCommands::BrushAcrylic},
    {"OilPastel", "OilPastel", 125, bkOilPastel, &facBrushOilPastel, &facBrushOilPastelHint,
     &facPaintOilPastel, &facPaletteOilPastel, &TCommands::BrushOilPastel},
    {"Chalk", "Chalk", 125, bkChalk, &facBrushChalk, &facBrushChalkHint, &facPaintChalk, &facPaletteChalk,
     &TCommands::BrushChalk},
    {"Charcoal", "Charcoal", 125, bkCharcoal, &facBrushCharcoal, &facBrushCharcoalHint, &facPaintCharcoal,
     &facPaletteCharcoal, &TCommands::BrushCharcoal},
    {"Spray", "Spray", 80, bkSpray, &facBrushSpray, &facBrushSprayHint, &facPaintSpray, &facPaletteSpray,
     &TCommands::BrushSpray},
};

// The first part becomes a std::string because two character pointers cannot be added.
// Join("Palette\\", "Crayon", ".dib") gives "Palette\Crayon.dib"; ids leave out the third part.
std::string Join(const char* a, const char* b, const char* c = "") { return std::string(a) + b + c; }

// Looks at the global at each call and gives nil when it is nil or of another type, so the pick
// colour task has to be made before the colour factories are.
TPickColorTask* PickTask() { return dynamic_cast<TPickColorTask*>(PickColorTask); }

}  // namespace

void TFactories::PaintInitialize(TFactoryCategory* c) {
  // The nine subcategories are created before the first one is filled, so their order under the
  // parent depends on these lines and not on the order of the calls below.
  TFactoryCategory* color = new TFactoryCategory(c, fcatColor);
  TFactoryCategory* motif = new TFactoryCategory(c, fcatMotif);
  TFactoryCategory* bump = new TFactoryCategory(c, fcatBump);
  TFactoryCategory* symmetry = new TFactoryCategory(c, fcatSymmetry);
  TFactoryCategory* nib = new TFactoryCategory(c, fcatNib);
  TFactoryCategory* brush = new TFactoryCategory(c, fcatBrush);
  TFactoryCategory* shape = new TFactoryCategory(c, fcatShape);
  TFactoryCategory* stamp = new TFactoryCategory(c, fcatStamp);
  TFactoryCategory* selection = new TFactoryCategory(c, fcatSelection);
  PaintColorInitialize(color);
  PaintMotifInitialize(motif);
  PaintBumpInitialize(bump);
  PaintSymmetryInitialize(symmetry);
  PaintNibInitialize(nib);
  PaintBrushInitialize(brush);
  PaintShapeInitialize(shape);
  PaintStampInitialize(stamp);
  PaintSelectionInitialize(selection);
  // These two buttons sit directly in the Paint category. They are registered last, so in Items
  // they follow the factories of the subcategories.
  Button(c, "Tool|AntiAliasing", facToolAntiAliasing, CommandSet->PaintAntiAliasing,
         "Tool\\AntiAliasing.dib");
  Button(c, "Picture|Clear", facPictureClear, CommandSet->PaintClearPicture, "Picture\\Clear.dib");
}

void TFactories::PaintColorInitialize(TFactoryCategory* c) {
  // Both subcategories exist before the category's own controls are added, and their factories
  // come before those controls in Items.
  TFactoryCategory* palette = new TFactoryCategory(c, fcatPalette);
  TFactoryCategory* spins = new TFactoryCategory(c, fcatSpins);
  PaintColorTinInitialize(palette);
  PaintColorSpinInitialize(spins);
  // One task pointer serves the memories, the previews and the mixer, so these controls work with
  // the same pick colour task.
  TPickColorTask* pick = PickTask();
  Button(c, "Color|Pick", facColorPick, CommandSet->ColorPickColor, "Tool\\PickColor.dib");
  // One factory type covers both sizes: the flag is false for the Small id and true for the Large
  // one, here and for the previews below.
  Add(new TColorMemoryFactory(c, "Color|Memory|Small", facColorMemorySmall, false, pick));
  Add(new TColorMemoryFactory(c, "Color|Memory|Large", facColorMemoryLarge, true, pick));
  Add(new TColorPreviewFactory(c, "Color|Preview|Small", facColorPreviewSmall, false, pick));
  Add(new TColorPreviewFactory(c, "Color|Preview|Large", facColorPreviewLarge, true, pick));
  // These two boxes take their context menu through the constructor, unlike the selection button
  // or the organiser boxes, whose PopupMenu is set afterwards.
  Add(new TEditorColorBoxFactory(c, "Color|Box", facColorBox, Menus.Color));
  Add(new TEditorTransparencyBoxFactory(c, "Color|TransparencyBox", facColorTransparencyBox,
                                        Menus.Transparency));
  Add(new TColorMixerFactory(c, "Color|Mixer", facColorMixer, pick));
  Add(new TColorToleranceComboBoxFactory(c, "Color|Tolerance", facColorTolerance));
}

void TFactories::PaintColorTinInitialize(TFactoryCategory* c) {
  // The blob belongs to no medium, so it stands outside the loop and gets neither a nib nor a
  // painter.
  Add(new TMaculaFactory(c, "Palette|Blob", facPaletteBlob));
  for (const TBrushRow& r : BrushRows) {
    // The nib and the painter are taken from the brush set at this point, so the set has to be
    // filled before registration starts.
    const TBrushEntry& b = GetBrush(r.Kind);
    Add(new TColorTinFactory(c, Join("Palette|", r.Name), *r.TinCaption, PickTask(), b.Nib, b.Painter,
                             Join("Palette\\", r.Stem, ".dib")));
  }
}

void TFactories::PaintColorSpinInitialize(TFactoryCategory* c) {
  const std::pair<const char*, const std::string*> spins[] = {
      {"Color|Spin|R", &facColorSpinR}, {"Color|Spin|G", &facColorSpinG}, {"Color|Spin|B", &facColorSpinB},
      {"Color|Spin|H", &facColorSpinH}, {"Color|Spin|S", &facColorSpinS}, {"Color|Spin|V", &facColorSpinV},
      {"Color|Spin|T", &facColorSpinT}};
  // Counted up from ccRed along with the table, so the rows have to keep the order of
  // TColorChannel: R gets ccRed, G the value after it and T ccRed + 6. The count is a plain
  // integer because an enum has no built-in ++, hence the cast back.
  uint8_t channel = ccRed;
  for (const auto& [id, caption] : spins)
    Add(new TColorSpinFactory(c, id, *caption, static_cast<TColorChannel>(channel++)));
}

void TFactories::PaintMotifInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  Button(c, "Paint|Motif", facPaintMotif, s->MotifMotif, "Tool\\Motif.dib");
  Add(new TMotifChooserFactory(c, "Paint|Motif|Chooser", facPaintMotifChooser));
  Add(new TMotifListFactory(c, "Paint|Motif|List", facPaintMotifList));
  Add(new TMotifLayoutFactory(c, "Paint|Motif|Layout", facPaintMotifLayout));
  Add(new TMotifPreviewFactory(c, "Paint|Motif|Preview", facPaintMotifPreview));
  // The settings boxes' kinds follow their order here.
  const std::pair<const char*, const std::string*> settings[] = {
      {"Paint|Motif|OffsetHorz", &facPaintMotifOffsetHorz},
      {"Paint|Motif|OffsetVert", &facPaintMotifOffsetVert},
      {"Paint|Motif|SpaceHorz", &facPaintMotifSpaceHorz},
      {"Paint|Motif|SpaceVert", &facPaintMotifSpaceVert}};
  // OffsetHorz gets kind 0, OffsetVert 1, SpaceHorz 2 and SpaceVert 3. A row put in between would
  // shift the kinds of the rows after it.
  uint8_t kind = 0;
  for (const auto& [id, caption] : settings) Add(new TMotifSettingsComboBoxFactory(c, id, *caption, kind++));
  // The check box and the buttons are bound to commands, while the chooser, list, layout and
  // preview above get just their category, id and caption.
  Add(new TCommandCheckBoxFactory(c, "Paint|Motif|Colorize", facPaintMotifColorize, s->MotifColorize));
  Button(c, "Paint|Motif|Reset", facPaintMotifReset, s->MotifReset, "");
}

void TFactories::PaintBumpInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  Button(c, "Paint|Bump", facPaintBump, s->BumpBump, "Tool\\Texture.dib");
  Add(new TBumpChooserFactory(c, "Paint|Bump|Chooser", facPaintBumpChooser));
  Add(new TBumpListFactory(c, "Paint|Bump|List", facPaintBumpList));
  Add(new TBumpPreviewFactory(c, "Paint|Bump|Preview", facPaintBumpPreview));
  // The three radio buttons are registered one by one, each with a command of its own; nothing
  // passed here joins them into a group.
  Add(new TCommandRadioButtonFactory(c, "Paint|Bump|Soft", facPaintBumpSoft, s->BumpSoft));
  Add(new TCommandRadioButtonFactory(c, "Paint|Bump|Normal", facPaintBumpNormal, s->BumpNormal));
  Add(new TCommandRadioButtonFactory(c, "Paint|Bump|Hard", facPaintBumpHard, s->BumpHard));
}

void TFactories::PaintSymmetryInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  // The start of an id does not follow the category: these say "Tool|" although they are filed
  // under Symmetry. Stored layouts can name controls by id, so an id should stay as it is even
  // when its button moves to another category.
  Button(c, "Tool|SymmetryHorz", facToolSymmetryHorz, s->SymmetryHorz, "Tool\\SymmetryHorz.dib");
  Button(c, "Tool|SymmetryVert", facToolSymmetryVert, s->SymmetryVert, "Tool\\SymmetryVert.dib");
  // The button for both directions has its own command, SymmetryHorzVert, and is not put together
  // from the two buttons above.
  Button(c, "Tool|Symmetry", facToolSymmetry, s->SymmetryHorzVert, "Tool\\Symmetry.dib");
  Button(c, "Tool|SymmetrySetup", facToolSymmetrySetup, s->SymmetrySetup, "Tool\\SymmetrySetup.dib");
}

void TFactories::PaintNibInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  // The click is bound to this object, so it has to stay alive as long as a control made by the
  // factory can call it.
  Add(new TNibSizeButtonFactory(c, "Nib|Size", facNibSize,
                                MakeMethod(this, &TFactories::NibSizeButtonClick)));
  Add(new TNibSizeChooserFactory(c, "Nib|SizeChooser", facNibSizeChooser));
  Add(new TNibSizeSpinFactory(c, "Nib|SizeSpin", facNibSizeSpin));
  Add(new TRandomDensityComboBoxFactory(c, "Nib|RandomDensity", facNibRandomDensity));
  // The nib buttons go through commands, unlike the nib-size button above, which calls its handler
  // in this class directly.
  Button(c, "Nib|Round", facNibRound, s->NibRound, "Nib\\Round.dib");
  Button(c, "Nib|Square", facNibSquare, s->NibSquare, "Nib\\Square.dib");
  Button(c, "Nib|Brush", facNibBrush, s->NibBrush, "Nib\\Brush.dib");
  Button(c, "Nib|Random", facNibRandom, s->NibRandom, "Nib\\Random.dib");
  Button(c, "Nib|Selection", facNibSelection, s->NibSelection, "Nib\\Selection.dib");
  // The chooser has two links: the NibFile command and the change event, which reaches
  // ChooseNibFile by way of NibFileChosen.
  Add(new TNibFileChooserFactory(c, "Nib|FileChooser", facNibFileChooser, s->NibFile,
                                 MakeMethod(this, &TFactories::NibFileChosen)));
}

void TFactories::PaintBrushInitialize(TFactoryCategory* c) {
  // Presets and effects get subcategories, while the tool buttons of the media are placed directly
  // in the Brush category by the loop below.
  TFactoryCategory* presets = new TFactoryCategory(c, fcatPresets);
  TFactoryCategory* effect = new TFactoryCategory(c, fcatEffect);
  PaintBrushPresetInitialize(presets);
  PaintBrushEffectInitialize(effect);
  // The Pencil row, for example, gives the id "Paint|Pencil", the icon "Paint\Pencil.dib" and the
  // command CommandSet->BrushPencil.
  for (const TBrushRow& r : BrushRows)
    Button(c, Join("Paint|", r.Name), *r.ToolCaption, CommandSet->*r.Command,
           Join("Paint\\", r.Stem, ".dib"));
}

void TFactories::PaintBrushPresetInitialize(TFactoryCategory* c) {
  // Kept in a member because its items are added at the end of this method, after the preset
  // buttons are registered.
  BrushSwitchFactory = Add(new TBrushSwitchFactory(c, "Brush|Switch", facBrushSwitch, Menus.Brush));
  // Numbers the presets by their place in the table, from 1 for WaxCrayon to 12 for Spray. It is
  // not the row's TBrushKind, and a row put in between renumbers those after it.
  int32_t kind = 1;
  for (const TBrushRow& r : BrushRows) {
    const TBrushEntry& b = GetBrush(r.Kind);
    // Add answers the factory it was given, so the same pointer lands in Items and in
    // BrushButtonFactories. Neither list owns it. The left click handler comes before the right
    // click one; both have the same signature, so swapping them would still compile.
    BrushButtonFactories.push_back(Add(new TBrushButtonFactory(
        c, Join("Brush|", r.Name), *r.ButtonCaption, kind++, PickTask(), b.Nib, b.Painter,
        Join("Brush\\", r.Stem, ".dib"), r.SizeFactor, MakeMethod(this, &TFactories::BrushButtonClick),
        MakeMethod(this, &TFactories::BrushButtonRightClick))));
    // Has to follow the push_back, as back() must be the factory just made. The text is the
    // caption, a bar and the medium's hover text.
    BrushButtonFactories.back()->ButtonHint = *r.ButtonCaption + "|" + *r.ButtonHint;
  }
  // The switch shows the "Paint\" icons of the tool buttons, not the "Brush\" icons of the
  // presets, and its items follow the table's order.
  for (const TBrushRow& r : BrushRows)
    BrushSwitchFactory->AddItem(CommandSet->*r.Command, GetBrush(r.Kind).Painter,
                                Join("Paint\\", r.Stem, ".dib"));
}

void TFactories::PaintBrushEffectInitialize(TFactoryCategory* c) {
  TCommands* s = CommandSet;
  // The effects are not in BrushRows, so they get no preset button, tin or switch item. Their ids
  // share the "Paint|" start with the media: a row named "Smear" would produce the id
  // "Paint|Smear" a second time.
  Button(c, "Paint|Paint", facPaintPaint, s->BrushEffectDrawing, "Paint\\Drawing.dib");
  Button(c, "Paint|Eraser", facPaintEraser, s->BrushEffectErase, "Paint\\Eraser.dib");
  Button(c, "Paint|Color", facPaintColor, s->BrushEffectColor, "Paint\\Coloring.dib");
  Button(c, "Paint|Smear", facPaintSmear, s->BrushEffectSmear, "Paint\\Smear.dib");
  Button(c, "Paint|Lighten", facPaintLighten, s->BrushEffectLighten, "Paint\\Lighten.dib");
  Button(c, "Paint|Darken", facPaintDarken, s->BrushEffectDarken, "Paint\\Darken.dib");
  Button(c, "Paint|Soften", facPaintSoften, s->BrushEffectSoften, "Paint\\Soften.dib");
  Button(c, "Paint|Sharpen", facPaintSharpen, s->BrushEffectSharpen, "Paint\\Sharpen.dib");
  Button(c, "Paint|Edges", facPaintEdges, s->BrushEffectEdges, "Paint\\Edges.dib");
}
