#pragma once
// The fixed version information of executables: the VS_FIXEDFILEINFO of a Windows image's version
// resource (PE32 and PE32+), the same record that our own programs carry, and the running
// program's. Every offset taken from a file is checked against the file; anything malformed gives
// no answer.
//
// Windows: GetFileVersionInfoSizeW, GetFileVersionInfoW and VerQueryValueW of the root block, for a
// file that our own reader finds a whole record in first (the system reads zeros where a cut image
// ends), in platform/win32/version/version_file.cpp; the running program's record through
// FindResourceW (RT_VERSION).
// Linux: our own PE reader and the ELF section ".vesk_version" of our programs, in
// platform/portable/version_info.cpp; the running program's record is the embedded resource "#1" of
// type "#16" (cmake/EmbedVersion.cmake).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

struct FixedVersion {
  uint32_t fileMs = 0;
  uint32_t fileLs = 0;
  uint32_t productMs = 0;
  uint32_t productLs = 0;
};

// A VS_VERSION_INFO record.
std::optional<FixedVersion> ParseVersionRecord(std::span<const uint8_t> record);
// A whole executable image in memory.
std::optional<FixedVersion> ReadExecutableVersion(std::span<const uint8_t> image);
// An executable file; only regular files are read.
std::optional<FixedVersion> ReadExecutableVersion(std::u16string_view path);
// The record embedded into the running program (cmake: vesk_embed_version).
std::optional<FixedVersion> RunningProgramVersion();

}  // namespace platform
