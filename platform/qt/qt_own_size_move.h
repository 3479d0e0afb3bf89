#pragma once
// Moving and sizing a top-level window by the program itself, for window
// managers that offer no move-resize of their own to a window without
// their frame (none at all, or one without the extended hints): the press
// on an edge or caption band drags the window until the button comes up;
// Esc puts it back.
#include <QtCore/qnamespace.h>

class QWidget;
class QPoint;

// The edges a hit code drags: none for HTCAPTION (a move), one or two for
// HTLEFT..HTBOTTOMRIGHT and HTGROWBOX; false for any other code.
bool HitEdges(int hit, Qt::Edges& edges);

// Starts the drag for the hit code (HTCAPTION moves, HTLEFT..HTBOTTOMRIGHT
// and HTGROWBOX size) from the pressed point Cursor (screen pixels); false
// for any other code or while one runs.
bool StartOwnSizeMove(QWidget* window, int hit, const QPoint& cursor);

// True while a drag started by StartOwnSizeMove runs.
bool IsOwnSizeMoveRunning();
