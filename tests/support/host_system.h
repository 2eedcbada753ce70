#pragma once
// What the tests run on, where a service of the host is known to answer differently.
#include "platform/module.h"

namespace testsupport {

// Whether the program runs under Wine, whose ntdll exports wine_get_version.
inline bool RunsUnderWine() {
  const platform::ModuleHandle ntdll = platform::LoadModule(u"ntdll.dll");
  const bool wine = ntdll && platform::GetProcAddress(ntdll, "wine_get_version");
  platform::FreeLibrary(ntdll);
  return wine;
}

}  // namespace testsupport
