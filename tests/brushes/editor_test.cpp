// The painting state: defaults, setters with their change flags and clamps,
// nib and painter selection, and the painting session.
#include "brushes/editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "editor_fixture.h"
#include "foundation/changes.h"
#include "raster/pixels.h"

using namespace brush_test;

namespace {

using EditorStateTest = EditorTest;

TEST_F(EditorStateTest, StartsWithTheDefaultsAndRegistersItself) {
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->Nib, Editor->DefaultNib.get());
  EXPECT_EQ(Editor->Painter, Editor->DefaultPainter.get());
  EXPECT_TRUE(Editor->Nib->IsSelected);
  EXPECT_TRUE(Editor->Painter->IsSelected);
  EXPECT_EQ(Editor->DefaultPainter->Caption, "");
  EXPECT_EQ(Editor->Color, MakeRGBA(255, 0, 0, 255));
  // The HSV form is derived from the red default, so both forms agree before the first setter
  // runs.
  EXPECT_EQ(Editor->ColorHSV, RGBAToHSVA(MakeRGBA(255, 0, 0, 255)));
  EXPECT_FALSE(Editor->IsColorHSV);
  EXPECT_TRUE(Editor->IsAntiAliasing);
  EXPECT_EQ(Editor->ColorTolerance, 5);
  EXPECT_EQ(Editor->RandomDensity, 25);
  EXPECT_FALSE(Editor->IsSymmetry);
  EXPECT_TRUE(Editor->Symmetry->IsHorz);
  EXPECT_TRUE(Editor->Symmetry->IsVert);
  EXPECT_EQ(Editor->Symmetry->AxisX, 0.5);
  EXPECT_EQ(Editor->Symmetry->AxisY, 0.5);
  EXPECT_EQ(Editor->VerticesCount, 5);
  EXPECT_EQ(Editor->TextAttr.Name, "Arial");
  EXPECT_FALSE(Editor->TextAttr.Bold || Editor->TextAttr.Italic || Editor->TextAttr.Underline);
  EXPECT_FALSE(Editor->IsSession);
  EXPECT_EQ(Editor->Canvas, nullptr);
  // ASSERT rather than EXPECT here and on the next line, because the file names below are read
  // through these pointers.
  ASSERT_NE(Editor->Bump, nullptr);
  ASSERT_NE(Editor->Motif, nullptr);
  EXPECT_EQ(Editor->Bump->FileName, "");
  EXPECT_EQ(Editor->Motif->FileName, "");
}

// Needs no Editor, so it is a plain TEST. The expected height is minus 12 * PixelsPerInch / 72
// with the fraction dropped: 120 gives -20, and 100 gives 16.67 and so -16. A resolution of 0
// gives the same -12 as 72.
TEST(EditorTextAttr, DefaultHeightFollowsTheScreenResolution) {
  const int32_t saved = ScreenPixelsPerInch;
  const struct {
    int32_t PixelsPerInch, Height;
  } cases[] = {{96, -16}, {72, -12}, {120, -20}, {100, -16}, {0, -12}};
  for (const auto& c : cases) {
    ScreenPixelsPerInch = c.PixelsPerInch;
    EXPECT_EQ(DefaultEditorTextAttr().Height, c.Height) << c.PixelsPerInch;
  }
  // The last row leaves 0 in this global, which later tests would otherwise inherit.
  ScreenPixelsPerInch = saved;
}

TEST_F(EditorStateTest, FinalizeClearsTheGlobalAndLateObjectsDoNotTouchIt) {
  // Made on the heap so that its deletion can be placed between FinalizeEditor and the next
  // InitializeEditor, while the global is null.
  auto* painter = new TPainter("late");
  FinalizeEditor();
  EXPECT_EQ(Editor, nullptr);
  delete painter;  // unsubscribes only while the editor exists
  // Gives TearDown an Editor to finalize again.
  InitializeEditor();
  EXPECT_NE(Editor, nullptr);
}

// The rows run in order, each against the colour the row before left behind. Row two differs from
// the red default only in alpha, and row three differs from row two only in green. The alpha flag
// 0x8000 is one of the bits in 0xF000, so a colour change reports alpha as well.
TEST_F(EditorStateTest, SetColorRaisesAlphaOnlyOrAllColourFlags) {
  TChangeRecorder changes;
  const struct {
    TRGBA Value;
    int32_t Flags;  // -1: no notification
  } cases[] = {
      {MakeRGBA(255, 0, 0, 255), -1},      // same value
      {MakeRGBA(255, 0, 0, 100), 0x8000},  // alpha only
      {MakeRGBA(255, 1, 0, 100), 0xF000},  // a colour byte
      {MakeRGBA(0, 0, 9, 7), 0xF000},      // both
  };
  for (const auto& c : cases) {
    changes.Clear();
    Editor->SetColor(c.Value);
    EXPECT_EQ(changes.Single(), c.Flags) << c.Value.Value();
    EXPECT_EQ(Editor->Color, c.Value);
    EXPECT_EQ(Editor->ColorHSV, RGBAToHSVA(c.Value));
    EXPECT_FALSE(Editor->IsColorHSV);
  }
}

TEST_F(EditorStateTest, SetColorHSVKeepsBothFormsInStep) {
  TChangeRecorder changes;
  const THSVA hsv = MakeHSVA(85, 200, 180, 255);
  Editor->SetColorHSV(hsv);
  EXPECT_EQ(changes.Single(), 0xF000);
  EXPECT_EQ(Editor->ColorHSV, hsv);
  EXPECT_EQ(Editor->Color, HSVAToRGBA(hsv));
  EXPECT_TRUE(Editor->IsColorHSV);

  changes.Clear();
  // Only alpha differs from the value above, so the HSV setter also narrows its flags to 0x8000
  // instead of raising the whole colour group.
  Editor->SetColorHSV(MakeHSVA(85, 200, 180, 10));
  EXPECT_EQ(changes.Single(), 0x8000);
  EXPECT_TRUE(Editor->IsColorHSV);

  // The same value raises nothing and leaves the flag alone.
  changes.Clear();
  // IsColorHSV tells which setter last changed the colour, not which was last called: an equal
  // RGBA value leaves it true, and the different value further down turns it false.
  Editor->SetColor(Editor->Color);
  EXPECT_TRUE(changes.Flags.empty());
  EXPECT_TRUE(Editor->IsColorHSV);

  Editor->SetColor(MakeRGBA(1, 2, 3, 4));
  EXPECT_FALSE(Editor->IsColorHSV);
}

// Each row sets a value that differs from the default, such as density 50 against 25 or 7 vertices
// against 5, so the first call has to notify. Running the same setter again then meets an equal
// value and must stay silent.
TEST_F(EditorStateTest, EverySetterRaisesItsFlagOnceAndNothingWhenUnchanged) {
  TTextAttr attr = Editor->TextAttr;
  attr.Bold = true;
  const struct {
    const char* Name;
    std::function<void()> Set;
    int32_t Flags;
  } cases[] = {
      {"nib file", [] { Editor->SetNibFileName("a.png"); }, edNibFile},
      {"anti-aliasing", [] { Editor->SetIsAntiAliasing(false); }, edAntiAliasing},
      {"tolerance", [] { Editor->SetColorTolerance(-7); }, edColorTolerance},
      {"density", [] { Editor->SetRandomDensity(50); }, edRandomDensity},
      {"symmetry", [] { Editor->SetIsSymmetry(true); }, edSymmetry},
      {"text", [attr] { Editor->SetTextAttr(attr); }, edTextAttr},
      {"vertices", [] { Editor->SetVerticesCount(7); }, edVerticesCount},
      {"horz", [] { Editor->Symmetry->SetIsHorz(false); }, edSymmetryHorz},
      {"vert", [] { Editor->Symmetry->SetIsVert(false); }, edSymmetryVert},
      {"axes", [] { Editor->Symmetry->SetAxes(MakeFloatPoint(0.5, 0.25)); }, edSymmetryAxes},
  };
  // Made after the Editor and destroyed before TearDown, so it can subscribe and unsubscribe
  // through the live Editor->Changes.
  TChangeRecorder changes;
  for (const auto& c : cases) {
    changes.Clear();
    c.Set();
    EXPECT_EQ(changes.Single(), c.Flags) << c.Name;
    changes.Clear();
    c.Set();
    EXPECT_TRUE(changes.Flags.empty()) << c.Name << " again";
  }
  EXPECT_EQ(Editor->ColorTolerance, -7);  // not clamped
  EXPECT_EQ(Editor->Symmetry->AxisY, 0.25);
  EXPECT_TRUE(Editor->TextAttr.Bold);
}

TEST_F(EditorStateTest, TextAttrComparesEveryField) {
  TChangeRecorder changes;
  const std::function<void(TTextAttr&)> edits[] = {
      [](TTextAttr& a) { a.Name = "Courier"; },    [](TTextAttr& a) { a.Height = 5; },
      [](TTextAttr& a) { a.Italic = true; },       [](TTextAttr& a) { a.Underline = true; },
      [](TTextAttr& a) { a.Alignment = taRight; },
  };
  for (const auto& edit : edits) {
    // Starts from the attributes now stored, so each edit changes a single field. If the
    // comparison left that field out, the two values would look equal and no flag would come. Bold
    // is covered by the setter table above.
    TTextAttr attr = Editor->TextAttr;
    edit(attr);
    changes.Clear();
    Editor->SetTextAttr(attr);
    EXPECT_EQ(changes.Single(), edTextAttr);
  }
}

// Density is held to 1..100 and the vertex count to 3..50. Clamping comes before the comparison
// with the stored value: 99 is stored as 50 and notifies, then 51 also becomes 50 and raises
// nothing. The rows therefore depend on their order.
TEST_F(EditorStateTest, ClampsRandomDensityAndVerticesCount) {
  TChangeRecorder changes;
  const struct {
    bool Density;
    int32_t Value, Stored;
    bool Raises;
  } cases[] = {
      {true, 0, 1, true},  {true, 500, 100, true}, {true, 100, 100, false}, {true, -3, 1, true},
      {false, 2, 3, true}, {false, 99, 50, true},  {false, 51, 50, false},  {false, 3, 3, true},
  };
  for (const auto& c : cases) {
    changes.Clear();
    if (c.Density)
      Editor->SetRandomDensity(c.Value);
    else
      Editor->SetVerticesCount(c.Value);
    EXPECT_EQ(c.Density ? Editor->RandomDensity : Editor->VerticesCount, c.Stored) << c.Value;
    EXPECT_EQ(!changes.Flags.empty(), c.Raises) << c.Value;
  }
}

TEST_F(EditorStateTest, SettersInsideAnOuterBracketNotifyOnceWithAllFlags) {
  TChangeRecorder changes;
  // The setters nest inside this outer bracket, so their flags gather until the matching EndUpdate
  // and arrive joined by OR in one notification. The Symmetry object reports through the same
  // bracket.
  Editor->Changes->BeginUpdate();
  Editor->SetColor(MakeRGBA(0, 0, 255, 255));
  Editor->SetVerticesCount(9);
  Editor->Symmetry->SetIsVert(false);
  EXPECT_TRUE(changes.Flags.empty());
  Editor->Changes->EndUpdate();
  EXPECT_EQ(changes.Single(), 0xF000 | edVerticesCount | edSymmetryVert);
}

TEST_F(EditorStateTest, SetNibHandsOverTheSessionAndNilMeansTheDefault) {
  TFixedNib nib(Filled(1, 1, TBGRA{}), TPoint{});
  TChangeRecorder changes;
  Editor->SetNib(&nib);
  EXPECT_EQ(changes.Single(), 0x0F);
  EXPECT_EQ(Editor->Nib, &nib);
  EXPECT_TRUE(nib.IsSelected);
  EXPECT_FALSE(Editor->DefaultNib->IsSelected);
  // No session is open yet, so selecting the nib must not begin one on it.
  EXPECT_EQ(nib.Log, (std::vector<std::string>{"nib selected"}));

  TPixels canvas(4, 4), picture(4, 4);
  Editor->BeginSession(&canvas, &picture, MakeRGBA(1, 2, 3, 4), nullptr);
  EXPECT_EQ(nib.Log.back(), "nib begin");
  // Swapping during a session closes it on the old nib first and deselects that nib afterwards, as
  // the log below shows. The editor's own session stays open.
  Editor->SetNib(nullptr);
  EXPECT_EQ(Editor->Nib, Editor->DefaultNib.get());
  EXPECT_FALSE(nib.IsSelected);
  EXPECT_EQ(nib.Log, (std::vector<std::string>{"nib selected", "nib begin", "nib end", "nib deselected"}));

  changes.Clear();
  // Null stands for the default nib, which is already selected, so this counts as no change.
  Editor->SetNib(nullptr);
  EXPECT_TRUE(changes.Flags.empty());
  // Closes the session while the local canvas and picture still exist.
  Editor->EndSession();
}

TEST_F(EditorStateTest, SetPainterEndsTheRunningStrokeBeforeTheOldSessionEnds) {
  TRecordingPainter first("first"), second("second");
  TPixels canvas(4, 4), picture(4, 4);
  Editor->SetPainter(&first);
  Editor->BeginSession(&canvas, &picture, TRGBA{}, nullptr);
  first.BeginStroke();
  // Subscribes only now, so that selecting the first painter is not counted and Single sees the
  // swap alone.
  TChangeRecorder changes;
  Editor->SetPainter(&second);
  EXPECT_EQ(changes.Single(), 0xF0);
  EXPECT_FALSE(first.IsStroking);
  // The order matters: the stroke ends while the session is still open, then the session closes,
  // the last dab is reset and only then is the painter deselected.
  EXPECT_EQ(first.Log, (std::vector<std::string>{"selected", "begin session", "begin stroke", "end stroke",
                                                 "end session", "reset", "deselected"}));
  EXPECT_EQ(first.Canvas, nullptr);
  // The new painter joins the running session during the swap, with the same canvas and picture,
  // and no new Editor->BeginSession call is needed. The stroke is not carried over to it.
  EXPECT_EQ(second.Log, (std::vector<std::string>{"selected", "begin session"}));
  EXPECT_EQ(second.Canvas, &canvas);
  EXPECT_EQ(second.Picture, &picture);
  EXPECT_TRUE(second.IsSelected);
  EXPECT_FALSE(first.IsSelected);
  Editor->EndSession();
  // Puts the default painter back before the local painters go out of scope.
  Editor->SetPainter(nullptr);
}

TEST_F(EditorStateTest, SessionOpensOnceAndClosesOnce) {
  TRecordingPainter painter;
  Editor->SetPainter(&painter);
  TPixels canvas(4, 4), other(5, 5), picture(4, 4), paper(2, 2);
  Editor->EndSession();  // nothing open: nothing happens
  EXPECT_EQ(painter.Log, (std::vector<std::string>{"selected"}));

  Editor->BeginSession(&canvas, &picture, MakeRGBA(9, 8, 7, 6), &paper);
  // A second BeginSession is ignored as a whole: canvas, picture, paper and paper colour keep the
  // first call's values, and the painter's log gains no second entry.
  Editor->BeginSession(&other, &other, TRGBA{}, nullptr);
  EXPECT_TRUE(Editor->IsSession);
  EXPECT_EQ(Editor->Canvas, &canvas);
  EXPECT_EQ(Editor->Picture, &picture);
  EXPECT_EQ(Editor->PaperPicture, &paper);
  EXPECT_EQ(painter.Canvas, &canvas);

  painter.BeginStroke();
  Editor->EndSession();
  EXPECT_FALSE(Editor->IsSession);
  EXPECT_FALSE(painter.IsStroking);
  EXPECT_EQ(Editor->Canvas, nullptr);
  EXPECT_EQ(Editor->Picture, nullptr);
  EXPECT_EQ(Editor->PaperPicture, nullptr);
  // The paper colour outlives the session, while the three picture pointers are cleared. The value
  // is the first call's, not the empty colour passed by the ignored one.
  EXPECT_EQ(Editor->PaperColor, MakeRGBA(9, 8, 7, 6));
  // There is no "deselected" entry: ending a session leaves the painter selected.
  EXPECT_EQ(painter.Log, (std::vector<std::string>{"selected", "begin session", "begin stroke", "end stroke",
                                                   "end session", "reset"}));
  Editor->SetPainter(nullptr);
}

// A painter whose selection hook raises.
class TFailingPainter : public TPainter {
 public:
  TFailingPainter() : TPainter("failing") {}
  void Selected() override { throw std::runtime_error("hook"); }
};

TEST_F(EditorStateTest, ABracketIsClosedWhenASelectionHookRaises) {
  TFailingPainter painter;
  // The exception must reach the caller, yet the update bracket that SetPainter opened has to be
  // closed on the way out. With the count stuck above 0, later notifications would be held back.
  EXPECT_THROW(Editor->SetPainter(&painter), std::runtime_error);
  EXPECT_EQ(Editor->Changes->GetUpdateCount(), 0);
  // Selects the default painter, whose hook does not throw, before the failing one is destroyed.
  Editor->SetPainter(nullptr);
}

}  // namespace
