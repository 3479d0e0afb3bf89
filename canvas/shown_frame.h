#pragma once
// The frame the drawing area, the navigator and the caption show.
class TFrame;

// The current frame; while several frames are selected (so that none is
// current), the first of them, shown but not painted on. Nil without a
// selected frame or while the documents are updating.
TFrame* ShownFrame();
