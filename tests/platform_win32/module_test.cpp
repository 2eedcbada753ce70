// Modules, their PE resources and the version records of executables, on the system's own loader
// and version calls.
#include "platform/module.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/path_append.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/version_info.h"
#include "tests/platform_win32/temp_folder.h"

namespace {

// The plugin library has to lie in the same folder as the test program.
std::u16string PluginPath() { return platform::PathAppend(platform::ExecutableDirectory(), u"vesk_test_plugin.dll"); }

// Copies the bytes, so the result stays valid after the module that holds them is freed.
std::string Text(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Version a.b.c.d as the two 32-bit halves of the fixed information.
platform::FixedVersion Version(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return {(a << 16) | b, (c << 16) | d, (a << 16) | b, (c << 16) | d};
}

// The ASSERT leaves only this function, before the empty optional would be read; the calling test
// goes on.
void ExpectVersion(const std::optional<platform::FixedVersion>& found, const platform::FixedVersion& expected) {
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->fileMs, expected.fileMs);
  EXPECT_EQ(found->fileLs, expected.fileLs);
  EXPECT_EQ(found->productMs, expected.productMs);
  EXPECT_EQ(found->productLs, expected.productLs);
}

TEST(Module, ALoadedLibraryHasItsOwnExportsAndResources) {
  const platform::ModuleHandle plugin = platform::LoadModule(PluginPath());
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(plugin, platform::ProgramModule());
  // The cast must match the signature of the exported function, and the pointer may be called only
  // until the library is freed below.
  const auto answer = reinterpret_cast<int (*)()>(platform::GetProcAddress(plugin, "vesk_test_plugin_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(platform::GetProcAddress(plugin, "no_such_export"), nullptr);

  // Asked in lower case although the checks below use upper case: resource names and types are
  // matched without regard to case.
  EXPECT_EQ(Text(platform::FindResourceW(plugin, u"idr_plugin", u"sample")), "plugin resource bytes\n");
  // Each module answers for its own resources only.
  EXPECT_EQ(platform::FindResourceW(plugin, u"IDR_SAMPLE", u"SAMPLE").data(), nullptr);
  EXPECT_EQ(platform::FindResourceW(platform::ProgramModule(), u"IDR_PLUGIN", u"SAMPLE").data(), nullptr);
  // The program does have this one, so the empty answers above come from the choice of module and
  // not from a lookup that finds nothing anywhere.
  EXPECT_NE(platform::FindResourceW(platform::ProgramModule(), u"IDR_SAMPLE", u"SAMPLE").data(), nullptr);
  platform::FreeLibrary(plugin);
}

TEST(Module, NothingLoadsFromNoPathOrAMissingFile) {
  EXPECT_EQ(platform::LoadModule(u""), nullptr);
  EXPECT_EQ(platform::LoadModule(platform::PathAppend(platform::ExecutableDirectory(), u"no_such_plugin.dll")),
            nullptr);
  EXPECT_EQ(platform::GetProcAddress(nullptr, "vesk_test_plugin_answer"), nullptr);
  EXPECT_EQ(platform::GetProcAddress(platform::ProgramModule(), "vesk_test_plugin_answer"), nullptr);
  // The Win32 call of this name takes a null module for the program itself. This one finds
  // nothing, although the program has the resource.
  EXPECT_EQ(platform::FindResourceW(nullptr, u"IDR_SAMPLE", u"SAMPLE").data(), nullptr);
  EXPECT_EQ(platform::FindResourceW(platform::ProgramModule(), u"", u"SAMPLE").data(), nullptr);
  // Freeing the program or nothing does nothing.
  platform::FreeLibrary(platform::ProgramModule());
  platform::FreeLibrary(nullptr);
  // Without a module the program's own resources are searched, and they are still there after the
  // two calls above.
  EXPECT_NE(platform::FindResourceW(u"IDR_SAMPLE", u"SAMPLE").data(), nullptr);
}

TEST(VersionInfo, TheRunningProgramsRecordIsItsVersionResource) {
  // 65535 is the largest value of a 16-bit part: the halves are 0x00030014 and 0xFFFF0000, so a
  // part spilling into its neighbour would show.
  ExpectVersion(platform::RunningProgramVersion(), Version(3, 20, 65535, 0));
  ExpectVersion(platform::ReadExecutableVersion(platform::ExecutablePath()), Version(3, 20, 65535, 0));
}

TEST(VersionInfo, FilesAreReadByTheSystemsVersionCalls) {
  ExpectVersion(platform::ReadExecutableVersion(PluginPath()), Version(1, 2, 3, 4));
  const wintest::TempFolder folder;
  // Begins with the two letters that open every Windows executable, so looking at those alone is
  // not enough to refuse it.
  ASSERT_TRUE(wintest::WriteFile(folder / u"文本.exe", "MZ but no image"));
  EXPECT_EQ(platform::ReadExecutableVersion(folder / u"文本.exe"), std::nullopt);
  EXPECT_EQ(platform::ReadExecutableVersion(folder.path()), std::nullopt);
  EXPECT_EQ(platform::ReadExecutableVersion(folder / u"missing.exe"), std::nullopt);
  EXPECT_EQ(platform::ReadExecutableVersion(u""), std::nullopt);
}

}  // namespace
