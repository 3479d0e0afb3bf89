/*
 * Pins down how a settings tree is read from text, queried, changed and written back. The tests
 * fill a TData through Load or its writers, then look at it through Raw, which shows a stored
 * value without decoding escapes or converting types. Names are looked up in the current block
 * only, so a test steps with EnterKey and LeaveKey, or a TDataKeyScope, before it asks for a
 * nested key. The round trip tests save, load and save again, and compare the two texts.
 */
#include "foundation/settings_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

void Load(TData& data, const std::string& text) {
  std::istringstream input(text);
  data.LoadFromText(input);
}

// Starts from "?" so that an empty result proves the call has set it: a missing key must come back
// as "", not as the old content.
std::string Raw(TData& data, const std::string& name) {
  std::string value = "?";
  data.ReadRawString(name, value);
  return value;
}

TEST(SettingsDataTest, OneCharacterAfterTheDelimiterIsSkipped) {
  TData data;
  Load(data, "Key=Value\nOther = two words  \n  Color.R = 255\nA = b:c=d\n");
  // The skip does not look at the character: "Key=Value" loses its V, while "Other = two words"
  // loses only the blank.
  EXPECT_EQ(Raw(data, "Key"), "alue");
  EXPECT_EQ(Raw(data, "Other"), "two words  ");  // trailing blanks stay
  // The margin before a name is dropped and letter case is ignored in lookups.
  EXPECT_EQ(Raw(data, "color.r"), "255");
  EXPECT_EQ(Raw(data, "A"), "b:c=d");  // the first delimiter decides
  EXPECT_EQ(Raw(data, "Missing"), "");
}

TEST(SettingsDataTest, BlocksNestMergeAndClose) {
  TData data;
  Load(data,
       "Editor:\n"
       "  Size = 5\n"
       "  Inner: x\n"
       "    Deep = 1\n"
       "  end\n"
       "  After = 2\n"
       "  END  \n"
       "Editor: again\n"
       "  Extra = 3\n"
       "END\n"
       "Top = 4\n"
       "  some words without delimiter\n"
       "   \n"
       "END = set\n");
  // The second "Editor: again" reopens the same block: it replaces the block's value and adds
  // Extra, while Size and After stay.
  EXPECT_EQ(Raw(data, "Editor"), "again");
  EXPECT_EQ(Raw(data, "Top"), "4");
  EXPECT_EQ(Raw(data, "END"), "set");
  // The three are Editor, Top and END. A bare END closes a block, but "END = set" is an ordinary
  // key. The words without a delimiter add nothing, and the line of blanks neither adds a key nor
  // stops the reading, since END after it is still stored.
  ASSERT_EQ(data.GetRoot()->Count, 3);
  data.EnterKey("EDITOR");
  EXPECT_EQ(Raw(data, "Size"), "5");
  EXPECT_EQ(Raw(data, "After"), "2");
  EXPECT_EQ(Raw(data, "Extra"), "3");
  EXPECT_EQ(Raw(data, "Inner"), "x");
  data.EnterKey("Inner");
  EXPECT_EQ(Raw(data, "Deep"), "1");
  data.LeaveKey();
  data.LeaveKey();
  data.LeaveKey();  // no-op at the root
  EXPECT_EQ(data.GetCurrent(), data.GetRoot());
}

TEST(SettingsDataTest, KeyScopeLeavesItsBlockOnEveryPath) {
  TData data;
  Load(data, "Outer:\n  Kept = 1\nEND\n");
  {
    TDataKeyScope outer(data, "Outer");
    {
      TDataKeyScope made(data, "Made");  // a missing key is created
      data.WriteInteger("Inside", 2);
    }
    EXPECT_EQ(Raw(data, "Kept"), "1");
    // Unwinding destroys second before first, so the current block goes from Deeper to Made and
    // then to Outer. If either scope stayed entered, the write of After below would land in the
    // wrong block.
    EXPECT_THROW(
        {
          TDataKeyScope first(data, "Made");
          TDataKeyScope second(data, "Deeper");
          throw std::runtime_error("a reader refused a value");
        },
        std::runtime_error);
    // Back in Outer, not two blocks down.
    data.WriteInteger("After", 3);
  }
  EXPECT_EQ(data.GetCurrent(), data.GetRoot());
  TDataKeyScope outer(data, "Outer");
  EXPECT_EQ(Raw(data, "After"), "3");
  TDataKeyScope made(data, "Made");
  EXPECT_EQ(Raw(data, "Inside"), "2");
  // After was written to Outer, the parent of Made; the lookup does not climb to it.
  EXPECT_FALSE(data.KeyExists("After"));
}

TEST(SettingsDataTest, EmptyLineClosesOneBlockAndAtTheTopEndsTheFile) {
  TData data;
  Load(data, "A:\nB = 1\n\nC = 2\n\nD = 3\n");
  // The first empty line closes A, so C belongs to the root. The second one meets the root and
  // ends the reading before D.
  EXPECT_EQ(Raw(data, "C"), "2");
  EXPECT_FALSE(data.KeyExists("D"));
  data.EnterKey("A");
  EXPECT_EQ(Raw(data, "B"), "1");
  EXPECT_FALSE(data.KeyExists("C"));
}

TEST(SettingsDataTest, LineEndsOfEveryKind) {
  TData data;
  // Covers CR LF, a lone CR, a lone LF and a last line with no end. CR LF must count as one end:
  // counted as two, it would leave an empty line at the root and the reading would stop before B.
  Load(data, "A = 1\r\nB = 2\rC = 3\nD = 4");
  EXPECT_EQ(Raw(data, "A"), "1");
  EXPECT_EQ(Raw(data, "B"), "2");
  EXPECT_EQ(Raw(data, "C"), "3");
  EXPECT_EQ(Raw(data, "D"), "4");
}

TEST(SettingsDataTest, StringEscapes) {
  TData data;
  data.WriteString("Text", "a\rb\nc#d\x7f\xc3\xa9");
  // CR, LF and the escape sign itself become '#' and two hex digits; bytes from 0x7F up are stored
  // as they are.
  EXPECT_EQ(Raw(data, "Text"), "a#0Db#0Ac#23d\x7f\xc3\xa9");
  std::string back;
  data.ReadString("Text", back, "default");
  EXPECT_EQ(back, "a\rb\nc#d\x7f\xc3\xa9");

  const struct {
    std::string stored, expected;
  } cases[] = {
      {"#41#42", "AB"}, {"#4a#4A", "JJ"}, {"plain", "plain"}, {"#zz", std::string(1, '\0')},
      {"AB#", "A"},     {"#", "kept"},    {"##41", "kept"},   {"#4#42x", "@4"},
  };
  // The result is as long as the stored text less two for each '#': "AB#" gives 3 - 2 = 1
  // character, "##41" gives 4 - 4 = 0 and so leaves the value alone. In "#4#42x" the first '#'
  // takes "4#" as its digits, the bad one counting as 0, which makes 0x40 or '@'; the length 6 - 4
  // = 2 then cuts the rest after "4".
  for (const auto& c : cases) {
    data.WriteRawString("Raw", c.stored);
    std::string value = "kept";  // left as it was when nothing decodes
    data.ReadString("Raw", value, "default");
    EXPECT_EQ(value, c.expected) << c.stored;
  }
  std::string missing;
  data.ReadString("Missing", missing, "default");
  EXPECT_EQ(missing, "default");
}

TEST(SettingsDataTest, TypedGetters) {
  TData data;
  Load(data,
       "B1 = true\nB2 = True\nB3 = TRUE\nB4 = 1\nB5 = false\n"
       "N1 = $1F\nN2 = 99999999999\nN3 = -12 px\nN4 = none\nN5 = 300\n"
       "R.Left = 10\nP.X = 7\n");
  bool b = false;
  for (const char* name : {"B1", "B2", "B3"}) {
    b = false;
    data.ReadBool(name, b, false);
    EXPECT_TRUE(b) << name;
  }
  // b still holds true from the loop, so the false has to come from this call.
  data.ReadBool("B4", b, false);
  EXPECT_FALSE(b);
  data.ReadBool("B5", b, true);
  EXPECT_FALSE(b);
  data.ReadBool("Missing", b, true);
  EXPECT_TRUE(b);

  int32_t n = 0;
  // A '$' marks hex, so $1F is 16 + 15 = 31. The cases after it cover a number too large for 32
  // bits, which is held at the maximum, digits followed by other text, and text with no number,
  // which yields the default.
  data.ReadInteger("N1", n, 0);
  EXPECT_EQ(n, 31);
  data.ReadInteger("N2", n, 0);
  EXPECT_EQ(n, 2147483647);
  data.ReadInteger("N3", n, 0);
  EXPECT_EQ(n, -12);
  data.ReadInteger("N4", n, 5);
  EXPECT_EQ(n, 5);
  uint8_t byte = 0;
  // Values outside a byte are held at its ends, 300 at 255 and -12 at 0, instead of wrapping.
  data.ReadByte("N5", byte, 1);
  EXPECT_EQ(byte, 255);
  data.ReadByte("N3", byte, 1);
  EXPECT_EQ(byte, 0);
  data.ReadByte("Missing", byte, 9);
  EXPECT_EQ(byte, 9);

  TRect r;
  data.ReadRect("R", r, TRect{1, 2, 31, 42});
  // Only Left is stored. The default is 31 - 1 = 30 wide, so Right becomes 10 + 30 = 40 and not
  // the default's 31.
  EXPECT_EQ(r, (TRect{10, 2, 40, 42}));  // default width kept
  TPoint p;
  data.ReadPoint("P", p, TPoint{3, 4});
  EXPECT_EQ(p, (TPoint{7, 4}));
}

TEST(SettingsDataTest, TypedSetters) {
  TData data;
  data.WriteBool("On", true);
  data.WriteBool("Off", false);
  data.WriteInteger("Neg", -42);
  data.WritePoint("Hot", TPoint{-1, 2});
  data.WriteRect("Around", TRect{1, 2, 11, 22});
  EXPECT_EQ(Raw(data, "On"), "True");
  EXPECT_EQ(Raw(data, "Off"), "False");
  EXPECT_EQ(Raw(data, "Neg"), "-42");
  EXPECT_EQ(Raw(data, "Hot.X"), "-1");
  EXPECT_EQ(Raw(data, "Hot.Y"), "2");
  // A rectangle is stored as position and size: 11 - 1 = 10 and 22 - 2 = 20.
  EXPECT_EQ(Raw(data, "Around.Width"), "10");
  EXPECT_EQ(Raw(data, "Around.Height"), "20");
  TRect r;
  data.ReadRect("Around", r, TRect{});
  EXPECT_EQ(r, (TRect{1, 2, 11, 22}));
}

TEST(SettingsDataTest, BlockGrowthKeepsEveryKeyInOrder) {
  TDataList block(nullptr, -1);
  EXPECT_EQ(block.Capacity, 3);
  const int slots[] = {4, 8, 16, 32, 64};
  // Each capacity is four fifths of the slots, rounded down: 8 slots take 6 keys, 64 take 51. Mask
  // is the slot count less one.
  const int capacities[] = {3, 6, 12, 25, 51};
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(block.SetValue("Key" + std::to_string(i), std::to_string(i)), i);
    for (int k = 0; k < 5; ++k)
      if (block.Mask + 1 == slots[k]) {
        EXPECT_EQ(block.Capacity, capacities[k]);
      }
  }
  EXPECT_EQ(block.Mask + 1, 64);
  for (int i = 0; i < 50; ++i) {
    // An item's index is its place in the order of insertion and has to survive each growth of the
    // table.
    EXPECT_EQ(block.IndexOf("KEY" + std::to_string(i)), i);
    EXPECT_EQ(block.Items[i].Name, "Key" + std::to_string(i));
  }
  EXPECT_EQ(block.SetValue("key7", "x"), 7);  // replaces, first spelling kept
  EXPECT_EQ(block.Items[7].Name, "Key7");
  EXPECT_EQ(block.Items[7].Value, "x");
}

TEST(SettingsDataTest, TreeRoundTripsThroughItsTextForm) {
  TData data;
  // The values are picked to strain the text form: a line end, the escape sign, outer blanks, an
  // empty value, a key named like the closing word, an empty block and both delimiters inside a
  // value.
  data.WriteString("Name", "tab\there # and\nnewline");
  data.WriteRawString("Spaced", "  leading and trailing  ");
  data.WriteRawString("Empty", "");
  data.WriteInteger("END", 1);
  data.EnterKey("Tool Box");
  data.WriteBool("IsVisible", true);
  data.EnterKey("Items[0]");
  data.WriteRect("AroundRect", TRect{1, 2, 3, 4});
  data.LeaveKey();
  data.EnterKey("Empty Block");
  data.LeaveKey();
  data.LeaveKey();
  data.WriteRawString("After", "x:y=z");

  std::ostringstream text;
  data.SaveToText(text);
  // An empty line would close a block or end the reading when loaded, so neither the empty value
  // nor the empty block may write one.
  EXPECT_EQ(text.str().find("\n\n"), std::string::npos);

  TData back;
  Load(back, text.str());
  std::ostringstream again;
  back.SaveToText(again);
  EXPECT_EQ(again.str(), text.str());

  std::string s;
  back.ReadString("Name", s, "");
  EXPECT_EQ(s, "tab\there # and\nnewline");
  EXPECT_EQ(Raw(back, "Spaced"), "  leading and trailing  ");
  back.EnterKey("Tool Box");
  back.EnterKey("Items[0]");
  TRect r;
  back.ReadRect("AroundRect", r, TRect{});
  EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
}

TEST(SettingsDataTest, FilesLoadMergeAndSave) {
  std::string path = testing::TempDir() + "settings_data_test_" + std::to_string(getpid()) + ".cfg";
  {
    std::ofstream file(path);
    file << "Editor:\n  Zoom = 4\nEND\n";
  }
  TData data;
  data.WriteRawString("Kept", "1");
  data.LoadFromFile(path);
  // Loading adds to the tree and does not clear it first.
  EXPECT_EQ(Raw(data, "Kept"), "1");
  data.EnterKey("Editor");
  EXPECT_EQ(Raw(data, "Zoom"), "4");
  data.LeaveKey();
  data.SaveToFile(path);
  TData back;
  back.LoadFromFile(path);
  EXPECT_EQ(Raw(back, "Kept"), "1");
  std::remove(path.c_str());
  EXPECT_THROW(back.LoadFromFile(path), EInOutError);
}

TEST(SettingsDataTest, DeepNestingNeitherCrashesReadingNorFreeing) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "a:\n";
  TData data;
  // No block is closed, so each line goes one level deeper. The tree is freed when data leaves the
  // test; a recursion there or in the reader would need a stack frame for every level.
  Load(data, text);
  TDataList* block = data.GetRoot();
  int depth = 0;
  while (block->Count > 0 && block->Items[0].Child) {
    block = block->Items[0].Child.get();
    ++depth;
  }
  EXPECT_EQ(depth, 200000);
}

// The written form of deep blocks grows with their number, not with the
// square of their depth (a margin for every level): a settings file of
// twenty thousand nested blocks would write 800 MB.
TEST(SettingsDataTest, DeepNestingIsWrittenInProportionToItsDepth) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "a:\n";
  TData data;
  Load(data, text);
  std::ostringstream out;
  data.SaveToText(out);
  EXPECT_LT(out.str().size(), size_t(300) * 20000);  // two lines of at most 64 levels of margin each
  TData back;
  Load(back, out.str());
  std::ostringstream again;
  back.SaveToText(again);
  EXPECT_EQ(again.str(), out.str());
}

}  // namespace
