#include "platform/file_system_redirection.h"

namespace platform {

// Linux shows every process the same files, so there is nothing to turn off.
FileSystemRedirectionOff::FileSystemRedirectionOff() = default;
FileSystemRedirectionOff::~FileSystemRedirectionOff() = default;

}  // namespace platform
