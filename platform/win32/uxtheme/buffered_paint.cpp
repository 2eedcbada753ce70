#include "platform/buffered_paint.h"

#include <atomic>
#include <memory>

#include "platform/portable/own_paint_buffer.h"
#include "platform/win32/uxtheme/buffered_paint_testing.h"
#include "platform/windows_version.h"

// Last, so that their macros never meet the names of our headers.
#include "platform/win32/gdi/gdi_objects.h"
#include "platform/win32/kernel/run_time_call.h"
// The theme's declarations need <windows.h>, which gdi_objects.h brings, first.
#include <uxtheme.h>

namespace platform {
namespace {

// The theme library's buffered painting, which systems before Vista lack: looked up at run time.
struct SystemCalls {
  HRESULT(WINAPI* init)();
  HRESULT(WINAPI* uninit)();
  ::HPAINTBUFFER(WINAPI* begin)(::HDC, const ::RECT*, ::BP_BUFFERFORMAT, ::BP_PAINTPARAMS*, ::HDC*);
  HRESULT(WINAPI* end)(::HPAINTBUFFER, BOOL);
  HRESULT(WINAPI* bits)(::HPAINTBUFFER, ::RGBQUAD**, int*);
};

std::atomic<bool> systemAllowed{true};

// Null when the system is older than Vista or any call is missing. The library stays loaded for
// the process's life: buffers of it may be in use on any thread.
const SystemCalls* FindSystemCalls() {
  const WindowsVersionInfo version = QueryWindowsVersion();
  if (version.source == WindowsVersionInfo::Source::kUnavailable || version.major <= 5) return nullptr;
  if (!::GetModuleHandleW(L"uxtheme") && !::LoadLibraryW(L"uxtheme.dll")) return nullptr;
  static SystemCalls calls{
      RunTimeCall<decltype(SystemCalls::init)>(L"uxtheme", "BufferedPaintInit"),
      RunTimeCall<decltype(SystemCalls::uninit)>(L"uxtheme", "BufferedPaintUnInit"),
      RunTimeCall<decltype(SystemCalls::begin)>(L"uxtheme", "BeginBufferedPaint"),
      RunTimeCall<decltype(SystemCalls::end)>(L"uxtheme", "EndBufferedPaint"),
      RunTimeCall<decltype(SystemCalls::bits)>(L"uxtheme", "GetBufferedPaintBits"),
  };
  if (!calls.init || !calls.uninit || !calls.begin || !calls.end || !calls.bits) return nullptr;
  return &calls;
}

const SystemCalls* SystemBufferedPaint() {
  if (!systemAllowed.load()) return nullptr;
  static const SystemCalls* const calls = FindSystemCalls();
  return calls;
}

// The theme library asks each thread that paints buffered to initialise first and to uninitialise
// once it is done: the first paint of a thread does the one, the thread's end the other.
class ThreadInit {
 public:
  ~ThreadInit() {
    if (calls_) calls_->uninit();
  }
  bool Ready(const SystemCalls* calls) {
    if (!calls_ && SUCCEEDED(calls->init())) calls_ = calls;
    return calls_ != nullptr;
  }

 private:
  const SystemCalls* calls_ = nullptr;
};

thread_local ThreadInit threadInit;

}  // namespace

struct PaintBuffer {
  ::HPAINTBUFFER system = nullptr;  // null for the own back buffer
  const SystemCalls* calls = nullptr;
  std::unique_ptr<Bitmap> pixels;  // the system buffer's, lent
  HDC dc = nullptr;
  OwnPaintBuffer own;
};

namespace {

// The system's buffer as a DC of ours whose bitmap is the buffer's pixels. It is taken only when the
// rectangle's top-left is the buffer's first pixel, as our drawing on the pixels assumes.
bool BeginSystemPaint(HDC target, const RECT& rect, uint32_t flags, PaintBuffer* paint) {
  const SystemCalls* calls = SystemBufferedPaint();
  if (!calls || !threadInit.Ready(calls)) return false;
  ::BP_PAINTPARAMS params{};
  params.cbSize = sizeof(params);
  params.dwFlags = (flags & kBppfErase) ? BPPF_ERASE : 0;
  const ::RECT area{rect.left, rect.top, rect.right, rect.bottom};
  ::HDC native = nullptr;
  ::HPAINTBUFFER system = calls->begin(NativeDC(target), &area, BPBF_TOPDOWNDIB, &params, &native);
  if (!system) return false;
  ::RGBQUAD* bits = nullptr;
  int row = 0;
  ::POINT first{rect.left, rect.top};
  const int width = rect.right - rect.left;
  if (native && SUCCEEDED(calls->bits(system, &bits, &row)) && row >= width && ::LPtoDP(native, &first, 1) &&
      first.x == 0 && first.y == 0) {
    paint->pixels = LentBitmap(static_cast<::HBITMAP>(::GetCurrentObject(native, OBJ_BITMAP)),
                               reinterpret_cast<uint32_t*>(bits), row, rect.bottom - rect.top);
    if (paint->pixels) paint->dc = WrapLentDC(native, paint->pixels.get());
  }
  if (!paint->dc) {
    paint->pixels.reset();
    calls->end(system, FALSE);
    return false;
  }
  paint->system = system;
  paint->calls = calls;
  return true;
}

}  // namespace

HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT& rect, uint32_t flags, HDC* buffer) {
  *buffer = nullptr;
  if (!target || IsRectEmpty(rect)) return nullptr;
  auto paint = std::make_unique<PaintBuffer>();
  if (!BeginSystemPaint(target, rect, flags, paint.get())) {
    if (!BeginOwnPaintBuffer(target, rect, flags, &paint->own)) return nullptr;
    paint->dc = paint->own.dc;
  }
  *buffer = paint->dc;
  return paint.release();
}

bool EndBufferedPaint(HPAINTBUFFER paint, bool updateTarget) {
  if (!paint) return false;
  const std::unique_ptr<PaintBuffer> owned(paint);
  if (!paint->system) return EndOwnPaintBuffer(&paint->own, updateTarget);
  // Ours leaves the buffer's DC as the system handed it out before the system ends it.
  ReleaseWindowDC(paint->dc);
  return SUCCEEDED(paint->calls->end(paint->system, updateTarget ? TRUE : FALSE));
}

bool IsSystemBufferedPaint(HPAINTBUFFER paint) { return paint && paint->system; }

void SetSystemBufferedPaintForTesting(bool allowed) { systemAllowed.store(allowed); }

}  // namespace platform
