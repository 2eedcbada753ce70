#include <span>
#include <vector>

#include "platform/file_reader.h"
#include "platform/portable/version_image.h"
#include "platform/version_info.h"
#include "platform/win32/kernel/system_text.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>

namespace platform {
namespace {

class ReaderSource : public ByteSource {
 public:
  explicit ReaderSource(const FileReader& reader) : reader_(reader) {}
  uint64_t size() const override { return reader_.size(); }
  bool Read(uint64_t offset, void* out, size_t count) const override {
    return reader_.ReadAt(offset, std::span<uint8_t>(static_cast<uint8_t*>(out), count));
  }

 private:
  const FileReader& reader_;
};

}  // namespace

// The system reads the image's version resource; its block is the VS_VERSION_INFO record that our
// own parser checks, so both platforms answer from the same fields. The system maps the image and
// reads zeros where a cut file ends, so our own reader first checks every offset against the file
// (a regular file only), and an image that it finds no whole record in has no version.
std::optional<FixedVersion> ReadExecutableVersion(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  {
    FileReader reader;
    if (!reader.Open(path) || !ReadImageVersion(ReaderSource(reader))) return std::nullopt;
  }
  const std::wstring name = WideText(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, block.data())) return std::nullopt;
  return ParseVersionRecord(block);
}

}  // namespace platform
