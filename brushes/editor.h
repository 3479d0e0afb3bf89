#pragma once
// TEditor: the one painting state of the program, held in the global Editor.
// What the next stroke, shape, fill or text uses: colour, nib, painter, paper
// texture, motif, symmetry and options; and the painting session, the time
// during which one frame's working copy is painted on.
//
// Everyone reads the fields directly and changes them only through the
// setters; each setter announces its change through Changes with the editor
// change flags below (one notification per call, or one combined one inside
// an outer BeginUpdate/EndUpdate).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/geometry.h"
#include "foundation/rgba_colors.h"
#include "platform/object.h"
#include "raster/text_attributes.h"

class TChanges;
class TPixels;
class TNib;
class TPainter;
class TEditorBump;
class TEditorMotif;

// Editor change flags: a bit set delivered to every subscriber of Editor->Changes.
using TEditorChange = int32_t;
constexpr TEditorChange edNibHardness = 0x01;         // TPenNib::SetHardness of the current nib
constexpr TEditorChange edNibSize = 0x02;             // TPenNib::SetSize of the current nib
constexpr TEditorChange edNibFile = 0x04;             // SetNibFileName
constexpr TEditorChange edNib = 0x08;                 // SetNib raises all four nib flags ($0F)
constexpr TEditorChange edPainter = 0xF0;             // SetPainter
constexpr TEditorChange edBump = 0x100;               // paper texture
constexpr TEditorChange edMotif = 0x200;              // motif or a motif item
constexpr TEditorChange edColorRGB = 0x7000;          // a colour channel (always with edColorAlpha)
constexpr TEditorChange edColorAlpha = 0x8000;        // SetColor, SetColorHSV
constexpr TEditorChange edAntiAliasing = 0x10000;     // SetIsAntiAliasing
constexpr TEditorChange edColorTolerance = 0x20000;   // SetColorTolerance
constexpr TEditorChange edRandomDensity = 0x40000;    // SetRandomDensity
constexpr TEditorChange edSymmetry = 0x100000;        // SetIsSymmetry
constexpr TEditorChange edSymmetryHorz = 0x200000;    // TEditorSymmetry::SetIsHorz
constexpr TEditorChange edSymmetryVert = 0x400000;    // TEditorSymmetry::SetIsVert
constexpr TEditorChange edSymmetryAxes = 0x800000;    // TEditorSymmetry::SetAxes
constexpr TEditorChange edTextAttr = 0x1000000;       // SetTextAttr
constexpr TEditorChange edVerticesCount = 0x2000000;  // SetVerticesCount
// Every nib flag, raised together by SetNib.
constexpr TEditorChange edNibAll = edNibHardness | edNibSize | edNibFile | edNib;

// The mirror axes of symmetric painting (in effect while Editor->IsSymmetry).
class TEditorSymmetry : public TObject {
 public:
  TEditorSymmetry() = default;

  void SetIsHorz(bool value);
  void SetIsVert(bool value);
  // X = AxisX, Y = AxisY.
  void SetAxes(const TFloatPoint& value);

  bool IsHorz = true;  // every dab repeated mirrored top to bottom
  bool IsVert = true;  // every dab repeated mirrored left to right
  double AxisX = 0.5;  // vertical axis, a fraction of (canvas width - 1)
  double AxisY = 0.5;  // horizontal axis, a fraction of (canvas height - 1)
};

class TEditor : public TObject {
 public:
  // Makes Changes, stores itself into Editor when that is nil (before the
  // default nib and painter subscribe to it), then the defaults.
  TEditor();
  // Frees what it owns; Editor := nil when it holds this editor; Changes last.
  ~TEditor() override;
  TEditor(const TEditor&) = delete;
  TEditor& operator=(const TEditor&) = delete;

  // Opens a painting session on Canvas (the working copy), with Picture (the
  // frame as it was) and the frame's paper; ignored while one is open.
  void BeginSession(TPixels* canvas, TPixels* picture, TRGBA paperColor, TPixels* paperPicture);
  // Closes it, ending a running stroke first; ignored when none is open.
  void EndSession();

  // nullptr selects the default nib / painter. A session is handed over.
  void SetNib(TNib* nib);
  void SetPainter(TPainter* painter);
  void SetNibFileName(const std::string& fileName);
  void SetColor(TRGBA value);
  void SetColorHSV(THSVA value);
  void SetIsAntiAliasing(bool value);
  void SetColorTolerance(int32_t value);  // not clamped
  void SetRandomDensity(int32_t value);   // 1..100
  void SetIsSymmetry(bool value);
  void SetTextAttr(const TTextAttr& value);
  void SetVerticesCount(int32_t value);  // 3..50

  // ---- Fields, in declaration order; read directly ----
  std::unique_ptr<TChanges> Changes;         // the setters announce through it
  TPixels* Canvas = nullptr;                 // working copy during a session; not owned
  TPixels* Picture = nullptr;                // the frame as the session found it; not owned
  TRGBA PaperColor{};                        // paper colour of the frame in the session
  TPixels* PaperPicture = nullptr;           // paper picture of that frame (may be nil); not owned
  bool IsSession = false;                    // a painting session is open
  TNib* Nib = nullptr;                       // current nib, never nil
  std::unique_ptr<TNib> DefaultNib;          // makes no dab
  std::string NibFileName;                   // file of the file nib
  TPainter* Painter = nullptr;               // current painter, never nil
  std::unique_ptr<TPainter> DefaultPainter;  // paints nothing
  TRGBA Color = MakeRGBA(255, 0, 0, 255);
  THSVA ColorHSV{};                           // Color as hue, saturation, value, alpha
  bool IsColorHSV = false;                    // last set through SetColorHSV
  bool IsAntiAliasing = true;                 // sub-pixel dabs and smooth shapes
  std::unique_ptr<TEditorBump> Bump;          // paper texture
  std::unique_ptr<TEditorMotif> Motif;        // motif
  int32_t ColorTolerance = 5;                 // fill and colour-replace tolerance
  int32_t RandomDensity = 25;                 // speckle density of the random nib
  bool IsSymmetry = false;                    // symmetric painting is on
  std::unique_ptr<TEditorSymmetry> Symmetry;  // mirror axes
  TTextAttr TextAttr;                         // attributes of the text tool
  int32_t VerticesCount = 5;                  // vertex count of polygon shapes
};

// The painting state; nil before InitializeEditor and after FinalizeEditor.
extern TEditor* Editor;

// The unit's start-up and shut-down: create and free Editor. The default text
// height follows ScreenPixelsPerInch (raster/text_attributes.h) as read then.
void InitializeEditor();
void FinalizeEditor();

// The default text attributes: "Arial", height -(12 * pixels per inch div 72).
TTextAttr DefaultEditorTextAttr();
