#pragma once
// The signed executables of the signer-check tests with the verdict each must get, made in one go
// into a folder and listed in its catalogue.txt. They are made on Linux (OpenSSL, osslsigncode:
// tests/support/signing_catalogue_maker.h) and read wherever the check runs: in the Linux test
// program itself, and by the Windows programs under Wine from a folder made before they run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct CatalogueEntry {
  std::string group;   // the test that reads it
  std::string name;    // what the case shows
  std::string file;    // in the folder
  uint32_t expected;   // the platform::SignatureError the check answers
  std::string detail;  // what else the group needs: a display name (UTF-8), osslsigncode's opinion
};

// The files every catalogue holds besides its entries.
inline constexpr std::string_view kCatalogueList = "catalogue.txt";
inline constexpr std::string_view kMakerSigned = "maker.exe";               // the maker's signature on a PE32 file
inline constexpr std::string_view kUnsignedPe32 = "plain32.exe";            // that file before signing
inline constexpr std::string_view kRootCertificate = "root.der";            // the root the tests trust
inline constexpr std::string_view kRootBundle = "trusted.pem";              // the same root as a PEM bundle
inline constexpr std::string_view kLateRoot = "late-root.der";              // a root trusted by no one at first
inline constexpr std::string_view kLateSigned = "late.exe";                 // signed by the maker under that root
inline constexpr std::string_view kOtherSerialSigner = "other-serial.der";  // maker.exe's signer info,
                                                                            // another serial number
// The files of a catalogue made for one program (group "program") instead of the usual entries.
inline constexpr std::string_view kProgramMakerSigned = "program.exe";              // signed by the maker
inline constexpr std::string_view kProgramOtherPublisher = "program-other.exe";     // by another publisher
inline constexpr std::string_view kProgramUntrustedRoot = "program-untrusted.exe";  // the maker, untrusted root
inline constexpr std::string_view kProgramNoUsage = "program-no-usage.exe";         // the maker, not for code
inline constexpr std::string_view kProgramTampered = "program-tampered.exe";        // changed after signing
inline constexpr std::string_view kProgramUnsigned = "program-unsigned.exe";        // as built

class SigningCatalogue {
 public:
  // Reads the folder's list; ok() is false when there is none or a line is not understood.
  explicit SigningCatalogue(std::filesystem::path folder);

  bool ok() const { return ok_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path Path(std::string_view file) const {
    return folder_ / std::filesystem::path(std::u8string(file.begin(), file.end()));
  }
  // The entries of one group, in the order they were made.
  std::vector<CatalogueEntry> Group(std::string_view group) const;

 private:
  std::filesystem::path folder_;
  std::vector<CatalogueEntry> entries_;
  bool ok_ = false;
};

// This test program's catalogue, with its root trusted by the signer check from now on.
// Linux: made on first use into a temporary folder that is removed when the program ends, its root
// named by VESK_TRUSTED_CERTS (set again on every call). Windows: read from the folder
// "signing-catalogue" beside the program, which the Linux build's signing-catalogue made before it
// ran, its root put into the current user's Root store where it is missing (the suite's cleanup
// takes it out again).
const SigningCatalogue& TrustedSigningCatalogue();

// Writes the list of a catalogue the maker made; false when it cannot be written.
bool WriteCatalogueList(const std::filesystem::path& folder, const std::vector<CatalogueEntry>& entries);

}  // namespace testsupport
