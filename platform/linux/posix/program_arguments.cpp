/*
 * Joins the arguments after argv[0] with single spaces, unquoted, and converts the joined text to
 * UTF-16.
 */
#include "platform/program_arguments.h"

#include "platform/strings.h"

namespace platform {

std::u16string ProgramArguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return Utf8ToUtf16(joined);
}

}  // namespace platform
