#include "download/lib_file.h"

#include <algorithm>
#include <limits>

#include "platform/files.h"

CLibFile::CLibLock::CLibLock() = default;

CLibFile::CLibLock::~CLibLock() = default;

void CLibFile::CLibLock::Lock() { mutex_.lock(); }

void CLibFile::CLibLock::Unlock() { mutex_.unlock(); }

class CLibFile::Locked {
 public:
  explicit Locked(CLibLock& lock) : lock_(lock) { lock_.Lock(); }
  ~Locked() { lock_.Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CLibLock& lock_;
};

namespace {

// Larger than the default so that a download's 8 KiB blocks reach the disk in few system calls.
constexpr size_t kStreamBuffer = 128 * 1024;

}  // namespace

CLibFile::CLibFile() = default;

CLibFile::~CLibFile() { Close(); }

FILE* CLibFile::Open(std::u16string_view path, bool truncate) {
  Close();
  Locked locked(lock_);
  position_ = 0;
  uint64_t size = 0;
  file_ = platform::OpenRegularFileForUpdate(path, truncate, size);
  if (!file_) return nullptr;
  position_ = static_cast<int64_t>(size);
  // The C library ignores the size unless it is handed the buffer as well.
  if (!buffer_) buffer_ = std::make_unique<char[]>(kStreamBuffer);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kStreamBuffer);
  streamOffset_ = 0;
  return file_;
}

int CLibFile::Write(const void* data, uint32_t size) {
  if (!data || size == 0) return -1;
  Locked locked(lock_);
  if (!file_) return -1;
  if (streamOffset_ != position_ && !platform::SeekStream(file_, position_)) {
    streamOffset_ = -1;
    position_ += size;
    return 0;
  }
  const size_t written = std::fwrite(data, size, 1, file_);
  position_ += size;
  streamOffset_ = written == 1 ? position_ : -1;
  return static_cast<int>(written);
}

int CLibFile::Read(void* data, uint32_t size) {
  if (!data || size == 0) return -1;
  Locked locked(lock_);
  if (!file_) return -1;
  streamOffset_ = -1;
  if (!platform::SeekStream(file_, 0)) return 0;
  const uint32_t wanted = std::min<uint32_t>(size, std::numeric_limits<int>::max());
  return static_cast<int>(std::fread(data, 1, wanted, file_));
}

bool CLibFile::Close() {
  Locked locked(lock_);
  bool stored = true;
  if (file_) {
    // The buffered bytes reach the disk here: a full file system or a size limit shows now.
    stored = platform::SyncStream(file_);
    stored = std::fclose(file_) == 0 && stored;
  }
  file_ = nullptr;
  position_ = 0;
  streamOffset_ = -1;
  return stored;
}

int64_t CLibFile::Position() const {
  Locked locked(lock_);
  return position_;
}
