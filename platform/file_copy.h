#pragma once
// A whole copy of a file written beside the file it is to replace, so that the replacement is one
// rename and the old file stays in place until the new one is complete. A failure leaves no copy
// behind; the call may run on any thread.
//
// Windows: CopyFileW onto a new name beside the target (never over a file already there), then
// FlushFileBuffers of the copy.
// Linux: mkostemp beside the target, read and write, fchmod and fsync, in
// platform/linux/posix/file_copy.cpp.
#include <string>
#include <string_view>

namespace platform {

// Copies source, with its permission bits, to a new file of a unique temporary name in the folder
// of target and syncs it to the disk. Answers the copy's path; empty when any read, write, sync or
// close failed (no copy is then left behind). Target itself is not touched.
std::u16string WriteCopyBeside(std::u16string_view source, std::u16string_view target);

}  // namespace platform
