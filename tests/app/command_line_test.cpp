/*
 * Runs command lines through ParseCommandLine and compares the switches it sets, the text it
 * leaves and the number of times it calls the installer callback. Input and results travel through
 * globals, so Parse clears the five flags before each run, or a case would inherit those of the
 * one before. The callback copies CommandLine while parsing is still under way, which shows that
 * the rewriting is finished by the time the installer runs.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Flags {
  bool silent, x64, manual, localStorage, resetNew;
  bool operator==(const Flags&) const = default;
};

Flags Parse(const std::u16string& text, std::u16string* rewritten = nullptr, int* installs = nullptr) {
  CommandLine = text;
  SilentMode = X64Build = ManualCheck = SeedLocalStorage = ResetNew = false;
  std::u16string seen;
  int calls = 0;
  ParseCommandLine([&] {
    seen = CommandLine;  // the installer sees the rewritten text
    ++calls;
  });
  if (rewritten) *rewritten = CommandLine;
  if (installs) {
    *installs = calls;
    // Without a call, seen stays empty while CommandLine need not, so the two are compared only
    // after a call.
    if (calls) {
      EXPECT_EQ(seen, CommandLine);
    }
  }
  return {SilentMode, X64Build, ManualCheck, SeedLocalStorage, ResetNew};
}

// Switches are found as case-sensitive substrings, even inside a longer word or a quoted path:
// "--silently" sets the silent flag, "-SILENT" sets nothing.
TEST(CommandLine, SwitchTable) {
  struct Case {
    std::u16string text;
    Flags flags;
  } cases[] = {
      {u"", {false, false, false, false, false}},
      {u"-silent -x64", {true, true, false, false, false}},
      {u"-SILENT -X64 -Manual", {false, false, false, false, false}},
      {u"-manual-localstorage", {false, false, true, true, false}},
      {u"--silently", {true, false, false, false, false}},
      {u"foo-x64bar", {false, true, false, false, false}},
      {u"-silent -x64 -manual -localstorage", {true, true, true, true, false}},
      {u"\"C:\\Program Files\\-x64\\\" other", {false, true, false, false, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.flags) << std::string(c.text.begin(), c.text.end());
}

TEST(CommandLine, ResetNewIsRemovedBeforeTheOtherSwitches) {
  struct Case {
    std::u16string text, rewritten;
    Flags flags;
  } cases[] = {
      {u"-resetnew -silent", u" -silent", {true, false, false, false, true}},
      {u"-silent -resetnew   ", u"-silent", {true, false, false, false, true}},
      {u"-resetnew", u"", {false, false, false, false, true}},
      {u"-x64 -resetnew -manual -resetnew  ", u"-x64  -manual", {false, true, true, false, true}},
      // Removal can join text into a switch that the later searches then find.
      {u"-sil-resetnewent", u"-silent", {true, false, false, false, true}},
  };
  for (const auto& c : cases) {
    std::u16string rewritten;
    int installs = 0;
    EXPECT_EQ(Parse(c.text, &rewritten, &installs), c.flags);
    EXPECT_EQ(rewritten, c.rewritten);
    EXPECT_EQ(installs, 1);
  }
  int installs = -1;
  // The capital N keeps the switch from matching. Starting at -1 shows that the 0 was written by
  // Parse.
  Parse(u"-silent -resetNew", nullptr, &installs);
  EXPECT_EQ(installs, 0);
}

}  // namespace
