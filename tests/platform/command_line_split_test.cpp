#include "platform/command_line_split.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  std::u16string text;
  std::vector<std::u16string> args;
};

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

}  // namespace
