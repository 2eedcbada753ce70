#include "platform/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

// Sets a variable of this process for one test, and removes it after.
class ScopedVariable {
 public:
  ScopedVariable(std::u16string name, const std::u16string& value) : name_(std::move(name)) {
    SetEnvironmentVariableW(Wide(name_), Wide(value));
  }
  ~ScopedVariable() { SetEnvironmentVariableW(Wide(name_), nullptr); }
  static const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

 private:
  std::u16string name_;
};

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
    const ScopedVariable variable(name, c.value);
    EXPECT_EQ(platform::GetEnvironmentVariableUtf8(utf8Name), platform::Utf16ToUtf8(c.value)) << c.value.size();
  }
  EXPECT_EQ(platform::GetEnvironmentVariableUtf8(utf8Name), std::nullopt) << "unset after the last case";
}

}  // namespace
