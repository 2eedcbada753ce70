// Programs and addresses opened through the Windows shell: a program in a folder with a non-ASCII
// name, the parameters as its command line, this process's folder and environment, and an address
// handed to the handler the registry names for its scheme.
#include "platform/program_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/platform_win32/temp_folder.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShellStartTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    // With a space, and like the temporary folder beyond what the ANSI code page can carry.
    folder_ = platform::ToFsPath(temp_ / u"启动 程序");
    fs::create_directories(folder_);
    recorder_ = folder_ / u"记录.exe";
    fs::copy_file(platform::ToFsPath(platform::ExecutableDirectory()) / "argument_recorder.exe", recorder_);
    record_ = folder_ / "record.txt";
    ASSERT_TRUE(SetEnvironmentVariableW(L"VESK_TEST_RECORD", record_.c_str()));
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"VESK_TEST_RECORD", nullptr);
  }

  // The started program runs on its own; its record appears whole once it is done.
  std::string Record() {
    for (int i = 0; i < 1000 && !fs::exists(record_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Read(record_);
  }

  static std::string CurrentFolder() { return platform::Utf16ToUtf8(platform::FromFsPath(fs::current_path())); }

  wintest::TempFolder temp_;
  fs::path folder_, recorder_, record_;
};

TEST_F(ShellStartTest, ProgramRunsWithTheParametersAsItsCommandLine) {
  ASSERT_TRUE(platform::StartProgram(platform::FromFsPath(recorder_), u" -silent \"two words\" -x64 维斯克"));
  EXPECT_EQ(Record(), CurrentFolder() + "\n[-silent]\n[two words]\n[-x64]\n[维斯克]\n");
}

TEST_F(ShellStartTest, ProgramWithoutParametersGetsNone) {
  ASSERT_TRUE(platform::StartProgram(platform::FromFsPath(recorder_), u""));
  EXPECT_EQ(Record(), CurrentFolder() + "\n");
}

TEST_F(ShellStartTest, MissingProgramDoesNotStart) {
  EXPECT_FALSE(platform::StartProgram(platform::FromFsPath(folder_ / "absent.exe"), u"-x"));
  EXPECT_FALSE(platform::StartProgram(u"", u"-x"));
}

// A scheme of this run alone, registered with the recorder as its handler while the test runs.
class UrlHandlerTest : public ShellStartTest {
 protected:
  void SetUp() override {
    ShellStartTest::SetUp();
    const std::u16string scheme = wintest::UniqueName(u"vesk-test-");
    scheme_.assign(scheme.begin(), scheme.end());
    // The classes of HKEY_CLASSES_ROOT: Wine's shell reads the machine's classes only, Windows
    // writes a user's new class to the user's own.
    const std::wstring command = L"\"" + recorder_.wstring() + L"\" \"%1\"";
    ASSERT_TRUE(SetClassValue(scheme_, L"URL Protocol", L""));
    ASSERT_TRUE(SetClassValue(scheme_ + L"\\shell\\open\\command", nullptr, command));
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, scheme_.c_str());
    ShellStartTest::TearDown();
  }

  static bool SetClassValue(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS) {
      return false;
    }
    const LSTATUS status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
  }

  std::wstring scheme_;
};

TEST_F(UrlHandlerTest, AddressGoesToTheHandlerOfItsScheme) {
  const std::u16string url = std::u16string(scheme_.begin(), scheme_.end()) + u":update/page?from=upgrader";
  ASSERT_TRUE(platform::OpenUrl(url));
  const std::string record = Record();
  EXPECT_EQ(record.substr(record.find('\n') + 1), "[" + platform::Utf16ToUtf8(url) + "]\n");
}

TEST_F(UrlHandlerTest, AddressOfASchemeWithoutHandlerIsNotOpened) {
  EXPECT_FALSE(platform::OpenUrl(wintest::UniqueName(u"vesk-unregistered-") + u":page"));
}

}  // namespace
