#include "tests/support/windows_root_store.h"

#include <windows.h>
// CryptoAPI's declarations need <windows.h> first.
#include <wincrypt.h>

namespace testsupport {
namespace {

// The registry store itself: Wine writes its changes out only when it is closed, and changes made
// through the system store (a collection) are not taken out again by a delete.
class RootStore {
 public:
  RootStore()
      : store_(CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root")) {}
  ~RootStore() { Close(); }
  RootStore(const RootStore&) = delete;
  RootStore& operator=(const RootStore&) = delete;

  HCERTSTORE get() const { return store_; }
  bool Close() {
    const bool closed = store_ == nullptr || CertCloseStore(store_, 0);
    store_ = nullptr;
    return closed;
  }

 private:
  HCERTSTORE store_;
};

}  // namespace

bool AddTrustedRoot(std::span<const uint8_t> der) {
  RootStore store;
  return store.get() != nullptr &&
         CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                          CERT_STORE_ADD_USE_EXISTING, nullptr) &&
         store.Close();
}

bool RemoveTrustedRoot(std::span<const uint8_t> der) {
  PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  if (wanted == nullptr) return false;
  RootStore store;
  bool removed = store.get() != nullptr;
  while (removed) {
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
    if (found == nullptr) break;
    removed = CertDeleteCertificateFromStore(found);  // frees found, whatever the result
  }
  CertFreeCertificateContext(wanted);
  return store.Close() && removed;
}

}  // namespace testsupport
