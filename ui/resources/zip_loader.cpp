/*
 * Opens a zip archive through minizip, either from a copied module resource or from a file, and
 * serves its entries by name. Opening walks the archive once to map lower-cased names to directory
 * positions, and a read looks up that map and jumps to the entry. Archive handle, index and memory
 * stream are shared state under one mutex: the public calls take it, and the helpers ending in
 * Locked expect it held.
 */
#include "ui/resources/zip_loader.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/code_page.h"
#include "platform/resources.h"
#include "platform/strings.h"

namespace norui {
namespace {

using MemoryStream = CUIZipLoader::MemoryStream;

// minizip's file functions over a MemoryStream. The archive is only read: writes store nothing.
voidpf OpenMemory(voidpf opaque, const void*, int) {
  auto* stream = static_cast<MemoryStream*>(opaque);
  stream->position = 0;
  return stream;
}

// A request past the end is cut short: with 100 bytes and position 90, asking for 20 copies 10 and
// returns 10.
uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  const uint64_t available = s->bytes.size() - std::min<uint64_t>(s->position, s->bytes.size());
  const uint64_t n = std::min<uint64_t>(size, available);
  if (n > 0) std::memcpy(buffer, s->bytes.data() + s->position, n);
  s->position += n;
  return static_cast<uLong>(n);
}

uLong WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellMemory(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->bytes.size(); break;
    default: return -1;
  }
  // The offset is unsigned, so the bound is tested by subtraction, which cannot wrap as base +
  // offset could. With 100 bytes and base 90, offset 10 lands on the end and is accepted, while 11
  // is refused and leaves the position alone.
  if (offset > s->bytes.size() || base > s->bytes.size() - offset) return -1;
  s->position = base + offset;
  return 0;
}

// The stream is a member of the loader, so there is nothing to free here.
int CloseMemory(voidpf, voidpf) { return 0; }

int MemoryError(voidpf, voidpf) { return 0; }

}  // namespace

CUIZipLoader::~CUIZipLoader() { Close(); }

bool CUIZipLoader::Open(platform::ModuleHandle module, std::u16string_view name, std::u16string_view type) {
  if (!type.empty()) {
    const auto resource = platform::FindResourceW(module, name, type);
    if (resource.data() == nullptr) {
      Close();
      return false;
    }
    // Called without the lock, because OpenMemory takes the same non-recursive mutex itself.
    return OpenMemory(std::vector<uint8_t>(resource.begin(), resource.end()));
  }
  std::lock_guard lock(lock_);
  CloseLocked();
  archive_ = unzOpen64(platform::Utf16ToAnsi(name).c_str());
  return IndexLocked();
}

bool CUIZipLoader::OpenMemory(std::vector<uint8_t> archive) {
  std::lock_guard lock(lock_);
  CloseLocked();
  // The bytes must be in place before unzOpen2_64, which already reads through the callbacks to
  // find the central directory.
  memory_.bytes = std::move(archive);
  zlib_filefunc64_def functions{};
  functions.zopen64_file = &norui::OpenMemory;
  functions.zread_file = &ReadMemory;
  functions.zwrite_file = &WriteMemory;
  functions.ztell64_file = &TellMemory;
  functions.zseek64_file = &SeekMemory;
  functions.zclose_file = &CloseMemory;
  functions.zerror_file = &MemoryError;
  functions.opaque = &memory_;
  archive_ = unzOpen2_64("memory", &functions);
  return IndexLocked();
}

bool CUIZipLoader::IndexLocked() {
  if (archive_ == nullptr) {
    CloseLocked();
    return false;
  }
  for (int status = unzGoToFirstFile(archive_); status == UNZ_OK; status = unzGoToNextFile(archive_)) {
    unz_file_info64 info{};
    char name[260] = {};
    if (unzGetCurrentFileInfo64(archive_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    unz64_file_pos position{};
    if (unzGetFilePos64(archive_, &position) != UNZ_OK) break;
    // A longer name is cut by the buffer, so a 300-byte name is indexed under its first 259 bytes.
    const size_t length = std::min<uint64_t>(info.size_filename, sizeof name - 1);
    const std::u16string key = platform::ToLowerAscii(platform::AnsiToUtf16(std::string_view(name, length)));
    // Names that differ only in ASCII case share one key, and the later entry wins.
    index_.insert_or_assign(key, Entry{position.pos_in_zip_directory, position.num_of_file, info.uncompressed_size});
  }
  return true;
}

bool CUIZipLoader::ReadEntry(std::vector<uint8_t>& bytes, std::u16string_view name) {
  std::lock_guard lock(lock_);
  const auto found = index_.find(platform::ToLowerAscii(name));
  if (archive_ == nullptr || found == index_.end()) return false;
  const Entry& entry = found->second;
  // Checked before the allocation; the limit also keeps the size within the unsigned and int casts
  // below.
  if (entry.size == 0 || entry.size > kMaxEntrySize) return false;
  unz64_file_pos position{entry.directoryPosition, entry.numFile};
  if (unzGoToFilePos64(archive_, &position) != UNZ_OK || unzOpenCurrentFile(archive_) != UNZ_OK) return false;
  std::vector<uint8_t> data(entry.size);
  const int read = unzReadCurrentFile(archive_, data.data(), static_cast<unsigned>(data.size()));
  // Closing reports a checksum that does not match what was read.
  const int closed = unzCloseCurrentFile(archive_);
  // The caller's buffer is replaced only after this check, so a failed read leaves it unchanged.
  if (read != static_cast<int>(data.size()) || closed != UNZ_OK) return false;
  bytes = std::move(data);
  return true;
}

void CUIZipLoader::Close() {
  std::lock_guard lock(lock_);
  CloseLocked();
}

void CUIZipLoader::CloseLocked() {
  // The archive is closed before memory_ is reset, since its callbacks work on that stream.
  if (archive_ != nullptr) unzClose(archive_);
  archive_ = nullptr;
  index_.clear();
  memory_ = {};
}

}  // namespace norui
