#include "platform/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"
#include "tests/support/scoped_environment.h"

namespace {

TEST(Environment, ValuesAreReadWideAndAnsweredAsUtf8) {
  const std::u16string name = wintest::UniqueName(u"VESK_TEST_");
  const std::string utf8Name = platform::Utf16ToUtf8(name);
  struct Case {
    std::u16string value;
  };
  // The code page of the process (936 here) cannot carry every one of these.
  const Case cases[] = {
      {u"http://127.0.0.1:8080/"},
      {u"C:\\测试\\Zoë \U0001F600"},
      {u""},
      {std::u16string(5000, u'长')},
  };
  for (const Case& c : cases) {
    const testsupport::ScopedEnvironmentVariable variable(utf8Name, platform::Utf16ToUtf8(c.value));
    EXPECT_EQ(platform::GetEnvironmentVariableUtf8(utf8Name), platform::Utf16ToUtf8(c.value)) << c.value.size();
  }
  EXPECT_EQ(platform::GetEnvironmentVariableUtf8(utf8Name), std::nullopt) << "unset after the last case";
}

}  // namespace
