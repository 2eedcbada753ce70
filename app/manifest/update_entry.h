#pragma once
// One package of the update manifest, and the process-wide list of them in manifest order.
#include <cstdint>
#include <deque>
#include <string>

struct UpdateEntry {
  std::u16string name;  // the element's name, lower-cased; "upgrade" is the upgrader itself
  std::u16string nText;
  std::u16string fileName;  // where the package is saved in the download folder
  std::u16string installedVersion;
  std::u16string version;
  std::u16string address;
  std::u16string windowClass;  // class of a running instance of the package's installer
  std::u16string dText;
  bool selected = false;  // this entry is to be downloaded and installed
  bool efFlag = false;
  bool rdFlag = false;
  bool cfFlag = true;
  bool uFlag = false;
  int64_t szValue = 0;
  int32_t pValue = 0;
};

// Filled once per run by the manifest fetch and never shrunk; a deque keeps references to its
// records valid while it grows.
extern std::deque<UpdateEntry> UpdateEntries;
