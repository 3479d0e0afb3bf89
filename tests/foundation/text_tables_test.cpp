#include "foundation/texts/text_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/error_messages.h"
#include "foundation/texts/txt_commands.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/texts/txt_factories.h"
#include "foundation/texts/txt_menus.h"

namespace {

constexpr TTextKey kStart{0x1234, 0x0042, 0x0101};
constexpr std::string_view kPlain[] = {"First", "", "Second text", "\x01\xff#%"};
constexpr auto kScrambled = ScrambleTexts<TotalTextLength(kPlain), std::size(kPlain)>(kStart, kPlain);

TEST(TextTablesTest, DecodingInvertsTheEncoderAcrossAList) {
  std::string a, b, c, d;
  std::string* const variables[] = {&a, &b, &c, &d};
  DecodeTextList(kStart, kScrambled, variables);
  EXPECT_EQ(a, "First");
  EXPECT_EQ(b, "");
  EXPECT_EQ(c, "Second text");
  EXPECT_EQ(d, "\x01\xff#%");
  EXPECT_NE(std::string(reinterpret_cast<const char*>(kScrambled.Data.data()), 5), "First");
}

TEST(TextTablesTest, EachTextDependsOnTheOnesBeforeIt) {
  // Decoding the third text on its own, with the start state, gives garbage.
  TTextDecoder alone(kStart);
  std::string text;
  alone.DecodeText(std::string_view(reinterpret_cast<const char*>(kScrambled.Data.data()) + 5, 11), text);
  EXPECT_EQ(text.size(), 11u);
  EXPECT_NE(text, "Second text");
}

TEST(TextTablesTest, DecoderStepMatchesItsDefinition) {
  // Key 0x0102, Sum 0, Multiplier 3: the plain byte is s xor 0x02; then Sum
  // takes the scrambled byte and Key := Key * 3 + Sum.
  TTextDecoder decoder(TTextKey{0x0102, 0, 3});
  std::string plain;
  decoder.DecodeText(std::string_view("\x43\x00", 2), plain);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0], 'A');                          // 0x43 ^ 0x02
  EXPECT_EQ(static_cast<uint8_t>(plain[1]), 0x49u);  // Key = 0x0102 * 3 + 0x43 = 0x0349
}

TEST(TextTablesTest, StartUpFillsEveryTableAndShutDownEmptiesThem) {
  InitializeTextTables();
  EXPECT_EQ(ErrorTemplate, "An error occurred: %.");
  EXPECT_EQ(FormatText(ErrorTemplate, ""), "An error occurred.");
  EXPECT_EQ(AndWord, "and");
  EXPECT_EQ(txtDocumentExtension, ".pvx");
  EXPECT_EQ(txtTexturesFolder, "Textures\\");
  EXPECT_EQ(cmdFileOpen, "&Open...");
  EXPECT_EQ(FormatText(cmdEditUndo, ""), "&Undo");
  EXPECT_EQ(facPaintMotifList, "Motif list");
  EXPECT_EQ(mnuFile, "&File");
  EXPECT_EQ(txtAllStamps, "(All stamps)");  // last of the general list
  EXPECT_EQ(cmdOtherSnapshotWindowHint, "Take a picture of a window");
  FinalizeTextTables();
  EXPECT_TRUE(ErrorTemplate.empty());
  EXPECT_TRUE(cmdFileOpen.empty());
  EXPECT_TRUE(mnuFile.empty());
  InitializeTextTables();  // the rest of the tests may read the texts
}

}  // namespace
