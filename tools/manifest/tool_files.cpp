/*
 * Wraps the platform's UTF-16 file calls for callers with UTF-8 paths and turns the reason for a
 * failure into a line naming the path.
 */
#include "tools/manifest/tool_files.h"

#include "platform/files.h"
#include "platform/strings.h"

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  std::u16string reason;
  std::optional<std::string> data = platform::ReadWholeFile(platform::Utf8ToUtf16(path), reason);
  // Set on failure only, so callers test the result, not this text.
  if (!data) error = "cannot read " + path + ": " + platform::Utf16ToUtf8(reason);
  return data;
}

bool WriteWholeFile(const std::string& path, std::string_view data, std::string& error) {
  std::u16string reason;
  if (platform::WriteFileThroughTemporary(platform::Utf8ToUtf16(path), platform::Utf8ToUtf16(path + ".part"), data,
                                          reason)) {
    return true;
  }
  error = "cannot write " + path + ": " + platform::Utf16ToUtf8(reason);
  return false;
}
