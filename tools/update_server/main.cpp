// vesk-update-server --root DIR [--port N] [--redirect FROM=TO ...] [--pace PATH=BYTES_PER_SECOND ...]
// Serves DIR on 127.0.0.1 until SIGINT or SIGTERM, for trying the upgrader against local packages.
// A paced path sends its body no faster than the given rate, so that a download can be watched.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/update_server/update_server.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vesk-update-server --root DIR [--port N] [--redirect FROM=TO ...] "
               "[--pace PATH=BYTES_PER_SECOND ...]\n");
  return 2;
}

// "NAME=VALUE" with a non-empty name; nullopt for anything else.
std::optional<std::pair<std::string, std::string_view>> SplitAssignment(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  return std::pair<std::string, std::string_view>(text.substr(0, equals), text.substr(equals + 1));
}

// A whole decimal number, nothing before or after it.
template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> redirects;
  std::vector<std::pair<std::string, uint64_t>> paces;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string_view value = argv[++i];
    if (arg == "--root") {
      root = value;
    } else if (arg == "--port") {
      if (!ParseNumber(value, &port)) return Usage();
    } else if (arg == "--redirect") {
      const auto redirect = SplitAssignment(value);
      if (!redirect) return Usage();
      redirects.emplace_back(redirect->first, std::string(redirect->second));
    } else if (arg == "--pace") {
      const auto pace = SplitAssignment(value);
      uint64_t rate = 0;
      if (!pace || pace->first[0] != '/' || !ParseNumber(pace->second, &rate) || rate == 0) return Usage();
      paces.emplace_back(pace->first, rate);
    } else {
      return Usage();
    }
  }
  std::error_code error;
  if (root.empty() || !std::filesystem::is_directory(root, error)) return Usage();

  // Block the stop signals before any server thread exists, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  updateserver::UpdateServer server(root);
  for (const auto& [from, to] : redirects) server.AddRedirect(from, to);
  for (const auto& [path, rate] : paces) {
    updateserver::Fault paced;
    paced.bytesPerSecond = rate;
    server.SetFault(path, paced);
  }
  if (!server.Start(port)) {
    std::fprintf(stderr, "vesk-update-server: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  std::printf("listening on %s\n", server.Url().c_str());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  return 0;
}
