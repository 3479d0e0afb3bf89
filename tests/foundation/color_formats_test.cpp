/*
 * Checks the program-wide setting for showing colour values and the text it gives for a channel
 * byte. ColorFormat is a plain variable, so whoever stores a new value must then call
 * ColorFormatChanges->Changed to tell the listeners. Initialize creates the notifier and sets
 * decimal; Finalize removes it.
 */
#include "foundation/color_formats.h"

#include <gtest/gtest.h>

#include "foundation/changes.h"

namespace {

struct TListener {
  int Calls = 0;
  int32_t LastFlags = 0;
  void FormatChanged(TObject*, int32_t flags) {
    ++Calls;
    LastFlags = flags;
  }
};

TEST(ColorFormats, StoringDoesNotNotifyTheWriterDoes) {
  // Stops the build if the numbering or the one-byte size of the type changes.
  static_assert(cfDecimal == 0 && cfHexadecimal == 1 && cfPercent == 2 && sizeof(TColorFormat) == 1);
  InitializeColorFormats();
  ASSERT_NE(ColorFormatChanges, nullptr);
  EXPECT_EQ(ColorFormat, cfDecimal);
  EXPECT_EQ(ColorFormatChanges->GetOwner(), nullptr);

  TListener listener;
  TChangeEvent handler = MakeMethod(&listener, &TListener::FormatChanged);
  ColorFormatChanges->AddChangeHandler(handler);
  ColorFormat = cfHexadecimal;
  EXPECT_EQ(listener.Calls, 0);
  ColorFormatChanges->Changed(1);
  EXPECT_EQ(listener.Calls, 1);
  EXPECT_EQ(ColorFormat, cfHexadecimal);
  // Removed while the notifier still exists, as FinalizeColorFormats leaves the pointer null.
  ColorFormatChanges->RemoveChangeHandler(handler);

  FinalizeColorFormats();
  EXPECT_EQ(ColorFormatChanges, nullptr);
  InitializeColorFormats();  // a fresh start is back at decimal
  EXPECT_EQ(ColorFormat, cfDecimal);
  FinalizeColorFormats();
}

}  // namespace

namespace {

TEST(ColorFormats, ChannelBytesInEachFormatWithPercentOfTheFullRange) {
  InitializeColorFormats();
  struct TCase {
    TColorFormat Format;
    uint8_t Value;
    const char* Text;
  };
  // Hexadecimal has two digits after a $. Percent is taken of 255, not 256: 200 * 100 / 255 = 78.4
  // gives 78%, and 255 reaches the full 100%.
  const TCase cases[] = {
      {cfDecimal, 0, "0"},         {cfDecimal, 255, "255"}, {cfHexadecimal, 10, "$0A"},
      {cfHexadecimal, 255, "$FF"}, {cfPercent, 0, "0%"},    {cfPercent, 1, "0%"},
      {cfPercent, 128, "50%"},     {cfPercent, 200, "78%"}, {cfPercent, 255, "100%"},
  };
  for (const TCase& c : cases) {
    ColorFormat = c.Format;
    EXPECT_EQ(FormatColorByte(c.Value), c.Text) << int(c.Format) << " " << int(c.Value);
  }
  FinalizeColorFormats();
}

}  // namespace
