/*
 * Paints a rectangle with the shape's own pen and brush and asks for a repaint when either
 * changes.
 */
#include "platform/shape.h"

#include "platform/canvas.h"

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 65);
  Pen.OnChange = TNotifyEvent(this, &TShape::StyleChanged);
  Brush.OnChange = TNotifyEvent(this, &TShape::StyleChanged);
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::Paint() {
  TCanvas* canvas = Canvas();
  // Copied at every paint, since the canvas is the parent's.
  canvas->Pen.Assign(&Pen);
  canvas->Brush.Assign(&Brush);
  canvas->Rectangle(0, 0, Width(), Height());
}
