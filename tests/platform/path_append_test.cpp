/*
 * Checks how PathAppend joins two parts, using a table written with "/" and converted to the
 * host's separator before both the call and the comparison.
 */
#include "platform/path_append.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/paths.h"
#include "platform/strings.h"

namespace {

// A path written with "/" in the host's separator.
std::u16string Host(std::u16string path) {
  std::replace(path.begin(), path.end(), u'/', platform::kPathSeparator);
  return path;
}

TEST(PathAppend, OneSeparatorBetweenPartsAndATrailingOneKept) {
  struct Case {
    std::u16string base, more, joined;
  };
  // However many separators meet at the joint, one remains: "/home/u/data" and "//files" give
  // "/home/u/data/files". An empty part adds none, so a relative path stays relative and "/a"
  // gains no trailing separator.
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
    const std::u16string base = Host(c.base), more = Host(c.more);
    EXPECT_EQ(platform::PathAppend(base, more), Host(c.joined))
        << platform::Utf16ToUtf8(base) << " + " << platform::Utf16ToUtf8(more);
  }
}

}  // namespace
