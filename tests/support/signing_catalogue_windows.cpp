// The signing catalogue of a Windows test program: made by the Linux build's signing-catalogue into
// the folder beside the program before the suite runs.
#include <iostream>
#include <vector>

#include "platform/paths.h"
#include "tests/support/signing_catalogue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_root_store.h"

namespace testsupport {

const SigningCatalogue& TrustedSigningCatalogue() {
  static const SigningCatalogue catalogue(platform::ToFsPath(platform::ExecutableDirectory()) / "signing-catalogue");
  if (catalogue.ok()) {
    const std::string root = FileContents(catalogue.Path(kRootCertificate));
    // Every check of a signer under that root then fails as untrusted; this says why.
    if (!AddTrustedRoot(std::vector<uint8_t>(root.begin(), root.end()))) {
      std::cerr << "cannot put the signing catalogue's root into the Root store\n";
    }
  }
  return catalogue;
}

}  // namespace testsupport
