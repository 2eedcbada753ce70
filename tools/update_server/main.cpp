// vesk-update-server --root DIR [options]: serves DIR on 127.0.0.1 until SIGINT or SIGTERM, for
// trying the upgrader against a release folder; --help lists the options. Its faults and its request
// log let a release engineer rehearse slow, cut and failing downloads.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "tools/update_server/server_options.h"
#include "tools/update_server/update_server.h"

namespace {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vesk-update-server: %s\n%s\n(vesk-update-server --help lists the options)\n", message.c_str(),
               updateserver::kUsageLine);
  return 2;
}

// "GET /files/a.exe range=bytes=100- status=206"; "-" for what the request lacks.
std::string LogLine(const updateserver::HttpRequest& request, int status) {
  const auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
  return orDash(request.method) + " " + orDash(request.target) + " range=" + orDash(request.Header("Range").value_or("")) +
         " status=" + (status == 0 ? std::string("none") : std::to_string(status)) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const updateserver::ParsedOptions parsed = updateserver::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.error) return UsageError(*parsed.error);
  const updateserver::ServerOptions& options = parsed.options;
  if (options.help) {
    if (std::fputs(updateserver::kOptionsHelp, stdout) == EOF || std::fflush(stdout) != 0) return 1;
    return 0;
  }

  // Block the stop signals before any server thread exists, so that only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  updateserver::UpdateServer server(options.root);
  for (const auto& [from, to] : options.redirects) server.AddRedirect(from, to);
  server.SetDefaultFault(options.defaultFault);
  for (const auto& [path, fault] : options.faults) server.SetFault(path, fault);

  // A log that cannot be written ends the server: a rehearsal must not go on without its record.
  std::mutex logMutex;
  std::atomic<bool> logFailed{false};
  if (options.log) {
    server.SetAnswerObserver([&](const updateserver::HttpRequest& request, int status) {
      const std::string line = LogLine(request, status);
      std::lock_guard lock(logMutex);
      if (logFailed) return;
      if (std::fputs(line.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        logFailed = true;
        kill(getpid(), SIGTERM);
      }
    });
  }
  {
    // Held from the start, so that no request's line comes before the line that names the port.
    std::unique_lock lock(logMutex);
    if (!server.Start(options.port)) {
      std::fprintf(stderr, "vesk-update-server: cannot listen on 127.0.0.1:%u\n", options.port);
      return 1;
    }
    if (std::printf("listening on %s\n", server.Url().c_str()) < 0 || std::fflush(stdout) != 0) {
      lock.unlock();
      server.Stop();
      std::fprintf(stderr, "vesk-update-server: cannot write to standard output\n");
      return 1;
    }
  }

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  if (logFailed) {
    std::fprintf(stderr, "vesk-update-server: cannot write the request log to standard output\n");
    return 1;
  }
  return 0;
}
