#pragma once
// The digest algorithms a signature may use, for the image digest and for the signer alike:
// SHA-1 and the SHA-2 family. MD5 and anything unknown are refused.
#include <openssl/evp.h>
#include <openssl/objects.h>

namespace platform {

inline const EVP_MD* AcceptedDigest(const ASN1_OBJECT* algorithm) {
  switch (algorithm == nullptr ? NID_undef : OBJ_obj2nid(algorithm)) {
    case NID_sha1:
      return EVP_sha1();
    case NID_sha256:
      return EVP_sha256();
    case NID_sha384:
      return EVP_sha384();
    case NID_sha512:
      return EVP_sha512();
    default:
      return nullptr;
  }
}

}  // namespace platform
