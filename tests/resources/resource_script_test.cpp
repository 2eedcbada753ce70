// The resource scripts that a Windows build compiles (cmake: vesk_resource_script,
// vesk_version_script), written as the build writes them, compiled by windres and read back from
// windres's decompiled form; and a Windows program built with vesk_embed_resources and
// vesk_embed_version, read back the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/resources/decompiled_resources.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

using resourcetest::DecompiledResources;
using resourcetest::ParseDecompiled;
using resourcetest::ResourceKey;
using resourcetest::VersionResource;
using testsupport::RunAndCapture;
using testsupport::TempDir;

constexpr char kTestVersion[] = "3.20.65535.0";  // the version embedded into this program too

struct ResourceCase {
  const char* name;
  const char* type;
  const char* file;  // relative to the test's folder
  std::string bytes;
  ResourceKey expected;
};

// A name/type pair, numeric names and types, an empty file, text (which windres shows as wide
// strings), a file whose path holds spaces and an identifier in small letters.
std::vector<ResourceCase> Cases() {
  return {
      {"IDR_SAMPLE", "SAMPLE", "with spaces/sample file.bin", std::string("embedded\0bytes\xff", 15), {"IDR_SAMPLE", "SAMPLE"}},
      {"#202", "LOCALSTORAGE", "localstorage.db", testsupport::PatternBytes(1001), {"#202", "LOCALSTORAGE"}},
      {"IDR_DATA", "#10", "data.bin", "", {"IDR_DATA", "#10"}},
      {"idr_skin", "SKIN", "skin.xml", "<Window size=\"400,300\">\r\n\t<Label text=\"a\\b\"/>\r\n</Window>\r\n", {"IDR_SKIN", "SKIN"}},
      {"#7", "#300", "seven.bin", std::string("\x01\x02\x03", 3), {"#7", "#300"}},
  };
}

std::vector<std::string> Triples(const std::vector<ResourceCase>& cases, const TempDir& dir) {
  std::vector<std::string> triples;
  for (const ResourceCase& c : cases) {
    triples.insert(triples.end(), {c.name, c.type, (dir.path() / c.file).string()});
  }
  return triples;
}

std::string ListArgument(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ";") + item;
  return list;
}

// Runs the script writer; the exit status of cmake.
int WriteScript(const std::string& definition, const std::filesystem::path& output) {
  return RunAndCapture({CMAKE_PROGRAM, "-DOUTPUT=" + output.string(), definition, "-P",
                        std::string(RESOURCE_TESTS_DIR) + "/write_script.cmake"})
      .first;
}

// windres's decompiled form of a .res or an executable.
std::optional<DecompiledResources> Decompile(const std::filesystem::path& input) {
  const auto [status, text] = RunAndCapture({WINDRES, "-i", input.string(), "-O", "rc"});
  if (status != 0) return std::nullopt;
  return ParseDecompiled(text);
}

std::optional<DecompiledResources> CompileAndDecompile(const std::filesystem::path& script) {
  const std::filesystem::path res = script.string() + ".res";
  if (RunAndCapture({WINDRES, "-i", script.string(), "-O", "res", "-o", res.string()}).first != 0) return std::nullopt;
  return Decompile(res);
}

std::map<ResourceKey, std::vector<uint8_t>> Expected(const std::vector<ResourceCase>& cases) {
  std::map<ResourceKey, std::vector<uint8_t>> expected;
  for (const ResourceCase& c : cases) expected[c.expected] = std::vector<uint8_t>(c.bytes.begin(), c.bytes.end());
  return expected;
}

uint32_t Dword(std::span<const uint8_t> record, size_t offset) {
  return uint32_t{record[offset]} | uint32_t{record[offset + 1]} << 8 | uint32_t{record[offset + 2]} << 16 |
         uint32_t{record[offset + 3]} << 24;
}

// Each fixed field of the Linux record as windres states it (absent when zero), and no block beside
// them: the Linux record ends with its fixed information.
void ExpectSameAsLinuxRecord(const VersionResource& version) {
  const std::span<const uint8_t> record = platform::FindResourceW(u"#1", u"#16");
  ASSERT_EQ(record.size(), 92u);  // header and key (40), fixed information (52), nothing after
  constexpr size_t kFixed = 40;
  const auto halves = [](uint32_t ms, uint32_t ls) {
    return std::vector<uint32_t>{ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF};
  };
  const std::map<std::string, std::vector<uint32_t>> linuxFields = {
      {"FILEVERSION", halves(Dword(record, kFixed + 8), Dword(record, kFixed + 12))},
      {"PRODUCTVERSION", halves(Dword(record, kFixed + 16), Dword(record, kFixed + 20))},
      {"FILEFLAGSMASK", {Dword(record, kFixed + 24)}},
      {"FILEFLAGS", {Dword(record, kFixed + 28)}},
      {"FILEOS", {Dword(record, kFixed + 32)}},
      {"FILETYPE", {Dword(record, kFixed + 36)}},
      {"FILESUBTYPE", {Dword(record, kFixed + 40)}},
  };
  for (const auto& [field, values] : linuxFields) {
    const auto it = version.fields.find(field);
    const bool zero = std::all_of(values.begin(), values.end(), [](uint32_t v) { return v == 0; });
    if (it == version.fields.end()) {
      EXPECT_TRUE(zero) << field << " is missing";
    } else {
      EXPECT_EQ(it->second, values) << field;
    }
  }
  for (const auto& [field, values] : version.fields) EXPECT_TRUE(linuxFields.count(field)) << "unexpected " << field;
  EXPECT_TRUE(version.blocks.empty()) << version.blocks.front();
}

TEST(ResourceScriptTest, WindresGivesEachFileItsNameTypeAndBytes) {
  TempDir dir;
  const std::vector<ResourceCase> cases = Cases();
  for (const ResourceCase& c : cases) dir.Write(c.file, c.bytes);
  const std::filesystem::path script = dir.path() / "resources.rc";
  ASSERT_EQ(WriteScript("-DRESOURCES=" + ListArgument(Triples(cases, dir)), script), 0);

  const auto decompiled = CompileAndDecompile(script);
  ASSERT_TRUE(decompiled.has_value());
  EXPECT_EQ(decompiled->data, Expected(cases));
  EXPECT_TRUE(decompiled->versions.empty());
}

TEST(ResourceScriptTest, VersionRecordCarriesTheLinuxRecordsFixedInformation) {
  TempDir dir;
  const std::filesystem::path script = dir.path() / "version.rc";
  ASSERT_EQ(WriteScript(std::string("-DVERSION=") + kTestVersion, script), 0);

  const auto decompiled = CompileAndDecompile(script);
  ASSERT_TRUE(decompiled.has_value());
  EXPECT_TRUE(decompiled->data.empty());
  ASSERT_EQ(decompiled->versions.size(), 1u);
  ASSERT_TRUE(decompiled->versions.count("#1"));
  const VersionResource& version = decompiled->versions.at("#1");
  ASSERT_TRUE(version.fields.count("FILEVERSION"));
  EXPECT_EQ(version.fields.at("FILEVERSION"), (std::vector<uint32_t>{3, 20, 65535, 0}));
  ExpectSameAsLinuxRecord(version);
}

TEST(ResourceScriptTest, WhatAScriptCannotSayStopsTheBuild) {
  TempDir dir;
  const std::string file = dir.Write("a.bin", "a").string();
  const std::vector<std::string> definitions = {
      "-DRESOURCES=IDR_A;A",                 // not triples
      "-DRESOURCES=IDR A;A;" + file,        // a name that is no identifier
      "-DRESOURCES=IDR_A;\"A\";" + file,    // nor a quoted one
      "-DRESOURCES=#65536;A;" + file,       // an id past 16 bits
      "-DVERSION=1.2.3",                    // three parts
      "-DVERSION=1.2.3.65536",              // a part past 16 bits
  };
  for (const std::string& definition : definitions) {
    const std::filesystem::path script = dir.path() / "refused.rc";
    EXPECT_NE(WriteScript(definition, script), 0) << definition;
    EXPECT_FALSE(std::filesystem::exists(script)) << definition;
  }
}

TEST(ResourceScriptTest, WindowsProgramCarriesEmbeddedResourcesAndVersion) {
  if (std::string(MINGW_CXX).empty()) GTEST_SKIP() << "no Windows cross compiler";
  TempDir dir;
  std::vector<ResourceCase> cases = Cases();
  for (const ResourceCase& c : cases) dir.Write(c.file, c.bytes);
  // Two calls for one program, as the upgrader embeds its skin and its local-storage template.
  const std::vector<ResourceCase> first(cases.begin(), cases.begin() + 2);
  const std::vector<ResourceCase> second(cases.begin() + 2, cases.end());
  const std::filesystem::path build = dir.path() / "build";
  const auto [configured, configureLog] = RunAndCapture(
      {CMAKE_PROGRAM, "-S", std::string(RESOURCE_TESTS_DIR) + "/windows_probe", "-B", build.string(),
       "-DCMAKE_SYSTEM_NAME=Windows", std::string("-DCMAKE_CXX_COMPILER=") + MINGW_CXX,
       std::string("-DCMAKE_RC_COMPILER=") + WINDRES, "-DRESOURCES_A=" + ListArgument(Triples(first, dir)),
       "-DRESOURCES_B=" + ListArgument(Triples(second, dir)), std::string("-DVERSION=") + kTestVersion},
      {}, 120000);
  ASSERT_EQ(configured, 0) << configureLog;
  const auto [built, buildLog] = RunAndCapture({CMAKE_PROGRAM, "--build", build.string()}, {}, 120000);
  ASSERT_EQ(built, 0) << buildLog;

  const auto decompiled = Decompile(build / "probe.exe");
  ASSERT_TRUE(decompiled.has_value());
  EXPECT_EQ(decompiled->data, Expected(cases));
  ASSERT_EQ(decompiled->versions.size(), 1u);
  ASSERT_TRUE(decompiled->versions.count("#1"));
  ExpectSameAsLinuxRecord(decompiled->versions.at("#1"));
}

}  // namespace
