// DES-ECB on CryptoAPI: the key imported into a verification-only context of the base provider as
// a plain-text key blob, each block run on its own, nothing padded.
#include "platform/des_cipher.h"

#include <algorithm>
#include <cstring>

#include "platform/wipe_memory.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// CryptoAPI's declarations need <windows.h> first.
#include <wincrypt.h>

namespace platform {
namespace {

// A PLAINTEXTKEYBLOB of a DES key: the blob header, the key's length in bytes, the key.
struct DesKeyBlob {
  BLOBHEADER header;
  DWORD length;
  BYTE key[kDesKeySize];
};

class Provider {
 public:
  Provider() {
    // No key container: nothing is stored, and no user profile is needed.
    if (!CryptAcquireContextW(&handle_, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
      handle_ = 0;
    }
  }
  ~Provider() {
    if (handle_ != 0) CryptReleaseContext(handle_, 0);
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;

  HCRYPTPROV get() const { return handle_; }

 private:
  HCRYPTPROV handle_ = 0;
};

class Key {
 public:
  Key(const Provider& provider, const DesKey& key) {
    DesKeyBlob blob{};
    blob.header.bType = PLAINTEXTKEYBLOB;
    blob.header.bVersion = CUR_BLOB_VERSION;
    blob.header.aiKeyAlg = CALG_DES;
    blob.length = kDesKeySize;
    std::memcpy(blob.key, key.data(), kDesKeySize);
    if (provider.get() == 0 ||
        !CryptImportKey(provider.get(), reinterpret_cast<const BYTE*>(&blob), sizeof blob, 0, 0, &handle_)) {
      handle_ = 0;
    }
    // The manifest key is a secret: no copy of it stays behind on the stack.
    WipeMemory(&blob, sizeof blob);
    DWORD mode = CRYPT_MODE_ECB;
    if (handle_ != 0 && !CryptSetKeyParam(handle_, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0)) {
      CryptDestroyKey(handle_);
      handle_ = 0;
    }
  }
  ~Key() {
    if (handle_ != 0) CryptDestroyKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  HCRYPTKEY get() const { return handle_; }

 private:
  HCRYPTKEY handle_ = 0;
};

}  // namespace

bool DesEcb(DesDirection direction, const DesKey& key, const uint8_t* in, size_t length, uint8_t* out) {
  if (length % kDesBlockSize != 0) return false;
  const Provider provider;
  const Key desKey(provider, key);
  if (desKey.get() == 0) return false;
  // The calls work in place and take DWORD lengths: the data is copied to out and run through in
  // pieces that fit one. Final stays FALSE, so that no padding block is added or expected.
  if (length > 0) std::memmove(out, in, length);
  constexpr size_t kPiece = size_t{1} << 30;
  for (size_t done = 0; done < length;) {
    const DWORD piece = static_cast<DWORD>(std::min(length - done, kPiece));
    DWORD processed = piece;
    const BOOL ok = direction == DesDirection::kEncipher
                        ? CryptEncrypt(desKey.get(), 0, FALSE, 0, out + done, &processed, piece)
                        : CryptDecrypt(desKey.get(), 0, FALSE, 0, out + done, &processed);
    if (!ok || processed != piece) return false;
    done += piece;
  }
  return true;
}

}  // namespace platform
