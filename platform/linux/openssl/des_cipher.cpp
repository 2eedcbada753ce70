/*
 * Enciphers or deciphers whole blocks with single DES in ECB mode through OpenSSL's EVP interface.
 * The first call loads the providers and fetches the cipher, which later calls share, while each
 * call has its own context.
 */
#include "platform/des_cipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace platform {
namespace {

// OpenSSL 3 keeps single DES in its legacy provider; the default provider stays loaded beside it so
// that the rest of the process keeps its usual algorithms.
class DesProvider {
 public:
  DesProvider()
      : legacy_(OSSL_PROVIDER_load(nullptr, "legacy")),
        default_(OSSL_PROVIDER_load(nullptr, "default")),
        cipher_(legacy_ && default_ ? EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr) : nullptr) {}
  // The cipher comes from a provider, so it is released before the providers are unloaded.
  ~DesProvider() {
    EVP_CIPHER_free(cipher_);
    if (default_) OSSL_PROVIDER_unload(default_);
    if (legacy_) OSSL_PROVIDER_unload(legacy_);
  }
  DesProvider(const DesProvider&) = delete;
  DesProvider& operator=(const DesProvider&) = delete;

  const EVP_CIPHER* cipher() const { return cipher_; }

 private:
  // Members are initialised in declaration order, and the cipher's initialiser reads both
  // providers, so cipher_ must stay last.
  OSSL_PROVIDER* legacy_;
  OSSL_PROVIDER* default_;
  EVP_CIPHER* cipher_;
};

const EVP_CIPHER* DesEcbCipher() {
  // Initialised once even when threads race here; a failed load is remembered as a null cipher and
  // not tried again.
  static const DesProvider provider;
  return provider.cipher();
}

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

bool DesEcb(DesDirection direction, const DesKey& key, const uint8_t* in, size_t length, uint8_t* out) {
  if (length % kDesBlockSize != 0) return false;
  const EVP_CIPHER* cipher = DesEcbCipher();
  if (!cipher) return false;
  std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
  if (!context) return false;
  const int encipher = direction == DesDirection::kEncipher ? 1 : 0;
  if (EVP_CipherInit_ex2(context.get(), cipher, key.data(), nullptr, encipher, nullptr) != 1) return false;
  // Without padding the output is exactly as long as the input, which is why partial blocks are
  // refused above.
  if (EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) return false;
  // EVP takes int lengths: feed the data in pieces that fit one.
  constexpr size_t kPiece = size_t{1} << 30;
  // A piece of 2^30 bytes is a multiple of the block size, so each update must write as much as it
  // reads. A failure midway leaves the earlier pieces in the output.
  for (size_t done = 0; done < length;) {
    const size_t piece = length - done < kPiece ? length - done : kPiece;
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out + done, &written, in + done, static_cast<int>(piece)) != 1 ||
        static_cast<size_t>(written) != piece) {
      return false;
    }
    done += piece;
  }
  int tail = 0;
  return EVP_CipherFinal_ex(context.get(), out + length, &tail) == 1 && tail == 0;
}

}  // namespace platform
