/*
 * Checks two readings of a Windows command line against tables of cases. SplitCommandLine gives
 * separate arguments with their quoting resolved, while ArgumentsAfterProgram drops the program
 * path and returns the rest unsplit, quotes kept.
 */
#include "platform/command_line_split.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  std::u16string text;
  std::vector<std::u16string> args;
};

// Backslashes are special only before a quote: in a\\"b c" the pair gives one backslash and the
// quote opens a quoted part, so the result is a\b c. With three, the quote is literal.
TEST(SplitCommandLine, ReadsArgumentsAsWindowsProgramsDo) {
  const SplitCase cases[] = {
      {u"", {}},
      {u"   \t ", {}},
      {u"/silentprovesk", {u"/silentprovesk"}},
      {u" -silent -x64 -resetnew", {u"-silent", u"-x64", u"-resetnew"}},
      {u"a\t\tb", {u"a", u"b"}},
      {u"\"C:\\Program Files\\Vesk\\upgrade.exe\" -silent", {u"C:\\Program Files\\Vesk\\upgrade.exe", u"-silent"}},
      {u"a\"b c\"d", {u"ab cd"}},
      {u"\"\"", {u""}},
      {u"\"open", {u"open"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"a\\\\b", {u"a\\\\b"}},
      {u"a\\\"b", {u"a\"b"}},
      {u"a\\\\\"b c\"", {u"a\\b c"}},
      {u"a\\\\\\\"b", {u"a\\\"b"}},
      {u"trailing\\", {u"trailing\\"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SplitCommandLine(c.text), c.args) << std::string(c.text.begin(), c.text.end());
  }
}

struct ProgramCase {
  std::u16string commandLine;
  std::u16string arguments;
};

// An unquoted path ends at its first blank, even inside quotes that start midway. Blanks before
// the arguments go, but those within or after them stay.
TEST(ArgumentsAfterProgram, DropsTheProgramPathAsTheSystemReadsIt) {
  const ProgramCase cases[] = {
      {u"", u""},
      {u"upgrade.exe", u""},
      {u"upgrade.exe -silent -x64", u"-silent -x64"},
      {u"\"C:\\Program Files\\Vesk\\upgrade.exe\"  \t -silent", u"-silent"},
      {u"\"C:\\维斯克\\upgrade.exe\" \"two  words\" 维斯克 ", u"\"two  words\" 维斯克 "},
      // The path ends at its closing quote even with no blank after it, and has no escapes.
      {u"\"C:\\a b\\\"-silent", u"-silent"},
      {u"\"C:\\no end -silent", u""},
      {u"C:\\a\"b c\" -x64", u"c\" -x64"},
      // A blank first is an empty path.
      {u" -silent", u"-silent"},
      {u"upgrade.exe\t-manual", u"-manual"},
  };
  for (const auto& c : cases) {
    // Narrowing garbles the Chinese cases in the failure message only; the comparison uses the
    // full text.
    EXPECT_EQ(platform::ArgumentsAfterProgram(c.commandLine), c.arguments)
        << std::string(c.commandLine.begin(), c.commandLine.end());
  }
}

}  // namespace
