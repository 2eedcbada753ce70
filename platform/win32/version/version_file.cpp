#include <vector>

#include "platform/version_info.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

// The system reads the image's version resource; its block is the VS_VERSION_INFO record that our
// own parser checks, so both platforms answer from the same fields.
std::optional<FixedVersion> ReadExecutableVersion(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  const std::wstring name = WideText(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, block.data())) return std::nullopt;
  return ParseVersionRecord(block);
}

}  // namespace platform
