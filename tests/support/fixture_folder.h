#pragma once
// The committed fixtures of the tests (tests/fixtures/<kind>), and the programs the build puts
// beside a test program, by paths that the program itself can open.
#include <filesystem>
#include <string_view>

#include "platform/paths.h"
#include "platform/strings.h"

namespace testsupport {

// Windows: the build copies the fixtures beside the test program (into fixtures/<kind>), since the
// Windows side cannot spell the source tree's path. Linux: the source tree's folder.
inline std::filesystem::path FixtureFolder(std::string_view kind) {
#ifdef _WIN32
  return platform::ToFsPath(platform::ExecutableDirectory()) / "fixtures" / kind;
#else
  return std::filesystem::path(VESK_SOURCE_DIR) / "tests" / "fixtures" / kind;
#endif
}

// A program of the build named by its file name beside the test program, or by its full path.
inline std::filesystem::path BesideTestProgram(std::string_view program) {
  return platform::ToFsPath(platform::ExecutableDirectory()) / platform::ToFsPath(platform::Utf8ToUtf16(program));
}

}  // namespace testsupport
