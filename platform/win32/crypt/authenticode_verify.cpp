// The trust check of a signed executable: WinVerifyTrust, after refusals of our own that it does
// not make everywhere. The certificate table must hold just the signature; the image digest must use
// an accepted algorithm; the one signer's attributes must name the content and hold its digest, and
// its signature must verify; and the signer's chain is built again with the code-signing usage asked
// for, because Wine's WinVerifyTrust accepts a signer under an untrusted root and one that is not
// for code signing. WinVerifyTrust, which reads the whole file for the image digest, comes last.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/portable/der_reader.h"
#include "platform/portable/spc_indirect_data.h"
#include "platform/win32/crypt/signed_message.h"

// After signed_message.h, which brings in <windows.h>.
#include <softpub.h>
#include <wintrust.h>

namespace platform {
namespace {

// The digest algorithms a signature may use, for the image digest and for the signer alike: SHA-1
// and the SHA-2 family. MD5 and anything unknown are refused.
struct AcceptedDigest {
  const char* oid;                   // as CryptoAPI names it
  std::span<const uint8_t> encoded;  // as the signed content holds it
  size_t size;
  ALG_ID algorithm;
};
constexpr uint8_t kSha1[] = {0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A};
constexpr uint8_t kSha256[] = {0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
constexpr uint8_t kSha384[] = {0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x02};
constexpr uint8_t kSha512[] = {0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x03};
constexpr std::array<AcceptedDigest, 4> kAcceptedDigests = {{
    {szOID_OIWSEC_sha1, kSha1, 20, CALG_SHA1},
    {szOID_NIST_sha256, kSha256, 32, CALG_SHA_256},
    {szOID_NIST_sha384, kSha384, 48, CALG_SHA_384},
    {szOID_NIST_sha512, kSha512, 64, CALG_SHA_512},
}};

const AcceptedDigest* DigestOfEncodedOid(std::span<const uint8_t> encoded) {
  for (const AcceptedDigest& digest : kAcceptedDigests) {
    if (std::ranges::equal(digest.encoded, encoded)) return &digest;
  }
  return nullptr;
}

const AcceptedDigest* DigestOfOid(const char* oid) {
  for (const AcceptedDigest& digest : kAcceptedDigests) {
    if (oid != nullptr && std::strcmp(digest.oid, oid) == 0) return &digest;
  }
  return nullptr;
}

// The digest of bytes with CryptoAPI; empty when it cannot be made.
std::vector<uint8_t> Digest(const AcceptedDigest& algorithm, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> digest;
  HCRYPTPROV provider = 0;
  // The AES provider is the one that has SHA-2.
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
    return digest;
  }
  HCRYPTHASH hash = 0;
  DWORD size = static_cast<DWORD>(algorithm.size);
  if (CryptCreateHash(provider, algorithm.algorithm, 0, 0, &hash)) {
    digest.resize(algorithm.size);
    if (!CryptHashData(hash, bytes.data(), static_cast<DWORD>(bytes.size()), 0) ||
        !CryptGetHashParam(hash, HP_HASHVAL, digest.data(), &size, 0) || size != algorithm.size) {
      digest.clear();
    }
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return digest;
}

// The single value of an authenticated attribute; empty when there is none or more than one.
std::span<const uint8_t> AttributeValue(const CRYPT_ATTRIBUTES& attributes, const char* oid) {
  for (DWORD i = 0; i < attributes.cAttr; ++i) {
    const CRYPT_ATTRIBUTE& attribute = attributes.rgAttr[i];
    if (std::strcmp(attribute.pszObjId, oid) != 0) continue;
    if (attribute.cValue != 1) return {};
    return std::span<const uint8_t>(attribute.rgValue[0].pbData, attribute.rgValue[0].cbData);
  }
  return {};
}

// Frees a CryptoAPI object when it goes out of scope.
template <typename Handle, auto Free>
class Owned {
 public:
  Owned() = default;
  ~Owned() {
    if (handle_ != nullptr) Free(handle_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  // For the calls that hand one out, on an empty one.
  Handle* Out() { return &handle_; }

 private:
  Handle handle_ = nullptr;
};
using CertificateContext = Owned<PCCERT_CONTEXT, CertFreeCertificateContext>;
using ChainContext = Owned<PCCERT_CHAIN_CONTEXT, CertFreeCertificateChain>;
using ChainEngine = Owned<HCERTCHAINENGINE, CertFreeCertificateChainEngine>;

// The signed content must be the indirect data of a PE image, with an image digest of an accepted
// algorithm; content keeps the bytes the spans of data point into.
SignatureError CheckContent(HCRYPTMSG message, std::vector<uint8_t>& content, SpcIndirectData& data) {
  std::vector<uint8_t> type;  // a zero-terminated text
  if (!MessageParameter(message, CMSG_INNER_CONTENT_TYPE_PARAM, 0, type)) return SignatureError::kMalformedSignature;
  const std::string_view typeText(reinterpret_cast<const char*>(type.data()), type.size());
  if (typeText.substr(0, typeText.find('\0')) != SPC_INDIRECT_DATA_OBJID ||
      !MessageParameter(message, CMSG_CONTENT_PARAM, 0, content) || !ReadSpcIndirectData(content, data)) {
    return SignatureError::kMalformedSignature;
  }
  const AcceptedDigest* digest = DigestOfEncodedOid(data.digestAlgorithm);
  if (digest == nullptr) return SignatureError::kUnsupportedDigest;
  if (data.digest.size() != digest->size) return SignatureError::kMalformedSignature;
  return SignatureError::kNone;
}

// The signer's authenticated attributes must name the content's own type and hold the digest of
// the signed bytes: the system's message check (Wine's at least) compares neither.
bool AttributesMatch(const CRYPT_ATTRIBUTES& attributes, const AcceptedDigest& algorithm,
                     std::span<const uint8_t> signedBytes) {
  std::span<const uint8_t> type = AttributeValue(attributes, szOID_RSA_contentType);
  der::Element oid, digest;
  if (!der::ReadElement(type, der::kObjectIdentifier, oid) || !type.empty() ||
      !std::ranges::equal(oid.content, kSpcIndirectDataOid)) {
    return false;
  }
  std::span<const uint8_t> value = AttributeValue(attributes, szOID_RSA_messageDigest);
  if (!der::ReadElement(value, der::kOctetString, digest) || !value.empty()) return false;
  const std::vector<uint8_t> expected = Digest(algorithm, signedBytes);
  return !expected.empty() && std::ranges::equal(digest.content, expected);
}

// One signer, of an accepted digest algorithm, whose attributes hold the content's digest, whose
// certificate the signature carries and whose signature over the attributes verifies with that
// certificate's key.
SignatureError CheckSigner(const SignedMessage::Impl& signature, std::span<const uint8_t> signedBytes,
                           CertificateContext& signer) {
  DWORD count = 0;
  DWORD size = sizeof count;
  std::vector<uint8_t> bytes;
  if (!CryptMsgGetParam(signature.message, CMSG_SIGNER_COUNT_PARAM, 0, &count, &size) || count != 1 ||
      !MessageParameter(signature.message, CMSG_SIGNER_INFO_PARAM, 0, bytes)) {
    return SignatureError::kBadSignature;
  }
  const auto* info = reinterpret_cast<const CMSG_SIGNER_INFO*>(bytes.data());
  const AcceptedDigest* algorithm = DigestOfOid(info->HashAlgorithm.pszObjId);
  if (algorithm == nullptr || !AttributesMatch(info->AuthAttrs, *algorithm, signedBytes)) {
    return SignatureError::kBadSignature;
  }
  CERT_INFO wanted{};
  wanted.Issuer = info->Issuer;
  wanted.SerialNumber = info->SerialNumber;
  *signer.Out() = CertGetSubjectCertificateFromStore(signature.store, kMessageEncoding, &wanted);
  if (signer.get() == nullptr) return SignatureError::kBadSignature;
  CMSG_CTRL_VERIFY_SIGNATURE_EX_PARA verify{};
  verify.cbSize = sizeof verify;
  verify.dwSignerIndex = 0;
  verify.dwSignerType = CMSG_VERIFY_SIGNER_CERT;
  verify.pvSigner = const_cast<CERT_CONTEXT*>(signer.get());
  if (!CryptMsgControl(signature.message, 0, CMSG_CTRL_VERIFY_SIGNATURE_EX, &verify)) {
    return SignatureError::kBadSignature;
  }
  return SignatureError::kNone;
}

// The extended usages a certificate names itself; nullopt when it has no such extension.
std::optional<std::vector<std::string>> NamedUsages(PCCERT_CONTEXT certificate) {
  DWORD size = 0;
  if (!CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, nullptr, &size)) return std::nullopt;
  std::vector<uint8_t> bytes(size);
  auto* usages = reinterpret_cast<CERT_ENHKEY_USAGE*>(bytes.data());
  if (!CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, usages, &size)) return std::nullopt;
  return std::vector<std::string>(usages->rgpszUsageIdentifier,
                                  usages->rgpszUsageIdentifier + usages->cUsageIdentifier);
}

bool Names(const std::vector<std::string>& usages, const char* usage) {
  return std::ranges::find(usages, usage) != usages.end();
}

// The signer itself must name code signing and, where it limits its key's usage, allow signatures:
// a signer without usages passes the system's chain check for any usage.
bool SignerIsForCodeSigning(PCCERT_CONTEXT signer) {
  const std::optional<std::vector<std::string>> usages = NamedUsages(signer);
  if (!usages || !Names(*usages, szOID_PKIX_KP_CODE_SIGNING)) return false;
  BYTE keyUsage[2] = {};
  SetLastError(ERROR_SUCCESS);
  if (CertGetIntendedKeyUsage(kMessageEncoding, signer->pCertInfo, keyUsage, sizeof keyUsage)) {
    return (keyUsage[0] & CERT_DIGITAL_SIGNATURE_KEY_USAGE) != 0;
  }
  return GetLastError() == ERROR_SUCCESS;  // no key usage extension: no limit
}

// The chain from the signer to a root of the user's stores, the signature's certificates serving
// as intermediates, valid now and, on every certificate, for code signing. Revocation is not
// checked.
SignatureError CheckChain(PCCERT_CONTEXT signer, HCERTSTORE intermediates) {
  LPSTR codeSigning[] = {const_cast<LPSTR>(szOID_PKIX_KP_CODE_SIGNING)};
  CERT_CHAIN_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
  parameters.RequestedUsage.Usage.rgpszUsageIdentifier = codeSigning;
  // A chain engine of the user's stores as they are now: the process's default engine keeps what
  // it first read (Wine's does), so that a root put into a store later would not count.
  CERT_CHAIN_ENGINE_CONFIG config{};
  // The fields that every Windows knows, up to CycleDetectionModulus.
  config.cbSize = offsetof(CERT_CHAIN_ENGINE_CONFIG, CycleDetectionModulus) + sizeof config.CycleDetectionModulus;
  ChainEngine engine;
  ChainContext chain;
  if (!CertCreateCertificateChainEngine(&config, engine.Out()) ||
      !CertGetCertificateChain(engine.get(), signer, nullptr, intermediates, &parameters, 0, nullptr, chain.Out())) {
    return SignatureError::kOutOfMemory;
  }
  const DWORD status = chain.get()->TrustStatus.dwErrorStatus;
  // An authority that restricts its usages restricts those of everything it issued; the system
  // (Wine's at least) does not always carry that down the chain.
  const CERT_SIMPLE_CHAIN* simple = chain.get()->cChain > 0 ? chain.get()->rgpChain[0] : nullptr;
  bool authoritiesAllow = simple != nullptr;
  for (DWORD i = 1; authoritiesAllow && i < simple->cElement; ++i) {
    const std::optional<std::vector<std::string>> usages = NamedUsages(simple->rgpElement[i]->pCertContext);
    authoritiesAllow =
        !usages || Names(*usages, szOID_PKIX_KP_CODE_SIGNING) || Names(*usages, szOID_ANY_ENHANCED_KEY_USAGE);
  }
  if ((status & ~DWORD{CERT_TRUST_IS_NOT_VALID_FOR_USAGE}) != 0) return SignatureError::kUntrustedChain;
  if (status != 0 || !authoritiesAllow || !SignerIsForCodeSigning(signer)) return SignatureError::kNotForCodeSigning;
  return SignatureError::kNone;
}

SignatureError TrustCheckResult(LONG result) {
  switch (static_cast<HRESULT>(result)) {
    case ERROR_SUCCESS:
      return SignatureError::kNone;
    case TRUST_E_BAD_DIGEST:
      return SignatureError::kDigestMismatch;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
      return SignatureError::kNoSignature;
    case CERT_E_WRONG_USAGE:
      return SignatureError::kNotForCodeSigning;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_UNTRUSTEDTESTROOT:
    case CERT_E_UNTRUSTEDCA:
    case CERT_E_CHAINING:
    case CERT_E_EXPIRED:
    case CERT_E_VALIDITYPERIODNESTING:
    case CERT_E_REVOKED:
    case TRUST_E_CERT_SIGNATURE:
    case TRUST_E_EXPLICIT_DISTRUST:
      return SignatureError::kUntrustedChain;
    default:
      return SignatureError::kBadSignature;
  }
}

// The system's trust check of the file, with no user interface and no revocation check.
SignatureError TrustCheck(std::u16string_view path) {
  const std::wstring name(path.begin(), path.end());
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = name.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return TrustCheckResult(result);
}

}  // namespace

SignatureError VerifyEmbeddedSignature(std::u16string_view path) {
  // Held open (others may only read it) until the check ends, so that every step sees one file.
  FileReader file;
  if (!file.Open(path)) return SignatureError::kFileUnreadable;
  std::unique_ptr<SignedMessage::Impl> signature;
  if (const SignatureError error = LoadEmbeddedSignature(path, file, signature); error != SignatureError::kNone) {
    return error;
  }
  std::vector<uint8_t> content;
  SpcIndirectData data;
  if (const SignatureError error = CheckContent(signature->message, content, data); error != SignatureError::kNone) {
    return error;
  }
  // The cheap checks come first, so that a large file is read only when its signature can pass.
  CertificateContext signer;
  if (const SignatureError error = CheckSigner(*signature, data.signedBytes, signer); error != SignatureError::kNone) {
    return error;
  }
  if (const SignatureError error = CheckChain(signer.get(), signature->store); error != SignatureError::kNone) {
    return error;
  }
  return TrustCheck(path);
}

}  // namespace platform
