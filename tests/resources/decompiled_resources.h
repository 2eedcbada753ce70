#pragma once
// Resources read back from windres's decompiled form (`windres -i <file> -O rc`), the independent
// view of what a resource script gave a Windows program.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace resourcetest {

// Names and types as FindResource is asked for them: "#<number>" for a numeric id, otherwise the
// name in capitals (the resource compiler upper-cases identifiers).
using ResourceKey = std::pair<std::string, std::string>;

struct VersionResource {
  // The fixed fields by statement (FILEVERSION, FILEOS, ...); windres leaves out those that are zero.
  std::map<std::string, std::vector<uint32_t>> fields;
  // What the block holds beside them (string tables and the like), one line each.
  std::vector<std::string> blocks;
};

struct DecompiledResources {
  std::map<ResourceKey, std::vector<uint8_t>> data;
  std::map<std::string, VersionResource> versions;  // by name
};

// Null when the text holds something this reader does not know.
std::optional<DecompiledResources> ParseDecompiled(const std::string& text);

}  // namespace resourcetest
