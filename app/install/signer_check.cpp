/*
 * Judges a file in two stages: the platform's verdict on the embedded signature, then the signer's
 * subject name. ExamineSigner runs both and prints nothing; CheckSigner adds the diagnostic line
 * and CheckSignerOrDelete the deletion. ReadSignerInfo shares the reading steps but skips the
 * trust stage, so its success does not mean that the signature is valid. The step in the
 * SignerVerdict tells where the check stopped, and only kPassed is a pass.
 */
#include "app/install/signer_check.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/files.h"
#include "platform/strings.h"

namespace {

using platform::SignatureError;
using Step = SignerVerdict::Step;

// The platform call each reading step stands for, as its diagnostic line names it.
const char* StepCall(Step step) {
  switch (step) {
    case Step::kQuery:
      return "CryptQueryObject";
    case Step::kSignerInfo:
      return "CryptMsgGetParam";
    case Step::kAllocation:
      return "LocalAlloc";
    case Step::kCertificate:
      return "CertFindCertificateInStore";
    // Only kName gets here: both callers of Report keep the other steps away.
    default:
      return "CertGetNameString";
  }
}

// Fixed texts, spelling included: keep them byte for byte.
void Report(const SignerVerdict& verdict) {
  std::printf("%s faild with %x\n", StepCall(verdict.step), static_cast<unsigned>(verdict.error));
  std::fflush(stdout);
}

// kTrust and kPublisher are judgements on a file, not failed reads, so CheckSigner prints nothing
// for them.
bool IsReadingStep(Step step) { return step != Step::kTrust && step != Step::kPublisher && step != Step::kPassed; }

// The reading steps: the signer's names, with the step kPublisher left for the caller to judge, or
// the step that failed.
SignerVerdict ReadNames(const std::u16string& path) {
  SignerVerdict verdict;
  const auto failed = [&verdict](Step step, SignatureError error) {
    verdict.step = step;
    verdict.error = error;
    return verdict;
  };
  platform::SignedMessage message;
  SignatureError error = platform::QueryEmbeddedSignature(path, message);
  if (error != SignatureError::kNone) return failed(Step::kQuery, error);

  // The first call only asks for the size, which the buffer for the second call needs.
  size_t size = 0;
  error = platform::GetSignerInfoSize(message, 0, size);
  if (error != SignatureError::kNone) return failed(Step::kSignerInfo, error);
  // With nothrow a failed allocation becomes the step kAllocation instead of an exception. The
  // span below only views this buffer, which must live until the certificate has been found.
  const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  if (!buffer) return failed(Step::kAllocation, SignatureError::kOutOfMemory);
  const std::span<uint8_t> signerInfo(buffer.get(), size);
  error = platform::GetSignerInfo(message, 0, signerInfo);
  if (error != SignatureError::kNone) return failed(Step::kSignerInfo, error);

  platform::Certificate certificate;
  error = platform::FindSignerCertificate(message, signerInfo, certificate);
  if (error != SignatureError::kNone) return failed(Step::kCertificate, error);

  error = platform::GetSimpleDisplayName(certificate, platform::NameOf::kSubject, verdict.names.subject);
  if (error == SignatureError::kNone) {
    error = platform::GetSimpleDisplayName(certificate, platform::NameOf::kIssuer, verdict.names.issuer);
  }
  // When only the issuer fails, the subject is already stored, so look at the step before using
  // the names.
  if (error != SignatureError::kNone) return failed(Step::kName, error);
  verdict.step = Step::kPublisher;
  return verdict;
}

}  // namespace

bool ReadSignerInfo(const std::u16string& path, tagSignerInfo& record) {
  SignerVerdict verdict = ReadNames(path);
  if (verdict.step != Step::kPublisher) {
    Report(verdict);
    return false;
  }
  // Reached only on success; a failed read leaves the caller's record as it was.
  record = std::move(verdict.names);
  return true;
}

SignerVerdict ExamineSigner(const std::u16string& path) {
  SignerVerdict verdict;
  verdict.error = platform::VerifyEmbeddedSignature(path);
  // The step is still the initial kTrust here, which marks the failure as one of the trust stage.
  if (verdict.error != SignatureError::kNone) return verdict;
  verdict = ReadNames(path);
  // Only the subject is lowered, so kExpectedPublisher must stay in lower case to match at all.
  // "LORVANE Network Technology Ltd" is found at position 0 and passes; another name keeps
  // kPublisher with error kNone, so a missing error is no pass.
  if (verdict.step == Step::kPublisher &&
      platform::ToLowerAscii(verdict.names.subject).find(kExpectedPublisher) != std::u16string::npos) {
    verdict.step = Step::kPassed;
  }
  return verdict;
}

bool CheckSigner(const std::u16string& path) {
  const SignerVerdict verdict = ExamineSigner(path);
  if (IsReadingStep(verdict.step)) Report(verdict);
  return verdict.Passed();
}

bool CheckSignerOrDelete(const std::u16string& path) {
  // Every step short of kPassed leads to the deletion, a failed read as much as another signer.
  if (CheckSigner(path)) return true;
  platform::DeleteFileW(path);
  return false;
}
