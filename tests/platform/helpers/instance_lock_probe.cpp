// Takes the instance lock named on the command line. First holder: prints "holding", then
// "activated" for each activation request, and ends when standard input closes.
// Later process: prints "running elsewhere" and asks the holder for activation, or "failed".
#include <cstdio>
#include <string>

#include "platform/instance_lock.h"
#include "platform/strings.h"

namespace {

int Probe(const std::u16string& name) {
  platform::InstanceLock lock;
  switch (lock.Create(name)) {
    case platform::InstanceLock::Result::kCreated: {
      lock.SetActivationHandler([] {
        std::puts("activated");
        std::fflush(stdout);
      });
      std::puts("holding");
      std::fflush(stdout);
      while (std::getchar() != EOF) {
      }
      return 0;
    }
    case platform::InstanceLock::Result::kAlreadyExists:
      std::printf("running elsewhere %s\n", lock.RequestActivation() ? "asked" : "not asked");
      return 0;
    case platform::InstanceLock::Result::kFailed:
      std::puts("failed");
      return 0;
  }
  return 2;
}

}  // namespace

// Windows hands a narrow main its arguments in the ANSI code page, which holds few of the names a
// user may have: the wide arguments are the whole name.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring name(argv[1]);
  return Probe(std::u16string(name.begin(), name.end()));
}
#else
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  return Probe(platform::Utf8ToUtf16(argv[1]));
}
#endif
