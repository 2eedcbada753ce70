#pragma once
// nginx serving a release folder on loopback, as the maker's web server or CDN would: run as the
// current user in the foreground, with its configuration, pid file, logs and temporary folders in a
// private folder, on a free port that a restart keeps. Its access log has one line per request:
// "METHOD URI range=RANGE status=STATUS transfer=TRANSFER-ENCODING encoding=CONTENT-ENCODING", "-"
// for what is absent.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/signing_fixtures.h"
#include "tests/support/subprocess.h"

namespace flowtest {

// The nginx program on PATH or in the system folders, or nullopt when it is not installed.
std::optional<std::filesystem::path> FindNginx();

class NginxOrigin {
 public:
  struct Settings {
    // Bytes per second for the packages below /files/ after their first kilobyte (0: no limit).
    uint64_t filesRate = 0;
  };

  NginxOrigin(std::filesystem::path program, std::filesystem::path release);
  ~NginxOrigin();
  NginxOrigin(const NginxOrigin&) = delete;
  NginxOrigin& operator=(const NginxOrigin&) = delete;

  // Starts nginx and waits until it listens (its pid file names it); a start after Kill takes the
  // same port. The empty text when it is up, otherwise what went wrong with its error log.
  std::string Start(const Settings& settings);
  // Ends nginx at once, as a crash or a pulled cable would: its open connections break.
  void Kill();
  // Ends nginx as its operator would: it finishes and logs the requests under way first. False
  // when it had to be killed after 30 s.
  bool Stop();

  // "http://127.0.0.1:PORT".
  std::string Url() const;
  // Complete once nginx is stopped: it logs a request when it has sent the answer.
  std::vector<std::string> AccessLog() const;

 private:
  std::string StartOnce(const Settings& settings);
  // False when the file could not be written.
  bool WriteConfiguration(const Settings& settings) const;

  std::filesystem::path program_;
  std::filesystem::path release_;
  testsupport::TemporaryFolder folder_{"vesk-nginx"};
  uint16_t port_ = 0;
  std::unique_ptr<testsupport::Subprocess> process_;
};

}  // namespace flowtest
