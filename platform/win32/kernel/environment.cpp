#include "platform/environment.h"

#include "platform/strings.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

std::optional<std::string> GetEnvironmentVariableUtf8(std::string_view name) {
  const std::wstring wideName = WideText(Utf8ToUtf16(name));
  std::wstring value(64, L'\0');
  for (;;) {
    // An empty value and a missing variable both answer 0; only the error code tells them apart.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Too small a buffer answers the size needed, its zero included.
    if (length < value.size()) return Utf16ToUtf8(FromWide(std::wstring_view(value.data(), length)));
    value.resize(length);
  }
}

}  // namespace platform
