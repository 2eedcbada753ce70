#include "platform/font.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/subprocess.h"

namespace {

TEST(Font, IconTitleFontIsFontconfigsChineseUiFace) {
  const platform::FontDescription font = platform::IconTitleFont();
  EXPECT_EQ(font.size, platform::kDefaultFontSize);
  EXPECT_FALSE(font.bold || font.underline || font.italic);
  // fontconfig's own tool gives a second opinion on the match.
  const auto [status, family] = testsupport::RunAndCapture({"fc-match", "-f", "%{family[0]}", "sans-serif:lang=zh-cn"});
  ASSERT_EQ(status, 0);
  EXPECT_EQ(platform::Utf16ToUtf8(font.face), family);
}

TEST(Font, MetricsFollowSizeAndTheDefaultFace) {
  platform::FontDescription small;
  small.face = u"WenQuanYi Micro Hei";
  small.size = 14;
  platform::FontDescription large = small;
  large.size = 28;
  const platform::TextMetrics a = platform::MeasureFont(small);
  const platform::TextMetrics b = platform::MeasureFont(large);
  EXPECT_GT(a.height, 0);
  EXPECT_EQ(a.height, a.ascent + a.descent);
  EXPECT_GT(a.averageCharWidth, 0);
  EXPECT_GT(b.height, a.height);
  EXPECT_GT(b.averageCharWidth, a.averageCharWidth);

  // No face means the icon-title font's face; no size means the default height.
  platform::FontDescription unnamed;
  platform::FontDescription named;
  named.face = platform::IconTitleFont().face;
  named.size = platform::kDefaultFontSize;
  const platform::TextMetrics c = platform::MeasureFont(unnamed);
  const platform::TextMetrics d = platform::MeasureFont(named);
  EXPECT_GT(c.height, 0);
  EXPECT_EQ(c.height, d.height);
  EXPECT_EQ(c.averageCharWidth, d.averageCharWidth);
}

}  // namespace
