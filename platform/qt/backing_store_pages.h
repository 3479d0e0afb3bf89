#pragma once
// The rows of a window's backing store that a paint is about to fill, mapped
// in one call before the copy: on X the store is a shared-memory segment the
// server made, whose pages are new to the program until its first paint, and
// a copy into it faulted them one by one (some 740 faults for a main window,
// about 11 microseconds each on a virtual machine).
#include <QRect>

class QWidget;

// Area is in Widget's coordinates. Nothing is asked for when the store is not
// an image in memory, or where its pages are mapped already.
void MapBackingStoreRows(QWidget* widget, const QRect& area);
