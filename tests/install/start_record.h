#pragma once
// Programs that record how they were started, for the tests of the steps that start installers and
// upgrader copies: each start appends one line to the record, the program as it was started and its
// arguments, separated by blanks.
// Linux: a shell script. Windows: a copy of the installer_recorder program (tests/install_win32),
// which finds the record through the environment variable VESK_TEST_LAUNCHES.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "platform/strings.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace installtest {

class StartRecord {
 public:
  explicit StartRecord(std::filesystem::path file) : file_(std::move(file)) {
#ifdef _WIN32
    variable_.emplace("VESK_TEST_LAUNCHES", Utf8(file_));
#endif
  }

  // False when the programs could not be told where the record is.
  bool ready() const {
#ifdef _WIN32
    return variable_->ok();
#else
    return true;
#endif
  }
  const std::filesystem::path& file() const { return file_; }

  // Writes a recording program at path; padding bytes after it make it larger.
  void WriteProgram(const std::filesystem::path& path, size_t padding = 0) const {
#ifdef _WIN32
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::copy_file(platform::ToFsPath(platform::ExecutableDirectory()) / INSTALLER_RECORDER, path,
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();
    if (padding > 0) std::ofstream(path, std::ios::binary | std::ios::app) << std::string(padding, 'x');
#else
    testsupport::WriteFileContents(
        path, "#!/bin/sh\necho \"$0 $*\" >> '" + file_.string() + "'\nexit 0\n#" + std::string(padding, 'x') + "\n");
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
#endif
  }

  // The record's whole lines once count of them are there, or when waitMs have passed.
  std::vector<std::string> Lines(size_t count, int waitMs = 10000) const {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    do {
      lines.clear();
      const std::string text = testsupport::FileContents(file_);
      for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1) {
        lines.push_back(text.substr(at, next - at));
      }
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return lines;
  }

  // The line that a start of program with the argument text leaves.
  static std::string Line(const std::filesystem::path& program, const std::string& arguments) {
#ifdef _WIN32
    // The command line's parts, as the system splits them.
    return arguments.empty() ? Utf8(program) : Utf8(program) + " " + arguments;
#else
    return Utf8(program) + " " + arguments;
#endif
  }

  static std::string Utf8(const std::filesystem::path& path) {
    return platform::Utf16ToUtf8(platform::FromFsPath(path));
  }

 private:
  std::filesystem::path file_;
#ifdef _WIN32
  std::optional<testsupport::ScopedEnvironmentVariable> variable_;
#endif
};

}  // namespace installtest
