#pragma once
// WidgetList: every live widget in construction order. Freeing the list frees
// the widgets still in it, last first.
#include <cstddef>
#include <cstdint>
#include <vector>

class TWidget;

class TWidgetList {
 public:
  TWidgetList() = default;
  ~TWidgetList();
  TWidgetList(const TWidgetList&) = delete;
  TWidgetList& operator=(const TWidgetList&) = delete;

  void Add(TWidget* widget) { FItems.push_back(widget); }
  // Ordered delete, searched from the end.
  void Remove(TWidget* widget);
  TWidget* Items(int32_t index) const { return FItems.at(static_cast<size_t>(index)); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  bool Destroying() const { return FDestroying; }

 private:
  std::vector<TWidget*> FItems;
  bool FDestroying = false;
};

// Made on first use; FinalizeWidgets frees it with the widgets left in it.
TWidgetList* WidgetList();
