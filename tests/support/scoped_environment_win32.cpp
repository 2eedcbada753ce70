#include "tests/support/scoped_environment.h"

#include "platform/strings.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace testsupport {

// Wide, as the platform reads it: the C runtime's narrow environment is in the ANSI code page.
bool SetEnvironmentVariableUtf8(const std::string& name, const std::optional<std::string>& value) {
  const std::u16string wideName = platform::Utf8ToUtf16(name);
  const std::u16string wideValue = value ? platform::Utf8ToUtf16(*value) : std::u16string();
  return SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(wideName.c_str()),
                                 value ? reinterpret_cast<const wchar_t*>(wideValue.c_str()) : nullptr) != 0;
}

}  // namespace testsupport
