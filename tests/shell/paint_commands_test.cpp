// The painting-state commands on the running shell: anti-aliasing, clearing
// the picture with undo, paper texture, motif and symmetry toggles, and the
// interplay of traditional brushes, effect brushes, nib kinds and the two
// picture nibs, each with its states in tables.
#include <gtest/gtest.h>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/effect_painters.h"
#include "brushes/file_nib.h"
#include "brushes/medium_painters.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "brushes/selection_nib.h"
#include "brushes/textured_nibs.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/task.h"
#include "command_routines_fixture.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "foundation/texts/txt_commands.h"
#include "foundation/undo.h"
#include "raster/pixels.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {

using namespace command_routines_test;
using C = TCommands;

// Drives the commands the way a menu click would and then looks at the global state they change:
// Editor, Area, Images, the brush table and the nib objects. A test usually puts that state into a
// known start, runs a command, checks the objects directly and then compares a table of command
// states. In such a table the first flag tells whether the command is enabled and the second
// whether it is marked. The tests lean on the shape tool that is current at the start, because
// many commands lead back to it from other tools. Within a test the steps build on each other, so
// their order matters.
class PaintCommandsTest : public CommandRoutinesTest {
 protected:
  // The base set-up runs first because Area is read right after it. The two assertions pin the
  // start condition that the last shape tool exists and is also the current tool. A fatal failure
  // here keeps the test body from running, so no test compares against a null Shape.
  void SetUp() override {
    CommandRoutinesTest::SetUp();
    Shape = Area->LastShapeTask;
    ASSERT_NE(Shape, nullptr);
    ASSERT_EQ(Area->Task, Shape);
  }
  // Looks the nib up in the brush table at each call, which gives the tests the brush's own nib to
  // compare with Editor->Nib.
  static TNib* NibOf(TBrushKind kind) { return GetBrush(kind).Nib; }
  // The tool that was current at the start. Tests compare Area->Task with it to see that a command
  // has left a tool such as selection or text.
  TTask* Shape = nullptr;
};

// Each row ties a command to its caption and its hint, in that order, by the addresses of the text
// variables. A swapped caption and hint, or a command wired to its neighbour's text, fails in its
// own row.
TEST_F(PaintCommandsTest, CaptionsAndHintsComeFromTheCommandTexts) {
  ExpectTexts({
      {&C::PaintAntiAliasing, &cmdPaintAntiAliasing, &cmdPaintAntiAliasingHint},
      {&C::PaintClearPicture, &cmdPaintClearPicture, &cmdPaintClearPictureHint},
      {&C::MotifMotif, &cmdMotifMotif, &cmdMotifMotifHint},
      {&C::MotifColorize, &cmdMotifColorize, &cmdMotifColorizeHint},
      {&C::MotifReset, &cmdMotifReset, &cmdMotifResetHint},
      {&C::BumpBump, &cmdBumpBump, &cmdBumpBumpHint},
      {&C::BumpSoft, &cmdBumpSoft, &cmdBumpSoftHint},
      {&C::BumpNormal, &cmdBumpNormal, &cmdBumpNormalHint},
      {&C::BumpHard, &cmdBumpHard, &cmdBumpHardHint},
      {&C::SymmetryNone, &cmdSymmetryNone, &cmdSymmetryNoneHint},
      {&C::SymmetryHorz, &cmdSymmetryHorz, &cmdSymmetryHorzHint},
      {&C::SymmetryVert, &cmdSymmetryVert, &cmdSymmetryVertHint},
      {&C::SymmetryHorzVert, &cmdSymmetryHorzVert, &cmdSymmetryHorzVertHint},
      {&C::SymmetrySetup, &cmdSymmetrySetup, &cmdSymmetrySetupHint},
      {&C::NibRound, &cmdNibRound, &cmdNibRoundHint},
      {&C::NibSquare, &cmdNibSquare, &cmdNibSquareHint},
      {&C::NibBrush, &cmdNibBrush, &cmdNibBrushHint},
      {&C::NibRandom, &cmdNibRandom, &cmdNibRandomHint},
      {&C::NibSelection, &cmdNibSelection, &cmdNibSelectionHint},
      {&C::NibFile, &cmdNibFile, &cmdNibFileHint},
      {&C::BrushWaxCrayon, &cmdBrushWaxCrayon, &cmdBrushWaxCrayonHint},
      {&C::BrushQuorin, &cmdBrushQuorin, &cmdBrushQuorinHint},
      {&C::BrushFeltBrush, &cmdBrushFeltBrush, &cmdBrushFeltBrushHint},
      {&C::BrushFelt, &cmdBrushFelt, &cmdBrushFeltHint},
      {&C::BrushPencil, &cmdBrushPencil, &cmdBrushPencilHint},
      {&C::BrushWaterColor, &cmdBrushWaterColor, &cmdBrushWaterColorHint},
      {&C::BrushColorTubs, &cmdBrushColorTubs, &cmdBrushColorTubsHint},
      {&C::BrushAcrylic, &cmdBrushAcrylic, &cmdBrushAcrylicHint},
      {&C::BrushOilPastel, &cmdBrushOilPastel, &cmdBrushOilPastelHint},
      {&C::BrushChalk, &cmdBrushChalk, &cmdBrushChalkHint},
      {&C::BrushCharcoal, &cmdBrushCharcoal, &cmdBrushCharcoalHint},
      {&C::BrushSpray, &cmdBrushSpray, &cmdBrushSprayHint},
      {&C::BrushEffectDrawing, &cmdBrushEffectDrawing, &cmdBrushEffectDrawingHint},
      {&C::BrushEffectErase, &cmdBrushEffectErase, &cmdBrushEffectEraseHint},
      {&C::BrushEffectColor, &cmdBrushEffectColor, &cmdBrushEffectColorHint},
      {&C::BrushEffectSmear, &cmdBrushEffectSmear, &cmdBrushEffectSmearHint},
      {&C::BrushEffectLighten, &cmdBrushEffectLighten, &cmdBrushEffectLightenHint},
      {&C::BrushEffectDarken, &cmdBrushEffectDarken, &cmdBrushEffectDarkenHint},
      {&C::BrushEffectSoften, &cmdBrushEffectSoften, &cmdBrushEffectSoftenHint},
      {&C::BrushEffectSharpen, &cmdBrushEffectSharpen, &cmdBrushEffectSharpenHint},
      {&C::BrushEffectEdges, &cmdBrushEffectEdges, &cmdBrushEffectEdgesHint},
  });
}

TEST_F(PaintCommandsTest, AntiAliasingToggles) {
  // Sets the value outright, so that the toggle below has a known start and must end at false.
  Editor->SetIsAntiAliasing(true);
  ExpectStates("on", {{&C::PaintAntiAliasing, true, true}});
  Run(&C::PaintAntiAliasing);
  EXPECT_FALSE(Editor->IsAntiAliasing);
  ExpectStates("off", {{&C::PaintAntiAliasing, true, false}});
}

TEST_F(PaintCommandsTest, ClearPictureMakesTheFrameTransparentWithUndo) {
  TFrame* frame = Images->CurrentFrame;
  ASSERT_NE(frame, nullptr);
  // Opaque green gives undo something to bring back: alpha 255 and green 128 at any sampled pixel,
  // against alpha 0 after clearing.
  frame->Picture->Fill(MakeRGBA(0, 128, 0, 255));
  ExpectStates("a frame", {{&C::PaintClearPicture, true, false}});
  Run(&C::PaintClearPicture);
  EXPECT_EQ(frame->Picture->GetPixel(3, 2).A, 0);
  // Clearing wipes the pixels but keeps the picture's size.
  EXPECT_EQ(frame->Picture->Width, 32);
  TUndoHistory* history = frame->GetHistory();
  ASSERT_NE(history, nullptr);
  // One step back must restore the colour as well as the opacity, so both alpha and green are
  // checked. Redo then has to clear the pixel again.
  history->Undo();
  EXPECT_EQ(frame->Picture->GetPixel(3, 2).A, 255);
  EXPECT_EQ(frame->Picture->GetPixel(3, 2).G, 128);
  history->Redo();
  EXPECT_EQ(frame->Picture->GetPixel(3, 2).A, 0);

  // While a change to the document is under way the command is disabled. The update is closed
  // before the frame is deleted; otherwise the last table would find the command disabled for this
  // reason and prove nothing about the missing frame.
  Images->Changes->BeginUpdate();
  ExpectStates("busy", {{&C::PaintClearPicture, false, false}});
  Images->Changes->EndUpdate();
  Images->CurrentPhase->DeleteFrames(0, 1);
  ASSERT_EQ(Images->CurrentFrame, nullptr);
  ExpectStates("no frame", {{&C::PaintClearPicture, false, false}});
}

TEST_F(PaintCommandsTest, PaperTextureSwitchesOffAndBackToTheLastFile) {
  // With no file ever named there is nothing to switch on, so the toggle is disabled, while the
  // strength already stands at normal.
  ExpectStates("never chosen", {{&C::BumpBump, false, false}, {&C::BumpNormal, true, true}});
  Editor->Bump->SetFileName("/textures/canvas.png");
  ExpectStates("chosen", {{&C::BumpBump, true, true}});
  Run(&C::BumpBump);
  // Switching off empties the file name, yet the command stays enabled, because the last name is
  // remembered apart from FileName. The second run puts that name back.
  EXPECT_TRUE(Editor->Bump->FileName.empty());
  // The association's flags follow the texture: 0 while it is off, 3 once it is on again.
  EXPECT_EQ(BumpAssociation->Flags, 0u);
  ExpectStates("off", {{&C::BumpBump, true, false}});
  Run(&C::BumpBump);
  EXPECT_EQ(Editor->Bump->FileName, "/textures/canvas.png");
  EXPECT_EQ(BumpAssociation->Flags, 3u);
  // The three strengths exclude each other: choosing hard takes the mark from normal, and choosing
  // soft takes it from hard.
  Run(&C::BumpHard);
  EXPECT_EQ(Editor->Bump->Kind, bmHard);
  ExpectStates("hard",
               {{&C::BumpSoft, true, false}, {&C::BumpNormal, true, false}, {&C::BumpHard, true, true}});
  Run(&C::BumpSoft);
  ExpectStates("soft",
               {{&C::BumpSoft, true, true}, {&C::BumpNormal, true, false}, {&C::BumpHard, true, false}});
}

TEST_F(PaintCommandsTest, MotifSwitchesColourisesAndResetsKeepingTheFile) {
  TEditorMotif* motif = Editor->Motif.get();
  // Colourising can be switched without a motif, while the toggle and the reset need a file to
  // have been chosen.
  ExpectStates(
      "never chosen",
      {{&C::MotifMotif, false, false}, {&C::MotifReset, false, false}, {&C::MotifColorize, true, false}});
  motif->SetFileName("/motifs/leaf.png");
  Run(&C::MotifMotif);
  EXPECT_TRUE(motif->FileName.empty());
  EXPECT_EQ(MotifAssociation->Flags, 0u);
  Run(&C::MotifMotif);
  EXPECT_EQ(motif->FileName, "/motifs/leaf.png");
  EXPECT_EQ(MotifAssociation->Flags, 3u);
  Run(&C::MotifColorize);
  ExpectStates(
      "colourised",
      {{&C::MotifMotif, true, true}, {&C::MotifColorize, true, true}, {&C::MotifReset, true, false}});

  // Moves the layout away from its defaults before the reset: a horizontal offset of 12, a
  // horizontal space of 30 in percent and a vertical space of 4. The two cells below are given
  // opposite flags, so each of the three transform flags is set in one of them.
  motif->SetOffset(12, false, 0, false);
  motif->SetSpace(30, true, 4, false);
  motif->Items[0][1]->SetTransform(true, false, true);
  motif->Items[1][1]->SetTransform(false, true, false);
  Run(&C::MotifReset);
  EXPECT_EQ(motif->OffsetHorz, 0);
  EXPECT_EQ(motif->OffsetVert, 0);
  EXPECT_EQ(motif->SpaceHorz, 0);
  EXPECT_FALSE(motif->SpaceHorzIsPercent);
  EXPECT_EQ(motif->SpaceVert, 0);
  // Walks all cells, not just the two changed above, so a reset that misses a row or a column is
  // noticed.
  for (auto& row : motif->Items)
    for (const auto& item : row) {
      EXPECT_FALSE(item->IsFlipHorz);
      EXPECT_FALSE(item->IsFlipVert);
      EXPECT_FALSE(item->IsRotate);
    }
  EXPECT_FALSE(motif->IsColorize);
  // Reset clears the layout and the colourising but leaves the motif chosen.
  EXPECT_EQ(motif->FileName, "/motifs/leaf.png");
}

TEST_F(PaintCommandsTest, SymmetryModesToggleAndSwitch) {
  Editor->SetIsSymmetry(false);
  // Off counts as a mode of its own and carries the mark. Setup is disabled, since there are no
  // axes in use to place.
  ExpectStates("off", {{&C::SymmetryNone, true, true},
                       {&C::SymmetryHorz, true, false},
                       {&C::SymmetryVert, true, false},
                       {&C::SymmetryHorzVert, true, false},
                       {&C::SymmetrySetup, false, false}});
  // Choosing a mode while symmetry is off both sets the axes and switches symmetry on.
  Run(&C::SymmetryVert);
  EXPECT_TRUE(Editor->IsSymmetry);
  EXPECT_FALSE(Editor->Symmetry->IsHorz);
  EXPECT_TRUE(Editor->Symmetry->IsVert);
  ExpectStates("vertical", {{&C::SymmetryNone, true, false},
                            {&C::SymmetryHorz, true, false},
                            {&C::SymmetryVert, true, true},
                            {&C::SymmetryHorzVert, true, false},
                            {&C::SymmetrySetup, true, false}});
  // From vertical-only, the horizontal command switches to horizontal-only.
  Run(&C::SymmetryHorz);
  EXPECT_TRUE(Editor->IsSymmetry);
  EXPECT_TRUE(Editor->Symmetry->IsHorz);
  EXPECT_FALSE(Editor->Symmetry->IsVert);
  // Chosen again, it switches symmetry off.
  Run(&C::SymmetryHorz);
  EXPECT_FALSE(Editor->IsSymmetry);
  Run(&C::SymmetryHorzVert);
  // With both axes on, only the combined command is marked; the horizontal one is not, though its
  // axis is part of the mode.
  ExpectStates("both", {{&C::SymmetryHorzVert, true, true}, {&C::SymmetryHorz, true, false}});
  Run(&C::SymmetryNone);
  EXPECT_FALSE(Editor->IsSymmetry);
}

// The hint of each one-way mode names the way a stroke is mirrored: a dab
// near the top left gets its copy at the bottom left or at the top right.
TEST_F(PaintCommandsTest, EachOneWaySymmetryHintNamesTheWayItMirrors) {
  Run(&C::BrushPencil);
  for (TCommand* C::*mode : {&C::SymmetryHorz, &C::SymmetryVert}) {
    // Each pass starts from off, because a mode command chosen while its own mode is on would
    // switch symmetry off instead.
    Editor->SetIsSymmetry(false);
    Run(mode);
    SCOPED_TRACE((CommandSet->*mode)->Id);
    TPixels canvas(20, 20), picture(20, 20);
    // Both pictures start fully transparent, so any alpha found later must come from the dab or
    // its mirrored copy.
    canvas.Clear();
    picture.Clear();
    Editor->BeginSession(&canvas, &picture, TRGBA{}, nullptr);
    Editor->Painter->BeginStroke();
    // The coordinates are fixed point with 16 fractional bits: 2 * 65536 + 0x8000 is 2.5, the
    // middle of pixel 2. Mirrored in a width or height of 20 this becomes 20 - 2.5 = 17.5, the
    // middle of pixel 17, which is where the copy is looked for.
    Editor->Painter->Dab(2 * 65536 + 0x8000, 2 * 65536 + 0x8000, 128);
    Editor->Painter->EndStroke();
    Editor->EndSession();
    const bool bottom = canvas.GetPixel(2, 17).A != 0, right = canvas.GetPixel(17, 2).A != 0;
    // Exactly one of the two copies may exist. If both or neither did, the choice of the expected
    // hint below would mean nothing.
    ASSERT_NE(bottom, right);
    const std::string hint = (CommandSet->*mode)->Hint();
    EXPECT_NE(hint.find(bottom ? "top to bottom" : "left to right"), std::string::npos) << hint;
  }
  Editor->SetIsSymmetry(false);
}

TEST_F(PaintCommandsTest, SymmetrySetupTakesTheSymmetryToolAndGivesItBack) {
  // Symmetry has to be on first, as the setup command is disabled without it.
  Editor->SetIsSymmetry(true);
  Run(&C::SymmetrySetup);
  EXPECT_EQ(Area->Task, SymmetryTask);
  ExpectStates("placing axes", {{&C::SymmetrySetup, true, true}});
  // The command works as a toggle: run while its tool is current, it returns to the shape tool
  // that was in use before.
  Run(&C::SymmetrySetup);
  EXPECT_EQ(Area->Task, Shape);
  Editor->SetIsSymmetry(false);
  ExpectStates("off", {{&C::SymmetrySetup, false, false}});
}

TEST_F(PaintCommandsTest, NibKindsFollowTheTraditionalBrush) {
  Run(&C::BrushPencil);
  ASSERT_EQ(Editor->Painter, GetBrush(bkPencil).Painter);
  // The pencil offers only the round nib, so the other kinds are disabled, not merely unmarked.
  // Chalk below offers only the random one.
  ExpectStates("pencil", {{&C::NibRound, true, true},
                          {&C::NibSquare, false, false},
                          {&C::NibBrush, false, false},
                          {&C::NibRandom, false, false},
                          {&C::BrushPencil, true, true},
                          {&C::BrushFelt, true, false}});
  Run(&C::BrushChalk);
  ExpectStates("chalk", {{&C::NibRound, false, false},
                         {&C::NibRandom, true, true},
                         {&C::BrushChalk, true, true},
                         {&C::BrushPencil, true, false}});
  // The own nib back after another nib was current.
  Editor->SetNib(EffectDrawNibs->GetNib(nkRound));
  ExpectStates("chalk with a foreign nib", {{&C::NibRandom, true, false}});
  Run(&C::NibRandom);
  EXPECT_EQ(Editor->Nib, NibOf(bkChalk));
  // No shape tool in use: nothing is marked.
  Area->SetTask(SelectionTask);
  ExpectStates("selection tool", {{&C::NibRandom, true, false}, {&C::BrushChalk, true, false}});
}

TEST_F(PaintCommandsTest, NibKindsOfAnEffectBrush) {
  Run(&C::BrushEffectSmear);
  ASSERT_TRUE(EffectBrushState.IsEffect);
  // An effect brush offers all four kinds, each from its own nib set, so the expected nib is
  // looked up in the set of the smear brush.
  Run(&C::NibSquare);
  EXPECT_EQ(Editor->Nib, EffectSmearNibs->GetNib(nkSquare));
  ExpectStates("smear, square", {{&C::NibRound, true, false},
                                 {&C::NibSquare, true, true},
                                 {&C::NibBrush, true, false},
                                 {&C::NibRandom, true, false},
                                 {&C::BrushEffectSmear, true, true}});
  // The kind chosen last carries over to the next effect brush, at the shared size.
  EffectBrushState.Size = 13;
  Run(&C::BrushEffectLighten);
  EXPECT_EQ(Editor->Nib, EffectLightenNibs->GetNib(nkSquare));
  // The size of 13 written to the shared state has reached the nib of the newly chosen brush, so a
  // size need not be set for each effect brush.
  EXPECT_EQ(EffectLightenNibs->GetNib(nkSquare)->Size, 13);
  EXPECT_EQ(Editor->Painter, GetBrush(bkEffectLighten).Painter);
  // The square kind does not carry over to a traditional brush: felt comes with its own round nib
  // and disables the rest.
  Run(&C::BrushFelt);
  ExpectStates("felt", {{&C::NibRound, true, true},
                        {&C::NibSquare, false, false},
                        {&C::NibBrush, false, false},
                        {&C::NibRandom, false, false},
                        {&C::BrushEffectLighten, true, false},
                        {&C::BrushFelt, true, true}});
  // A kind no brush of its own offers: only back to the shape tool.
  Area->SetTask(SelectionTask);
  TNib* before = Editor->Nib;
  // Felt has no square nib, so the command is disabled and its handler is called directly. It must
  // leave the nib alone and still return to the shape tool.
  Get(&C::NibSquare)->OnExecute(Get(&C::NibSquare), nullptr);
  EXPECT_EQ(Editor->Nib, before);
  EXPECT_EQ(Area->Task, Shape);
}

TEST_F(PaintCommandsTest, PictureNibsSurviveOrGiveWayToBrushes) {
  // The file nib stays and takes the traditional brush's nib size.
  Run(&C::BrushPencil);
  Editor->SetNib(FileNib);
  auto* chalk = dynamic_cast<TPenNib*>(NibOf(bkChalk));
  ASSERT_NE(chalk, nullptr);
  // The size is set before the brush is chosen, because choosing it is what passes the size on to
  // the file nib.
  chalk->SetSize(21);
  Run(&C::BrushChalk);
  EXPECT_EQ(Editor->Nib, static_cast<TNib*>(FileNib));
  EXPECT_EQ(FileNib->Size, 21);
  EXPECT_EQ(Editor->Painter, GetBrush(bkChalk).Painter);
  // An effect brush keeps it too, at the effect size.
  EffectBrushState.Size = 7;
  Run(&C::BrushEffectErase);
  EXPECT_EQ(Editor->Nib, static_cast<TNib*>(FileNib));
  EXPECT_EQ(FileNib->Size, 7);

  // A selection nib gives way to a traditional brush's own nib ...
  Editor->SetNib(SelectionNib);
  Run(&C::BrushFelt);
  EXPECT_EQ(Editor->Nib, NibOf(bkFelt));
  // ... but an effect brush leaves it untouched.
  Editor->SetNib(SelectionNib);
  Run(&C::BrushEffectDarken);
  EXPECT_EQ(Editor->Nib, static_cast<TNib*>(SelectionNib));
  EXPECT_EQ(Editor->Painter, GetBrush(bkEffectDarken).Painter);
}

TEST_F(PaintCommandsTest, PictureNibCommandsNeedTheirPicture) {
  ASSERT_TRUE(SelectionNib->IsEmpty);
  ExpectStates("nothing to paint with", {{&C::NibSelection, false, false}, {&C::NibFile, false, false}});
  TPixels picture(3, 3);
  picture.Fill(MakeRGBA(9, 9, 9, 255));
  // A picture is what makes the selection nib usable: the command was disabled above while the nib
  // was empty.
  SelectionNib->SetPicture(&picture);
  // Leaves the shape tool on purpose, so that the return to it can be seen as the work of the nib
  // command.
  Area->SetTask(SelectionTask);
  Run(&C::NibSelection);
  EXPECT_EQ(Editor->Nib, static_cast<TNib*>(SelectionNib));
  EXPECT_EQ(Area->Task, Shape);
  ExpectStates("selection nib", {{&C::NibSelection, true, true}, {&C::NibFile, false, false}});

  // The file nib needs a named file that gave a picture; the tool stays.
  Editor->SetNibFileName((Dir / "nib.png").string());
  // The flag is set by hand to play both outcomes of loading. A file name alone does not enable
  // the command.
  FileNib->IsEmpty = true;
  ExpectStates("file without a picture", {{&C::NibFile, false, false}});
  FileNib->IsEmpty = false;
  Area->SetTask(SelectionTask);
  Run(&C::NibFile);
  EXPECT_EQ(Editor->Nib, static_cast<TNib*>(FileNib));
  EXPECT_EQ(Area->Task, SelectionTask);
  // The file nib is marked even though the selection tool is current, unlike the nib kinds, which
  // lose their mark there. The selection nib keeps its picture and so stays enabled.
  ExpectStates("file nib", {{&C::NibFile, true, true}, {&C::NibSelection, true, false}});
}

TEST_F(PaintCommandsTest, BrushesLeaveNonShapeToolsButKeepShapeTools) {
  for (TTask* other : {SelectionTask, TextTask, StampTask, PickColorTask}) {
    Area->SetTask(other);
    Run(&C::BrushWaterColor);
    EXPECT_EQ(Area->Task, Shape) << other->Name;
    // The first brush has already moved to the shape tool, so the other tool is set again before
    // the effect brush is tried.
    Area->SetTask(other);
    Run(&C::BrushEffectSoften);
    EXPECT_EQ(Area->Task, Shape) << other->Name;
  }
  // Filling an area works with the chosen brush too, so this tool stays, as does a shape tool
  // other than the one used at the start.
  Area->SetTask(FillAreaTask);
  Run(&C::BrushAcrylic);
  EXPECT_EQ(Area->Task, FillAreaTask);
  Area->SetTask(EllipseFilledTask);
  Run(&C::BrushEffectEdges);
  EXPECT_EQ(Area->Task, EllipseFilledTask);
  ExpectStates("ellipse", {{&C::BrushEffectEdges, true, true}, {&C::BrushAcrylic, true, false}});
}

TEST_F(PaintCommandsTest, EveryBrushCommandSelectsItsOwnPainter) {
  // Pairs each command with the brush kind it must select. The marking check below also runs over
  // this table, so a brush left out here is checked neither as chosen nor as wrongly marked.
  const std::pair<TCommand * TCommands::*, TBrushKind> brushes[] = {
      {&C::BrushFelt, bkFelt},
      {&C::BrushFeltBrush, bkFeltBrush},
      {&C::BrushPencil, bkPencil},
      {&C::BrushAcrylic, bkAcrylic},
      {&C::BrushColorTubs, bkColorTubs},
      {&C::BrushQuorin, bkQuorin},
      {&C::BrushWaterColor, bkWaterColor},
      {&C::BrushWaxCrayon, bkWaxCrayon},
      {&C::BrushOilPastel, bkOilPastel},
      {&C::BrushChalk, bkChalk},
      {&C::BrushCharcoal, bkCharcoal},
      {&C::BrushSpray, bkSpray},
      {&C::BrushEffectDrawing, bkEffectDraw},
      {&C::BrushEffectErase, bkEffectErase},
      {&C::BrushEffectColor, bkEffectColor},
      {&C::BrushEffectSmear, bkEffectSmear},
      {&C::BrushEffectLighten, bkEffectLighten},
      {&C::BrushEffectDarken, bkEffectDarken},
      {&C::BrushEffectSoften, bkEffectSoften},
      {&C::BrushEffectSharpen, bkEffectSharpen},
      {&C::BrushEffectEdges, bkEffectEdges},
  };
  for (const auto& [command, kind] : brushes) {
    Run(command);
    SCOPED_TRACE(Get(command)->Id);
    EXPECT_EQ(Editor->Painter, GetBrush(kind).Painter);
    // A traditional brush brings its own nib. An effect brush takes the kind chosen last, so it
    // has no fixed nib to compare with.
    if (!IsEffectBrush(kind)) {
      EXPECT_EQ(Editor->Nib, GetBrush(kind).Nib);
    }
    // Only this brush is marked.
    for (const auto& [other, otherKind] : brushes) {
      // The mark is worked out again before it is read, as the brush has just changed. With 21
      // brushes this makes 21 * 21 = 441 comparisons, of which 21 expect a mark.
      Get(other)->Update();
      EXPECT_EQ(Get(other)->Checked(), other == command) << Get(other)->Id;
    }
  }
}

}  // namespace
