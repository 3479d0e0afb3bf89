/*
 * Keeps settings as a tree of named text values and reads and writes it as lines: "name = value"
 * for an item, "name: value" for an item with a nested block, END to close the block. A TDataList
 * holds its items in order of arrival and finds them through a hash table of item indexes. TData
 * owns the root block and a Current block that EnterKey and LeaveKey move; its Read and Write
 * methods work on Current, while loading and saving start from Root. Typed values are turned into
 * text on writing and parsed on reading.
 */
#include "foundation/settings_data.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/hash.h"
#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The class library's Trim: control characters and blanks off both ends.
std::string TrimText(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && static_cast<uint8_t>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<uint8_t>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

// Reads one line ended by LF, CR LF or CR; false at the end of the input.
// Straight from the stream's buffer: a get per character took a sentry each,
// a millisecond of every start-up's configuration. The end of the input sets
// the stream's end and failure flags, as get does.
bool ReadLine(std::istream& input, std::string& line) {
  line.clear();
  constexpr int eof = std::char_traits<char>::eof();
  std::streambuf* buffer = input.good() ? input.rdbuf() : nullptr;
  if (!buffer) {
    input.setstate(std::ios::failbit);
    return false;
  }
  int c = buffer->sbumpc();
  // Nothing left means no line at all; an empty line here would read as the end of a block.
  if (c == eof) {
    input.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  while (c != eof && c != '\n' && c != '\r') {
    line += static_cast<char>(c);
    c = buffer->sbumpc();
  }
  // A last line without a line end is still returned; the flag makes the next call answer false.
  if (c == eof) {
    input.setstate(std::ios::eofbit);
  } else if (c == '\r') {
    const int next = buffer->sgetc();
    if (next == '\n')
      buffer->sbumpc();
    else if (next == eof)
      input.setstate(std::ios::eofbit);
  }
  return true;
}

}  // namespace

// ---- TDataList ----

TDataList::TDataList(TDataList* parent, int32_t indexInParent)
    : Parent(parent), IndexInParent(indexInParent) {
  Bits = 2;
  Mask = 3;
  Slots.assign(4, -1);
  // At most 3 of the 4 slots are filled, later 6 of 8. FindSlot needs a free slot left, or a
  // search for an unknown name would never end.
  Capacity = MulDiv64(4, 4, 5);
}

TDataList::~TDataList() {
  // Blocks nest as deep as a file says, so the descendants are taken out of
  // their items onto a work list and each goes without children of its own,
  // rather than freeing them by recursion.
  std::vector<std::unique_ptr<TDataList>> pending;
  auto takeChildren = [&pending](TDataList& block) {
    for (TDataListItem& item : block.Items)
      if (item.Child) pending.push_back(std::move(item.Child));
  };
  takeChildren(*this);
  while (!pending.empty()) {
    std::unique_ptr<TDataList> block = std::move(pending.back());
    pending.pop_back();
    // Must come before block goes out of scope, so that its destructor finds no children.
    takeChildren(*block);
  }
}

TDataList* TDataList::ChildBlock(int32_t index) {
  std::unique_ptr<TDataList>& child = Items[index].Child;
  // The child is held by pointer, so its address, which TData may keep as Current, stays good when
  // Items grows.
  if (!child) child = std::make_unique<TDataList>(this, index);
  return child.get();
}

int32_t TDataList::FindSlot(const std::string& name) const {
  uint32_t h = FoldedKeyHash(name, Bits);
  uint32_t mask = static_cast<uint32_t>(Mask);
  // Both halves of the hash are folded into the first slot, so FoldedKeyHash has to stay below
  // 2^(2*Bits) for the index to fit.
  uint32_t slot = (h >> Bits) ^ (h & mask);
  // An odd step visits every slot of a power-of-two table: with 8 slots and step 5, a search from
  // 1 goes 1, 6, 3, 0, 5, 2, 7, 4. It ends at the name's slot or at the free one where the name
  // would go.
  uint32_t step = 2u * h + 1u;
  while (Slots[slot] >= 0 && !SameKeyText(Items[Slots[slot]].Name, name)) slot = (slot + step) & mask;
  return static_cast<int32_t>(slot);
}

int32_t TDataList::IndexOf(const std::string& name) const { return Slots[FindSlot(name)]; }

void TDataList::Rehash() {
  Slots.assign(Mask + 1, -1);
  for (int32_t i = 0; i < Count; ++i) Slots[FindSlot(Items[i].Name)] = i;
}

int32_t TDataList::SetValue(const std::string& name, const std::string& value) {
  int32_t slot = FindSlot(name);
  if (Slots[slot] >= 0) {
    Items[Slots[slot]].Value = value;
    return Slots[slot];
  }
  if (Count == Capacity) {
    ++Bits;
    int32_t slots = 1 << Bits;
    Mask = slots - 1;
    Capacity = MulDiv64(slots, 4, 5);
    Rehash();
    // The slot found above belongs to the old table size.
    slot = FindSlot(name);
  }
  Items.push_back(TDataListItem{name, value, nullptr});
  Slots[slot] = Count;
  return Count++;
}

// Adds to the items already there: a repeated name overwrites the value, and a repeated block is
// merged into the existing one.
void TDataList::LoadFromText(std::istream& input) {
  // Current is the block the next line goes to; blocks are entered and left
  // without recursion, so a deep nesting cannot exhaust the stack.
  TDataList* current = this;
  std::string line;
  while (ReadLine(input, line)) {
    // An entirely empty line closes a block just as END does; one with only blanks is skipped.
    bool endsBlock = line.empty();
    size_t start = 0;
    size_t delimiter = std::string::npos;
    if (!endsBlock) {
      while (start < line.size() && IsBlankOrTab(line[start])) ++start;
      // The first delimiter counts, so a value may hold ":" or "=" but a name may not.
      delimiter = line.find_first_of(":=", start);
      if (delimiter == std::string::npos) {
        std::string word = TrimText(line);
        endsBlock = word.size() == 3 && CaseFoldTable[static_cast<uint8_t>(word[0])] == 'E' &&
                    CaseFoldTable[static_cast<uint8_t>(word[1])] == 'N' &&
                    CaseFoldTable[static_cast<uint8_t>(word[2])] == 'D';
        if (!endsBlock) continue;  // a line without a delimiter is ignored
      }
    }
    if (endsBlock) {
      if (current == this) return;  // at the top level: the end of the reading
      current = current->Parent;
      continue;
    }
    // For "  Left = 12" start is 2, the delimiter 7 and end becomes 6: the name is "Left", and the
    // value starts at 9 with "12".
    size_t end = delimiter;
    while (end > start && IsBlankOrTab(line[end - 1])) --end;
    std::string name = line.substr(start, end - start);
    // Exactly one character after the delimiter is skipped.
    std::string value = delimiter + 2 <= line.size() ? line.substr(delimiter + 2) : std::string();
    int32_t index = current->SetValue(name, value);
    if (line[delimiter] == ':') current = current->ChildBlock(index);
  }
}

namespace {

// Margins show the nesting to a reader of the file, and reading skips them:
// past this depth they stay as they are, so that the text of blocks nested
// as deep as a file may say grows with their number, not its square.
constexpr size_t MaxMarginLevels = 64;

std::string Margin(size_t levels) { return std::string(2 * std::min(levels, MaxMarginLevels), ' '); }

}  // namespace

void TDataList::SaveToText(std::ostream& output, int32_t indent) const {
  struct TLevel {
    const TDataList* Block;
    int32_t Next;
  };
  std::vector<TLevel> levels{{this, 0}};
  while (!levels.empty()) {
    TLevel& level = levels.back();
    const size_t depth = size_t(std::max(indent, 0)) + levels.size() - 1;
    const std::string margin = Margin(depth);
    if (level.Next >= level.Block->Count) {
      levels.pop_back();
      // END goes at the margin of the line that opened the block, one level out. The outermost
      // block gets none.
      if (!levels.empty()) output << Margin(depth - 1) << "END\n";
      continue;
    }
    // Next moves on before push_back, which can make the reference level invalid; later the walk
    // resumes after this item.
    const TDataListItem& item = level.Block->Items[level.Next++];
    if (item.Child) {
      output << margin << item.Name << ": " << item.Value << '\n';
      levels.push_back({item.Child.get(), 0});
    } else {
      output << margin << item.Name << " = " << item.Value << '\n';
    }
  }
}

// ---- escapes ----

std::string EscapeDataText(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    uint8_t code = static_cast<uint8_t>(c);
    // A line break in a value would end its line in the file, and "#" itself must be told from an
    // escape: "a#b" becomes "a#23b", a tab "#09".
    if (code < 32 || c == '#') {
      result += '#';
      result += HexDigitChars[code >> 4];
      result += HexDigitChars[code & 15];
    } else {
      result += c;
    }
  }
  return result;
}

void UnescapeDataText(const std::string& stored, std::string& value) {
  int64_t escapes = 0;
  for (char c : stored)
    if (c == '#') ++escapes;
  // Each escape shrinks three characters to one: "a#23b" has 5 - 2 = 3, the length of "a#b".
  int64_t length = static_cast<int64_t>(stored.size()) - 2 * escapes;
  if (escapes == 0) {
    value = stored;
    return;
  }
  if (length <= 0) return;
  std::string result;
  result.reserve(length);
  size_t i = 0;
  // Every "#" still to come has its two digits inside the text while the
  // decoded length is not reached.
  while (static_cast<int64_t>(result.size()) < length && i < stored.size()) {
    if (stored[i] == '#' && i + 2 < stored.size()) {
      result += static_cast<char>(16 * HexDigitValues[static_cast<uint8_t>(stored[i + 1])] +
                                  HexDigitValues[static_cast<uint8_t>(stored[i + 2])]);
      i += 3;
    } else {
      result += stored[i++];
    }
  }
  value = result;
}

// ---- TData ----

TData::TData() : Root(std::make_unique<TDataList>(nullptr, -1)), Current(Root.get()) {}

TData::~TData() = default;

void TData::LoadFromFile(const std::string& fileName) {
  std::ifstream input(fileName, std::ios::binary);
  if (!input) throw EInOutError("Cannot open file \"" + fileName + "\".");
  Root->LoadFromText(input);
  if (input.bad()) throw EInOutError("Cannot read file \"" + fileName + "\".");
}

void TData::SaveToFile(const std::string& fileName) const {
  std::ofstream output(fileName, std::ios::binary | std::ios::trunc);
  if (!output) throw EInOutError("Cannot create file \"" + fileName + "\".");
  Root->SaveToText(output, 0);
  // Text may still wait in the buffer; flushing first lets the check below see a failed write.
  output.flush();
  if (!output) throw EInOutError("Cannot write file \"" + fileName + "\".");
}

void TData::LoadFromText(std::istream& input) { Root->LoadFromText(input); }

void TData::SaveToText(std::ostream& output) const { Root->SaveToText(output, 0); }

const std::string* TData::Find(const std::string& name) const {
  int32_t index = Current->IndexOf(name);
  return index >= 0 ? &Current->Items[index].Value : nullptr;
}

bool TData::KeyExists(const std::string& name) const { return Current->IndexOf(name) >= 0; }

void TData::EnterKey(const std::string& name) {
  int32_t index = Current->IndexOf(name);
  // A missing name is created, so entering a block adds it even when the caller only reads.
  if (index < 0) index = Current->SetValue(name, "");
  Current = Current->ChildBlock(index);
}

// Each EnterKey needs its LeaveKey; at the root, which has no parent, the call changes nothing.
void TData::LeaveKey() noexcept {
  if (Current->Parent) Current = Current->Parent;
}

void TData::ReadRawString(const std::string& name, std::string& value) const {
  const std::string* stored = Find(name);
  value = stored ? *stored : std::string();
}

void TData::ReadString(const std::string& name, std::string& value, const std::string& def) const {
  const std::string* stored = Find(name);
  if (!stored)
    value = def;
  else
    UnescapeDataText(*stored, value);
}

void TData::ReadBool(const std::string& name, bool& value, bool def) const {
  const std::string* stored = Find(name);
  // Any word but TRUE or FALSE, whatever its letter case, leaves the default.
  value = def;
  if (!stored) return;
  std::string word;
  for (char c : *stored) word += static_cast<char>(CaseFoldTable[static_cast<uint8_t>(c)]);
  if (word == "TRUE")
    value = true;
  else if (word == "FALSE")
    value = false;
}

void TData::ReadByte(const std::string& name, uint8_t& value, uint8_t def) const {
  const std::string* stored = Find(name);
  value = stored ? static_cast<uint8_t>(ParseInteger(*stored, 0, 255, def)) : def;
}

void TData::ReadInteger(const std::string& name, int32_t& value, int32_t def) const {
  const std::string* stored = Find(name);
  value = stored ? ParseInteger(*stored, INT32_MIN, INT32_MAX, def) : def;
}

// The coordinates are separate items, name + ".X" and name + ".Y", and each falls back to its
// default on its own.
void TData::ReadPoint(const std::string& name, TPoint& value, const TPoint& def) const {
  ReadInteger(name + ".X", value.X, def.X);
  ReadInteger(name + ".Y", value.Y, def.Y);
}

void TData::ReadRect(const std::string& name, TRect& value, const TRect& def) const {
  int32_t left, top, width, height;
  ReadInteger(name + ".Left", left, def.Left);
  ReadInteger(name + ".Top", top, def.Top);
  // The size has the default, not the far edges. With default 10, 20, 110, 70 and only Left
  // stored, as 30, the result is 30, 20, 130, 70: the rectangle moves and keeps its width.
  ReadInteger(name + ".Width", width, def.Right - def.Left);
  ReadInteger(name + ".Height", height, def.Bottom - def.Top);
  value = TRect{left, top, static_cast<int32_t>(static_cast<int64_t>(left) + width),
                static_cast<int32_t>(static_cast<int64_t>(top) + height)};
}

// The caller must keep line breaks out of value: it is saved unescaped and would be read back as
// separate lines.
void TData::WriteRawString(const std::string& name, const std::string& value) {
  Current->SetValue(name, value);
}

void TData::WriteString(const std::string& name, const std::string& value) {
  Current->SetValue(name, EscapeDataText(value));
}

void TData::WriteBool(const std::string& name, bool value) {
  Current->SetValue(name, value ? "True" : "False");
}

void TData::WriteInteger(const std::string& name, int32_t value) {
  Current->SetValue(name, std::to_string(value));
}

void TData::WritePoint(const std::string& name, const TPoint& value) {
  WriteInteger(name + ".X", value.X);
  WriteInteger(name + ".Y", value.Y);
}

void TData::WriteRect(const std::string& name, const TRect& value) {
  WriteInteger(name + ".Left", value.Left);
  WriteInteger(name + ".Top", value.Top);
  // Taken in 64 bits and cut to 32, the way ReadRect adds: Left -2147483648 and Right 2147483647
  // store a width of -1, and reading wraps back to the same Right.
  WriteInteger(name + ".Width", static_cast<int32_t>(static_cast<int64_t>(value.Right) - value.Left));
  WriteInteger(name + ".Height", static_cast<int32_t>(static_cast<int64_t>(value.Bottom) - value.Top));
}
