// The process's arguments on Windows come from its wide command line, so that a switch or a name
// beyond the ANSI code page arrives whole, and the program's path is dropped as the system reads it
// whatever file it names.
#include "platform/program_arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

namespace fs = std::filesystem;

struct StartCase {
  std::u16string program;    // the program text that leads the command line; empty for the probe's quoted path
  std::u16string arguments;  // what follows it, which the probe must read back unchanged
};

TEST(ProgramArguments, AreTheWideCommandLineAfterTheProgramPath) {
  wintest::TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const fs::path folder = platform::ToFsPath(temp / u"参数 程序");
  fs::create_directories(folder);
  const fs::path probe = folder / u"探针.exe";
  fs::copy_file(platform::ToFsPath(platform::ExecutableDirectory()) / "program_arguments_probe.exe", probe);
  const fs::path record = folder / "record.txt";
  ASSERT_TRUE(SetEnvironmentVariableW(L"VESK_TEST_RECORD", record.c_str()));

  // Chinese is within the ANSI code page of the zh_CN prefix; Thai and a character beyond the basic
  // plane are not.
  const StartCase cases[] = {
      {u"", u"-silent 维斯克 \"two  words\" -x64 ไทย \U0001F600"},
      {u"", u""},
      {u"upgrade.exe", u"-resetnew -silent "},
      {u"\"C:\\Program Files\\Vesk\\upgrade.exe\"", u"-manual\t\"C:\\测试\\\""},
  };
  for (const auto& c : cases) {
    fs::remove(record);
    const std::u16string program = c.program.empty() ? u"\"" + platform::FromFsPath(probe) + u"\"" : c.program;
    std::wstring commandLine(program.begin(), program.end());
    commandLine += L"  " + std::wstring(c.arguments.begin(), c.arguments.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(probe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(wintest::ReadFile(platform::FromFsPath(record)), platform::Utf16ToUtf8(c.arguments));
  }
  SetEnvironmentVariableW(L"VESK_TEST_RECORD", nullptr);
}

}  // namespace
