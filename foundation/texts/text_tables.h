#pragma once
// The text tables: every user-visible text of the program is a global string
// of one of four tables (txt_consts.h, txt_commands.h, txt_factories.h,
// txt_menus.h), filled once at start-up in list order by decoding a
// scrambled copy that the compiler makes from the plain list. The decoding of
// each text depends on every text decoded before it in its list, so a list
// is always decoded whole and in order.
//
// A form with texts of its own keeps its own list and start values and uses
// ScrambleTexts / DecodeTextList the same way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

// The three 16-bit values of one list's decoding state.
struct TTextKey {
  uint16_t Key;
  uint16_t Sum;
  uint16_t Multiplier;
};

// Decodes the texts of one list in order, carrying the state from text to text.
class TTextDecoder {
 public:
  explicit TTextDecoder(TTextKey start) : Key(start.Key), Sum(start.Sum), Multiplier(start.Multiplier) {}

  // Plain gets the length of Scrambled; each byte is the scrambled byte xor
  // the low byte of Key, then the scrambled byte enters Sum and Key moves on.
  void DecodeText(std::string_view scrambled, std::string& plain);

 private:
  uint16_t Key;
  uint16_t Sum;
  uint16_t Multiplier;
};

// The scrambled form of a whole list: its bytes one text after another, and
// each text's length.
template <size_t Bytes, size_t Count>
struct TScrambledTexts {
  std::array<uint8_t, Bytes> Data{};
  std::array<uint32_t, Count> Lengths{};
};

template <size_t Count>
constexpr size_t TotalTextLength(const std::string_view (&texts)[Count]) {
  size_t total = 0;
  for (std::string_view text : texts) total += text.size();
  return total;
}

// The encoder matching TTextDecoder, run by the compiler over a plain list.
template <size_t Bytes, size_t Count>
constexpr TScrambledTexts<Bytes, Count> ScrambleTexts(TTextKey start,
                                                      const std::string_view (&texts)[Count]) {
  TScrambledTexts<Bytes, Count> result;
  uint16_t key = start.Key, sum = start.Sum;
  size_t at = 0;
  for (size_t i = 0; i < Count; ++i) {
    result.Lengths[i] = static_cast<uint32_t>(texts[i].size());
    for (char c : texts[i]) {
      uint8_t s = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ (key & 0xFF));
      result.Data[at++] = s;
      sum = static_cast<uint16_t>(sum + s);
      key = static_cast<uint16_t>(static_cast<uint32_t>(key) * start.Multiplier + sum);
    }
  }
  return result;
}

// Decodes a scrambled list into its variables, in list order.
template <size_t Bytes, size_t Count>
void DecodeTextList(TTextKey start, const TScrambledTexts<Bytes, Count>& texts,
                    std::string* const (&variables)[Count]) {
  TTextDecoder decoder(start);
  size_t at = 0;
  for (size_t i = 0; i < Count; ++i) {
    std::string_view scrambled(reinterpret_cast<const char*>(texts.Data.data()) + at, texts.Lengths[i]);
    decoder.DecodeText(scrambled, *variables[i]);
    at += texts.Lengths[i];
  }
}

// Defines the variables of a table list (a macro taking X(name, text)) and
// its Initialize and Finalize functions, decoding with the given start values.
#define PICTAVO_TEXT_TABLE(LIST, INITIALIZE, FINALIZE, KEY, SUM, MULTIPLIER)                     \
  LIST(PICTAVO_TEXT_TABLE_DEFINE)                                                                \
  namespace {                                                                                    \
  constexpr TTextKey TableStart{KEY, SUM, MULTIPLIER};                                           \
  constexpr std::string_view TablePlain[] = {LIST(PICTAVO_TEXT_TABLE_PLAIN)};                    \
  constexpr auto TableScrambled =                                                                \
      ScrambleTexts<TotalTextLength(TablePlain), std::size(TablePlain)>(TableStart, TablePlain); \
  std::string* const TableVariables[] = {LIST(PICTAVO_TEXT_TABLE_VARIABLE)};                     \
  }                                                                                              \
  void INITIALIZE() { DecodeTextList(TableStart, TableScrambled, TableVariables); }              \
  void FINALIZE() {                                                                              \
    for (std::string * variable : TableVariables) std::string().swap(*variable);                 \
  }
#define PICTAVO_TEXT_TABLE_DEFINE(name, text) std::string name;
#define PICTAVO_TEXT_TABLE_PLAIN(name, text) std::string_view(text),
#define PICTAVO_TEXT_TABLE_VARIABLE(name, text) &name,
#define PICTAVO_TEXT_TABLE_DECLARE(name, text) extern std::string name;

// Fills the four tables, in this order: general texts, commands, factories,
// menus. Part of the program's start-up, before any text is read.
void InitializeTextTables();
// Empties every text of the four tables.
void FinalizeTextTables();
