// vesk-update-server --root DIR [--port N] [--redirect FROM=TO ...]
// Serves DIR on 127.0.0.1 until SIGINT or SIGTERM, for trying the upgrader against local packages.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/update_server/update_server.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vesk-update-server --root DIR [--port N] [--redirect FROM=TO ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> redirects;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string_view value = argv[++i];
    if (arg == "--root") {
      root = value;
    } else if (arg == "--port") {
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size()) return Usage();
    } else if (arg == "--redirect") {
      const size_t equals = value.find('=');
      if (equals == std::string_view::npos || equals == 0) return Usage();
      redirects.emplace_back(std::string(value.substr(0, equals)), std::string(value.substr(equals + 1)));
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
