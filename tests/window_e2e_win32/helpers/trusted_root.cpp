// trusted_root add|remove <certificate.der>: puts a test root into the current user's Root store,
// or takes it out again, for a program that the end-to-end tests start afterwards in the same
// prefix (the tests themselves run on the host).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "tests/support/windows_root_store.h"

int wmain(int argc, wchar_t** argv) {
  const std::wstring_view action = argc == 3 ? argv[1] : L"";
  if (action != L"add" && action != L"remove") {
    std::fputs("usage: trusted_root add|remove <certificate.der>\n", stderr);
    return 2;
  }
  std::ifstream in(std::filesystem::path(argv[2]), std::ios::binary);
  const std::vector<uint8_t> der{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (der.empty()) {
    std::fputs("trusted_root: the certificate cannot be read\n", stderr);
    return 1;
  }
  if (action == L"add" ? !testsupport::AddTrustedRoot(der) : !testsupport::RemoveTrustedRoot(der)) {
    std::fputs("trusted_root: the Root store was not changed\n", stderr);
    return 1;
  }
  return 0;
}
