#include "tests/flow/nginx_origin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace flowtest {

namespace fs = std::filesystem;

namespace {

// A port that nothing listens on right now; 0 when none could be had.
uint16_t FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  close(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

std::optional<fs::path> FindNginx() {
  std::vector<fs::path> folders;
  if (const char* path = std::getenv("PATH")) {
    std::istringstream entries(path);
    for (std::string entry; std::getline(entries, entry, ':');) {
      if (!entry.empty()) folders.emplace_back(entry);
    }
  }
  // Debian puts it in sbin, which a user's PATH may lack.
  folders.emplace_back("/usr/sbin");
  folders.emplace_back("/usr/local/sbin");
  for (const fs::path& folder : folders) {
    const fs::path program = folder / "nginx";
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return std::nullopt;
}

NginxOrigin::NginxOrigin(fs::path program, fs::path release) : program_(std::move(program)), release_(std::move(release)) {}

NginxOrigin::~NginxOrigin() { Kill(); }

std::string NginxOrigin::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> NginxOrigin::AccessLog() const {
  std::vector<std::string> lines;
  std::ifstream in(folder_.path() / "access.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string NginxOrigin::Start(const Settings& settings) {
  if (port_ != 0) return StartOnce(settings);
  // Another program may take the free port before nginx binds it: then another port.
  std::string failure;
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreePort();
    if (port_ == 0) return "no free port on 127.0.0.1";
    failure = StartOnce(settings);
    if (failure.find("Address already in use") == std::string::npos) return failure;
  }
  return failure;
}

std::string NginxOrigin::StartOnce(const Settings& settings) {
  if (!WriteConfiguration(settings)) return "cannot write " + (folder_.path() / "nginx.conf").string();
  const fs::path pidFile = folder_.path() / "nginx.pid";
  const fs::path errorLog = folder_.path() / "error.log";
  std::error_code error;
  fs::remove(pidFile, error);  // the one a killed nginx left
  const std::string before = testsupport::FileContents(errorLog);
  process_ = std::make_unique<testsupport::Subprocess>(std::vector<std::string>{
      program_.string(), "-p", folder_.path().string() + "/", "-c", (folder_.path() / "nginx.conf").string(), "-e",
      errorLog.string()});
  if (process_->pid() <= 0) {
    process_.reset();
    return "cannot start " + program_.string();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // nginx writes its pid file once its listening socket is open.
    std::ifstream pid(pidFile);
    long written = 0;
    if (pid >> written && written == process_->pid()) return {};
    const std::string log = testsupport::FileContents(errorLog).substr(before.size());
    if (log.find("[emerg]") != std::string::npos) {
      Kill();
      return "nginx did not start:\n" + log;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Kill();
  return "nginx did not come up within 30 s:\n" + testsupport::FileContents(errorLog).substr(before.size());
}

void NginxOrigin::Kill() {
  if (!process_) return;
  kill(process_->pid(), SIGKILL);
  process_->Wait(10000);
  process_.reset();
}

bool NginxOrigin::Stop() {
  if (!process_) return true;
  if (kill(process_->pid(), SIGQUIT) != 0) {
    Kill();
    return false;
  }
  // A process that has been waited for is gone: it is never signalled again.
  const bool stopped = process_->Wait(30000) == 0;
  process_.reset();
  return stopped;
}

bool NginxOrigin::WriteConfiguration(const Settings& settings) const {
  const fs::path& f = folder_.path();
  std::ostringstream conf;
  // One process in the foreground: the test's child, ended by one signal, with nothing left behind.
  conf << "daemon off;\nmaster_process off;\n"
       << "pid " << Quoted(f / "nginx.pid") << ";\n"
       << "error_log " << Quoted(f / "error.log") << " info;\n"
       << "events { worker_connections 64; }\n"
       << "http {\n"
       << "  log_format release '$request_method $uri range=$http_range status=$status "
          "transfer=$sent_http_transfer_encoding encoding=$sent_http_content_encoding';\n"
       << "  access_log " << Quoted(f / "access.log") << " release;\n"
       << "  client_body_temp_path " << Quoted(f / "client_body") << ";\n"
       << "  proxy_temp_path " << Quoted(f / "proxy") << ";\n"
       << "  fastcgi_temp_path " << Quoted(f / "fastcgi") << ";\n"
       << "  uwsgi_temp_path " << Quoted(f / "uwsgi") << ";\n"
       << "  scgi_temp_path " << Quoted(f / "scgi") << ";\n"
       << "  types { text/xml xml; application/octet-stream exe; }\n"
       << "  default_type application/octet-stream;\n"
       // As production servers are often set up: compression for the clients that ask for it.
       << "  gzip on;\n  gzip_types text/xml application/octet-stream;\n  gzip_min_length 1;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << port_ << ";\n"
       << "    root " << Quoted(release_) << ";\n"
       // The manifest is kept compressed beside its plain form and unpacked for clients that do
       // not take gzip: an answer of unknown length, sent chunked.
       << "    location /vesk/ { gzip_static always; gunzip on; }\n";
  if (settings.filesRate != 0) {
    conf << "    location /files/ { limit_rate_after 1k; limit_rate " << settings.filesRate << "; }\n";
  }
  conf << "  }\n}\n";
  std::ofstream out(f / "nginx.conf", std::ios::binary | std::ios::trunc);
  out << conf.str();
  out.close();
  return static_cast<bool>(out);
}

}  // namespace flowtest
