#pragma once
// The settings tree: named string values in blocks, with typed getters and
// setters, read from (and written to) its text form:
//
//   Name = Value          a key (one character after the delimiter is skipped)
//   Name: Value           a key that opens a block for the lines that follow
//   END                   closes the current block (so does an empty line)
//
// An empty line at the top level ends the file. Names compare
// case-insensitively over the ASCII letters and keep their first spelling.
// WriteString escapes control characters and "#" as "#" and two hex digits.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/object.h"
#include "platform/types.h"

class TDataList;

struct TDataListItem {
  std::string Name;
  std::string Value;                 // as stored, escapes not decoded
  std::unique_ptr<TDataList> Child;  // the key's block; nullptr without one
};
using TDataListItems = std::vector<TDataListItem>;

// One block of the tree: its items in insertion order, found through a hash
// of their names.
class TDataList : public TObject {
 public:
  // A new empty block for Parent's item IndexInParent (nil and -1 for the
  // root); the item's Child holds it, see ChildBlock.
  TDataList(TDataList* parent, int32_t indexInParent);
  // Frees the child blocks.
  ~TDataList() override;

  // The block of item Index, made empty when the item has none.
  TDataList* ChildBlock(int32_t index);

  // Item index of Name, or -1.
  int32_t IndexOf(const std::string& name) const;
  // Replaces the value of Name or appends a new item; returns its index.
  int32_t SetValue(const std::string& name, const std::string& value);
  // Reads lines into this block until its END, an empty line or the end of the input.
  void LoadFromText(std::istream& input);
  // Writes the block's lines, nested blocks indented and closed by END.
  void SaveToText(std::ostream& output, int32_t indent) const;

  TDataList* Parent;      // not owned; nil at the root
  int32_t IndexInParent;  // the item of Parent whose block this is
  TDataListItems Items;
  std::vector<int32_t> Slots;  // item index per slot, -1 = empty
  int32_t Capacity = 0;
  int32_t Count = 0;
  int32_t Mask = 0;
  uint8_t Bits = 0;

 private:
  int32_t FindSlot(const std::string& name) const;
  void Rehash();
};

// The class library's input/output error: a settings file that cannot be
// opened or read.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

class TData : public TObject {
 public:
  TData();
  ~TData() override;

  // Reads the file into the tree, merging with what it holds. Raises
  // EInOutError when the file cannot be opened or read.
  void LoadFromFile(const std::string& fileName);
  // Writes the whole tree in the text form that LoadFromFile reads. Raises
  // EInOutError when the file cannot be written.
  void SaveToFile(const std::string& fileName) const;
  void LoadFromText(std::istream& input);
  void SaveToText(std::ostream& output) const;

  bool KeyExists(const std::string& name) const;
  // Makes the block of key Name current, creating key and block when missing.
  void EnterKey(const std::string& name);
  // Makes the parent block current; nothing at the root.
  void LeaveKey() noexcept;

  void ReadRawString(const std::string& name, std::string& value) const;
  void ReadString(const std::string& name, std::string& value, const std::string& def) const;
  void ReadBool(const std::string& name, bool& value, bool def) const;
  void ReadByte(const std::string& name, uint8_t& value, uint8_t def) const;
  void ReadInteger(const std::string& name, int32_t& value, int32_t def) const;
  // Name + ".X" and ".Y".
  void ReadPoint(const std::string& name, TPoint& value, const TPoint& def) const;
  // Name + ".Left", ".Top", ".Width" and ".Height".
  void ReadRect(const std::string& name, TRect& value, const TRect& def) const;

  void WriteRawString(const std::string& name, const std::string& value);
  void WriteString(const std::string& name, const std::string& value);
  void WriteBool(const std::string& name, bool value);
  void WriteInteger(const std::string& name, int32_t value);
  void WritePoint(const std::string& name, const TPoint& value);
  void WriteRect(const std::string& name, const TRect& value);

  TDataList* GetRoot() const { return Root.get(); }
  TDataList* GetCurrent() const { return Current; }

 private:
  // The stored text of Name in the current block, or nullptr.
  const std::string* Find(const std::string& name) const;

  std::unique_ptr<TDataList> Root;
  TDataList* Current;  // a block of Root's tree
};

// Keeps a key's block current for a scope: enters it on construction and
// goes back to the parent block on destruction, so a reader that throws
// between the two cannot leave later reads and writes in the wrong block.
class TDataKeyScope {
 public:
  TDataKeyScope(TData& data, const std::string& name) : Data(data) { Data.EnterKey(name); }
  ~TDataKeyScope() { Data.LeaveKey(); }
  TDataKeyScope(const TDataKeyScope&) = delete;
  TDataKeyScope& operator=(const TDataKeyScope&) = delete;

 private:
  TData& Data;
};

// The stored form of Text: characters below 32 and "#" as "#" + two hex digits.
std::string EscapeDataText(const std::string& text);
// Decodes Stored into Value; leaves Value as it was when Stored holds escapes
// but decodes to nothing.
void UnescapeDataText(const std::string& stored, std::string& value);
