// Takes the instance lock named on the command line. First holder: prints "holding", then
// "activated" for each activation request, and ends when standard input closes.
// Later process: prints "running elsewhere" and asks the holder for activation, or "failed".
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/instance_lock.h"
#include "platform/strings.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  platform::InstanceLock lock;
  const std::u16string name = platform::Utf8ToUtf16(argv[1]);
  switch (lock.Create(name)) {
    case platform::InstanceLock::Result::kCreated: {
      lock.SetActivationHandler([] {
        std::puts("activated");
        std::fflush(stdout);
      });
      std::puts("holding");
      std::fflush(stdout);
      char c;
      while (read(0, &c, 1) > 0) {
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
