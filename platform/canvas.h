#pragma once
// TCanvas: the class library's drawing surface, over a 32-bit bottom-up
// picture buffer, with its pen, brush and font. Drawing goes through the
// platform's painter; coordinates are top-down like everywhere in the program
// (y = 0 is the top row, which is the LAST row in memory).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap_headers.h"
#include "platform/drawing_tools.h"
#include "platform/graphics.h"
#include "platform/types.h"

class TRegion;

// A 32-bit picture buffer: rows bottom-up, Width * 4 bytes each, no padding;
// bytes blue, green, red, alpha with straight alpha. The canvas does not own it.
struct TSurface {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Bottom-up DIB rows of another depth: 32 (blue, green, red, alpha), 24 (blue,
// green, red), or 8 and 1 bits indexing Colors (1-bit rows MSB first). Stride
// is the bytes from one row to the next in memory (rows padded as their owner
// keeps them). The canvas draws on 24- and 32-bit rows; all four can be drawn
// from.
struct TDIBRows {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitCount = 32;
  int32_t Stride = 0;
  const RGBQUAD* Colors = nullptr;
  int32_t ColorCount = 0;
};

// How CopyRect and surface blits combine with what is there.
enum TCopyMode : uint8_t {
  cmSrcCopy,    // replace, alpha included
  cmSrcBlend,   // source-over by the source's alpha
  cmSrcInvert,  // xor
  cmSrcAnd,
  cmSrcPaint,  // or
  cmDstInvert,
  cmBlackness,
  cmWhiteness,
};

// Text layout flags for TextRect with a format (a subset of the system's
// text-drawing flags the program uses).
enum TTextFormatFlag : uint32_t {
  tfLeft = 0x0000,
  tfCenter = 0x0001,
  tfRight = 0x0002,
  tfTop = 0x0000,
  tfVerticalCenter = 0x0004,
  tfBottom = 0x0008,
  tfWordBreak = 0x0010,
  tfSingleLine = 0x0020,
  tfNoClip = 0x0100,
  tfCalcRect = 0x0400,  // measure only: nothing is drawn
  tfNoPrefix = 0x0800,  // "&" is a plain character (else it underlines the next one)
  tfEndEllipsis = 0x8000,
  // Right-to-left reading order: neutral characters at the ends of the text
  // ("..." after a caption) go to its left. The alignment stays as asked.
  tfRtlReading = 0x20000,
};
using TTextFormat = uint32_t;

class TCanvas {
 public:
  TCanvas();
  explicit TCanvas(const TSurface& surface);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Points the canvas at another buffer (or none: Bits == nullptr). Clip and
  // origin are reset; pen, brush and font are kept.
  void SetSurface(const TSurface& surface);
  // Points the canvas at 24- or 32-bit DIB rows (other depths: nothing to
  // draw on). Surface() then is empty unless the rows are 32-bit unpadded.
  void SetSurface(const TDIBRows& rows);
  const TSurface& Surface() const { return FSurface; }
  // Something to draw on (a surface or DIB rows), and its size.
  bool HasSurface() const;
  int32_t Width() const;
  int32_t Height() const;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TCopyMode CopyMode = cmSrcCopy;
  // Anti-aliased lines, shapes and text; off by default, as the system draws.
  bool AntiAliasing = false;

  // Logical origin: logical (0, 0) lands on surface pixel Origin. Windowless
  // controls are painted by their parent with the origin moved to them.
  TPoint GetOrigin() const { return FOrigin; }
  void SetOrigin(const TPoint& origin);
  void MoveOrigin(int32_t dx, int32_t dy) { SetOrigin({FOrigin.X + dx, FOrigin.Y + dy}); }

  // Clipping, in logical coordinates. ClipRect is the bounding box of the
  // current clip (the whole surface when unclipped).
  TRect GetClipRect() const;
  void SetClipRect(const TRect& rect);
  void IntersectClipRect(const TRect& rect);
  void ExcludeClipRect(const TRect& rect);
  void SetClipRegion(const TRegion& region);
  void ResetClip();
  bool IsClipped() const { return FClipped; }

  // Lines and shapes (the system's conventions: right and bottom edges of a
  // shape's rectangle are excluded; LineTo does not paint its end point).
  TPoint PenPos;
  void MoveTo(int32_t x, int32_t y) { PenPos = {x, y}; }
  void LineTo(int32_t x, int32_t y);
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth, int32_t cornerHeight);
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
  // Arc, Pie and Chord run counter-clockwise from the ray through (x3, y3) to
  // the ray through (x4, y4), as the system does.
  void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
  void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
  void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
  void Polygon(const TPoint* points, int32_t count);
  void Polygon(const std::vector<TPoint>& points) {
    Polygon(points.data(), static_cast<int32_t>(points.size()));
  }
  void Polyline(const TPoint* points, int32_t count);
  void Polyline(const std::vector<TPoint>& points) {
    Polyline(points.data(), static_cast<int32_t>(points.size()));
  }
  // Cubic Bezier pieces: 1 + 3n points.
  void PolyBezier(const TPoint* points, int32_t count);
  // Several closed polygons filled as one (alternate fill rule).
  void PolyPolygon(const TPoint* points, const int32_t* counts, int32_t polygonCount);

  // Fills with the brush (no outline); FrameRect draws a 1-pixel border in
  // the brush colour; DrawFocusRect xors a dotted frame.
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void DrawFocusRect(const TRect& rect);
  void FillRegion(const TRegion& region);

  // Text at (x, y) = top-left of the text cell, in the font's colour; the
  // cell is filled with the brush first unless the brush is clear.
  void TextOut(int32_t x, int32_t y, const std::string& text);
  // The same, clipped to Rect (the brush fills all of Rect).
  void TextRect(const TRect& rect, int32_t x, int32_t y, const std::string& text);
  // Laid out inside Rect by Format; returns the height of the text drawn. The
  // brush (unless clear) fills the text's bounds first.
  int32_t TextRect(const TRect& rect, const std::string& text, TTextFormat format);
  TSize TextExtent(const std::string& text);
  int32_t TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int32_t TextHeight(const std::string& text) { return TextExtent(text).cy; }

  // Graphics: Draw at the graphic's own size, StretchDraw scaled into Rect.
  void Draw(int32_t x, int32_t y, TGraphic* graphic);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  // Copies SourceRect of Source into DestRect of this canvas (scaled when the
  // sizes differ), combined by CopyMode.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  // Blits a part of a 32-bit surface (no canvas of its own needed): at its
  // size when Dest is as big as Source, else scaled (smoothly if Smooth).
  void DrawSurface(const TRect& dest, const TSurface& source, const TRect& sourceRect, bool smooth = false);
  // The same from DIB rows of any supported depth (24-bit and indexed rows
  // are opaque).
  void DrawRows(const TRect& dest, const TDIBRows& source, const TRect& sourceRect, bool smooth = false);

  // One pixel, as a class-library colour (alpha ignored on reading; written
  // opaque). Outside the surface reads -1 and writes nothing.
  TColor GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, TColor color);

  // Fired before and after drawing calls reach the surface (the class
  // library's hooks; bitmaps use OnChange).
  TNotifyEvent OnChange;

  // Ends drawing on the current surface now (the painter is otherwise kept
  // until the surface changes or the canvas goes).
  void Flush();

  // The painter-side state (opaque outside the layer).
  struct TState;

 private:
  friend struct TCanvasAccess;

  TSurface FSurface;
  TPoint FOrigin;
  bool FClipped = false;
  std::unique_ptr<TState> FState;
  void Changed();
};
