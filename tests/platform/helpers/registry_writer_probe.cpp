// Writes <count> values named <prefix><i> = i*7 into Software\Lorvane\Vesk of the current user's
// registry (its parent's private one, tests/support/private_registry.h). Prints "ready", starts when
// standard input closes, and exits 0 when every write succeeded.
#include <cstdio>
#include <string>

#include "platform/registry.h"
#include "platform/strings.h"
#include "tests/support/private_registry.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (!testsupport::UseInheritedPrivateRegistry()) return 3;
  const std::u16string prefix = platform::Utf8ToUtf16(argv[1]);
  const int count = std::stoi(argv[2]);
  std::puts("ready");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  platform::RegistryKeyHandle key;
  if (platform::CreateRegistryKey(platform::RegistryRoot::kCurrentUser, u"Software\\Lorvane\\Vesk",
                                  platform::kKeyAllAccess, &key) != platform::kErrorSuccess) {
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    const std::u16string name = prefix + platform::Utf8ToUtf16(std::to_string(i));
    const auto data = platform::RegistryTextData(platform::Utf8ToUtf16(std::to_string(i * 7)));
    if (platform::SetRegistryValue(key, name, platform::kRegSz, data) != platform::kErrorSuccess) return 1;
  }
  return 0;
}
