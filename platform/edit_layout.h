#pragma once
// The text of an edit laid out in its font: the lines and the x of every
// caret place, for painting, hit testing and moving the caret by lines.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/controls.h"

// One line of a text: start index and length, in characters (code points).
struct TEditLine {
  int32_t Start;
  int32_t Length;
};

// The lines of a text; one line unless MultiLine, where '\n' ends a line.
std::vector<TEditLine> SplitEditLines(const std::u32string& text, bool multiLine);
// The line that holds a caret place (the last one past the end).
int32_t EditLineOf(const std::vector<TEditLine>& lines, int32_t position);

class TEditLayout {
 public:
  TEditLayout(const std::string& text, bool multiLine, TFont* font);

  std::u32string Text;
  std::vector<TEditLine> Lines;
  int32_t LineHeight;

  std::u32string LineText(int32_t line) const;
  // The width of a line's first Column characters.
  int32_t Advance(int32_t line, int32_t column);
  int32_t LineWidth(int32_t line) { return Advance(line, Lines[static_cast<size_t>(line)].Length); }
  // The x where a line starts in an area of Width pixels.
  int32_t LineLeft(int32_t line, int32_t width, TAlignment alignment);
  // The caret place on a line nearest to X (relative to the line's start).
  int32_t ColumnAt(int32_t line, int32_t x);

 private:
  // Measures in the edit's font; it has nothing to draw on.
  TCanvas FMeasure;
};
