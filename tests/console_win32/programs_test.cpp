// The Windows programs as files: the kind of program each is for the system, the resources compiled
// into it (skin, local-storage template, version record, icon), and imports from the system's own
// DLLs alone, so that a copy runs on a machine with nothing else installed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/version_text.h"
#include "platform/paths.h"
#include "platform/strings.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// Needs <windows.h> first.
#include <shellapi.h>

namespace {

struct Program {
  const char* name;
  const char* path;  // from the test program's folder
  WORD subsystem;
  bool upgrader;  // carries the upgrader's own resources: local-storage template and version record
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

std::wstring PathOf(const Program& program) {
  const std::u16string path = platform::ExecutableDirectory() + u"\\" + platform::Utf8ToUtf16(program.path);
  return std::wstring(path.begin(), path.end());
}

// The program's file mapped as an image, without running or resolving anything of it.
class MappedImage {
 public:
  explicit MappedImage(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)) {}
  ~MappedImage() {
    if (module_) FreeLibrary(module_);
  }
  MappedImage(const MappedImage&) = delete;
  MappedImage& operator=(const MappedImage&) = delete;

  HMODULE module() const { return module_; }
  const IMAGE_NT_HEADERS* headers() const {
    const auto* base = reinterpret_cast<const BYTE*>(module_);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  }
  // The names of the DLLs its import table names.
  std::vector<std::string> ImportedLibraries() const {
    std::vector<std::string> names;
    const auto* base = reinterpret_cast<const BYTE*>(module_);
    const IMAGE_DATA_DIRECTORY& table = headers()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (table.VirtualAddress == 0) return names;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + table.VirtualAddress); entry->Name != 0;
         ++entry) {
      names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    }
    return names;
  }

 private:
  HMODULE module_;
};

bool HasResource(HMODULE module, const wchar_t* name, const wchar_t* type) {
  return FindResourceW(module, name, type) != nullptr;
}

class WindowsProgram : public testing::TestWithParam<Program> {};

TEST_P(WindowsProgram, IsTheKindOfProgramItShouldBeForTheMachine) {
  const MappedImage image(PathOf(GetParam()));
  ASSERT_NE(image.module(), nullptr) << "the program cannot be mapped";
  EXPECT_EQ(image.headers()->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
  EXPECT_EQ(image.headers()->OptionalHeader.Subsystem, GetParam().subsystem);
}

TEST_P(WindowsProgram, CarriesItsResources) {
  const Program& program = GetParam();
  const MappedImage image(PathOf(program));
  ASSERT_NE(image.module(), nullptr);
  EXPECT_TRUE(HasResource(image.module(), L"IDR_SKIN", L"SKIN"));
  EXPECT_TRUE(HasResource(image.module(), MAKEINTRESOURCEW(1), RT_GROUP_ICON));
  EXPECT_EQ(HasResource(image.module(), MAKEINTRESOURCEW(202), L"LOCALSTORAGE"), program.upgrader);
  EXPECT_EQ(HasResource(image.module(), MAKEINTRESOURCEW(1), RT_VERSION), program.upgrader);
  if (program.upgrader) {
    const std::wstring path = PathOf(program);
    EXPECT_EQ(GetProductVersion(std::u16string(path.begin(), path.end())), u"1.0.0.1");
  }
  // The shell finds the icon too, in both of its sizes: one icon of each.
  HICON large = nullptr, small = nullptr;
  EXPECT_EQ(ExtractIconExW(PathOf(program).c_str(), 0, &large, &small, 1), 2u);
  EXPECT_NE(large, nullptr);
  EXPECT_NE(small, nullptr);
  if (large) DestroyIcon(large);
  if (small) DestroyIcon(small);
}

TEST_P(WindowsProgram, ImportsOnlyTheSystemsOwnLibraries) {
  const MappedImage image(PathOf(GetParam()));
  ASSERT_NE(image.module(), nullptr);
  const std::vector<std::string> imports = image.ImportedLibraries();
  ASSERT_FALSE(imports.empty());
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(length, 0u);
  for (const std::string& name : imports) {
    const std::filesystem::path file = std::filesystem::path(std::wstring(system, length)) / name;
    std::error_code error;
    EXPECT_TRUE(std::filesystem::exists(file, error)) << name << " is no library of the system";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsProgram,
                         testing::Values(Program{"Upgrade", UPGRADE_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_GUI, true},
                                         Program{"Console", CONSOLE_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_CUI, true},
                                         Program{"Gallery", GALLERY_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_GUI, false}),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
