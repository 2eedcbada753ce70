/*
 * Checks that a PKCS#7 message's single signer vouches for the given content bytes, and returns
 * that signer's certificate. The proof is a chain of two links: a signed attribute holds the
 * digest of the content, and the signature covers the attributes. Whether the certificate itself
 * is trusted is not decided here.
 */
#include "platform/linux/openssl/signer_signature.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/linux/openssl/digest_algorithms.h"
#include "platform/linux/openssl/openssl_handles.h"

namespace platform {
namespace {

// The type named in the signed attributes must equal that of the content, so a signature made for
// one kind of content does not pass for another.
bool ContentTypeMatches(PKCS7_SIGNER_INFO* signer, const ASN1_OBJECT* contentType) {
  const ASN1_TYPE* attribute = PKCS7_get_signed_attribute(signer, NID_pkcs9_contentType);
  return attribute != nullptr && attribute->type == V_ASN1_OBJECT && contentType != nullptr &&
         OBJ_cmp(attribute->value.object, contentType) == 0;
}

// Needs a signer with attributes, which VerifiedSigner makes sure of. Lengths are compared before
// the bytes, so the comparison stays within the expected digest.
bool MessageDigestMatches(PKCS7_SIGNER_INFO* signer, const EVP_MD* algorithm, std::span<const uint8_t> signedBytes) {
  const ASN1_OCTET_STRING* expected = PKCS7_digest_from_attributes(signer->auth_attr);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  return expected != nullptr &&
         EVP_Digest(signedBytes.data(), signedBytes.size(), digest, &length, algorithm, nullptr) == 1 &&
         static_cast<int>(length) == ASN1_STRING_length(expected) &&
         CRYPTO_memcmp(digest, ASN1_STRING_get0_data(expected), length) == 0;
}

// The attributes are signed in their DER form as a SET OF, not with the [0] tag they carry.
bool AttributeSignatureVerifies(PKCS7_SIGNER_INFO* signer, const EVP_MD* algorithm, X509* certificate) {
  // Left null so that OpenSSL allocates the buffer for the encoding.
  unsigned char* attributes = nullptr;
  const int attributesLength = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(signer->auth_attr), &attributes,
                                             ASN1_ITEM_rptr(PKCS7_ATTR_VERIFY));
  if (attributesLength <= 0) return false;
  const MdCtxHandle context(EVP_MD_CTX_new());
  EVP_PKEY* key = X509_get0_pubkey(certificate);
  // Failures are gathered in one flag rather than returned at once, so that the buffer is freed on
  // each path below.
  const bool ok = context && key && signer->enc_digest != nullptr &&
                  EVP_DigestVerifyInit(context.get(), nullptr, algorithm, nullptr, key) == 1 &&
                  EVP_DigestVerify(context.get(), ASN1_STRING_get0_data(signer->enc_digest),
                                   static_cast<size_t>(ASN1_STRING_length(signer->enc_digest)), attributes,
                                   static_cast<size_t>(attributesLength)) == 1;
  OPENSSL_free(attributes);
  return ok;
}

}  // namespace

// The certificate returned is borrowed from the message: the caller must not free it or use it
// after the message is gone.
X509* VerifiedSigner(const PKCS7& pkcs7, std::span<const uint8_t> signedBytes) {
  const PKCS7_SIGNED* data = pkcs7.d.sign;
  if (data == nullptr || data->contents == nullptr || data->cert == nullptr ||
      sk_PKCS7_SIGNER_INFO_num(data->signer_info) != 1) {
    return nullptr;
  }
  PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(data->signer_info, 0);
  // A missing attribute stack counts as -1, so this refuses it along with an empty one.
  if (signer->issuer_and_serial == nullptr || signer->digest_alg == nullptr ||
      sk_X509_ATTRIBUTE_num(signer->auth_attr) <= 0) {
    return nullptr;
  }
  X509* certificate = X509_find_by_issuer_and_serial(data->cert, signer->issuer_and_serial->issuer,
                                                     signer->issuer_and_serial->serial);
  const EVP_MD* algorithm = AcceptedDigest(signer->digest_alg->algorithm);
  // The order matters: the certificate and algorithm are known to be non-null before the later
  // checks use them.
  const bool ok = certificate != nullptr && algorithm != nullptr && ContentTypeMatches(signer, data->contents->type) &&
                  MessageDigestMatches(signer, algorithm, signedBytes) &&
                  AttributeSignatureVerifies(signer, algorithm, certificate);
  ERR_clear_error();
  return ok ? certificate : nullptr;
}

}  // namespace platform
