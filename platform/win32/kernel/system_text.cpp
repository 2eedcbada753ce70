/*
 * Fetches the message for an error code, trims its end and falls back to the number when nothing
 * is left.
 */
#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

std::u16string SystemErrorText(unsigned long error, const char16_t* module) {
  // A module that is not loaded gives null, leaving only the system's table to search.
  const HMODULE source = module ? GetModuleHandleW(WideText(module).c_str()) : nullptr;
  wchar_t* message = nullptr;
  // The call allocates the buffer and stores its address in message, hence the cast; inserts such
  // as %1 stay as text, since no arguments are passed.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS | (source ? FORMAT_MESSAGE_FROM_HMODULE : 0),
                                      source, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::u16string text;
  if (length > 0 && message != nullptr) text = FromWide(std::wstring_view(message, length));
  // Still null after a failed lookup, which LocalFree accepts.
  LocalFree(message);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) text.pop_back();
  if (text.empty()) {
    const std::string number = "error " + std::to_string(error);
    // Plain ASCII, so widening unit by unit is enough: 5 gives "error 5".
    text.assign(number.begin(), number.end());
  }
  return text;
}

}  // namespace platform
