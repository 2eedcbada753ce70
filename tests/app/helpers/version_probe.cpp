// Prints the product version of the running program, or of the file named on the command line.
#include <cstdio>

#include "app/version_text.h"
#include "platform/strings.h"

int main(int argc, char** argv) {
  const std::u16string version =
      argc > 1 ? GetProductVersion(platform::Utf8ToUtf16(argv[1])) : GetProductVersion();
  std::printf("%s\n", platform::Utf16ToUtf8(version).c_str());
  return 0;
}
