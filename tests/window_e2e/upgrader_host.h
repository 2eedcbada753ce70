#pragma once
// What differs between the upgrader programs that the window tests drive on an X server: the Linux
// `upgrade` on a private Xvfb, and the Windows upgrade.exe under wine64 in the desktop prefix. The
// tests themselves (window_e2e_test.cpp) are the same for both; each test program links one
// definition of this class.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/signing_fixtures.h"

namespace e2e {

// Where the upgrader found the installer it started, and the arguments it gave it.
struct InstallerStart {
  std::filesystem::path program;
  std::string arguments;
};

class UpgraderHost {
 public:
  // One per test; home is the test's private folder, which outlives the host.
  explicit UpgraderHost(const std::filesystem::path& home);
  ~UpgraderHost();
  UpgraderHost(const UpgraderHost&) = delete;
  UpgraderHost& operator=(const UpgraderHost&) = delete;

  // Readies the display and the upgrader's world: its user-data folder, its servers (both at
  // serverUrl) and trust in root for its signer check. The empty text on success, else why not;
  // DISPLAY names the upgrader's X server after it.
  std::string Prepare(const std::string& serverUrl, const testsupport::TestCertificate& root);
  // Undoes what Prepare changed outside the test's folders: the empty text, else what stays.
  std::string Release();

  // The command that starts one copy of the upgrader, and the environment entries it runs with.
  const std::vector<std::string>& command() const { return command_; }
  const std::vector<std::string>& environment() const { return environment_; }
  // The X window of the upgrader's main window, waiting up to timeoutMs.
  std::optional<std::string> FindMainWindow(int timeoutMs) const;
  // The unsigned executable that the tests sign and publish as the browser's package.
  const std::filesystem::path& packageProgram() const { return packageProgram_; }
  // The installer starts that the upgrader made, waiting up to timeoutMs for the first.
  std::vector<InstallerStart> StartedInstallers(int timeoutMs) const;
  // The folder of this build's reference screenshots.
  const std::filesystem::path& references() const { return references_; }

 private:
  std::filesystem::path home_;
  std::vector<std::string> command_;
  std::vector<std::string> environment_;
  std::filesystem::path packageProgram_;
  std::filesystem::path references_;
  std::filesystem::path trustedRoot_;
};

}  // namespace e2e
