/*
 * Turns the print dialog's ranges, order and copies into a flat list of page indices: pages are
 * selected, then reversed, then repeated.
 */
#include <algorithm>

#include "platform/printing.h"

std::vector<int32_t> PrintedPageOrder(int32_t pageCount, const TPrintChoice& choice,
                                      bool printerMakesCopies) {
  std::vector<int32_t> pages;
  if (choice.PageRanges.empty()) {
    for (int32_t i = 0; i < pageCount; ++i) pages.push_back(i);
  } else {
    // Pages form the outer loop, so overlapping ranges give a page once, and range numbers past
    // the last page select nothing.
    for (int32_t i = 0; i < pageCount; ++i)
      for (const auto& [first, last] : choice.PageRanges)
        if (i + 1 >= first && i + 1 <= last) {
          pages.push_back(i);
          break;
        }
  }
  if (choice.Reverse) std::reverse(pages.begin(), pages.end());
  const int32_t copies = printerMakesCopies ? 1 : std::clamp(choice.Copies, 1, 999);
  if (copies == 1) return pages;
  std::vector<int32_t> out;
  out.reserve(pages.size() * size_t(copies));
  // Two copies of pages 0 and 1 go out as 0, 1, 0, 1 when collated, else as 0, 0, 1, 1.
  if (choice.Collate) {
    for (int32_t c = 0; c < copies; ++c) out.insert(out.end(), pages.begin(), pages.end());
  } else {
    for (int32_t page : pages) out.insert(out.end(), size_t(copies), page);
  }
  return out;
}
