/*
 * Owns the listed widgets; the destructor takes each out before deleting it, so a Remove call
 * during that delete finds no entry.
 */
#include "widgets/widget_list.h"

#include <algorithm>

#include "widgets/widget.h"

TWidgetList::~TWidgetList() {
  FDestroying = true;
  while (!FItems.empty()) {
    TWidget* w = FItems.back();
    FItems.pop_back();
    delete w;
  }
}

void TWidgetList::Remove(TWidget* widget) {
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i] == widget) {
      FItems.erase(FItems.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
}
