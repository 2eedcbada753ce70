#pragma once
// A buffered file through which a download writes its data file and its state file. Every
// operation is serialised by the file's own lock.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>

class CLibFile {
 public:
  class CLibLock {
   public:
    CLibLock();
    virtual ~CLibLock();
    CLibLock(const CLibLock&) = delete;
    CLibLock& operator=(const CLibLock&) = delete;
    void Lock();
    void Unlock();

   private:
    std::mutex mutex_;
  };

  CLibFile();
  virtual ~CLibFile();
  CLibFile(const CLibFile&) = delete;
  CLibFile& operator=(const CLibFile&) = delete;

  // Opens for reading and writing. An existing file is kept when truncate is false and the next
  // Write appends at its end; otherwise the file is created or emptied. Null on failure, also when
  // the path is a symbolic link or names anything but a regular file.
  FILE* Open(std::u16string_view path, bool truncate);
  // Writes at the current position and advances it by size (also when the write fails):
  // 1 written, 0 failed, -1 for no stream, null data or size 0.
  int Write(const void* data, uint32_t size);
  // Reads up to size bytes from offset 0, whatever the position: the count read, -1 for no
  // stream, null data or size 0.
  int Read(void* data, uint32_t size);
  // Writes out what is buffered, syncs and closes: false when any of it failed, so that bytes
  // that never reached the file are not taken for stored. True when nothing was open.
  bool Close();

  // Where the next Write lands; 64-bit so that files of 2 GiB and more work.
  int64_t Position() const;

 private:
  class Locked;

  FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // the stream's buffer, outlives every stream that uses it
  int64_t position_ = 0;
  int64_t streamOffset_ = -1;  // where the stream stands, -1 when unknown; saves a seek per write
  mutable CLibLock lock_;
};
