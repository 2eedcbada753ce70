#include "platform/paths.h"

#include <unistd.h>

#include <climits>
#include <mutex>

namespace platform {
namespace {

constexpr char kSelfLink[] = "/proc/self/exe";

std::mutex g_linkMutex;
std::string g_linkOverride;

std::string SelfLink() {
  std::lock_guard lock(g_linkMutex);
  return g_linkOverride.empty() ? kSelfLink : g_linkOverride;
}

}  // namespace

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(SelfLink().c_str(), buffer, sizeof buffer);
  // A full buffer may hold a cut path; a relative one would name a file of the current directory.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer || buffer[0] != '/') return {};
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SetExecutableLinkForTesting(std::string link) {
  std::lock_guard lock(g_linkMutex);
  g_linkOverride = std::move(link);
}

}  // namespace platform
