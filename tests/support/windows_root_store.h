#pragma once
// Test roots in the current user's Root store of Windows (CertAddEncodedCertificateToStore,
// CertDeleteCertificateFromStore on the registry store "Root"), so that the signer check trusts
// them. On Windows itself adding a root asks the user first; under Wine, where the tests run, it
// does not.
#include <cstdint>
#include <span>

namespace testsupport {

// Puts the DER certificate into the store unless it is there; true when it is there after.
bool AddTrustedRoot(std::span<const uint8_t> der);
// Takes the certificate out of the store; true when it is not there after.
bool RemoveTrustedRoot(std::span<const uint8_t> der);

}  // namespace testsupport
