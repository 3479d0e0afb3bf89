#pragma once
// The named paper styles: a pixel size, a paper colour and a layout picture
// under a name. Entry 0 stands for no style (size 0 x 0); entries 1 and up
// are the styles, kept in ascending name order when added from the paper
// properties dialog. The configuration replaces the list (LoadPaperStyles)
// and stores it back (SavePaperStyles).
#include <cstdint>
#include <string>
#include <vector>

class TData;

struct TPaperStyle {
  std::string Name;
  int32_t Width = 0;  // 1..16384; 0 only in entry 0
  int32_t Height = 0;
  int32_t PaperColor = 0xFFFFFF;  // 24 bits
  uint8_t Layout = 0;             // TPaperLayout; 0 whenever LayoutFileName is empty
  std::string LayoutFileName;     // relative to the program folder, or absolute
};

extern std::vector<TPaperStyle> PaperStyleList;

// The built-in list (entry 0 and the standard sizes whose names are not
// empty); an existing paper properties dialog refills its style box.
void ResetPaperStyles();
// Reads the list from the current block of Data (the "PaperStyles" section).
// A "Count" of 0 or none keeps the built-in list. The count is bounded by the
// blocks the section holds, so a count alone allocates nothing.
void LoadPaperStyles(TData* data);
// Writes the list into the current block of Data in the form LoadPaperStyles reads.
void SavePaperStyles(TData* data);

// The highest index from the last entry down to 1 with these values (file
// names compared ignoring case); 0 when none.
int32_t FindMatchingPaperStyle(int32_t width, int32_t height, int32_t paperColor, uint8_t layout,
                               const std::string& layoutFileName);
// The index (from 1) of the style called Name, ignoring case; -1 when none.
int32_t IndexOfPaperStyleName(const std::string& name);
// Stores Style: a style with the same values is removed first, then the
// style of that name is overwritten or Style is inserted in name order.
// Answers Style's index.
int32_t StorePaperStyle(const TPaperStyle& style);
// Removes the style at Index (from 1); later ones move up.
void RemovePaperStyle(int32_t index);

// The unit's start-up (the built-in list, after the text tables) and shut-down.
void InitializePaperStyles();
void FinalizePaperStyles();
