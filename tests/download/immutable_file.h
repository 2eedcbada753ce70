#pragma once
// Makes a file that neither deletion, renaming nor writing can touch, for the life of the object.
// Linux: the immutable flag, the one way there to have a file that deletion fails on even for
// root; tests skip when the file system or the process cannot set the flag.
// Windows: the file held open by a reader that shares reading alone, so that the system refuses
// every deletion, rename and write of it until the reader lets go.
#include <filesystem>

#ifdef _WIN32
#include "platform/file_reader.h"
#include "platform/paths.h"
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace downloadtest {

#ifdef _WIN32

class ImmutableFile {
 public:
  explicit ImmutableFile(const std::filesystem::path& path) { set_ = reader_.Open(platform::FromFsPath(path)); }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

  bool set() const { return set_; }

 private:
  platform::FileReader reader_;
  bool set_ = false;
};

#else

class ImmutableFile {
 public:
  explicit ImmutableFile(const std::filesystem::path& path) : path_(path) { set_ = Change(true); }
  ~ImmutableFile() {
    if (set_) Change(false);
  }
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

  bool set() const { return set_; }

 private:
  bool Change(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
  }

  std::filesystem::path path_;
  bool set_ = false;
};

#endif

}  // namespace downloadtest
