/*
 * Keeps the painting state that the tools share and announces accepted changes to it. A setter
 * returns at once when the value is already in force; otherwise it opens an update scope on
 * Changes, stores the value and raises its flag, so subscribers read the new state.
 * TEditorSymmetry announces through the global Editor, so it needs Editor to be set. While a
 * session is open, replacing the nib or painter ends the old one's session and begins one on its
 * successor.
 */
#include "brushes/editor.h"

#include "brushes/motif.h"
#include "brushes/nib.h"
#include "brushes/painter.h"
#include "brushes/paper_texture.h"
#include "foundation/changes.h"

TEditor* Editor = nullptr;

TTextAttr DefaultEditorTextAttr() {
  TTextAttr attr;
  attr.Name = "Arial";
  // A resolution that is not positive falls back to 72. At 96 pixels per inch the height is -(12 *
  // 96 / 72) = -16; at the fallback it is -12.
  int64_t pixelsPerInch = ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 72;
  attr.Height = -static_cast<int32_t>(int64_t(12) * pixelsPerInch / 72);
  return attr;
}

// ---- TEditorSymmetry ----

void TEditorSymmetry::SetIsHorz(bool value) {
  if (IsHorz == value) return;
  TUpdateScope scope(*Editor->Changes);
  IsHorz = value;
  Editor->Changes->Changed(edSymmetryHorz);
}

void TEditorSymmetry::SetIsVert(bool value) {
  if (IsVert == value) return;
  TUpdateScope scope(*Editor->Changes);
  IsVert = value;
  Editor->Changes->Changed(edSymmetryVert);
}

void TEditorSymmetry::SetAxes(const TFloatPoint& value) {
  if (AxisX == value.X && AxisY == value.Y) return;
  TUpdateScope scope(*Editor->Changes);
  AxisX = value.X;
  AxisY = value.Y;
  Editor->Changes->Changed(edSymmetryAxes);
}

// ---- TEditor ----

TEditor::TEditor() {
  Changes = std::make_unique<TChanges>(this);
  // The default nib and painter subscribe to Editor->Changes as they are made.
  if (!Editor) Editor = this;
  DefaultNib = std::make_unique<TNib>();
  DefaultPainter = std::make_unique<TPainter>(std::string());
  // Set by hand, not through SetNib and SetPainter: those act on the outgoing nib or painter, and
  // there is none yet.
  Nib = DefaultNib.get();
  Nib->IsSelected = true;
  Painter = DefaultPainter.get();
  Painter->IsSelected = true;
  ColorHSV = RGBAToHSVA(Color);
  TextAttr = DefaultEditorTextAttr();
  Bump = std::make_unique<TEditorBump>();
  Motif = std::make_unique<TEditorMotif>();
  Symmetry = std::make_unique<TEditorSymmetry>();
}

// Freed one by one, not in reverse declaration order: the motif, nib and
// painter leave Changes while Editor still names this editor, and Changes
// goes last, after Editor is cleared.
TEditor::~TEditor() {
  Bump.reset();
  Motif.reset();
  Symmetry.reset();
  if (Nib == DefaultNib.get()) Nib = nullptr;
  DefaultNib.reset();
  if (Painter == DefaultPainter.get()) Painter = nullptr;
  DefaultPainter.reset();
  if (Editor == this) Editor = nullptr;
  Changes.reset();
}

void TEditor::BeginSession(TPixels* canvas, TPixels* picture, TRGBA paperColor, TPixels* paperPicture) {
  if (IsSession) return;
  IsSession = true;
  Canvas = canvas;
  Picture = picture;
  PaperColor = paperColor;
  PaperPicture = paperPicture;
  Bump->CheckCanvasSize(Canvas);
  Motif->CheckCanvasSize(Canvas);
  Nib->BeginSession();
  Painter->BeginSession(Canvas, Picture);
}

void TEditor::EndSession() {
  if (!IsSession) return;
  // Cleared first, so a nested call returns at once. The canvas pointers go last, after stroke,
  // painter and nib have ended with them still in place.
  IsSession = false;
  if (Painter->IsStroking) Painter->EndStroke();
  Painter->EndSession();
  Nib->EndSession();
  Canvas = nullptr;
  Picture = nullptr;
  PaperPicture = nullptr;
}

void TEditor::SetNib(TNib* nib) {
  if (!nib) nib = DefaultNib.get();
  if (nib == Nib) return;
  TUpdateScope scope(*Changes);
  // The old nib ends its session before it is deselected: TFileNib::EndSession may rebuild the
  // tinted frames, which Deselected then frees.
  if (IsSession) Nib->EndSession();
  Nib->IsSelected = false;
  Nib->Deselected();
  Nib = nib;
  Nib->IsSelected = true;
  Nib->Selected();
  if (IsSession) Nib->BeginSession();
  Changes->Changed(edNibAll);
}

void TEditor::SetPainter(TPainter* painter) {
  if (!painter) painter = DefaultPainter.get();
  if (painter == Painter) return;
  TUpdateScope scope(*Changes);
  if (IsSession) {
    // A running stroke is finished by the painter that began it; its successor gets the same
    // canvas and picture.
    if (Painter->IsStroking) Painter->EndStroke();
    Painter->EndSession();
  }
  Painter->IsSelected = false;
  Painter->Deselected();
  Painter = painter;
  Painter->IsSelected = true;
  Painter->Selected();
  if (IsSession) Painter->BeginSession(Canvas, Picture);
  Changes->Changed(edPainter);
}

void TEditor::SetNibFileName(const std::string& fileName) {
  if (NibFileName == fileName) return;
  TUpdateScope scope(*Changes);
  NibFileName = fileName;
  Changes->Changed(edNibFile);
}

void TEditor::SetColor(TRGBA value) {
  if (Color == value) return;
  // Compared before Color is overwritten. Going from (255, 0, 0, 255) to (255, 0, 0, 128) raises
  // edColorAlpha alone, so TFileNib keeps its tinted frames.
  bool sameChannels = value.R == Color.R && value.G == Color.G && value.B == Color.B;
  TUpdateScope scope(*Changes);
  Color = value;
  ColorHSV = RGBAToHSVA(value);
  IsColorHSV = false;
  Changes->Changed(sameChannels ? edColorAlpha : edColorRGB | edColorAlpha);
}

void TEditor::SetColorHSV(THSVA value) {
  // Compares HSV, not RGB: with V = 0 any hue gives black, yet a new hue is still stored and
  // announced.
  if (ColorHSV == value) return;
  bool sameChannels = value.H == ColorHSV.H && value.S == ColorHSV.S && value.V == ColorHSV.V;
  TUpdateScope scope(*Changes);
  ColorHSV = value;
  Color = HSVAToRGBA(value);
  IsColorHSV = true;
  Changes->Changed(sameChannels ? edColorAlpha : edColorRGB | edColorAlpha);
}

void TEditor::SetIsAntiAliasing(bool value) {
  if (IsAntiAliasing == value) return;
  TUpdateScope scope(*Changes);
  IsAntiAliasing = value;
  Changes->Changed(edAntiAliasing);
}

void TEditor::SetColorTolerance(int32_t value) {
  if (ColorTolerance == value) return;
  TUpdateScope scope(*Changes);
  ColorTolerance = value;
  Changes->Changed(edColorTolerance);
}

void TEditor::SetRandomDensity(int32_t value) {
  // Clamped before the comparison, so passing 500 when the density is already 100 announces
  // nothing.
  if (value < 1) value = 1;
  if (value > 100) value = 100;
  if (RandomDensity == value) return;
  TUpdateScope scope(*Changes);
  RandomDensity = value;
  Changes->Changed(edRandomDensity);
}

void TEditor::SetIsSymmetry(bool value) {
  if (IsSymmetry == value) return;
  TUpdateScope scope(*Changes);
  IsSymmetry = value;
  Changes->Changed(edSymmetry);
}

void TEditor::SetTextAttr(const TTextAttr& value) {
  // Compared field by field: a field added to TTextAttr must be compared here too, or a change to
  // it alone would be dropped.
  if (TextAttr.Name == value.Name && TextAttr.Height == value.Height && TextAttr.Bold == value.Bold &&
      TextAttr.Italic == value.Italic && TextAttr.Underline == value.Underline &&
      TextAttr.Alignment == value.Alignment)
    return;
  TUpdateScope scope(*Changes);
  TextAttr = value;
  Changes->Changed(edTextAttr);
}

void TEditor::SetVerticesCount(int32_t value) {
  if (value < 3) value = 3;
  if (value > 50) value = 50;
  if (VerticesCount == value) return;
  TUpdateScope scope(*Changes);
  VerticesCount = value;
  Changes->Changed(edVerticesCount);
}

// ---- Unit start-up and shut-down ----

void InitializeEditor() {
  // The constructor stores the new object in Editor itself, so the result needs no assignment and
  // a second call makes nothing.
  if (!Editor) new TEditor();
}

void FinalizeEditor() {
  delete Editor;
  Editor = nullptr;
}
