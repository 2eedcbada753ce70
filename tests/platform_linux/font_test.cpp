// The desktop's UI face on Linux: fontconfig's match for Chinese sans-serif text, at the default size.
#include <gtest/gtest.h>

#include "platform/font_handle.h"
#include "platform/strings.h"
#include "tests/support/subprocess.h"

namespace {

TEST(Font, IconTitleFontIsFontconfigsChineseUiFace) {
  const platform::LOGFONTW font = platform::GetIconTitleLogFont();
  EXPECT_EQ(font.lfHeight, -platform::kDefaultFontSize);
  // fontconfig's own tool gives a second opinion on the match.
  const auto [status, family] = testsupport::RunAndCapture({"fc-match", "-f", "%{family[0]}", "sans-serif:lang=zh-cn"});
  ASSERT_EQ(status, 0);
  EXPECT_EQ(platform::Utf16ToUtf8(font.lfFaceName), family);
}

}  // namespace
