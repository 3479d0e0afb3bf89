#pragma once
// Moving and sizing a top-level window by the program itself, for window
// managers that offer no move-resize of their own to a window without
// their frame (none at all, or one without the extended hints): the press
// on an edge or caption band drags the window until the button comes up;
// Esc puts it back.
class QWidget;

class QPoint;

// Starts the drag for the hit code (HTCAPTION moves, HTLEFT..HTBOTTOMRIGHT
// and HTGROWBOX size) from the pressed point Cursor (screen pixels); false
// for any other code or while one runs.
bool StartOwnSizeMove(QWidget* window, int hit, const QPoint& cursor);

// True while a drag started by StartOwnSizeMove runs.
bool IsOwnSizeMoveRunning();
