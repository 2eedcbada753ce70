#include "app/install/signer_check.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/authenticode.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace {

constexpr std::u16string_view kExpectedPublisher = u"lorvane network technology";

// Fixed texts, spelling included: keep them byte for byte.
bool Failed(const char* step, platform::SignatureError error) {
  std::printf("%s faild with %x\n", step, static_cast<unsigned>(error));
  std::fflush(stdout);
  return false;
}

}  // namespace

bool ReadSignerInfo(const std::u16string& path, tagSignerInfo& record) {
  using platform::SignatureError;
  platform::SignedMessage message;
  SignatureError error = platform::QueryEmbeddedSignature(platform::Utf16ToUtf8(path), message);
  if (error != SignatureError::kNone) return Failed("CryptQueryObject", error);

  size_t size = 0;
  error = platform::GetSignerInfoSize(message, 0, size);
  if (error != SignatureError::kNone) return Failed("CryptMsgGetParam", error);
  const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  if (!buffer) return Failed("LocalAlloc", SignatureError::kOutOfMemory);
  const std::span<uint8_t> signerInfo(buffer.get(), size);
  error = platform::GetSignerInfo(message, 0, signerInfo);
  if (error != SignatureError::kNone) return Failed("CryptMsgGetParam", error);

  platform::Certificate certificate;
  error = platform::FindSignerCertificate(message, signerInfo, certificate);
  if (error != SignatureError::kNone) return Failed("CertFindCertificateInStore", error);

  tagSignerInfo names;
  error = platform::GetSimpleDisplayName(certificate, platform::NameOf::kSubject, names.subject);
  if (error == SignatureError::kNone) {
    error = platform::GetSimpleDisplayName(certificate, platform::NameOf::kIssuer, names.issuer);
  }
  if (error != SignatureError::kNone) return Failed("CertGetNameString", error);
  record = std::move(names);
  return true;
}

bool CheckSigner(const std::u16string& path) {
  if (platform::VerifyEmbeddedSignature(platform::Utf16ToUtf8(path)) != platform::SignatureError::kNone) return false;
  tagSignerInfo info;
  if (!ReadSignerInfo(path, info)) return false;
  return platform::ToLowerAscii(info.subject).find(kExpectedPublisher) != std::u16string::npos;
}

bool CheckSignerOrDelete(const std::u16string& path) {
  if (CheckSigner(path)) return true;
  platform::DeleteFile(path);
  return false;
}
