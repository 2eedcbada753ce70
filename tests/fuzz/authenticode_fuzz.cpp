// Arbitrary bytes as an executable: the signature reading and the trust check must reject or
// accept them without reading out of bounds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/authenticode.h"
#include "platform/strings.h"

namespace {

// One in-memory file, rewritten for every input.
struct InputFile {
  int fd = memfd_create("authenticode-input", 0);
  std::u16string path = platform::Utf8ToUtf16("/proc/self/fd/" + std::to_string(fd));
};

void ReadNames(const std::u16string& path) {
  platform::SignedMessage message;
  if (platform::QueryEmbeddedSignature(path, message) != platform::SignatureError::kNone) return;
  size_t size = 0;
  if (platform::GetSignerInfoSize(message, 0, size) != platform::SignatureError::kNone) return;
  std::vector<uint8_t> buffer(size);
  if (platform::GetSignerInfo(message, 0, buffer) != platform::SignatureError::kNone) return;
  platform::Certificate certificate;
  if (platform::FindSignerCertificate(message, buffer, certificate) != platform::SignatureError::kNone) return;
  std::u16string name;
  platform::GetSimpleDisplayName(certificate, platform::NameOf::kSubject, name);
  platform::GetSimpleDisplayName(certificate, platform::NameOf::kIssuer, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const InputFile input;
  if (ftruncate(input.fd, 0) != 0 || (size > 0 && pwrite(input.fd, data, size, 0) != static_cast<ssize_t>(size))) {
    return 0;
  }
  ReadNames(input.path);
  platform::VerifyEmbeddedSignature(input.path);
  return 0;
}
