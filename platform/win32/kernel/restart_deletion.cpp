#include "platform/files.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform {

bool DeleteFileAtRestart(std::u16string_view path) {
  if (path.empty()) return false;
  // A move to no name at restart is a deletion; the system records it for the whole machine.
  return MoveFileExW(win32::Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

}  // namespace platform
