/*
 * Splits a text into lines and finds caret places by measuring the text before them. Positions
 * count code points, so the text is decoded once and pieces are encoded to UTF-8 again just to be
 * measured.
 */
#include "platform/edit_layout.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text_codec.h"

std::vector<TEditLine> SplitEditLines(const std::u32string& text, bool multiLine) {
  std::vector<TEditLine> lines;
  int32_t start = 0;
  // The extra step past the end closes the last line: an empty text gives one empty line, and
  // "ab\n" gives {0, 2} and {3, 0}.
  for (int32_t i = 0; i <= static_cast<int32_t>(text.size()); ++i)
    if (i == static_cast<int32_t>(text.size()) || (multiLine && text[static_cast<size_t>(i)] == U'\n')) {
      lines.push_back({start, i - start});
      start = i + 1;
    }
  return lines;
}

int32_t EditLineOf(const std::vector<TEditLine>& lines, int32_t position) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (position <= lines[i].Start + lines[i].Length) return static_cast<int32_t>(i);
  return static_cast<int32_t>(lines.size()) - 1;
}

TEditLayout::TEditLayout(const std::string& text, bool multiLine, TFont* font)
    : Text(Utf8ToUtf32(text)), Lines(SplitEditLines(Text, multiLine)) {
  FMeasure.Font.Assign(font);
  // At least 1, since hit testing divides by it.
  LineHeight = std::max(1, FMeasure.TextHeight(""));
}

std::u32string TEditLayout::LineText(int32_t line) const {
  const TEditLine& l = Lines[static_cast<size_t>(line)];
  return Text.substr(static_cast<size_t>(l.Start), static_cast<size_t>(l.Length));
}

int32_t TEditLayout::Advance(int32_t line, int32_t column) {
  return FMeasure.TextWidth(Utf32ToUtf8(LineText(line).substr(0, static_cast<size_t>(column))));
}

int32_t TEditLayout::LineLeft(int32_t line, int32_t width, TAlignment alignment) {
  int32_t w = LineWidth(line);
  // From here on the line is narrower than the area, so the offsets below cannot be negative.
  if (w >= width) return 0;
  switch (alignment) {
    case taCenter:
      return (width - w) / 2;
    case taRightJustify:
      return width - w - 1;
    default:
      return 0;
  }
}

int32_t TEditLayout::ColumnAt(int32_t line, int32_t x) {
  int32_t length = Lines[static_cast<size_t>(line)].Length;
  int32_t best = 0;
  int32_t bestDistance = INT32_MAX;
  for (int32_t c = 0; c <= length; ++c) {
    int32_t d = std::abs(Advance(line, c) - x);
    // The strict comparison keeps the leftmost of two equally near places.
    if (d < bestDistance) bestDistance = d, best = c;
  }
  return best;
}
