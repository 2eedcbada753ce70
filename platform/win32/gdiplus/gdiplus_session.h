#pragma once
// GDI+ for the drawing calls of this folder: started once per process by the first call that needs
// it, shut down when the process exits. For win32 sources only; includes <windows.h> and <gdiplus.h>.
//
// The layer starts GDI+ itself rather than leaving it to the application object: drawing calls come
// from code that has no application object (tests, snapshots, a window painted before the object is
// made or after it is gone), and none of the GDI+ objects of this folder outlives the call that made
// it, so the layer alone knows when the last one is gone. Each call holds a GdiplusUse for as long as
// it touches GDI+; the shut-down at exit waits for the uses in flight, and a call made after it (a
// late destructor that paints) finds GDI+ gone and draws nothing instead of calling into it.
#include <shared_mutex>

#include <windows.h>
// <gdiplus.h> needs IStream, which the lean <windows.h> leaves out.
#include <objidl.h>
#include <gdiplus.h>

namespace platform {

class GdiplusUse {
 public:
  GdiplusUse();
  GdiplusUse(const GdiplusUse&) = delete;
  GdiplusUse& operator=(const GdiplusUse&) = delete;
  // False when GDI+ could not be started or is already shut down: the call draws nothing.
  explicit operator bool() const { return ready_; }

 private:
  std::shared_lock<std::shared_mutex> lock_;
  bool ready_ = false;
};

}  // namespace platform
