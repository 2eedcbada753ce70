/*
 * Ties each OpenSSL object type to its free function through unique_ptr, so that early returns
 * release what they hold.
 */
#pragma once
// Owning handles for the OpenSSL objects the signature code keeps.
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace platform {

// The function is part of the type, so the deleter holds no state.
template <auto Free>
struct OpenSslFree {
  // T is deduced at the call, and a result such as BIO_free's int is dropped.
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};

using Pkcs7Handle = std::unique_ptr<PKCS7, OpenSslFree<PKCS7_free>>;
using Pkcs7SignerInfoHandle = std::unique_ptr<PKCS7_SIGNER_INFO, OpenSslFree<PKCS7_SIGNER_INFO_free>>;
using X509Handle = std::unique_ptr<X509, OpenSslFree<X509_free>>;
using X509StoreHandle = std::unique_ptr<X509_STORE, OpenSslFree<X509_STORE_free>>;
using X509StoreCtxHandle = std::unique_ptr<X509_STORE_CTX, OpenSslFree<X509_STORE_CTX_free>>;
using BioHandle = std::unique_ptr<BIO, OpenSslFree<BIO_free>>;
using MdCtxHandle = std::unique_ptr<EVP_MD_CTX, OpenSslFree<EVP_MD_CTX_free>>;
using Asn1ObjectHandle = std::unique_ptr<ASN1_OBJECT, OpenSslFree<ASN1_OBJECT_free>>;

}  // namespace platform
