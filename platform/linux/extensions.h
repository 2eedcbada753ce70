#pragma once
// LINUX EXTENSIONS: what the Linux implementation offers beyond the calls every platform has, for
// the Linux implementation itself and for the tests of it. Nothing here has a Windows form: code
// that every platform builds never includes this header, and a test that does belongs to the Linux
// implementation's tests (tests/platform_linux/, the X11 suites).
//
// Windows: none; a Windows build has none of these calls.
// Linux: the XDG folders in platform/linux/posix/folders.cpp, the registry file in
// platform/linux/posix/registry.cpp, the executable link in platform/linux/posix/paths.cpp, the
// window backend in platform/linux/window_system/native_events.cpp.
#include <string>

namespace platform {

// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// "<home>/.config". The empty text when no home folder can be found. Not created here.
std::u16string UserConfigFolder();
// The per-user data folder: $XDG_DATA_HOME when it is an absolute path, else "<home>/.local/share".
// The empty text when no home folder can be found. Not created here.
std::u16string UserDataFolder();

// The text file that holds the current user's registry (platform/registry.h):
// "<UserConfigFolder()>/Lorvane/Vesk/registry.ini"; the empty text when there is no home folder.
std::u16string RegistryFilePath();

// Tests point the link that names the running executable ("/proc/self/exe") elsewhere; a link that
// cannot be read, or names a relative path, stands for a system that cannot say. The empty text
// restores the real link. A path given to SetExecutablePathForTesting (platform/extensions.h) goes
// before any link.
void SetExecutableLinkForTesting(std::u16string link);

// Which window backend shows the windows: "x11" or "offscreen" (the setting VESK_WINDOW_BACKEND
// chooses; the first window call settles it).
std::string WindowBackendName();

}  // namespace platform
