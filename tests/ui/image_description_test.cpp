/*
 * Checks the reader of image description strings by joining the pairs it reports as key=value; so
 * that one comparison shows their order, their number and where reading stopped.
 */
#include "ui/resources/image_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.h"

namespace {

std::string Pairs(std::u16string_view text) {
  std::string out;
  norui::ReadImageDescription(text, [&out](std::u16string_view key, std::u16string_view value) {
    out += platform::Utf16ToUtf8(key) + "=" + platform::Utf16ToUtf8(value) + ";";
  });
  return out;
}

TEST(ImageDescription, PairsInOrder) {
  EXPECT_EQ(Pairs(u"file='a.png' corner='1,2,3,4' mask='#ff00ff'"), "file=a.png;corner=1,2,3,4;mask=#ff00ff;");
  // Blanks before the key and around the equals sign are dropped, but the tab after the first
  // value ends the reading, so scale is not reported.
  EXPECT_EQ(Pairs(u"  res = 'x y'\tscale='true'"), "res=x y;");  // only one space may separate pairs
  // One space separates; further blanks belong to the next key.
  EXPECT_EQ(Pairs(u"file='a'  scale='true'"), "file=a;scale=true;");
  EXPECT_EQ(Pairs(u"file='a',scale='true'"), "file=a;");
  EXPECT_EQ(Pairs(u"file='' res='b'"), "res=b;");  // empty values are ignored
}

TEST(ImageDescription, MalformedInputStopsAndKeepsWhatWasRead) {
  // A bare name without a quoted value reports nothing.
  EXPECT_EQ(Pairs(u"IDB_Icon"), "");
  EXPECT_EQ(Pairs(u"file='a' mask"), "file=a;");
  EXPECT_EQ(Pairs(u"file='a' mask=ff"), "file=a;");
  EXPECT_EQ(Pairs(u"file='a' mask='ff"), "file=a;");
  EXPECT_EQ(Pairs(u"file='a' "), "file=a;");
  EXPECT_EQ(Pairs(u""), "");
}

}  // namespace
