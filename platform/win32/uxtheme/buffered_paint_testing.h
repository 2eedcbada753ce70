#pragma once
// A hook of the Windows implementation for its own tests: the system's buffered painting can be
// taken away, as on a system without it, so that the fallback to the library's own back buffer runs.
// For win32 sources and tests only.

namespace platform {

// While false, paints begun from now on take the own back buffer, as when the theme library's
// calls cannot be found; true gives the system's buffered painting back where it answers.
void SetSystemBufferedPaintForTesting(bool allowed);

}  // namespace platform
