#pragma once
// Qt side of the graphics layer, for platform .cpp files only: putting
// bottom-up surfaces on screen and reaching the Qt objects behind our types.
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "platform/canvas.h"
#include "platform/region.h"

// Draws SourceRect (top-down coordinates of the surface) of a bottom-up
// surface with its top-left at Target, in one blit, replacing what is there
// (alpha is copied as it is; a widget's painter ignores it on opaque windows).
void BlitSurface(QPainter& painter, const TSurface& surface, const QRect& sourceRect, const QPoint& target);

// The whole surface drawn as BlitSurface draws it, for a surface that is
// not needed afterwards: its rows end up top-down.
void BlitSurfaceOnce(QPainter& painter, const TSurface& surface, const QPoint& target);

// A QImage over the surface's memory, rows as they are in memory (so the
// image's row 0 is the picture's BOTTOM row). No copy is made.
QImage WrapSurfaceBottomUp(const TSurface& surface);

// A QImage over DIB rows as they are in memory (row 0 = bottom row); null
// for depths other than 1, 8, 24 and 32 or bad sizes.
QImage WrapRowsBottomUp(const TDIBRows& rows);

// The painter's transform that turns top-down picture coordinates into the
// rows of a bottom-up image of Height rows.
QTransform BottomUpTransform(int32_t height);

const QRegion& QtRegion(const TRegion& region);

class TFont;
class TFontFace;
// The QFont for a class-library font (height convention resolved).
class QFont;
QFont QtFont(const TFont& font);
QFont QtFont(const std::string& name, int32_t height, bool bold, bool italic, bool underline, bool strikeOut);

// Internal entry points of TCanvas for other graphics of the layer.
struct TCanvasAccess {
  // Points the canvas at any bottom-up image the painter can draw on (a
  // 24-bit bitmap's BGR rows, say); Image must wrap memory that outlives it.
  static void AttachImage(TCanvas& canvas, const QImage& bottomUpImage);
  // Blits part of a bottom-up image (SourceRect in top-down coordinates) into
  // Dest (logical coordinates), scaled when sizes differ, by the canvas's
  // CopyMode.
  static void DrawBottomUpImage(TCanvas& canvas, const QRect& dest, const QImage& bottomUpImage,
                                const QRect& sourceRect, bool smooth);
  // The image the canvas draws on (null when none).
  static const QImage& Image(const TCanvas& canvas);
  // The canvas's painter for a caller that draws by itself (nullptr without a
  // picture), saved, with its clip set and the transform from the canvas's
  // logical coordinates (origin applied) to the image in Base. EndPainting
  // restores it.
  static QPainter* BeginPainting(TCanvas& canvas, QTransform& base);
  static void EndPainting(TCanvas& canvas);
};
