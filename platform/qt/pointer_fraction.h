#pragma once
// Qt's widgets get the pointer's place rounded to a whole pixel of their
// window, while the window itself had it exactly. Under a scaled screen a
// device pixel is a part of a pixel, and the rounding takes the right or
// lower half of a pixel for its neighbour: a click there painted the next
// pixel. The windows' pointer events are watched for their exact places,
// and a widget's event gets its fraction back.
#include <QPointF>

class QObject;
class QSinglePointEvent;
class QWidget;

// Watches the pointer events of App's windows (once per application).
void WatchPointerFractions(QObject* app);

// Where E, delivered to W, has the pointer in W: its position with the
// fraction its window saw, when that window's last pointer event was this
// one; else the position as it came.
QPointF ExactPointerPosition(const QWidget* w, const QSinglePointEvent* e);
