// The reading side of Subprocess that does not depend on how the platform waits for output.
#include <chrono>

#include "tests/support/subprocess.h"

namespace testsupport {

std::optional<std::string> Subprocess::ReadLine(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The buffer is searched before the time is checked, so a line already read is returned even
    // with a timeout of 0.
    const size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Fill(static_cast<int>(left.count()))) {
      // Output "a\nb" that then ends gives "a", "b" and then nullopt. After a mere timeout the
      // unfinished line stays in buffer_ for the next call.
      if (eof_ && !buffer_.empty()) return std::exchange(buffer_, {});
      return std::nullopt;
    }
  }
}

std::string Subprocess::ReadAll(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!eof_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    Fill(static_cast<int>(left.count()));
  }
  // On a timeout this hands over what has arrived so far.
  return std::exchange(buffer_, {});
}

std::pair<int, std::string> RunAndCapture(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                          int timeoutMs) {
  Subprocess p(argv, env);
  p.CloseStdin();
  // Output is drained before Wait, because a child blocked on a full pipe would not exit. Each of
  // the two calls gets the full timeoutMs.
  std::string out = p.ReadAll(timeoutMs);
  return {p.Wait(timeoutMs), out};
}

}  // namespace testsupport
