#include "platform/program_arguments.h"

#include "platform/command_line_split.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {

std::u16string ProgramArguments(int, char**) {
  const std::u16string whole = FromWide(GetCommandLineW());
  return std::u16string(ArgumentsAfterProgram(whole));
}

}  // namespace platform
