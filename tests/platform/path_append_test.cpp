#include "platform/path_append.h"

#include <gtest/gtest.h>

#include "platform/strings.h"

namespace {

TEST(PathAppend, OneSeparatorBetweenPartsAndATrailingOneKept) {
  struct Case {
    std::u16string base, more, joined;
  };
  const Case cases[] = {
      {u"/home/u/data", u"Default/upgrade/", u"/home/u/data/Default/upgrade/"},
      {u"/home/u/data/", u"Default/upgrade/", u"/home/u/data/Default/upgrade/"},
      {u"/home/u/data/", u"/Default", u"/home/u/data/Default"},
      {u"/home/u/data", u"//files", u"/home/u/data/files"},
      {u"/a/upgrade/", u"files", u"/a/upgrade/files"},
      {u"/", u"vesk.exe", u"/vesk.exe"},
      {u"", u"Lorvane/Vesk/", u"Lorvane/Vesk/"},
      {u"/a", u"", u"/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::PathAppend(c.base, c.more), c.joined)
        << platform::Utf16ToUtf8(c.base) << " + " << platform::Utf16ToUtf8(c.more);
  }
}

}  // namespace
