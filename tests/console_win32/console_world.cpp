/*
 * Gives each test its own copy of the console program, a local update server and a user-data
 * folder, then reads back what an upgrade left there. SetUp ties these together: the server's
 * address goes into upgrade.ini and the user-data path into the registry, so both must be written
 * before the program runs. A test then publishes a manifest and a package, runs the program to its
 * end and looks in the download folder, whose path is worked out from the same userData_.
 */
#include "tests/console_win32/console_world.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "app/product_key.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/flow/output_lines.h"
#include "tests/flow/published_manifest.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;

// The name the upgrade picks for the browser's package on a Windows of today without "-x64".
constexpr char kPackageAddress[] = "/files/vesksetupnormal.exe";
// Must stay the last segment of kPackageAddress, since PackagePath looks for the download under
// this name.
constexpr char16_t kPackageName[] = u"vesksetupnormal.exe";
// Where the installer fixture writes its arguments: beside itself.
constexpr char16_t kInstallerRecord[] = u"installer-ran.txt";

std::u16string Joined(const std::u16string& folder, std::u16string_view name) {
  return folder + u"\\" + std::u16string(name);
}

// The error code decides, not the result of create_directories, which is false for a folder that
// exists already.
bool MakeFolder(const std::u16string& path) {
  std::error_code error;
  fs::create_directories(platform::ToFsPath(path), error);
  return !error;
}

}  // namespace

void ConsoleWorld::SetUp() {
  ASSERT_FALSE(folder_.path().empty()) << "no temporary folder";
  ASSERT_TRUE(productKey_.ours()) << "the product's key exists in this user's registry already; not touching it";
  // The settings file is what this test gives the program; the environment would win over it.
  for (const char* name : {"VESK_DATA_SERVER", "VESK_DOWNLOAD_SERVER", "VESK_MANIFEST_KEY"}) {
    ASSERT_FALSE(platform::GetEnvironmentVariableUtf8(name)) << name << " is set in the environment";
  }
  ASSERT_TRUE(testsupport::TrustedSigningCatalogue().ok()) << "no signing catalogue beside the test program";
  ASSERT_TRUE(server_.Start());

  const std::u16string programFolder = folder_ / u"升级程序";
  ASSERT_TRUE(MakeFolder(programFolder));
  program_ = Joined(programFolder, u"vesk-console.exe");
  std::error_code error;
  fs::copy_file(platform::ToFsPath(Joined(platform::ExecutableDirectory(), platform::Utf8ToUtf16(CONSOLE_PROGRAM))),
                platform::ToFsPath(program_), error);
  ASSERT_FALSE(error) << "vesk-console.exe cannot be copied: " << error.message();
  // Both settings name the same server, so the requests for the manifest and for the package all
  // arrive at server_, which had to be started first.
  ASSERT_TRUE(wintest::WriteFile(
      Joined(programFolder, u"upgrade.ini"),
      "[servers]\r\nVESK_DATA_SERVER=" + server_.Url() + "\r\nVESK_DOWNLOAD_SERVER=" + server_.Url() + "\r\n"));

  userData_ = folder_ / u"用户数据";
  ASSERT_TRUE(MakeFolder(userData_));
  ASSERT_TRUE(OpenProductKey().WriteString(kUserDataPathValue, userData_));
}

// Removal is retried every 50 ms and given up after ten seconds without failing the test. A folder
// that was never made is no error, so the loop then ends on its first pass.
void ConsoleWorld::TearDown() {
  // A started installer may still be ending, and holds its file until then.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    std::error_code error;
    fs::remove_all(platform::ToFsPath(userData_), error);
    if (!error || std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void ConsoleWorld::PublishStandardManifest() {
  server_.SetBody("/vesk/vesk.xml", flowtest::EncipheredManifestBody(flowtest::StandardManifestEntries()));
}

// Every catalogue file goes out under the one package address, so the tests differ in the bytes
// served and not in the name the upgrade asks for.
void ConsoleWorld::PublishPackage(std::string_view catalogueFile) {
  const std::string bytes = testsupport::FileContents(testsupport::TrustedSigningCatalogue().Path(catalogueFile));
  ASSERT_FALSE(bytes.empty()) << "the catalogue has no " << catalogueFile;
  server_.SetBody(kPackageAddress, bytes);
}

std::pair<int, std::string> ConsoleWorld::RunConsole() {
  return testsupport::RunAndCapture({platform::Utf16ToUtf8(program_)}, {}, 120000);
}

std::u16string ConsoleWorld::DownloadFolder() const {
  return Joined(Joined(Joined(userData_, u"Default"), u"upgrade"), u"files");
}

std::u16string ConsoleWorld::PackagePath() const { return Joined(DownloadFolder(), kPackageName); }

// The record lies in the download folder because the installer writes beside itself. A record
// without an ended line counts as no start yet and is read again. The time is checked after the
// look, so a timeout of 0 still looks once.
std::vector<std::string> ConsoleWorld::InstallerStarts(int timeoutMs) const {
  const std::u16string record = Joined(DownloadFolder(), kInstallerRecord);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::error_code error;
    if (fs::exists(platform::ToFsPath(record), error)) {
      std::vector<std::string> starts = flowtest::EndedLines(wintest::ReadFile(record));
      if (!starts.empty()) return starts;
    }
    if (std::chrono::steady_clock::now() > until) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace consoletest
