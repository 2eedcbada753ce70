/*
 * Checks how platform::StartProgram runs a file on Linux: directly when it is a program of this
 * system, through the command in VESK_LAUNCHER when it is a Windows executable. The fixture gives
 * each test its own folder with a shell script that records its own path and arguments, and names
 * that script as the launcher. A test starts a program, waits for the record and compares its
 * text: the first line tells who ran, the bracketed lines how the parameters were split.
 */
#include "platform/program_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/strings.h"

namespace {

namespace fs = std::filesystem;

class StartProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs at the same time apart; a folder left behind
    // under a reused id is cleared first.
    dir_ = fs::temp_directory_path() / ("vesk-start-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    record_ = dir_ / "record.txt";
    // Records who ran it (its own path) and each argument on a line, then marks the record complete.
    recorder_ = WriteScript("recorder.sh",
                            "#!/bin/sh\n{ echo \"$0\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"" +
                                record_.string() + ".part\" && mv \"" + record_.string() + ".part\" \"" +
                                record_.string() + "\"\n");
    setenv("VESK_LAUNCHER", recorder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VESK_LAUNCHER");
    fs::remove_all(dir_);
  }

  fs::path WriteScript(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before anything runs it.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
    return path;
  }

  // The started program runs on its own; wait for its record.
  std::string Record() {
    // The script writes under another name and renames, so once the record exists it is whole.
    // After 1000 waits of 10 ms the loop gives up, and the missing file reads as an empty string.
    for (int i = 0; i < 1000 && !fs::exists(record_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_, record_, recorder_;
};

TEST_F(StartProgramTest, NativeProgramRunsItselfWithTheSplitParameters) {
  EXPECT_TRUE(platform::StartProgram(platform::Utf8ToUtf16(recorder_.string()), u" -silent \"two words\" -x64"));
  EXPECT_EQ(Record(), recorder_.string() + "\n[-silent]\n[two words]\n[-x64]\n");
}

TEST_F(StartProgramTest, WindowsExecutableStartsThroughTheLauncher) {
  const fs::path installer = dir_ / "Vesk_Setup.EXE";
  std::ofstream(installer) << "MZ\x90" << std::string(64, '\0');
  EXPECT_TRUE(platform::StartProgram(platform::Utf8ToUtf16(installer.string()), u"/silentprovesk"));
  EXPECT_EQ(Record(), recorder_.string() + "\n[" + installer.string() + "]\n[/silentprovesk]\n");
}

TEST_F(StartProgramTest, LauncherSettingMayCarryItsOwnArguments) {
  setenv("VESK_LAUNCHER", (recorder_.string() + " --quiet").c_str(), 1);
  const fs::path installer = dir_ / "setup.exe";
  std::ofstream(installer) << "MZ";
  EXPECT_TRUE(platform::StartProgram(platform::Utf8ToUtf16(installer.string()), u""));
  EXPECT_EQ(Record(), recorder_.string() + "\n[--quiet]\n[" + installer.string() + "]\n");
}

TEST_F(StartProgramTest, ProgramsOfThisSystemNamedLikeWindowsExecutablesRunThemselves) {
  // A script: it records itself rather than the launcher.
  const fs::path script = dir_ / "upgrade.exe";
  fs::copy_file(recorder_, script);
  chmod(script.c_str(), 0755);
  EXPECT_TRUE(platform::StartProgram(platform::Utf8ToUtf16(script.string()), u"-silent"));
  EXPECT_EQ(Record(), script.string() + "\n[-silent]\n");

  // An ELF program: touch creates the record empty, where the launcher would have written into it.
  fs::remove(record_);
  const fs::path program = dir_ / "touch.exe";
  fs::copy_file("/usr/bin/touch", program);
  EXPECT_TRUE(platform::StartProgram(platform::Utf8ToUtf16(program.string()), platform::Utf8ToUtf16(record_.string())));
  // An empty text also comes back when the wait runs out, so the next check is the one that proves
  // touch ran.
  EXPECT_EQ(Record(), "");
  EXPECT_TRUE(fs::exists(record_));
}

TEST_F(StartProgramTest, MissingProgramDoesNotStart) {
  EXPECT_FALSE(platform::StartProgram(platform::Utf8ToUtf16((dir_ / "absent").string()), u"-x"));
  EXPECT_FALSE(platform::StartProgram(u"", u"-x"));
  // Gives a program started by mistake time to write its record; without the wait the check below
  // could pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(record_));
}

}  // namespace
