#pragma once
// The file-system redirection of a 32-bit process on 64-bit Windows (WOW64), which shows such a
// process the 32-bit system folders under the 64-bit names. While a FileSystemRedirectionOff
// lives, the calling thread names files as a 64-bit program does; the redirection comes back when
// it goes, on every way out of its scope. Where there is no redirection it changes nothing.
//
// Windows: Wow64DisableWow64FsRedirection and Wow64RevertWow64FsRedirection, looked up in kernel32
// at run time (a Windows without them has no redirection).
// Linux: no redirection exists; the guard does nothing, in
// platform/linux/posix/file_system_redirection.cpp.

namespace platform {

class FileSystemRedirectionOff {
 public:
  FileSystemRedirectionOff();
  ~FileSystemRedirectionOff();
  FileSystemRedirectionOff(const FileSystemRedirectionOff&) = delete;
  FileSystemRedirectionOff& operator=(const FileSystemRedirectionOff&) = delete;

 private:
  // The system's record of the state before, handed back when the redirection is restored.
  void* previous_ = nullptr;
  bool turnedOff_ = false;
};

}  // namespace platform
