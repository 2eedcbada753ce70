#pragma once
// The release description "release.txt" of a release folder: which package file is which entry,
// under which address folder they are published, the history lines and the few fields that no
// package can tell. One "NAME = VALUE" per line; blank lines and lines starting with "#" are
// ignored.
//   folder = /vesk/2.2.0.7           address folder of the packages (default: the server's root)
//   history = 1. Faster start        one history line each, in order
//   upgrade = upgrade.exe            an entry the upgrader recognises, and its package file
//   vesksetupnormal.cn = SetupClass  a field of an entry: n, cn, cf, ef, rd, d, u or p
#include <map>
#include <string>
#include <vector>

#include "tools/manifest/problems.h"

inline constexpr const char* kReleaseDescriptionName = "release.txt";

struct ReleaseEntry {
  std::string name;  // as the upgrader recognises it
  std::string file;  // the package's file name in the release folder
  int line = 0;
  std::vector<std::pair<std::string, std::string>> fields;  // further fields, in order
};

struct ReleaseDescription {
  std::string folder;
  std::vector<std::string> history;
  std::vector<ReleaseEntry> entries;  // the upgrader's first, then as the upgrader's names list them
};

// Reads the description's text; problems get its line numbers.
ReleaseDescription ParseReleaseDescription(const std::string& text, ProblemList& problems);
