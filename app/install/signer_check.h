#pragma once
// The signer check of downloaded executables: only a file carrying a valid Authenticode signature
// of the maker is started or handed on to be installed.
#include <string>
#include <string_view>

#include "platform/authenticode.h"

// The text the signer's subject name must contain, in any case.
inline constexpr std::u16string_view kExpectedPublisher = u"lorvane network technology";

// The display names of a signature's signer certificate.
struct tagSignerInfo {
  std::u16string subject;
  std::u16string issuer;
};

// How the check went for one file, without a word written: the step that failed and why.
struct SignerVerdict {
  enum class Step { kTrust, kQuery, kSignerInfo, kAllocation, kCertificate, kName, kPublisher, kPassed };
  Step step = Step::kTrust;
  platform::SignatureError error = platform::SignatureError::kNone;
  tagSignerInfo names;  // read once the query steps have passed

  bool Passed() const { return step == Step::kPassed; }
};

// The steps of CheckSigner, which reports what they find; a release tool judges packages with it.
SignerVerdict ExamineSigner(const std::u16string& path);

// Reads the signer certificate of the file's embedded signature; on success the record holds its
// subject and issuer display names. Each failure writes one diagnostic line to standard output.
bool ReadSignerInfo(const std::u16string& path, tagSignerInfo& record);

// True only when the file's signature passes the trust check and the signer's subject name
// contains the maker's name in any case. The file is not changed.
bool CheckSigner(const std::u16string& path);

// CheckSigner for a downloaded file: one that fails is untrusted and is deleted (a folder never),
// so that no later run takes it for a finished download of the announced version.
bool CheckSignerOrDelete(const std::u16string& path);
