// The clean-up after a check that finds nothing to install, run by the real programs from private
// install folders: the folders "upgrade" and "files" that older upgraders left beside the program
// go; the program, the working folders and a waiting installer stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/install/installer_launch.h"
#include "app/mode_flags.h"
#include "app/product_key.h"
#include "platform/extensions.h"
#include "platform/paths.h"
#include "tests/flow/flow_world.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace flowtest {
namespace {

namespace fs = std::filesystem;
using testsupport::FileContents;
using testsupport::WriteFileContents;

struct Program {
  const char* name;
  const char* file;
  std::vector<std::string> arguments;
};

// The window program ends by itself in silent mode; the console front end closes the page.
const Program kPrograms[] = {{"upgrade", UPGRADE_EXE, {"-silent"}}, {"console", VESK_CONSOLE, {}}};

// The folders of one test's home that the cases use.
struct Places {
  fs::path root;
  fs::path upgraderFolder, downloadFolder;  // under "UserData_Path"
  fs::path localFolder;                     // the upgrader's folder in the local application data
};

void DeferInstallation(const std::u16string& installer) {
  RegistryKey key = OpenProductKey();
  ASSERT_TRUE(key.WriteString(kInstallNextValue, u"1"));
  ASSERT_TRUE(key.WriteString(kInstallerNameValue, installer));
}

class LeftoverFolders : public FlowWorld, public testing::WithParamInterface<std::tuple<size_t, size_t>> {
 protected:
  Places places() const {
    return {home_.root(), upgraderFolder(), downloadFolder(), home_.data() / "Lorvane" / "Vesk"};
  }

  // Copies program to copy and runs it there until it made its check.
  void RunCopy(const Program& program, const fs::path& copy) {
    fs::create_directories(copy.parent_path());
    fs::copy_file(program.file, copy, fs::copy_options::overwrite_existing);
    std::vector<std::string> argv{copy.string()};
    argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
    server_.ClearRequests();
    const auto [status, output] = testsupport::RunAndCapture(argv, {"VESK_WINDOW_BACKEND=offscreen"});
    bool checked = false;
    for (const auto& request : server_.Requests()) checked = checked || request.target.starts_with("/vesk/vesk.xml");
    ASSERT_TRUE(checked) << "the copy never made its check: " << output;
    EXPECT_EQ(status, 0) << output;
  }
};

struct Case {
  const char* name;
  bool manifestFound;  // an empty manifest, or none at all (404)
  // Prepares the folders and product values; answers where the program copy lives, the files that
  // must stay and the leftover folder that must go.
  std::function<void(const Places&, fs::path& copy, std::vector<fs::path>& stays, fs::path& goes)> prepare;
};

const Case kCases[] = {
    {"AProgramCalledUpgrade", false,
     [](const Places& t, fs::path& copy, std::vector<fs::path>&, fs::path& goes) {
       copy = t.root / "install" / "upgrade";
       goes = t.root / "install" / "files";
     }},
    // "files" beside the installed copy is its download folder.
    {"InstalledCopyUnderUserData", true,
     [](const Places& t, fs::path& copy, std::vector<fs::path>& stays, fs::path& goes) {
       copy = t.upgraderFolder / "upgrade.exe";
       stays = {t.downloadFolder / "vesksetupnormal.exe"};
       goes = t.upgraderFolder / "upgrade";
       DeferInstallation(u"vesksetupnormal.exe");
     }},
    // "upgrade" beside the installed copy is its download folder.
    {"InstalledCopyWithoutUserData", false,
     [](const Places& t, fs::path& copy, std::vector<fs::path>& stays, fs::path& goes) {
       ASSERT_TRUE(OpenProductKey().DeleteValue(kUserDataPathValue));
       copy = t.localFolder / "upgrade.exe";
       stays = {t.localFolder / "upgrade" / "vesksetupnormal.exe"};
       goes = t.localFolder / "files";
       DeferInstallation(u"vesksetupnormal.exe");
     }},
    // The installer waits in a folder that is not this run's download folder.
    {"WaitingInstallerElsewhere", true,
     [](const Places& t, fs::path& copy, std::vector<fs::path>& stays, fs::path& goes) {
       copy = t.localFolder / "upgrade.exe";
       stays = {t.localFolder / "upgrade" / "vesksetupnormal.exe"};
       goes = t.localFolder / "files";
       DeferInstallation(u"vesksetupnormal.exe");
     }},
};

TEST_P(LeftoverFolders, ProgramKeepsItselfItsWorkingFoldersAndAWaitingInstaller) {
  const Program& program = kPrograms[std::get<0>(GetParam())];
  const Case& c = kCases[std::get<1>(GetParam())];
  if (c.manifestFound) PublishManifest("");
  fs::path copy, goes;
  std::vector<fs::path> stays;
  c.prepare(places(), copy, stays, goes);
  for (const fs::path& file : stays) WriteFileContents(file, "an installer");
  WriteFileContents(goes / "old" / "upgrade.exe", "an older upgrader");

  RunCopy(program, copy);

  EXPECT_TRUE(FileContents(copy) == FileContents(program.file)) << copy << " is not the program any more";
  for (const fs::path& file : stays) EXPECT_EQ(FileContents(file), "an installer") << file;
  EXPECT_FALSE(fs::exists(goes)) << goes;
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftoverFolders,
                         testing::Combine(testing::Range<size_t>(0, std::size(kPrograms)),
                                          testing::Range<size_t>(0, std::size(kCases))),
                         [](const testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
                           return std::string(kPrograms[std::get<0>(info.param)].name) + "_" +
                                  kCases[std::get<1>(info.param)].name;
                         });

// The system cannot name the running executable until the test ends.
struct UnnamedProgram {
  UnnamedProgram() { platform::SetExecutablePathForTesting(u""); }
  ~UnnamedProgram() { platform::SetExecutablePathForTesting(std::nullopt); }
  UnnamedProgram(const UnnamedProgram&) = delete;
  UnnamedProgram& operator=(const UnnamedProgram&) = delete;
};

using LeftoverFoldersOfTheFrame = FlowWorld;

TEST_F(LeftoverFoldersOfTheFrame, WithoutTheProgramsFolderNothingIsRemovedInTheCurrentDirectory) {
  PublishManifest("");
  testsupport::TempDir current;
  WriteFileContents(current.path() / "upgrade" / "mine.txt", "a user's file");
  WriteFileContents(current.path() / "files" / "mine.txt", "a user's file");
  const UnnamedProgram unnamed;
  ASSERT_EQ(platform::ExecutableDirectory(), u"");
  const fs::path before = fs::current_path();
  fs::current_path(current.path());
  SilentMode = true;
  Create();
  const bool ended = RunUntilQuit();
  fs::current_path(before);
  ASSERT_TRUE(ended);
  EXPECT_EQ(FileContents(current.path() / "upgrade" / "mine.txt"), "a user's file");
  EXPECT_EQ(FileContents(current.path() / "files" / "mine.txt"), "a user's file");
}

}  // namespace
}  // namespace flowtest
