// The trust check of a signed executable.
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <vector>

#include "platform/linux/openssl/digest_algorithms.h"
#include "platform/linux/openssl/embedded_signature.h"
#include "platform/linux/openssl/signer_signature.h"
#include "platform/linux/openssl/spc_indirect_data.h"
#include "platform/settings.h"

namespace platform {
namespace {

const EVP_MD* ImageDigestAlgorithm(std::span<const uint8_t> encodedOid) {
  const unsigned char* cursor = encodedOid.data();
  const Asn1ObjectHandle oid(d2i_ASN1_OBJECT(nullptr, &cursor, static_cast<long>(encodedOid.size())));
  ERR_clear_error();
  return AcceptedDigest(oid.get());
}

X509StoreHandle TrustedRoots() {
  X509StoreHandle store(X509_STORE_new());
  if (!store) return store;
  X509_STORE_set_default_paths(store.get());
  const std::string bundle = GetSetting("VESK_TRUSTED_CERTS");
  if (!bundle.empty()) X509_STORE_load_file(store.get(), bundle.c_str());  // a missing bundle adds no root
  ERR_clear_error();
  return store;
}

bool ValidForCodeSigning(X509* certificate, bool leaf) {
  const uint32_t flags = X509_get_extension_flags(certificate);
  const bool hasUsages = (flags & EXFLAG_XKUSAGE) != 0;
  const uint32_t usages = X509_get_extended_key_usage(certificate);
  if (leaf) {
    // The signer must name code signing itself; key usage, when present, must allow signatures.
    const bool allowsSignatures = (flags & EXFLAG_KUSAGE) == 0 || (X509_get_key_usage(certificate) & KU_DIGITAL_SIGNATURE);
    return hasUsages && (usages & XKU_CODE_SIGN) != 0 && allowsSignatures;
  }
  // An authority that restricts its usages restricts those of everything it issued.
  return !hasUsages || (usages & (XKU_CODE_SIGN | XKU_ANYEKU)) != 0;
}

// The message's other certificates serve as intermediates; only the store's roots are trusted.
SignatureError CheckChain(const PKCS7& pkcs7, X509* signer) {
  const X509StoreHandle store = TrustedRoots();
  const X509StoreCtxHandle context(X509_STORE_CTX_new());
  if (!store || !context || X509_STORE_CTX_init(context.get(), store.get(), signer, pkcs7.d.sign->cert) != 1) {
    ERR_clear_error();
    return SignatureError::kOutOfMemory;
  }
  const bool trusted = X509_verify_cert(context.get()) == 1;
  ERR_clear_error();
  if (!trusted) return SignatureError::kUntrustedChain;
  STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(context.get());
  for (int i = 0; i < sk_X509_num(chain); ++i) {
    if (!ValidForCodeSigning(sk_X509_value(chain, i), i == 0)) return SignatureError::kNotForCodeSigning;
  }
  return SignatureError::kNone;
}

// Streams the file through the digest and compares the result with the signed one.
SignatureError CheckImageDigest(const FileReader& file, const PeSignatureLayout& layout, const EVP_MD* algorithm,
                                std::span<const uint8_t> expected) {
  const MdCtxHandle context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), algorithm, nullptr) != 1) return SignatureError::kOutOfMemory;
  bool updated = true;
  const bool read = ForEachDigestedPiece(file, layout, [&](std::span<const uint8_t> piece) {
    updated = updated && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
  });
  if (!read) return SignatureError::kFileUnreadable;
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (!updated || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return SignatureError::kOutOfMemory;
  if (length != expected.size() || CRYPTO_memcmp(digest.data(), expected.data(), length) != 0) {
    return SignatureError::kDigestMismatch;
  }
  return SignatureError::kNone;
}

}  // namespace

SignatureError VerifyEmbeddedSignature(std::u16string_view path) {
  FileReader file;
  if (!file.Open(path)) return SignatureError::kFileUnreadable;
  PeSignatureLayout layout;
  Pkcs7Handle pkcs7;
  if (const SignatureError error = LoadEmbeddedSignature(file, layout, pkcs7); error != SignatureError::kNone) {
    return error;
  }
  SpcIndirectData content;
  if (!ReadSpcIndirectData(*pkcs7, content)) return SignatureError::kMalformedSignature;
  const EVP_MD* algorithm = ImageDigestAlgorithm(content.digestAlgorithm);
  if (algorithm == nullptr) return SignatureError::kUnsupportedDigest;
  if (content.digest.size() != static_cast<size_t>(EVP_MD_get_size(algorithm))) return SignatureError::kMalformedSignature;
  // The cheap checks come first, so that a large file is read only when its signature can pass.
  X509* signer = VerifiedSigner(*pkcs7, content.signedBytes);
  if (signer == nullptr) return SignatureError::kBadSignature;
  if (const SignatureError error = CheckChain(*pkcs7, signer); error != SignatureError::kNone) return error;
  return CheckImageDigest(file, layout, algorithm, content.digest);
}

}  // namespace platform
