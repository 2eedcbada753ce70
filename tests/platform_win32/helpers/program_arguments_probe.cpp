// Test program: writes what the platform layer reads as its arguments, in UTF-8, to the file that
// the environment variable VESK_TEST_RECORD names. Its narrow argv is never looked at.
#include <fstream>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/program_arguments.h"
#include "platform/strings.h"

int main(int argc, char** argv) {
  const std::optional<std::string> record = platform::GetEnvironmentVariableUtf8("VESK_TEST_RECORD");
  if (!record || record->empty()) return 2;
  std::ofstream out(platform::ToFsPath(platform::Utf8ToUtf16(*record)), std::ios::binary);
  out << platform::Utf16ToUtf8(platform::ProgramArguments(argc, argv));
  out.close();
  return out.fail() ? 2 : 0;
}
