/*
 * Keeps the paper styles in one list whose entry 0 stands for no style, so searches, inserts and
 * removals start at 1. The list is filled from the built-in styles or the settings, and both ways
 * tell the form to refill its box. Storing or removing a single style leaves that to the caller.
 * Values read from settings are brought into range before they enter the list.
 */
#include "shell/paper_styles.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/settings_data.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_paper.h"
#include "shell/paper_properties_form.h"

std::vector<TPaperStyle> PaperStyleList;

namespace {

constexpr int32_t MaxPaperSize = 16384;
constexpr int32_t MaxLayout = 4;

std::string ItemKey(size_t index) { return "Items[" + std::to_string(index) + "]"; }

// Only a to z change, so "icon" and "Icon" are the same name; all other bytes, those of accented
// letters included, compare as they are.
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Negative, 0 or positive, ASCII letters folded.
int32_t CompareNames(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared unsigned, so bytes above 127 sort after ASCII on every platform. When one name
    // begins the other, the shorter comes first.
    const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The blocks of the current section that may hold a style: nothing beyond
// their number is read, whatever "Count" claims.
size_t CountItemBlocks(const TData* data) {
  // A name must have something after "Items[", hence more than 6 characters. Gaps in the numbering
  // are not noticed here; ReadStyle fills them with defaults.
  size_t blocks = 0;
  for (const TDataListItem& item : data->GetCurrent()->Items)
    if (item.Child && item.Name.size() > 6 && SameKeyText(std::string_view(item.Name).substr(0, 6), "Items["))
      ++blocks;
  return blocks;
}

TPaperStyle ReadStyle(TData* data, size_t index) {
  TPaperStyle style;
  const std::string key = ItemKey(index);
  // Read as a full integer and clamped before it is narrowed: 257 becomes 4, where a plain cast to
  // a byte would give 1.
  int32_t layout = 0;
  // A missing block reads as its defaults.
  if (data->KeyExists(key)) {
    TDataKeyScope styleKey(*data, key);
    data->ReadString("Name", style.Name, "");
    data->ReadInteger("Width", style.Width, 0);
    data->ReadInteger("Height", style.Height, 0);
    data->ReadInteger("PaperColor", style.PaperColor, 0);
    data->ReadInteger("Layout", layout, 0);
    data->ReadString("LayoutFileName", style.LayoutFileName, "");
  }
  // A missing or zero size becomes 1, so a style that is read has a usable size.
  style.Width = ClampInt(style.Width, 1, MaxPaperSize);
  style.Height = ClampInt(style.Height, 1, MaxPaperSize);
  style.PaperColor &= 0xFFFFFF;
  style.Layout = style.LayoutFileName.empty() ? 0 : uint8_t(ClampInt(layout, 0, MaxLayout));
  return style;
}

void StylesChanged() {
  // Before the form is made there is nothing to refresh; it reads the list when it is created.
  if (PaperPropertiesForm) PaperPropertiesForm->StylesReloaded();
}

}  // namespace

void ResetPaperStyles() {
  struct TBuiltIn {
    const std::string* Name;
    int32_t Width, Height;
  };
  const TBuiltIn builtIns[] = {
      {&txtPaperStyleA4Landscape, 842, 595}, {&txtPaperStyleA4Portrait, 595, 842},
      {&txtPaperStyleA5Landscape, 595, 420}, {&txtPaperStyleA5Portrait, 420, 595},
      {&txtPaperStyleA6Landscape, 420, 298}, {&txtPaperStyleA6Portrait, 298, 420},
      {&txtPaperStyleIcon, 32, 32},          {&txtPaperStyleLargeIcon, 64, 64},
      {&txtPaperStyleSmallIcon, 16, 16},     {&txtPaperStyleHugeIcon, 128, 128},
      {&txtPaperStyleWebBanner, 796, 499},   {&txtPaperStyleScreen, 1024, 768},
  };
  PaperStyleList.clear();
  PaperStyleList.push_back({txtPaperStyleNone, 0, 0, 0xFFFFFF, 0, {}});
  for (const TBuiltIn& b : builtIns)
    if (!b.Name->empty()) PaperStyleList.push_back({*b.Name, b.Width, b.Height, 0xFFFFFF, 0, {}});
  StylesChanged();
}

void LoadPaperStyles(TData* data) {
  int32_t count = 0;
  data->ReadInteger("Count", count, 0);
  const size_t blocks = CountItemBlocks(data);
  // A "Count" of 1000000 with 3 blocks reads 3 styles, and one of 0 or below restores the built-in
  // ones.
  const size_t bounded = count > 0 ? std::min(size_t(count), blocks) : 0;
  if (bounded == 0) {
    ResetPaperStyles();
    return;
  }
  // Built apart and moved in at the end, so an error while reading leaves the present list whole.
  std::vector<TPaperStyle> list;
  list.reserve(bounded);
  for (size_t i = 0; i < bounded; ++i) list.push_back(ReadStyle(data, i));
  // Entry 0 stands for no style whatever the file says of its size.
  list[0].Width = list[0].Height = 0;
  list[0].Layout = 0;
  list[0].LayoutFileName.clear();
  if (list[0].Name.empty()) list[0].Name = txtPaperStyleNone;
  PaperStyleList = std::move(list);
  StylesChanged();
}

void SavePaperStyles(TData* data) {
  data->WriteInteger("Count", int32_t(PaperStyleList.size()));
  // Entry 0 is written too, so that the numbers in the file are the list's own when it is loaded.
  for (size_t i = 0; i < PaperStyleList.size(); ++i) {
    const TPaperStyle& style = PaperStyleList[i];
    // Closes at the end of each pass; otherwise the next style would be written inside this one.
    TDataKeyScope styleKey(*data, ItemKey(i));
    data->WriteString("Name", style.Name);
    data->WriteInteger("Width", style.Width);
    data->WriteInteger("Height", style.Height);
    data->WriteInteger("PaperColor", style.PaperColor);
    data->WriteInteger("Layout", style.Layout);
    data->WriteString("LayoutFileName", style.LayoutFileName);
  }
}

int32_t FindMatchingPaperStyle(int32_t width, int32_t height, int32_t paperColor, uint8_t layout,
                               const std::string& layoutFileName) {
  // Runs from the last entry down to 1: a list of 3 tests 2, then 1. If several styles have the
  // same values, the last one wins. Names play no part.
  for (size_t i = PaperStyleList.size(); i-- > 1;) {
    const TPaperStyle& s = PaperStyleList[i];
    if (s.Width == width && s.Height == height && s.PaperColor == paperColor && s.Layout == layout &&
        SameKeyText(s.LayoutFileName, layoutFileName))
      return int32_t(i);
  }
  return 0;
}

int32_t IndexOfPaperStyleName(const std::string& name) {
  for (size_t i = 1; i < PaperStyleList.size(); ++i)
    if (CompareNames(PaperStyleList[i].Name, name) == 0) return int32_t(i);
  return -1;
}

int32_t StorePaperStyle(const TPaperStyle& style) {
  if (PaperStyleList.empty()) ResetPaperStyles();
  const int32_t same =
      FindMatchingPaperStyle(style.Width, style.Height, style.PaperColor, style.Layout, style.LayoutFileName);
  // An older style with the same values goes first, even under another name, because the form
  // finds styles by value and could show only one of the two. The name is looked up afterwards,
  // since the removal shifts positions.
  if (same > 0) PaperStyleList.erase(PaperStyleList.begin() + same);
  const int32_t named = IndexOfPaperStyleName(style.Name);
  if (named > 0) {
    PaperStyleList[size_t(named)] = style;
    return named;
  }
  // Goes in before the first name that sorts after it: B into A, C lands between them. The rest is
  // not sorted, so the built-in order stays.
  size_t at = 1;
  while (at < PaperStyleList.size() && CompareNames(PaperStyleList[at].Name, style.Name) <= 0) ++at;
  PaperStyleList.insert(PaperStyleList.begin() + std::ptrdiff_t(at), style);
  return int32_t(at);
}

void RemovePaperStyle(int32_t index) {
  // Entry 0 and numbers outside the list are ignored.
  if (index < 1 || size_t(index) >= PaperStyleList.size()) return;
  PaperStyleList.erase(PaperStyleList.begin() + index);
}

void InitializePaperStyles() { ResetPaperStyles(); }

// Leaves even entry 0 out and does not tell the form; StorePaperStyle restores the built-in styles
// if it meets a list this empty.
void FinalizePaperStyles() { PaperStyleList.clear(); }
