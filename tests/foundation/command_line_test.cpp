/*
 * Feeds argument lists to ParseCommandLine and compares what it leaves in global variables with an
 * expected snapshot. Parse copies those globals into a TParsed, With builds the expected TParsed
 * from the defaults plus a few changes, and one table test compares the two case by case. Since
 * the results live in globals shared by the tests, a parse has to reset what an earlier one set,
 * which a separate test checks. Malformed window handles must raise EConvertError instead of
 * giving a value.
 */
#include "foundation/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "platform/exceptions.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// What a command line sets, for comparing a whole case at once.
struct TParsed {
  Args Files;
  std::string Config;
  bool EventAssigned = false;
  std::string EventName;
  TWindowHandle Owner = 0, Notify = 0;
  // These defaults are the state expected after an empty command line, so a case lists only what
  // its arguments change.
  bool Minimize = true, Splash = true, Single = false, LastFolder = false, ExternalEdit = false;
  friend bool operator==(const TParsed&, const TParsed&) = default;
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator; without it a mismatch
// would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const TParsed& p) {
  out << "files:";
  for (const auto& f : p.Files) out << " [" << f << "]";
  return out << " config [" << p.Config << "] event " << p.EventAssigned << " [" << p.EventName << "] owner "
             << p.Owner << " notify " << p.Notify << " minimize " << p.Minimize << " splash " << p.Splash
             << " single " << p.Single << " last " << p.LastFolder << " external " << p.ExternalEdit;
}

TParsed Parse(const Args& args) {
  ParseCommandLine(args);
  // The values are matched to the fields by position, so this order must follow the declarations
  // in TParsed. Two swapped flags would still compile and make cases fail for the wrong reason.
  return {CommandLineFiles, ConfigFile,    FinishEvent.Assigned, FinishEvent.Name,
          OwnerWindow,      NotifyWindow,  ShowMinimizeButton,   ShowSplash,
          SingleInstance,   UseLastFolder, ExternalEditMode};
}

struct TCase {
  const char* Title;
  Args Arguments;
  TParsed Expected;
};

// Takes a plain function pointer, so the lambdas passed in must not capture anything.
TParsed With(void (*change)(TParsed&)) {
  TParsed p;
  change(p);
  return p;
}

TEST(CommandLineTest, EveryOptionAsWritten) {
  const TCase cases[] = {
      {"nothing", {}, {}},
      {"files in order, empty arguments skipped, absolute paths are files",
       {"b.png", "", "/home/u/c d.png", "dir/a file.ico"},
       With([](TParsed& p) {
         p.Files = {"b.png", "/home/u/c d.png", "dir/a file.ico"};
       })},
      {"/CFG: in lower case", {"/cfg:my.cfg"}, With([](TParsed& p) { p.Config = "my.cfg"; })},
      {"/C:", {"/C:x"}, With([](TParsed& p) { p.Config = "x"; })},
      {"the last configuration wins", {"/C:a", "/Cfg:b", "/c:c"}, With([](TParsed& p) { p.Config = "c"; })},
      {"/XM is a prefix", {"/xmanything"}, With([](TParsed& p) { p.Minimize = false; })},
      {"a path under a folder starting with xm is a file", {"/xmas/tree.png", "/XM/a"}, With([](TParsed& p) {
         p.Files = {"/xmas/tree.png", "/XM/a"};
       })},
      {"whole options in any case",
       {"/SingleInstance", "/nosplashscreen", "/GoToLastDir"},
       With([](TParsed& p) { p.Single = true, p.Splash = false, p.LastFolder = true; })},
      {"/USELASTDIR", {"/USELASTDIR"}, With([](TParsed& p) { p.LastFolder = true; })},
      {"whole options take no more letters: files then",
       {"/SINGLEINSTANCEX", "/NOSPLASH", "/USELASTDIRS"},
       With([](TParsed& p) {
         p.Files = {"/SINGLEINSTANCEX", "/NOSPLASH", "/USELASTDIRS"};
       })},
      {"window handles decimal and hexadecimal", {"/A:123", "/w:$FFFFFFFF"}, With([](TParsed& p) {
         // A "$" marks hexadecimal. Eight F digits fill all 32 bits of a handle, a value that the
         // decimal form reaches only as -1.
         p.Owner = 123, p.Notify = 0xFFFFFFFFu;
       })},
      {"finish event", {"/E:done-1"}, With([](TParsed& p) {
         p.EventAssigned = true, p.EventName = "done-1";
       })},
      {"an empty event name still counts", {"/e:"}, With([](TParsed& p) { p.EventAssigned = true; })},
      {"external edit: two files and /E:", {"in.bmp", "/E:ev", "out.bmp"}, With([](TParsed& p) {
         p.Files = {"in.bmp", "out.bmp"}, p.EventAssigned = true, p.EventName = "ev";
         // The splash screen goes off here without /NOSPLASHSCREEN: external edit mode implies it.
         p.ExternalEdit = true, p.Splash = false;
       })},
      {"external edit: two files and /A:", {"/A:$10", "in.bmp", "out.bmp"}, With([](TParsed& p) {
         p.Files = {"in.bmp", "out.bmp"}, p.Owner = 16, p.ExternalEdit = true, p.Splash = false;
       })},
      {"external edit: two files and /W:", {"in.bmp", "out.bmp", "/W:7", "/XM"}, With([](TParsed& p) {
         p.Files = {"in.bmp", "out.bmp"}, p.Notify = 7, p.Minimize = false, p.ExternalEdit = true,
         p.Splash = false;
       })},
      {"three files are no external edit", {"a", "b", "c", "/E:ev"}, With([](TParsed& p) {
         p.Files = {"a", "b", "c"}, p.EventAssigned = true, p.EventName = "ev";
       })},
      {"a zero owner is no external edit", {"a", "b", "/A:0"}, With([](TParsed& p) {
         // Owner stays 0, the same as with no /A: at all, so two files alone do not start an
         // external edit.
         p.Files = {"a", "b"};
       })},
  };
  for (const TCase& c : cases) EXPECT_EQ(Parse(c.Arguments), c.Expected) << c.Title;
}

TEST(CommandLineTest, StateDoesNotCarryOverFromAnEarlierParse) {
  // Two files with /E: also switch on external edit and switch off the splash screen, so the
  // second parse has to restore those derived flags as well.
  Parse({"a", "b", "/E:x", "/SINGLEINSTANCE", "/C:c"});
  EXPECT_EQ(Parse({"z"}), With([](TParsed& p) { p.Files = {"z"}; }));
}

TEST(CommandLineTest, BadWindowHandlesRaise) {
  // The limits differ by notation: decimal is read as a signed 32-bit number, so 2147483648 is one
  // too many, while hexadecimal may use all 32 bits and fails at $100000000, which needs a 33rd.
  for (const char* bad : {"/A:", "/A:12x", "/W:0x10", "/A:$", "/W:$100000000", "/A:2147483648", "/W:1.5"})
    EXPECT_THROW(ParseCommandLine({bad}), EConvertError) << bad;
  ParseCommandLine({"/A:-1", "/W:2147483647"});
  // -1 is accepted and keeps its bit pattern, giving the same handle as $FFFFFFFF.
  EXPECT_EQ(OwnerWindow, 0xFFFFFFFFu);
  EXPECT_EQ(NotifyWindow, 2147483647u);
}

}  // namespace
