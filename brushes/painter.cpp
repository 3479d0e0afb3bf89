/*
 * Holds the session's canvas and picture pointers and brackets a stroke with IsStroking, calling
 * virtual hooks that do nothing here, so a medium overrides only what it needs.
 */
#include "brushes/painter.h"

#include "brushes/editor.h"
#include "foundation/changes.h"

TPainter::TPainter(const std::string& caption) : Caption(caption) {
  Editor->Changes->AddChangeHandler(MakeMethod(this, &TPainter::EditorChanged));
}

TPainter::~TPainter() {
  if (Editor) Editor->Changes->RemoveChangeHandler(MakeMethod(this, &TPainter::EditorChanged));
}

void TPainter::EditorChanged(TObject*, int32_t) {}
void TPainter::Selected() {}
void TPainter::Deselected() {}

void TPainter::BeginSession(TPixels* canvas, TPixels* picture) {
  Canvas = canvas;
  Picture = picture;
}

void TPainter::EndSession() {
  // Runs while Canvas and Picture are still set, so an override can still reach them.
  ResetLastDab();
  Canvas = nullptr;
  Picture = nullptr;
}

void TPainter::DoBeginStroke() {}
void TPainter::DoEndStroke() {}

void TPainter::PaintDab(int32_t, int32_t, int32_t, const TPixels*, const TPoint&, bool, bool, TRect& rect) {
  rect = TRect{};
}

void TPainter::PaintArea(int32_t, const TRect&, const TPixels*, bool, bool, TRect& outRect) {
  outRect = TRect{};
}

void TPainter::ResetLastDab() {}

void TPainter::BeginStroke() {
  // A second call during a stroke returns here, so StrokeRect keeps the area gathered so far.
  if (!Editor->IsSession || IsStroking) return;
  IsStroking = true;
  StrokeRect = TRect{};
  DoBeginStroke();
}

void TPainter::EndStroke() {
  if (!IsStroking) return;
  // Cleared before the hook, so an EndStroke called from within DoEndStroke returns at once.
  IsStroking = false;
  DoEndStroke();
}
