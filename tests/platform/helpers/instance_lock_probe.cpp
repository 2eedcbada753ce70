// Takes the instance lock named on the command line. First holder: prints "holding", then
// "activated" for each activation request, and ends when standard input closes.
// Later process: prints "running elsewhere" and asks the holder for activation, or "failed".
// With "at-exit" after the name the first holder keeps its lock until the process exits, as the
// upgrader does, and prints "lock ended after <n> ms" when the lock's end there is over.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/instance_lock.h"
#include "platform/strings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Made before the lock, so it ends after it and tells how long the lock's end took.
struct ExitReport {
  Clock::time_point lockEnds{};
  ~ExitReport() {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lockEnds);
    std::printf("lock ended after %lld ms\n", static_cast<long long>(took.count()));
    std::fflush(stdout);
  }
};

// Made after the lock, so it ends just before it.
struct LockEndStart {
  ExitReport& report;
  ~LockEndStart() { report.lockEnds = Clock::now(); }
};

platform::InstanceLock& LockKeptUntilExit() {
  static ExitReport report;
  static platform::InstanceLock lock;
  static LockEndStart start{report};
  return lock;
}

int Probe(const std::u16string& name, bool untilExit) {
  platform::InstanceLock scoped;
  platform::InstanceLock& lock = untilExit ? LockKeptUntilExit() : scoped;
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
  return Probe(std::u16string(name.begin(), name.end()), argc > 2 && std::wstring(argv[2]) == L"at-exit");
}
#else
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  return Probe(platform::Utf8ToUtf16(argv[1]), argc > 2 && std::string(argv[2]) == "at-exit");
}
#endif
