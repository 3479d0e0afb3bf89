#pragma once
// TPixels: the program's one in-memory picture. 32-bit pixels (blue, green,
// red, alpha; straight alpha), rows stored bottom-up exactly as a bottom-up
// 32-bit DIB, 0..16384 pixels each way, with a clip rectangle and an origin.
//
// Every drawing operation follows the same rules:
//  1. A rectangle argument is offset by Origin and intersected with ClipRect;
//     operations without a rectangle work on ClipRect as it stands.
//  2. A placed source (X, Y, Source) has its Bounds offset by X + Origin.X,
//     Y + Origin.Y and intersected with every other placed source and with
//     ClipRect; source pixel (sx, sy) meets destination pixel
//     (X + Origin.X + sx, Y + Origin.Y + sy). A source's own ClipRect and
//     Origin are ignored: sources are read whole, in stored coordinates.
//  3. A source that is the destination itself at a non-zero offset is read
//     from a temporary copy (PlaceSource does that); at a zero offset the
//     operation runs in place.
//  4. Coordinates are whole pixels unless an operation says 16.16 fixed point.
//  5. Nothing allocates per pixel; temporaries are whole pictures.
//
// The methods are implemented in files by role; each group below names its file.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/geometry.h"
#include "foundation/rgba_colors.h"
#include "platform/bitmap_headers.h"
#include "platform/graphics.h"
#include "platform/types.h"

class TBitmap;
class TDIB;
class TCanvas;
class TStream;
enum TCopyMode : uint8_t;  // platform/canvas.h
struct TRaster;            // raster/rasters.h

// The stored pixel: bytes blue, green, red, alpha in memory; as a
// little-endian 32-bit word $AARRGGBB. Alpha is straight, 0 = transparent.
struct TBGRA {
  uint8_t B = 0;
  uint8_t G = 0;
  uint8_t R = 0;
  uint8_t A = 0;

  // The pixel as its 32-bit word ($AARRGGBB) and back.
  constexpr uint32_t Value() const {
    return uint32_t(B) | (uint32_t(G) << 8) | (uint32_t(R) << 16) | (uint32_t(A) << 24);
  }
  static constexpr TBGRA FromValue(uint32_t v) {
    return TBGRA{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }
  friend constexpr bool operator==(const TBGRA&, const TBGRA&) = default;
};
static_assert(sizeof(TBGRA) == 4 && alignof(TBGRA) == 1);

// The pixel storage: Size bytes at Memory (nullptr when Size is 0).
struct TPixelBits {
  uint8_t* Memory = nullptr;
  int32_t Size = 0;
};

// The largest width and height of a picture.
constexpr int32_t MaxPixelsSize = 16384;

// Whole-picture classification of the alpha channel.
enum TAlphaKind : uint8_t { akTransparent = 0, akOpaque = 1, akMasked = 2, akTranslucent = 3 };

// A per-pixel operator: returns the new destination pixel from a source pixel
// (or colour, or the destination itself), the destination and a weight.
using TPixelOperator = TBGRA (*)(TBGRA source, TBGRA dest, uint8_t amount);

// A row kernel of the shade and highlight fills: changes Count pixels of each
// of Rows rows in place, starting at the top-left pixel Row; RowSkip is the
// byte step from just after a row's last pixel to the next row's first.
using TRowKernel = void (*)(void* row, int32_t rowSkip, int32_t count, uint8_t level, int32_t rows);

// A quadrilateral: corners top-left, top-right, bottom-right, bottom-left
// (the images of the unit square's corners), in pixel positions.
using TQuad = std::array<TFloatPoint, 4>;
// A projective map, nine doubles row-wise (all 0 for a degenerate quad).
using TQuadMatrix = std::array<double, 9>;

// Its methods are also in color_tones.cpp, compositing.cpp, fills.cpp, fills_apply.cpp,
// filters.cpp, gradient_triangles.cpp, orientation.cpp, pixel_access.cpp, pixel_operators.cpp,
// pixels_stored.cpp, polygon_masks.cpp, raster_drawing.cpp, scaling.cpp and transforms.cpp.
class TPixels : public TGraphic {
 public:
  // ---- The picture itself (raster/pixels.cpp) ----

  // An empty picture.
  TPixels();
  // A picture of the given size with uninitialised pixels (call Clear for a
  // transparent one). Like every constructor it allocates through
  // TPixels::AllocBits; a subclass with its own storage calls SetSize itself.
  TPixels(int32_t width, int32_t height);
  // Frees the storage through TPixels::FreeBits; a subclass with its own
  // storage frees it in its own destructor.
  ~TPixels() override;

  // Clamps both to 0..16384; reallocates when the size changes (the pixels
  // are never cleared); always resets ClipRect to Bounds and Origin to (0, 0).
  void SetSize(int32_t width, int32_t height);
  // SetSize, then every pixel transparent black. A plain picture's new
  // storage comes zeroed from calloc, with no pass over it: the pages of a
  // large one are only made where they are first touched.
  void SetSizeCleared(int32_t width, int32_t height);
  void SetWidth(int32_t value) override { SetSize(value, Height); }
  void SetHeight(int32_t value) override { SetSize(Width, value); }

  // The storage of a Width x Height picture: kept when the byte size is the
  // same, else newly allocated (raising EOutOfMemory with the old storage
  // intact) and the old one freed. Updates the header's size fields.
  virtual void AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header);
  virtual void FreeBits(TPixelBits& bits);

  bool GetEmpty() const override { return Width == 0 || Height == 0; }
  int32_t GetWidth() const override { return Width; }
  int32_t GetHeight() const override { return Height; }
  uint32_t GetPalette() const { return 0; }
  // True unless every alpha is 255; an empty picture counts as transparent.
  bool GetTransparent() const override;
  void GetBoundsRect(TRect& rect) const { rect = Bounds; }

  // ClipRect := Rect (stored coordinates) intersected with Bounds.
  void SetClipRect(const TRect& rect);

  // Blits the picture stretched into Rect of the canvas with the canvas's copy
  // mode; nothing when empty.
  void Draw(TCanvas* canvas, const TRect& rect) override;
  // The same with an explicit copy mode; the alpha byte goes along as stored.
  virtual void DrawTo(TCanvas* canvas, const TRect& rect, TCopyMode rop);

  // Copies the top-left min(Width) x min(Height) pixels of a 32-bit (all four
  // bytes) or 24-bit (alpha 255) source into the top rows of the picture.
  // Bits is the first byte of the top source row; RowStep the byte step to
  // the row below (negative for bottom-up sources). Origin and ClipRect are
  // not consulted.
  void CopyFromBits32(const void* bits, int32_t rowStep, int32_t height, int32_t width);
  void CopyFromBits24(const void* bits, int32_t rowStep, int32_t height, int32_t width);

  // ---- Stored forms (raster/pixels_stored.cpp, forwarding to raster/pixels_stored_forms.cpp) ----
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) override;
  void LoadFromClipboardFormat(TClipboardFormat format, TStream& data) override;
  void SaveToClipboardFormat(TClipboardFormat& format, TStream& data) override;
  void Assign(TPersistent* source) override;
  void AssignTo(TPersistent* dest) override;
  void InvertAlpha();
  void RenderGraphic(TGraphic* graphic, bool antiAliased);
  void AssignImageAndMask(TDIB* image, TDIB* mask);

  // ---- Addressing and placement helpers for every drawing group (raster/pixels.cpp) ----

  // Row Y and pixel (X, Y) in stored coordinates, unchecked.
  uint8_t* ScanLine(int32_t y) const { return ScanLine0 + ptrdiff_t(y) * ScanLineStep; }
  TBGRA* PixelAt(int32_t x, int32_t y) const {
    return reinterpret_cast<TBGRA*>(ScanLine0 + ptrdiff_t(y) * ScanLineStep + ptrdiff_t(x) * 4);
  }
  // Convention 1: Rect plus Origin intersected with ClipRect (maybe empty).
  TRect ClipToDrawing(const TRect& rect) const;
  // Convention 2: the source's Bounds placed at (X, Y) plus Origin and
  // intersected with ClipRect (maybe empty); an absent source gives an empty rect.
  TRect PlaceRect(int32_t x, int32_t y, const TPixels* source) const;

  // A placed source ready to be read: destination pixel (x, y) reads
  // Pixels->PixelAt(x - DX, y - DY). Holds the temporary copy when the source
  // was the destination itself at a non-zero offset (convention 3).
  struct TPlacedSource {
    const TPixels* Pixels = nullptr;
    int32_t DX = 0;
    int32_t DY = 0;
    std::unique_ptr<TPixels> Copy;
    const TBGRA* At(int32_t x, int32_t y) const { return Pixels->PixelAt(x - DX, y - DY); }
  };
  // The source placed at (X, Y) plus Origin, for reading over Work (a
  // non-empty part of the placed source, usually its final work area).
  TPlacedSource PlaceSource(int32_t x, int32_t y, const TPixels* source, const TRect& work) const;

  // ---- Pixel access and alpha statistics (raster/pixel_access.cpp) ----

  // Address of stored pixel (X, Y); nullptr outside the picture.
  TBGRA* PixelPtr(int32_t x, int32_t y) const;
  // The pixel at (X, Y) plus Origin; 0 outside the picture.
  TBGRA GetPixel(int32_t x, int32_t y) const;
  // Stores the pixel at (X, Y) plus Origin when inside ClipRect.
  void SetPixel(int32_t x, int32_t y, TBGRA pixel);
  TAlphaKind AlphaKind() const;  // whole picture
  // False when the whole picture is fully transparent; stops at the first
  // pixel that is not.
  bool AnyAlpha() const;
  TRGBA AverageColor() const;  // whole picture, colour weighted by alpha
  uint8_t MaxAlpha() const;    // ClipRect
  // ClipRect; 64-bit, since a clip at the size limit passes the 32-bit range.
  int64_t SumAlpha() const;

  // ---- Fills, frames and alpha adjustments (raster/fills.cpp, raster/fills_apply.cpp) ----
  void Clear();
  void Fill(TRGBA color);
  void FillRect(const TRect& rect, TRGBA color);
  void FillRectColor(const TRect& rect, TRGBA color);
  void FillAlpha(const TRect& rect, uint8_t alpha);
  void FillRectOver(const TRect& rect, TRGBA color);
  void FillRectOverChecked(const TRect& rect, TRGBA color);
  void FlattenRect(const TRect& rect, TColor color);
  void FillRectAround(const TRect& rect, const TRect& hole, TRGBA color);
  void FillRectOverAround(const TRect& rect, const TRect& hole, TRGBA color);
  void FillRectApplyAround(const TRect& rect, const TRect& hole, TRGBA color, uint8_t amount,
                           TPixelOperator op);
  void FrameRect(const TRect& rect, TRGBA color);
  void FrameRectOver(const TRect& rect, TRGBA color);
  void FrameRectApply(const TRect& rect, TRGBA color, uint8_t amount, TPixelOperator op);
  void MultiplyAlpha(const TRect& rect, uint8_t amount);
  void DivideAlpha(const TRect& rect, uint8_t amount);
  void EraseRect(const TRect& rect, uint8_t amount);
  void ShadeRect(const TRect& rect, uint8_t level);
  void HighlightRect(const TRect& rect, uint8_t level);
  void ShadeRectAround(const TRect& rect, const TRect& hole, uint8_t level);
  void HighlightRectAround(const TRect& rect, const TRect& hole, uint8_t level);

  // ---- Compositing (raster/compositing.cpp) ----
  void CopyFrom(int32_t x, int32_t y, const TPixels* source);
  void CopyAlphaFrom(int32_t x, int32_t y, const TPixels* source);
  void CopyFromWithin(int32_t x, int32_t y, const TPixels* source, const TRect& rect);
  void CopyFromAround(int32_t x, int32_t y, const TPixels* source, const TRect& hole);
  void CopyTiled(int32_t x, int32_t y, const TPixels* source);
  void SwapWith(int32_t x, int32_t y, TPixels* other);
  void CopyOverColor(int32_t x, int32_t y, const TPixels* source, TColor backColor);
  void Blend(int32_t x, int32_t y, const TPixels* source);
  void BlendOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity);
  void BlendTiled(int32_t x, int32_t y, const TPixels* source);
  void DrawOver(int32_t x, int32_t y, const TPixels* source);
  void DrawOverOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity);
  void DrawOverMasked(int32_t x, int32_t y, const TPixels* source, const TPixels* mask);
  void DrawOverWithin(int32_t x, int32_t y, const TPixels* source, const TRect& rect);
  void DrawOverTiled(int32_t x, int32_t y, const TPixels* source);
  void MaskAlpha(int32_t x, int32_t y, const TPixels* mask);
  void UniteAlpha(int32_t x, int32_t y, const TPixels* source);
  void UniteAlphaOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity);
  void DrawMaxAlpha(int32_t x, int32_t y, const TPixels* source);
  void DrawMaxAlphaOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity);
  void MixFrom(int32_t x, int32_t y, const TPixels* source, uint8_t amount);
  void MixFromMasked(int32_t x, int32_t y, const TPixels* source, const TPixels* mask);
  void ApplyBump(int32_t x, int32_t y, const TPixels* bump, uint8_t strength);
  void ApplyBumpAlpha(int32_t x, int32_t y, const TPixels* bump, uint8_t strength);
  void EraseFrom(int32_t x, int32_t y, const TPixels* mask);
  void EraseFromOpacity(int32_t x, int32_t y, const TPixels* mask, uint8_t opacity);

  // ---- Pixel operators (raster/pixel_operators.cpp) ----
  void ApplyRect(const TRect& rect, TRGBA color, uint8_t amount, TPixelOperator op);
  void ApplyFrom(int32_t x, int32_t y, const TPixels* source, uint8_t amount, TPixelOperator op);
  void ApplyFromMasked(int32_t x, int32_t y, const TPixels* source, const TPixels* mask, TPixelOperator op);
  void ApplyFromMaskedOpacity(int32_t x, int32_t y, const TPixels* source, const TPixels* mask,
                              uint8_t opacity, TPixelOperator op);
  void ApplyMask(int32_t x, int32_t y, const TPixels* mask, TPixelOperator op);
  void ApplyMaskOpacity(int32_t x, int32_t y, const TPixels* mask, uint8_t opacity, TPixelOperator op);

  // ---- Raster drawing (raster/raster_drawing.cpp); X, Y of points in 16.16 ----
  void DrawPixelOver(int32_t x, int32_t y, TRGBA color);
  void DrawPointOver(int32_t x, int32_t y, TRGBA color, bool smooth);
  void DrawPointAlpha(int32_t x, int32_t y, uint8_t alpha, bool smooth);
  void DrawRaster(const TRaster& raster, TRGBA color, bool smooth);
  void ApplyRaster(const TRaster& raster, TRGBA color, uint8_t amount, TPixelOperator op, bool smooth);
  void DrawRasterColors(const TRaster& raster, const TRGBA* colors, int32_t colorCount, int32_t phase,
                        bool closed, bool smooth);
  void FillRaster(const TRaster& raster, TRGBA color, bool smooth);
  void ApplyFillRaster(const TRaster& raster, TRGBA color, uint8_t amount, TPixelOperator op, bool smooth);
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, bool smooth);
  void ApplyLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, uint8_t amount,
                 TPixelOperator op, bool smooth);
  void DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, bool smooth);
  void FillEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, bool smooth);
  void DrawPolygon(int32_t count, const TPoint* points, TRGBA color, bool closed, bool smooth);
  void FillPolygon(int32_t count, const TPoint* points, TRGBA color, bool smooth);
  void ApplyPolygon(int32_t count, const TPoint* points, TRGBA color, uint8_t amount, TPixelOperator op,
                    bool smooth);

  // ---- Scaling and orientation (raster/scaling.cpp) ----
  void StretchDraw(const TRect& rect, const TPixels* source, bool smooth);
  void CopyOriented(int32_t x, int32_t y, const TPixels* source, bool flipHorizontal, bool flipVertical,
                    bool transpose);

  // ---- Perspective transforms (raster/transforms.cpp) ----
  void DrawTransformed(const TPixels* source, const TQuad& quad, bool smooth);
  static void CreateTransformed(const TQuad& quad, const TPixels* source, TPixels*& pixels, TRect& bounds,
                                bool smooth);

  // ---- Colour tone operations (raster/color_tones.cpp) ----
  void Colorize(const TRect& rect, TColor color);
  void ColorizeFrom(int32_t x, int32_t y, const TPixels* source);
  void TintRect(const TRect& rect, TColor color);
  void TintFrom(int32_t x, int32_t y, const TPixels* source);
  void ColorizeToScheme();
  void LightenRect(const TRect& rect, uint8_t amount);
  void DarkenFrom(int32_t x, int32_t y, const TPixels* mask, uint8_t amount);
  void MapChannels(const TRect& rect, const uint8_t* table);

  // ---- Polygon masks and gradient triangles (raster/polygon_masks.cpp) ----
  static void CreatePolygonMask(const TRaster& raster, TRGBA color, TPixels*& mask, TRect& bounds,
                                TPoint origin, TRect clipRect, bool smooth);
  void FillGradientTriangle(int32_t x1, int32_t y1, TRGBA color1, int32_t x2, int32_t y2, TRGBA color2,
                            int32_t x3, int32_t y3, TRGBA color3, bool smooth);

  // ---- Neighbourhood filters (raster/filters.cpp) ----
  void ConvolveFrom(int32_t x, int32_t y, const TPixels* source, const std::array<int32_t, 9>& kernel);
  void TraceEdgesFrom(int32_t x, int32_t y, const TPixels* source, uint8_t mode);

  // ---- Fields read and written directly by the rest of the program ----
  TPixelBits Bits;               // the storage, bottom row first
  int32_t Width = 0;             // columns, 0..16384
  int32_t Height = 0;            // rows, 0..16384
  uint8_t* ScanLine0 = nullptr;  // first byte of the top row
  int32_t ScanLineStep = 0;      // bytes from a row to the row below: -Width*4
  BITMAPINFOHEADER Header;       // describes the storage as a bottom-up 32-bit DIB
  TRect Bounds;                  // (0, 0, Width, Height)
  TRect ClipRect;                // the part of Bounds that drawing may change
  TPoint Origin;                 // added to the coordinates of every drawing operation

 protected:
  std::string ClassName() const override { return "TPixels"; }
};

// ---- Pixel conversions (inline; ColorToPixel, BitmapRowStep in raster/pixel_access.cpp) ----

inline TBGRA MakePixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return TBGRA{b, g, r, a}; }
// TRGBA has red in the low byte, TBGRA blue: bytes 0 and 2 exchanged.
inline TBGRA RGBAToPixel(TRGBA value) { return TBGRA{value.B, value.G, value.R, value.A}; }
inline TRGBA PixelToRGBA(TBGRA pixel) { return TRGBA{pixel.R, pixel.G, pixel.B, pixel.A}; }
// A class-library colour (system colours resolved) with the given alpha.
TBGRA ColorToPixel(TColor color, uint8_t alpha);
// Bytes from a scan line of a class-library bitmap to the line below it
// (negative for bottom-up bitmaps); 0 with fewer than 2 lines.
int32_t BitmapRowStep(const TBitmap* bitmap);

// ---- Pixel operators of the picture unit (raster/pixel_operators.cpp) ----
TBGRA MixPixel(TBGRA source, TBGRA dest, uint8_t amount);
TBGRA DarkenPixel(TBGRA source, TBGRA dest, uint8_t amount);
TBGRA LightenPixel(TBGRA source, TBGRA dest, uint8_t amount);

// ---- Quad geometry (raster/transforms.cpp) ----
bool IsValidQuad(const TQuad& quad);
bool SameQuad(const TQuad& a, const TQuad& b);
void GetQuadMatrix(const TQuad& quad, TQuadMatrix& matrix);
void GetInverseQuadMatrix(const TQuad& quad, TQuadMatrix& matrix);
void MapQuadPoint(const TQuadMatrix& matrix, const TFloatPoint& point, TFloatPoint& result);
void GetQuadBounds(const TQuad& quad, TRect& rect);
// Bilinear mix of the corners top-left, top-right, bottom-left, bottom-right,
// colour weighted by alpha.
TBGRA InterpolatePixel(uint8_t fracX, uint8_t fracY, const std::array<TBGRA, 4>& corners);

// ---- Globals of the picture unit ----
// Row kernels of ShadeRect and HighlightRect, set by the appearance code (nil until then).
extern TRowKernel ShadeKernel;
extern TRowKernel HighlightKernel;
// 256 colours (bytes red, green, blue, 255) from the scheme's shadow through
// its face to its highlight colour, set by the appearance code; all zero before.
extern std::array<std::array<uint8_t, 4>, 256> SchemeRamp;
