#include "app/command_line.h"

#include "platform/strings.h"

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
    for (size_t at; (at = CommandLine.find(kResetNew)) != std::u16string::npos;) CommandLine.erase(at, kResetNew.size());
    while (!CommandLine.empty() && CommandLine.back() == u' ') CommandLine.pop_back();
    if (installSelf) installSelf();
    ResetNew = true;
  }
  SilentMode = SilentMode || Contains(CommandLine, u"-silent");
  X64Build = X64Build || Contains(CommandLine, u"-x64");
  ManualCheck = ManualCheck || Contains(CommandLine, u"-manual");
  SeedLocalStorage = SeedLocalStorage || Contains(CommandLine, u"-localstorage");
}

std::u16string JoinArguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return platform::Utf8ToUtf16(joined);
}
