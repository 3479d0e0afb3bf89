/*
 * Checks that FormatText puts its argument in place of the first % and, when the argument is
 * empty, also tidies the text around the gap. RaiseError must throw an Exception whose message is
 * filled in the same way.
 */
#include "foundation/error_messages.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

TEST(MessagesTest, FormatText) {
  const struct {
    const char* templ;
    const char* arg;
    const char* expected;
  } cases[] = {
      {"Cannot open %.", "x", "Cannot open x."},
      {"Cannot open: %.", "", "Cannot open."},
      {"Size % pixels", "", "Size pixels"},
      {"No placeholder", "x", "No placeholder"},
      {"No placeholder", "", "No placeholder"},
      {"Error in \"%\" now", "", "Error in now"},
      {"Error: '%'", "", "Error"},
      {"a - % b", "", "a b"},
      {"a+ % b", "", "a+b"},
      {"Value % , next", "", "Value, next"},
      {"Value %; next", "", "Value; next"},
      {"%", "", ""},
      {"% left", "", "left"},
      {"Two % and %", "x", "Two x and %"},
      {"Open%file", "", "Openfile"},
  };
  // With an empty argument, "a - % b" loses its dash and becomes "a b", but "a+ % b" keeps the
  // plus and becomes "a+b".
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.templ, c.arg), c.expected) << c.templ;
}

TEST(MessagesTest, RaiseErrorFillsTheTemplate) {
  try {
    RaiseError("Cannot read %.", "picture.png");
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot read picture.png.");
  }
}

}  // namespace
