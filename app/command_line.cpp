/*
 * Turns the switches found in the shared CommandLine string into process-wide mode flags, dealing
 * with a reset start before the other switches are read.
 */
#include "app/command_line.h"

std::u16string CommandLine;
bool SilentMode = false;
bool X64Build = false;
bool ManualCheck = false;
bool SeedLocalStorage = false;
bool ResetNew = false;

namespace {

bool Contains(const std::u16string& text, std::u16string_view word) { return text.find(word) != std::u16string::npos; }

}  // namespace

void ParseCommandLine(const std::function<void()>& installSelf) {
  constexpr std::u16string_view kResetNew = u"-resetnew";
  if (Contains(CommandLine, kResetNew)) {
    // Each search starts again from the front, so a switch that an erase joins together is removed
    // too. "-silent -resetnew" ends as "-silent".
    for (size_t at; (at = CommandLine.find(kResetNew)) != std::u16string::npos;) CommandLine.erase(at, kResetNew.size());
    while (!CommandLine.empty() && CommandLine.back() == u' ') CommandLine.pop_back();
    if (installSelf) installSelf();
    ResetNew = true;
  }
  // A flag that is already true stays true, whatever the command line holds.
  SilentMode = SilentMode || Contains(CommandLine, u"-silent");
  X64Build = X64Build || Contains(CommandLine, u"-x64");
  ManualCheck = ManualCheck || Contains(CommandLine, u"-manual");
  SeedLocalStorage = SeedLocalStorage || Contains(CommandLine, u"-localstorage");
}
