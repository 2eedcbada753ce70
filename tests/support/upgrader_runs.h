#pragma once
// Runs of upgrader copies that meet another run of the tests: a copy that finds another copy of the
// same user holding the single-instance lock ends at once (exit status 0) without doing anything.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/subprocess.h"

namespace testsupport {

// Runs argv to its end, and again while done() is false after the run, one second apart, for at
// most `attempts` runs. Answers the exit status and output of the run after which done() held;
// nullopt when none did.
inline std::optional<std::pair<int, std::string>> RunUpgraderUntil(const std::vector<std::string>& argv,
                                                                   const std::vector<std::string>& env,
                                                                   const std::function<bool()>& done,
                                                                   int attempts = 90) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    auto run = RunAndCapture(argv, env);
    if (done()) return run;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return std::nullopt;
}

}  // namespace testsupport
