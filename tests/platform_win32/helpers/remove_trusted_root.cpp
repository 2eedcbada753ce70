// remove_trusted_root <certificate.der>: takes a test root out of the current user's Root store
// again, once the suite that trusted it has run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/windows_root_store.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: remove_trusted_root <certificate.der>\n", stderr);
    return 2;
  }
  std::ifstream in(std::filesystem::path(argv[1]), std::ios::binary);
  const std::vector<uint8_t> der{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (der.empty()) {
    std::fputs("remove_trusted_root: the certificate cannot be read\n", stderr);
    return 1;
  }
  if (!testsupport::RemoveTrustedRoot(der)) {
    std::fputs("remove_trusted_root: the certificate is still in the Root store\n", stderr);
    return 1;
  }
  return 0;
}
