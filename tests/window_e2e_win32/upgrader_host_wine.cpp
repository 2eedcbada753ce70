// The Windows upgrade.exe under wine64 in the desktop prefix (scripts/wine_prefix.sh with
// VESK_WINE_DESKTOP=1), on that prefix's X server. Its user-data folder is a value in the prefix's
// real HKCU, its servers come from the environment (Wine hands the Unix environment to Windows
// programs), the test root goes into the prefix's Root store, and installers start through the
// shell: the installer fixture proves its start by the record it writes beside itself.
//
// The ctest entries of the Windows build (tests/window_e2e_win32/CMakeLists.txt) name the programs:
// VESK_E2E_WINE_RUN (scripts/wine_run.sh), VESK_E2E_UPGRADE (upgrade.exe), VESK_E2E_INSTALLER (the
// installer fixture), VESK_E2E_TRUSTED_ROOT (the helper that changes the Root store), and
// VESK_WINE_DIR the desktop prefix's folder.
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "tests/flow/output_lines.h"
#include "tests/support/screen.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"
#include "tests/window_e2e/upgrader_host.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// The record beside the installer fixture, a line for each of its starts.
constexpr char kInstallerRecord[] = "installer-ran.txt";
// Far above what a warm prefix needs for one small program; a hung one fails the test.
constexpr int kWineCommandMs = 60000;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// How a program under Wine spells a host path: the prefix's drive Z: is the host's root.
std::string WindowsPath(const fs::path& path) {
  std::string text = "Z:" + fs::absolute(path).string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

fs::path UserData(const fs::path& home) { return home / "userdata"; }
// Where the upgrader downloads, below the user-data folder.
fs::path DownloadFolder(const fs::path& home) { return UserData(home) / "Default" / "upgrade" / "files"; }

}  // namespace

UpgraderHost::UpgraderHost(const fs::path& home)
    : home_(home),
      command_{Variable("VESK_E2E_WINE_RUN"), "--desktop", Variable("VESK_E2E_UPGRADE")},
      packageProgram_(Variable("VESK_E2E_INSTALLER")),
      references_(fs::path(VESK_SOURCE_DIR) / "tests" / "fixtures" / "window_e2e_win32") {}

UpgraderHost::~UpgraderHost() = default;

std::string UpgraderHost::Prepare(const std::string& serverUrl, const testsupport::TestCertificate& root) {
  for (const char* name :
       {"VESK_E2E_WINE_RUN", "VESK_E2E_UPGRADE", "VESK_E2E_INSTALLER", "VESK_E2E_TRUSTED_ROOT", "VESK_WINE_DIR"}) {
    if (Variable(name).empty()) return std::string(name) + " is not set";
  }
  const std::string display = testsupport::FileContents(fs::path(Variable("VESK_WINE_DIR")) / "display");
  if (display.empty() || display[0] != ':') return "the desktop prefix has no X server; start it first";
  // This process's xdotool and import go to the prefix's X server.
  if (setenv("DISPLAY", display.substr(0, display.find('\n')).c_str(), 1) != 0) return "DISPLAY cannot be set";
  std::error_code error;
  fs::create_directories(UserData(home_), error);
  if (error) return "no user-data folder: " + error.message();
  const std::string wineRun = Variable("VESK_E2E_WINE_RUN");
  const auto [regStatus, regOut] =
      testsupport::RunAndCapture({wineRun, "--desktop", "reg", "add", "HKCU\\Software\\Lorvane\\Vesk", "/v",
                                  "UserData_Path", "/t", "REG_SZ", "/d", WindowsPath(UserData(home_)), "/f"},
                                 {}, kWineCommandMs);
  if (regStatus != 0) return "the user-data folder cannot be recorded in HKCU: " + regOut;
  const fs::path der = home_ / "root.der";
  const std::vector<uint8_t> bytes = testsupport::CertificateDer(root);
  testsupport::WriteFileBytes(der, bytes);
  if (testsupport::FileContents(der).size() != bytes.size()) return "the test root cannot be written";
  const auto [rootStatus, rootOut] = testsupport::RunAndCapture(
      {wineRun, "--desktop", Variable("VESK_E2E_TRUSTED_ROOT"), "add", WindowsPath(der)}, {}, kWineCommandMs);
  if (rootStatus != 0) return "the test root cannot be trusted: " + rootOut;
  trustedRoot_ = der;
  environment_ = {"VESK_DATA_SERVER=" + serverUrl, "VESK_DOWNLOAD_SERVER=" + serverUrl};
  return {};
}

std::string UpgraderHost::Release() {
  if (trustedRoot_.empty()) return {};
  // The prefix is the run's own and goes with it; its store is tidied all the same, so that each
  // test trusts its own root only.
  const auto [status, out] =
      testsupport::RunAndCapture({Variable("VESK_E2E_WINE_RUN"), "--desktop", Variable("VESK_E2E_TRUSTED_ROOT"),
                                  "remove", WindowsPath(trustedRoot_)},
                                 {}, kWineCommandMs);
  trustedRoot_.clear();
  return status == 0 ? std::string() : "the test root stays in the Root store: " + out;
}

std::optional<std::string> UpgraderHost::FindMainWindow(int timeoutMs) const {
  // Wine names X windows' class after the process; the main window is the program's visible,
  // titled one (its input-method window is neither).
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    const auto [status, out] =
        testsupport::RunAndCapture({"xdotool", "search", "--onlyvisible", "--classname", "^upgrade\\.exe$"}, {}, 10000);
    std::istringstream windows(status == 0 ? out : std::string());
    for (std::string window; std::getline(windows, window);) {
      const auto [named, name] = testsupport::RunAndCapture({"xdotool", "getwindowname", window}, {}, 10000);
      if (named == 0 && !name.empty() && name != "\n") return window;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

std::vector<InstallerStart> UpgraderHost::StartedInstallers(int timeoutMs) const {
  const fs::path record = DownloadFolder(home_) / kInstallerRecord;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<InstallerStart> starts;
  while (starts.empty() && std::chrono::steady_clock::now() <= until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::error_code error;
    if (!fs::exists(record, error)) continue;
    // The record sits beside the program that wrote it; the download folder holds one program.
    fs::path program;
    for (const fs::directory_entry& entry : fs::directory_iterator(DownloadFolder(home_), error)) {
      if (entry.path().extension() == ".exe") program = program.empty() ? entry.path() : fs::path("(several)");
    }
    // One line per start.
    for (std::string& arguments : flowtest::EndedLines(testsupport::FileContents(record))) {
      starts.push_back({program, std::move(arguments)});
    }
  }
  return starts;
}

}  // namespace e2e
