// The signing catalogue of a Linux test program: made in the program itself.
#include <stdlib.h>

#include "tests/support/signing_catalogue.h"
#include "tests/support/signing_catalogue_maker.h"
#include "tests/support/signing_fixtures.h"

namespace testsupport {

const SigningCatalogue& TrustedSigningCatalogue() {
  static const TemporaryFolder folder("vesk-signing");
  static const SigningCatalogue catalogue = [] {
    MakeSigningCatalogue(folder.path(), CatalogueKeys::kAsTheCasesSay);
    return SigningCatalogue(folder.path());
  }();
  setenv("VESK_TRUSTED_CERTS", catalogue.Path(kRootBundle).c_str(), 1);
  return catalogue;
}

}  // namespace testsupport
