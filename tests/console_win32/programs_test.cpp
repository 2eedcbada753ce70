// The Windows programs as files: the kind of program each is for the system, the resources compiled
// into it (skin, local-storage template, version record, icon), and imports from the system's own
// DLLs alone, so that a copy runs on a machine with nothing else installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The section names of the program's file, long names (the "/offset" form) read from the COFF
// string table; empty when the file cannot be read or its headers run past its end.
std::vector<std::string> SectionNames(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto read = [&bytes](size_t at, auto* out) {
    if (at > bytes.size() || bytes.size() - at < sizeof(*out)) return false;
    std::memcpy(out, bytes.data() + at, sizeof(*out));
    return true;
  };
  IMAGE_DOS_HEADER dos;
  IMAGE_FILE_HEADER file;
  std::vector<std::string> names;
  if (!read(0, &dos) || !read(size_t(dos.e_lfanew) + 4, &file)) return names;
  const size_t table = size_t(dos.e_lfanew) + 4 + sizeof(file) + file.SizeOfOptionalHeader;
  const size_t strings = size_t(file.PointerToSymbolTable) + size_t(file.NumberOfSymbols) * 18;
  for (WORD i = 0; i < file.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER section;
    if (!read(table + i * sizeof(section), &section)) return {};
    std::string name(reinterpret_cast<const char*>(section.Name), strnlen(reinterpret_cast<const char*>(section.Name), 8));
    if (name.size() > 1 && name[0] == '/') {
      const size_t at = strings + std::stoul(name.substr(1));
      if (file.PointerToSymbolTable == 0 || at >= bytes.size()) return {};
      name = std::string(bytes.c_str() + at);
    }
    names.push_back(name);
  }
  return names;
}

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

// What ships is the program alone: its debug information lies in the file beside it.
TEST_P(WindowsProgram, ShipsWithoutItsDebugInformation) {
  const std::wstring path = PathOf(GetParam());
  const std::vector<std::string> sections = SectionNames(path);
  ASSERT_FALSE(sections.empty()) << "the program's section table cannot be read";
  for (const std::string& name : sections) EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
  EXPECT_NE(std::find(sections.begin(), sections.end(), ".gnu_debuglink"), sections.end());
  const std::vector<std::string> separate = SectionNames(path + L".debug");
  EXPECT_NE(std::find(separate.begin(), separate.end(), ".debug_info"), separate.end());
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsProgram,
                         testing::Values(Program{"Upgrade", UPGRADE_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_GUI, true},
                                         Program{"Console", CONSOLE_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_CUI, true},
                                         Program{"Gallery", GALLERY_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_GUI, false}),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
