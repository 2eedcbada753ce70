// The Linux upgrader on a private Xvfb: its registry and data folders in the test's home, trust in
// a PEM bundle, and installers started through a launcher script that writes down how it was
// called.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/product_key.h"
#include "tests/support/screen.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"
#include "tests/window_e2e/upgrader_host.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

constexpr char kClass[] = "_VeskBrowser_Upgrade";

fs::path StartLog(const fs::path& home) { return home / "started.log"; }

}  // namespace

UpgraderHost::UpgraderHost(const fs::path& home)
    : home_(home),
      command_{UPGRADE_EXECUTABLE},
      packageProgram_(fs::path(VESK_SOURCE_DIR) / "tests" / "fixtures" / "app" / "version32.exe"),
      references_(fs::path(VESK_SOURCE_DIR) / "tests" / "fixtures" / "window_e2e") {}

UpgraderHost::~UpgraderHost() = default;

std::string UpgraderHost::Prepare(const std::string& serverUrl, const testsupport::TestCertificate& root) {
  const std::string& display = testsupport::SharedXvfbDisplay();
  if (display.empty()) return "no Xvfb could be started";
  const fs::path recorder = home_ / "record-start";
  testsupport::WriteFileContents(recorder, "#!/bin/sh\necho \"$*\" >> '" + StartLog(home_).string() + "'\n");
  if (testsupport::FileContents(recorder).empty()) return "the launcher cannot be written";
  std::error_code error;
  fs::permissions(recorder, fs::perms::owner_all, error);
  if (error) return "the launcher cannot be made executable: " + error.message();
  fs::create_directories(home_ / "userdata", error);
  if (error) return "no user-data folder: " + error.message();
  if (!OpenProductKey().WriteString(kUserDataPathValue, testsupport::PathText(home_ / "userdata"))) {
    return "the user-data folder cannot be recorded";
  }
  trustedRoot_ = home_ / "trusted.pem";
  testsupport::WriteBundle(trustedRoot_, {&root});
  if (testsupport::FileContents(trustedRoot_).empty()) return "the trusted root cannot be written";
  // The test's home is in the environment already (TemporaryUserFolders); the child inherits it.
  environment_ = {"DISPLAY=" + display,
                  "VESK_WINDOW_BACKEND=x11",
                  "VESK_DATA_SERVER=" + serverUrl,
                  "VESK_DOWNLOAD_SERVER=" + serverUrl,
                  "VESK_TRUSTED_CERTS=" + trustedRoot_.string(),
                  "VESK_LAUNCHER=" + recorder.string()};
  return {};
}

std::string UpgraderHost::Release() { return {}; }

std::optional<std::string> UpgraderHost::FindMainWindow(int timeoutMs) const { return FindWindow(kClass, timeoutMs); }

std::vector<InstallerStart> UpgraderHost::StartedInstallers(int timeoutMs) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<InstallerStart> starts;
  while (starts.empty() && std::chrono::steady_clock::now() <= until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(StartLog(home_));
    for (std::string line; std::getline(in, line);) {
      // The launcher's first argument is the program, the rest are the program's own.
      const size_t end = line.find(".exe");
      if (end == std::string::npos) {
        starts.push_back({line, {}});
      } else {
        starts.push_back({line.substr(0, end + 4), line.substr(std::min(line.size(), end + 5))});
      }
    }
  }
  return starts;
}

}  // namespace e2e
