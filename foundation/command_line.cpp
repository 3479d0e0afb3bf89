#include "foundation/command_line.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"

std::vector<std::string> CommandLineFiles;
std::string ConfigFile;
TFinishEvent FinishEvent;
TWindowHandle OwnerWindow = 0;
TWindowHandle NotifyWindow = 0;
bool ShowMinimizeButton = true;
bool ShowSplash = true;
bool SingleInstance = false;
bool UseLastFolder = false;
bool ExternalEditMode = false;

namespace {

// The argument begins with Option (as many characters as it has); option
// names compare over the ASCII letters only, like every key.
bool HasPrefix(const std::string& argument, std::string_view option) {
  return SameKeyText(std::string_view(argument).substr(0, option.size()), option);
}

// The whole argument is Option.
bool IsOption(const std::string& argument, std::string_view option) { return SameKeyText(argument, option); }

[[noreturn]] void NotAnInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

// The class library's StrToInt: optional blanks and sign, then decimal
// digits, or hexadecimal ones after "$" (which may fill all 32 bits).
int32_t StrToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i >= text.size()) NotAnInteger(text);
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      NotAnInteger(text);
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (value > (hex ? 0xFFFFFFFFull : 0x80000000ull)) NotAnInteger(text);
  }
  if (!hex && !negative && value > 0x7FFFFFFFull) NotAnInteger(text);
  uint32_t bits = static_cast<uint32_t>(value);
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

void ResetCommandLine() {
  CommandLineFiles.clear();
  ConfigFile.clear();
  FinishEvent = TFinishEvent();
  OwnerWindow = 0;
  NotifyWindow = 0;
  ShowMinimizeButton = true;
  ShowSplash = true;
  SingleInstance = false;
  UseLastFolder = false;
  ExternalEditMode = false;
}

// Applies Argument when it is an option; False when it matches none.
bool ParseOption(const std::string& argument) {
  bool matched = false;
  auto is = [&](bool test) { return test && (matched = true); };
  if (is(HasPrefix(argument, "/A:"))) OwnerWindow = static_cast<TWindowHandle>(StrToInt(argument.substr(3)));
  if (is(HasPrefix(argument, "/E:"))) {
    FinishEvent.Name = argument.substr(3);
    FinishEvent.Assigned = true;
  }
  if (is(HasPrefix(argument, "/W:"))) NotifyWindow = static_cast<TWindowHandle>(StrToInt(argument.substr(3)));
  // Any letters may follow "/XM", but a path such as "/xmas/tree.png" names a
  // file: an option holds no folder separator after its leading one.
  if (is(HasPrefix(argument, "/XM") && argument.find('/', 1) == std::string::npos))
    ShowMinimizeButton = false;
  if (is(HasPrefix(argument, "/C:"))) ConfigFile = argument.substr(3);
  if (is(HasPrefix(argument, "/CFG:"))) ConfigFile = argument.substr(5);
  if (is(HasPrefix(argument, "/CFGDIR:"))) {
    std::string folder = argument.substr(8);
    if (!folder.empty()) {
      folder = AddTrailingBackslash(folder);
      if (IsExistingFolder(folder)) ConfigFolder = folder;
    }
  }
  if (is(HasPrefix(argument, "/GOTO:"))) {
    std::string folder = argument.substr(6);
    if (!folder.empty()) {
      folder = AddTrailingBackslash(folder);
      if (IsExistingFolder(folder)) {
        ConfigFolder = folder + txtConfigFolder;
        DocumentsFolder = folder;
      }
    }
  }
  if (is(IsOption(argument, "/GOTOEXEDIR"))) {
    ConfigFolder = ExeFolder + txtConfigFolder;
    DocumentsFolder = ExeFolder;
  }
  if (is(IsOption(argument, "/GOTOLASTDIR") || IsOption(argument, "/USELASTDIR"))) UseLastFolder = true;
  if (is(IsOption(argument, "/SINGLEINSTANCE"))) SingleInstance = true;
  if (is(IsOption(argument, "/NOSPLASHSCREEN"))) ShowSplash = false;
  return matched;
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& args) {
  ResetCommandLine();
  for (const std::string& argument : args) {
    if (argument.empty()) continue;
    // Absolute paths begin with "/" here too: what is no option is a file.
    if (argument[0] != '/' || !ParseOption(argument)) CommandLineFiles.push_back(argument);
  }
  ExternalEditMode =
      CommandLineFiles.size() == 2 && (FinishEvent.Assigned || OwnerWindow != 0 || NotifyWindow != 0);
  if (ExternalEditMode) ShowSplash = false;
}

void ParseCommandLine() {
  // The arguments as the system gave them: zero-separated, the program first.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  bool first = true;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    if (!first) args.push_back(all.substr(start, end - start));
    first = false;
    start = end + 1;
  }
  ParseCommandLine(args);
}

void FinalizeCommandLine() { ResetCommandLine(); }
