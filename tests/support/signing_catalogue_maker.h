#pragma once
// Makes the signing catalogue of tests/support/signing_catalogue.h: the certificates with OpenSSL,
// the files signed with osslsigncode and edited where a case needs it.
#include <filesystem>

namespace testsupport {

// The cases' own keys (mostly EC on P-256), or every key RSA: Wine's trust check verifies no ECDSA
// signature, so the catalogue of the Windows tests is made with RSA keys.
enum class CatalogueKeys { kAsTheCasesSay, kRsaOnly };

// Fills folder, which must exist; throws std::runtime_error when a step fails.
void MakeSigningCatalogue(const std::filesystem::path& folder, CatalogueKeys keys);
// As MakeSigningCatalogue, with RSA keys, but the entries are the group "program" alone: the given
// program in the forms of tests/support/signing_catalogue.h (kProgram...).
void MakeProgramCatalogue(const std::filesystem::path& folder, const std::filesystem::path& program);

}  // namespace testsupport
