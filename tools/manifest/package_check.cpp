/*
 * Checks the packages that a manifest's entries point to and records each fault at the line of its
 * entry. The folder check finds a package by its file name, while the online check has
 * PackageFetcher download it. Both pass over entries that IsCheckedEntry turns down and hand the
 * file to CheckPackageFile, which compares size and version and then examines the signer. They
 * rely on entries and entryLines running in step.
 */
#include "tools/manifest/package_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/install/signer_check.h"
#include "app/version_choice.h"
#include "app/version_text.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "tools/manifest/package_fetch.h"

namespace {

using platform::SignatureError;
using platform::Utf16ToUtf8;

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Each text continues a sentence that begins with the package's name, so it starts with a verb and
// has no full stop. Errors without a text of their own fall to the default.
std::string TrustFault(SignatureError error) {
  switch (error) {
    case SignatureError::kFileUnreadable:
      return "cannot be read";
    case SignatureError::kNotPortableExecutable:
      return "is no Windows executable";
    case SignatureError::kNoSignature:
      return "is not signed";
    case SignatureError::kMalformedSignature:
      return "has a malformed signature, or bytes after it (nothing may be appended after signing)";
    case SignatureError::kUnsupportedDigest:
      return "is signed with a digest algorithm the upgrader refuses (sign with SHA-256)";
    case SignatureError::kDigestMismatch:
      return "was changed after it was signed";
    case SignatureError::kBadSignature:
      return "has a signature that does not verify";
    case SignatureError::kUntrustedChain:
      return "is signed by a certificate that does not chain to a trusted root";
    case SignatureError::kNotForCodeSigning:
      return "is signed by a certificate that is not for code signing";
    default:
      return "fails the signature check";
  }
}

// Adds at most one problem: the step at which ExamineSigner stopped picks the wording, and a
// verdict that passed adds nothing.
void CheckSignature(const std::u16string& file, const std::string& shownAs, int line, ProblemList& problems) {
  const SignerVerdict verdict = ExamineSigner(file);
  const std::string refused = ": every client refuses it after downloading it";
  using Step = SignerVerdict::Step;
  if (verdict.step == Step::kTrust) {
    problems.Error(line, shownAs + " " + TrustFault(verdict.error) + refused);
  } else if (verdict.step == Step::kPublisher) {
    problems.Error(line, shownAs + " is signed by " + Quote(Utf16ToUtf8(verdict.names.subject)) +
                             ", whose name does not contain " + Quote(Utf16ToUtf8(kExpectedPublisher)) + refused);
  } else if (!verdict.Passed()) {
    // What is left is a failure at some other step, for which only the error's number can be
    // given.
    problems.Error(line, shownAs + " has a signer that cannot be read (error " +
                             std::to_string(static_cast<unsigned>(verdict.error)) + ")" + refused);
  }
}

// Names are compared exactly, so one that differs only in case is not checked here, nor is an
// entry without an address.
bool IsCheckedEntry(const UpdateEntry& entry) {
  return !entry.address.empty() &&
         std::find(kRecognisedEntryNames.begin(), kRecognisedEntryNames.end(), entry.name) != kRecognisedEntryNames.end();
}

}  // namespace

void CheckPackageFile(const UpdateEntry& entry, const std::filesystem::path& file, const std::string& shownAs,
                      int line, ProblemList& problems) {
  // With an error_code, file_size reports a missing or unreadable file instead of throwing.
  // Nothing else can be checked without the file, so this is the one fault that returns early.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    problems.Error(line, shownAs + " cannot be read: " + error.message());
    return;
  }
  // An szValue of 0 leaves the size unchecked. Otherwise it must match to the byte: 1000 against a
  // file of 1001 bytes is an error, and the checks go on so that one run shows every fault of the
  // package.
  if (entry.szValue != 0 && size != static_cast<std::uintmax_t>(entry.szValue)) {
    problems.Error(line, shownAs + " has " + std::to_string(size) + " bytes, but the entry's <sz> says " +
                             std::to_string(entry.szValue));
  }
  const std::u16string path = platform::FromFsPath(file);
  const std::u16string version = GetProductVersion(path);
  if (version.empty()) {
    problems.Error(line, shownAs + " has no readable version resource: clients can never tell it is installed or "
                                   "already downloaded");
  } else if (version != entry.version) {
    problems.Error(line, shownAs + " is version " + Utf16ToUtf8(version) + ", but the entry says " +
                             Quote(Utf16ToUtf8(entry.version)) + ": clients install it and are offered the update again");
  }
  // The signer is examined even when the size or the version was wrong.
  CheckSignature(path, shownAs, line, problems);
}

void CheckLocalPackages(const LoadedManifest& manifest, const std::string& folder, ProblemList& problems) {
  // Counts by index because the line of entry i is found at entryLines[i]; at() throws if the two
  // lists ever differ in length.
  for (size_t i = 0; i < manifest.entries.size(); ++i) {
    const UpdateEntry& entry = manifest.entries[i];
    if (!IsCheckedEntry(entry)) continue;
    const std::string name = Utf16ToUtf8(entry.fileName);
    const std::filesystem::path file = std::filesystem::path(folder) / platform::ToFsPath(entry.fileName);
    // A directory of that name counts as absent too.
    if (!std::filesystem::is_regular_file(file)) {
      problems.Error(manifest.entryLines.at(i), "the package " + Quote(name) + " of the entry " +
                                                    Quote(Utf16ToUtf8(entry.name)) + " is not in " + folder);
      continue;
    }
    CheckPackageFile(entry, file, "the package " + Quote(name), manifest.entryLines.at(i), problems);
  }
}

void CheckOnlinePackages(const LoadedManifest& manifest, ProblemList& problems) {
  // The fetcher deletes its files when it goes out of scope, so each package has to be checked
  // inside this function.
  PackageFetcher fetcher;
  if (!fetcher.Ready()) {
    problems.Error(0, "cannot make a temporary folder for the fetched packages");
    return;
  }
  for (size_t i = 0; i < manifest.entries.size(); ++i) {
    const UpdateEntry& entry = manifest.entries[i];
    if (!IsCheckedEntry(entry)) continue;
    const std::string address = Utf16ToUtf8(entry.address);
    std::filesystem::path file;
    std::string error;
    if (!fetcher.Fetch(entry.address, file, error)) {
      problems.Error(manifest.entryLines.at(i), "the package at " + Quote(address) + " cannot be fetched: " + error);
      // One failed download leaves the other entries to be checked.
      continue;
    }
    CheckPackageFile(entry, file, "the package at " + Quote(address), manifest.entryLines.at(i), problems);
  }
}
